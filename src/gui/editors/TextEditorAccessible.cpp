#include "gui/editors/TextEditorAccessible.h"

#include "gui/editors/TextEditor.h"

#include <QAccessible>

#include <unordered_set>

namespace pollinet::gui {

namespace {

// The editors assistive technology has asked about: only these are worth telling of their caret
// (counting the characters before it costs a pass over them). Used on the UI thread only.
std::unordered_set<const TextEditor*>& editorsAskedAbout()
{
    static std::unordered_set<const TextEditor*> editors;
    return editors;
}

QAccessibleInterface* makeAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(TextEditor::staticMetaObject.className()))
        if (auto* editor = qobject_cast<TextEditor*>(object))
            return new TextEditorAccessible(editor);
    return nullptr;
}

} // namespace

TextEditorAccessible::TextEditorAccessible(TextEditor* editor)
    : QAccessibleWidget(editor, QAccessible::EditableText)
    , editor_(editor)
{
    editorsAskedAbout().insert(editor);
}

TextEditorAccessible::~TextEditorAccessible()
{
    editorsAskedAbout().erase(editor_);
}

void TextEditorAccessible::install()
{
    [[maybe_unused]] static const bool installed
        = (QAccessible::installFactory(makeAccessible), true);
}

void TextEditorAccessible::caretMoved(TextEditor* editor)
{
    if (!editorsAskedAbout().contains(editor))
        return;
    const long caret = editor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    QAccessibleTextCursorEvent event(editor,
        static_cast<int>(editor->SendScintilla(QsciScintilla::SCI_COUNTCHARACTERS, 0UL, caret)));
    QAccessible::updateAccessibility(&event);
}

void TextEditorAccessible::selectionChanged(TextEditor* editor)
{
    if (!editorsAskedAbout().contains(editor))
        return;
    auto offsetAt = [editor](unsigned int message) {
        return static_cast<int>(editor->SendScintilla(
            QsciScintilla::SCI_COUNTCHARACTERS, 0UL, editor->SendScintilla(message)));
    };
    QAccessibleTextSelectionEvent event(editor, offsetAt(QsciScintilla::SCI_GETSELECTIONSTART),
        offsetAt(QsciScintilla::SCI_GETSELECTIONEND));
    QAccessible::updateAccessibility(&event);
}

TextEditor* TextEditorAccessible::editor() const
{
    return static_cast<TextEditor*>(widget());
}

QAccessible::State TextEditorAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.multiLine = true;
    state.selectableText = true;
    state.readOnly = editor()->isReadOnly();
    state.editable = !state.readOnly;
    return state;
}

QString TextEditorAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Value)
        return shownText({ 0, editor()->SendScintilla(QsciScintilla::SCI_GETLENGTH) });
    return QAccessibleWidget::text(kind);
}

void* TextEditorAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

long TextEditorAccessible::positionOf(int offset) const
{
    if (offset <= 0)
        return 0;
    const long position = editor()->SendScintilla(
        QsciScintilla::SCI_POSITIONRELATIVE, 0UL, static_cast<long>(offset));
    // Scintilla answers 0 for an offset past the end.
    return position > 0 ? position : editor()->SendScintilla(QsciScintilla::SCI_GETLENGTH);
}

int TextEditorAccessible::offsetOf(long position) const
{
    return static_cast<int>(
        editor()->SendScintilla(QsciScintilla::SCI_COUNTCHARACTERS, 0UL, position));
}

QString TextEditorAccessible::shownText(Span span) const
{
    if (span.end <= span.start)
        return {};
    const auto* bytes = static_cast<const char*>(
        editor()->SendScintillaPtrResult(QsciScintilla::SCI_GETCHARACTERPOINTER));
    QString text = QString::fromUtf8(bytes + span.start, span.end - span.start);
    text.replace(QChar(0), QChar(TextEditor::NulSymbol));
    return text;
}

int TextEditorAccessible::characterCount() const
{
    return offsetOf(editor()->SendScintilla(QsciScintilla::SCI_GETLENGTH));
}

QString TextEditorAccessible::text(int startOffset, int endOffset) const
{
    return shownText({ positionOf(startOffset), positionOf(endOffset) });
}

std::optional<TextEditorAccessible::Span> TextEditorAccessible::spanAt(
    long position, QAccessible::TextBoundaryType boundaryType) const
{
    TextEditor* e = editor();
    const long length = e->SendScintilla(QsciScintilla::SCI_GETLENGTH);
    const auto at = static_cast<unsigned long>(position);
    switch (boundaryType) {
    case QAccessible::CharBoundary:
        return Span { position, e->SendScintilla(QsciScintilla::SCI_POSITIONAFTER, at) };
    case QAccessible::WordBoundary:
        // A run of word characters, of blanks or of punctuation, as a word boundary finder has it.
        return Span { e->SendScintilla(QsciScintilla::SCI_WORDSTARTPOSITION, at, 0L),
            e->SendScintilla(QsciScintilla::SCI_WORDENDPOSITION, at, 0L) };
    case QAccessible::LineBoundary: {
        const long line = e->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, at);
        return Span { e->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line),
            e->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line + 1) };
    }
    case QAccessible::NoBoundary:
        return Span { 0, length };
    case QAccessible::SentenceBoundary:
    case QAccessible::ParagraphBoundary:
        break; // rare: Qt's own reading of the whole text
    }
    return std::nullopt;
}

