#pragma once

#include "core/common/LocaleInfo.h"

#include <QLocale>
#include <QString>

#include <string>

namespace pollinet::gui {

// The parts of a Qt locale the core shows or writes: the thousands and decimal separators, the
// short date format and the long time format (without its time zone).
LocaleInfo localeInfoOf(const QLocale& locale);

// A Qt date or time format ("M/d/yy", "h:mm:ss AP") as the strftime pattern that writes the same
// ("%-m/%-d/%y", "%-I:%M:%S %p"). Quoted text stays literal; the time zone and milliseconds, which
// strftime cannot write that way, are left out with the space before them.
std::string strftimePattern(const QString& format);

} // namespace pollinet::gui
