#pragma once

#include <QAccessibleWidget>

#include <optional>

namespace pollinet::gui {

class TextEditor;

// What assistive technology reads of a TextEditor, in place of QScintilla's own interface, which
// hands a NUL on as it is, where the accessibility bus (AT-SPI over D-Bus) ends the text: the text
// as the screen shows it, each NUL as the symbol drawn for it (TextEditor::NulSymbol, one
// character for one, so offsets stay those of the text) and all that follows; the caret, the
// selection, the place of each character, and editing. Offsets count characters (code points), as
// QScintilla's did.
class TextEditorAccessible : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
public:
    explicit TextEditorAccessible(TextEditor* editor);
    ~TextEditorAccessible() override;

    // Has Qt make one for every TextEditor (once per process).
    static void install();
    // Tell assistive technology that the caret moved or the selection changed, once it has asked
    // about the editor: QScintilla tells it only through an interface of its own.
    static void caretMoved(TextEditor* editor);
    static void selectionChanged(TextEditor* editor);

    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
        int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
        int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
        int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    // A run of the text, as byte positions of the editor.
    struct Span {
        long start;
        long end;
    };

    TextEditor* editor() const;
    long positionOf(int offset) const;
    int offsetOf(long position) const;
    QString shownText(Span span) const;
    // The span of this kind around the byte position; nothing for kinds left to Qt's own reading.
    std::optional<Span> spanAt(long position, QAccessible::TextBoundaryType boundaryType) const;
    QString answer(std::optional<Span> span, int* startOffset, int* endOffset) const;
    // The span of this kind at the offset, or the one before or after it.
    enum class Side { At, Before, After };
    QString textBeside(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
        int* endOffset, Side side) const;

    const TextEditor* editor_; // as it was asked about: the widget may be gone when this goes
};

} // namespace pollinet::gui
