/*
 * Wraps a text editor as a tab page and converts between its single text and a list of lines.
 * Whole texts are split and joined here, while single lines are read from or added to the editor
 * directly.
 */
#include "gui/EditorTab.h"

#include "gui/TextEditor.h"

#include "core/common/Text.h"

#include <QVBoxLayout>

namespace pollinet::gui {

EditorTab::EditorTab(
    const QString& editorName, const QString& accessibleName, Mode mode, QWidget* parent)
    : QWidget(parent)
    , editor_(new TextEditor(this))
{
    editor_->setObjectName(editorName);
    editor_->setAccessibleName(accessibleName);
    // The tab bar is reached with Tab as well; the editor's own Tab indents.
    editor_->setTabChangesFocus(mode == Mode::ReadOnly);
    if (mode == Mode::ReadOnly) {
        editor_->setReadOnly(true);
        editor_->setPaper(palette().color(QPalette::Window));
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor_);
}

std::vector<std::string> EditorTab::lines() const
{
    return splitLines(editor_->text().toStdString());
}

void EditorTab::setLines(const std::vector<std::string>& lines)
{
    // Replacing the text would send the caret back to the start, so an equal one is left alone.
    if (lines == this->lines())
        return;
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += lines[i];
    }
    editor_->setText(QString::fromStdString(text));
}

std::optional<std::string> EditorTab::line(int index) const
{
    if (index < 0 || index >= editor_->lines())
        return std::nullopt;
    // QScintilla returns a line together with its line break: "a\r\n" loses the LF, then the CR.
    QString text = editor_->text(index);
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text.toStdString();
}

void EditorTab::appendLine(const QString& line)
{
    // Scintilla refuses changes to a read-only document, so the flag is lifted for the append and
    // then put back as it was.
    const bool readOnly = editor_->isReadOnly();
    editor_->setReadOnly(false);
    // The break goes before the new line: adding "a" and then "b" to an empty editor gives "a\nb".
    editor_->append(editor_->length() == 0 ? line : QStringLiteral("\n") + line);
    editor_->setReadOnly(readOnly);
}

} // namespace pollinet::gui
