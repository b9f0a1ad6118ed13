#include "gui/editors/EditorTab.h"

#include "gui/editors/TextEditor.h"

#include "core/common/Text.h"
#include "core/urllist/LoadTextLines.h"

#include <QFile>
#include <QLabel>
#include <QVBoxLayout>

namespace pollinet::gui {

EditorTab::EditorTab(
    const QString& editorName, const QString& accessibleName, Mode mode, QWidget* parent)
    : QWidget(parent)
    , notice_(new QLabel(this))
    , editor_(new TextEditor(this))
{
    notice_->setObjectName(editorName + QStringLiteral("Notice"));
    notice_->setTextFormat(Qt::PlainText);
    notice_->setWordWrap(true);
    notice_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    notice_->setFrameShape(QFrame::StyledPanel);
    notice_->setMargin(4);
    notice_->hide();
    editor_->setObjectName(editorName);
    editor_->setAccessibleName(accessibleName);
    // The tab bar is reached with Tab as well; the editor's own Tab indents.
    editor_->setTabChangesFocus(mode == Mode::ReadOnly);
    if (mode == Mode::ReadOnly) {
        editor_->setReadOnly(true);
        editor_->setPaper(palette().color(QPalette::Window));
        // The log only grows: nothing to undo, and no copy of every line kept for it.
        editor_->SendScintilla(TextEditor::SCI_SETUNDOCOLLECTION, 0L);
    }
    connect(editor_, &TextEditor::textChanged, this, [this] {
        if (!replacing_)
            emit textChanged();
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(notice_);
    layout->addWidget(editor_, 1);
}

void EditorTab::setBar(QWidget* bar)
{
    bar->setParent(this);
    // The notice is at index 0 and the editor at 1; inserting at 1 puts the bar between them.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, bar);
    // Tab goes from the bar's last control into the editor.
    QWidget* last = nullptr;
    // Follows the focus chain from the bar until it leaves the bar's descendants, remembering the
    // last widget that takes Tab. A bar without one leaves the order alone.
    for (QWidget* next = bar->nextInFocusChain(); bar->isAncestorOf(next);
         next = next->nextInFocusChain())
        if (next->focusPolicy() & Qt::TabFocus)
            last = next;
    if (last)
        setTabOrder(last, editor_);
}

void EditorTab::setNotice(const QString& text)
{
    notice_->setText(text);
    notice_->setVisible(!text.isEmpty());
}

QString EditorTab::notice() const
{
    return notice_->text();
}

std::vector<std::string> EditorTab::lines() const
{
    return splitLines(editor_->text().toStdString());
}

void EditorTab::setLines(const std::vector<std::string>& lines)
{
    // Compares lines, not raw text: a text that differs only in a final line break counts as
    // equal, so undo history and caret survive and no signal goes out.
    if (lines == this->lines())
        return;
    std::string text;
    // Breaks go between lines only: "a" and "b" become "a\nb".
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += lines[i];
    }
    // Replacing is a removal and an insertion for the editor: one change here.
    replacing_ = true;
    editor_->setText(QString::fromStdString(text));
    replacing_ = false;
    emit textChanged();
}

std::optional<std::string> EditorTab::line(int index) const
{
    // The editor counts the empty line after a final break, which lines() leaves out: for "a\n",
    // index 1 gives an empty string, not nothing.
    if (index < 0 || index >= editor_->lines())
        return std::nullopt;
    QString text = editor_->text(index);
    // A loop, because a Windows line break leaves two characters to remove.
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text.toStdString();
}

void EditorTab::appendLine(const QString& line)
{
    editor_->appendLine(line);
}

void EditorTab::appendLines(const QStringList& lines)
{
    editor_->appendLines(lines);
}

void EditorTab::loadFile(const QString& fileName)
{
    setLines(loadTextLinesWithFallback(QFile::encodeName(fileName).toStdString()));
    // Needed even when setLines found nothing to change, as the caret may be anywhere then.
    editor_->setCursorPosition(0, 0);
}

} // namespace pollinet::gui
