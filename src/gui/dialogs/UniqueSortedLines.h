#pragma once

#include <QLocale>
#include <QStringList>

namespace pollinet::gui {

// The lines in the locale's alphabetical order, letter case ignored, each only once: of lines
// that compare equal, the first in the given order stays.
QStringList uniqueSortedLines(const QStringList& lines, const QLocale& locale = QLocale());

} // namespace pollinet::gui
