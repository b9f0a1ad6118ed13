/*
 * Asks for a file name and an encoding in one dialog by adding an encoding chooser to Qt's file
 * dialog. The selected filter sets the suffix for names typed without one, and the chooser's
 * entries carry the enum values, so the answer comes back as a complete SaveTarget. Encoding and
 * writing are left to the caller.
 */
#include "gui/results/SaveTextFileDialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QStandardPaths>

namespace pollinet::gui {

namespace {

// "HTML File (*.html)" gives "html"; a filter for any file gives the first type's suffix.
QString suffixOfFilter(const QString& filter)
{
    // Matches one plain suffix at the end of the filter. "Any File (*.*)" does not match, as the
    // second star is neither letter nor digit, and so falls back to "html".
    static const QRegularExpression pattern(QStringLiteral(R"(\(\*\.([A-Za-z0-9]+)\)$)"));
    QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QStringLiteral("html");
}

} // namespace

// The order here is the order in the chooser, and the first entry is its fallback.
const QList<SaveEncoding>& savableEncodings()
{
    static const QList<SaveEncoding> encodings
        = { SaveEncoding::Ansi, SaveEncoding::Ascii, SaveEncoding::Utf16LittleEndian,
              SaveEncoding::Utf16BigEndian, SaveEncoding::Utf8, SaveEncoding::Utf7 };
    return encodings;
}

QString encodingName(SaveEncoding encoding)
{
    // Without a default label the compiler can point out an enumerator that has no name; a value
    // outside the enum gives an empty string.
    switch (encoding) {
    case SaveEncoding::Ansi:
        return QStringLiteral("ANSI");
    case SaveEncoding::Ascii:
        return QStringLiteral("ASCII");
    case SaveEncoding::Utf16LittleEndian:
        return QStringLiteral("Unicode");
    case SaveEncoding::Utf16BigEndian:
        return QStringLiteral("Big Endian Unicode");
    case SaveEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case SaveEncoding::Utf7:
        return QStringLiteral("UTF-7");
    }
    return {};
}

QStringList saveFileFilters()
{
    return { QStringLiteral("HTML File (*.html)"), QStringLiteral("HTM File (*.htm)"),
        QStringLiteral("JSON File (*.json)"), QStringLiteral("TXT File (*.txt)"),
        QStringLiteral("Any File (*.*)") };
}

std::optional<SaveTarget> askSaveTarget(QWidget* parent, const SaveTarget& suggestion)
{
    QFileDialog dialog(parent, QStringLiteral("Save to File"));
    // The chooser needs a dialog made of Qt widgets; a native one has no Qt layout to put it in.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(saveFileFilters());
    dialog.selectNameFilter(saveFileFilters().first());
    // The first filter is selected before the connection below exists, so its suffix is set by
    // hand and must match it. After a switch to the JSON filter, "page" is saved as "page.json".
    dialog.setDefaultSuffix(QStringLiteral("html"));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog](const QString& filter) { dialog.setDefaultSuffix(suffixOfFilter(filter)); });
    dialog.setSizeGripEnabled(true);
    if (suggestion.fileName.isEmpty())
        dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    else
        dialog.selectFile(suggestion.fileName);

    auto* encodingCombo = new QComboBox(&dialog);
    encodingCombo->setObjectName(QStringLiteral("encodingCombo"));
    for (SaveEncoding encoding : savableEncodings())
        encodingCombo->addItem(encodingName(encoding), static_cast<int>(encoding));
    // indexOf() gives -1 for an encoding not in the list, and max() turns that into 0, the ANSI
    // entry.
    encodingCombo->setCurrentIndex(
        std::max(0, static_cast<int>(savableEncodings().indexOf(suggestion.encoding))));
    auto* encodingLabel = new QLabel(QStringLiteral("&Encoding:"), &dialog);
    encodingLabel->setBuddy(encodingCombo);
    encodingCombo->setAccessibleName(QStringLiteral("Encoding"));
    // Qt's dialog lays its rows out on a grid: the chooser goes under the file type row.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        // Rows count from 0, so the row count is the index of the first free row.
        int row = grid->rowCount();
        grid->addWidget(encodingLabel, row, 0);
        grid->addWidget(encodingCombo, row, 1);
    }

    // Cancelling gives no target, which the caller must tell apart from a chosen one.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return SaveTarget { dialog.selectedFiles().first(),
        static_cast<SaveEncoding>(encodingCombo->currentData().toInt()) };
}

} // namespace pollinet::gui
