#pragma once

#include <Qsci/qsciscintilla.h>

#include <functional>

class QLabel;
class QMenu;
class QTimer;
class QUrl;
class QsciLexer;

namespace pollinet::gui {

// The program's multi-line text editor: a line-number gutter, the desktop's fixed-width font at
// 13 px, no folding, no right-margin line, no wrap glyph; Alt-drag selects columns, new lines keep
// the indentation, selected text can be dragged, End toggles between the end of a line's text and
// the line end, typing is undone in groups, Backspace over indentation removes one step, Tab and
// Shift+Tab indent and unindent a selected block, and a hint names the visible lines while it
// scrolls. Its context menu offers Undo, Cut, Copy, Paste, Delete and Select All.
class TextEditor : public QsciScintilla {
    Q_OBJECT
public:
    // What the editor draws for a NUL character, and what assistive technology reads for it
    // (SYMBOL FOR NULL).
    static constexpr char16_t NulSymbol = 0x2400;

    explicit TextEditor(QWidget* parent = nullptr);

    // Takes the lexer (it becomes the editor's child) and gives every style the editor's font.
    void useLexer(QsciLexer* lexer);

    // Whether Tab and Shift+Tab move the focus instead of editing; off by default.
    void setTabChangesFocus(bool changesFocus) { tabChangesFocus_ = changesFocus; }
    bool tabChangesFocus() const { return tabChangesFocus_; }

    // Holds every character of the text, NUL included (shown as NulSymbol in a box), and
    // adopts its first line break (CR LF, CR or LF) for new lines; LF when it has none.
    void setText(const QString& text) override;
    // The whole text, and one line of it with its line break: every character, NUL included,
    // where the base class stops at the first NUL.
    QString text() const;
    QString text(int line) const;

    // Adds a line at the end, as a line of its own, also to a read-only editor; it can be undone
    // where undo is collected. Costs the same however long the text already is.
    void appendLine(const QString& line);
    // The same for several lines at once, in order, as one change (one undo step).
    void appendLines(const QStringList& lines);

    // Shows every http:// and https:// address as a link that opens on Ctrl+click.
    void setLinkOpener(std::function<void(const QUrl& url)> open);

    // The context menu, acting on this editor; a read-only editor offers only Copy and Select All.
    // The caller owns it.
    QMenu* createContextMenu(QWidget* parent = nullptr);

    // The hint shown while scrolling, for example "Lines 41 to 80"; hidden when not scrolling.
    QLabel* scrollHint() const { return scrollHint_; }

    // The fonts of the text (13 px) and of the gutter (11 px), in the desktop's fixed-width family.
    static QFont textFont();
    static QFont gutterFont();

protected:
    // Dropped files are the window's to open, never text to insert: a drag of files is left to
    // the widgets around the editor.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void moveToTextOrLineEnd(bool extendSelection);
    void showScrollHint();
    void placeScrollHint();
    void fitGutterToLineCount();
    void markLinks(long from, long to);
    void openLinkAt(int line, int index, Qt::KeyboardModifiers modifiers);

    bool tabChangesFocus_ = false;
    QLabel* scrollHint_;
    QTimer* scrollHintTimer_;
    int gutterDigits_ = 0;
    std::function<void(const QUrl& url)> openLink_;
    int linkIndicator_ = -1;
    int linkUnderline_ = -1;
};

} // namespace pollinet::gui
