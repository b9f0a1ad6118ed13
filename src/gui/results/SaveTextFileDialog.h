#pragma once

#include "core/common/TextEncoder.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace pollinet::gui {

// Where and how a text is to be saved.
struct SaveTarget {
    QString fileName;
    SaveEncoding encoding = SaveEncoding::Ansi;
};

// Asks for a save target, starting from the suggestion; nothing when the user cancels.
using SaveTargetChooser
    = std::function<std::optional<SaveTarget>(QWidget* parent, const SaveTarget& suggestion)>;

// The encodings offered, in their order: "ANSI", "ASCII", "Unicode", "Big Endian Unicode",
// "UTF-8", "UTF-7".
const QList<SaveEncoding>& savableEncodings();
QString encodingName(SaveEncoding encoding);

// The file types offered, the first one chosen.
QStringList saveFileFilters();

// A save dialog with an encoding chooser: default suffix from the chosen file type ("html" at
// first), asks before overwriting, resizable. The dialog is Qt's own, since the desktop's native
// one cannot carry the encoding box.
std::optional<SaveTarget> askSaveTarget(QWidget* parent, const SaveTarget& suggestion);

} // namespace pollinet::gui