QString TextEditorAccessible::answer(
    std::optional<Span> span, int* startOffset, int* endOffset) const
{
    if (!span || span->end <= span->start) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = offsetOf(span->start);
    *endOffset = offsetOf(span->end);
    return shownText(*span);
}

QString TextEditorAccessible::textBeside(int offset, QAccessible::TextBoundaryType boundaryType,
    int* startOffset, int* endOffset, Side side) const
{
    if (offset < 0 || offset > characterCount())
        return answer(std::nullopt, startOffset, endOffset);
    const std::optional<Span> here = spanAt(positionOf(offset), boundaryType);
    switch (side) {
    case Side::At:
        if (!here)
            return QAccessibleTextInterface::textAtOffset(
                offset, boundaryType, startOffset, endOffset);
        return answer(here, startOffset, endOffset);
    case Side::Before:
        if (!here)
            return QAccessibleTextInterface::textBeforeOffset(
                offset, boundaryType, startOffset, endOffset);
        if (here->start <= 0)
            return answer(std::nullopt, startOffset, endOffset);
        return answer(spanAt(editor()->SendScintilla(QsciScintilla::SCI_POSITIONBEFORE,
                                 static_cast<unsigned long>(here->start)),
                          boundaryType),
            startOffset, endOffset);
    case Side::After:
        if (!here)
            return QAccessibleTextInterface::textAfterOffset(
                offset, boundaryType, startOffset, endOffset);
        if (here->end >= editor()->SendScintilla(QsciScintilla::SCI_GETLENGTH))
            return answer(std::nullopt, startOffset, endOffset);
        return answer(spanAt(here->end, boundaryType), startOffset, endOffset);
    }
    return answer(std::nullopt, startOffset, endOffset);
}

QString TextEditorAccessible::textAtOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const
{
    return textBeside(offset, boundaryType, startOffset, endOffset, Side::At);
}

QString TextEditorAccessible::textBeforeOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const
{
    return textBeside(offset, boundaryType, startOffset, endOffset, Side::Before);
}

QString TextEditorAccessible::textAfterOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const
{
    return textBeside(offset, boundaryType, startOffset, endOffset, Side::After);
}

void TextEditorAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    if (selectionIndex != 0 || selectionCount() == 0) {
        *startOffset = *endOffset = 0;
        return;
    }
    *startOffset = offsetOf(editor()->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART));
    *endOffset = offsetOf(editor()->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND));
}

int TextEditorAccessible::selectionCount() const
{
    return editor()->SendScintilla(QsciScintilla::SCI_GETSELECTIONEMPTY) ? 0 : 1;
}

void TextEditorAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TextEditorAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        editor()->SendScintilla(QsciScintilla::SCI_SETEMPTYSELECTION,
            static_cast<unsigned long>(editor()->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS)));
}

void TextEditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        editor()->SendScintilla(QsciScintilla::SCI_SETSEL,
            static_cast<unsigned long>(positionOf(startOffset)), positionOf(endOffset));
}

int TextEditorAccessible::cursorPosition() const
{
    return offsetOf(editor()->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS));
}

void TextEditorAccessible::setCursorPosition(int position)
{
    editor()->SendScintilla(
        QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(positionOf(position)));
}

QRect TextEditorAccessible::characterRect(int offset) const
{
    TextEditor* e = editor();
    const long position = positionOf(offset);
    const long after
        = e->SendScintilla(QsciScintilla::SCI_POSITIONAFTER, static_cast<unsigned long>(position));
    const auto at = static_cast<unsigned long>(position);
    const int x
        = static_cast<int>(e->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, position));
    const int y
        = static_cast<int>(e->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, position));
    const long line = e->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, at);
    const int height = static_cast<int>(
        e->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, static_cast<unsigned long>(line)));
    const bool sameLine
        = e->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, static_cast<unsigned long>(after))
        == line;
    const int width = after > position && sameLine
        ? static_cast<int>(e->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, after)) - x
        : 0;
    return QRect(e->viewport()->mapToGlobal(QPoint(x, y)), QSize(width, height));
}

int TextEditorAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint at = editor()->viewport()->mapFromGlobal(point);
    const long position = editor()->SendScintilla(QsciScintilla::SCI_POSITIONFROMPOINTCLOSE,
        static_cast<unsigned long>(at.x()), static_cast<long>(at.y()));
    return position < 0 ? -1 : offsetOf(position);
}

void TextEditorAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    editor()->SendScintilla(QsciScintilla::SCI_SCROLLRANGE,
        static_cast<unsigned long>(positionOf(endIndex)), positionOf(startIndex));
}

QString TextEditorAccessible::attributes(int, int* startOffset, int* endOffset) const
{
    // No attributes of its own: the whole text is one run.
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void TextEditorAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, {});
}

void TextEditorAccessible::insertText(int offset, const QString& text)
{
    replaceText(offset, offset, text);
}

void TextEditorAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    TextEditor* e = editor();
    if (e->isReadOnly())
        return;
    const QByteArray bytes = text.toUtf8();
    e->SendScintilla(QsciScintilla::SCI_SETTARGETRANGE,
        static_cast<unsigned long>(positionOf(startOffset)), positionOf(endOffset));
    e->SendScintilla(QsciScintilla::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()),
        bytes.constData());
}

} // namespace pollinet::gui
