/*
 * Sets up a QScintilla editor with a line-number gutter, a brief hint of the lines on show while
 * scrolling, an End key that stops at the end of the text first, and a context menu. The
 * constructor ties these to signals: a changed line count refits the gutter, and a moved scroll
 * bar shows the hint and restarts its timer. Fonts are given in pixels and converted, and are
 * applied again whenever a lexer is set.
 */
#include "gui/TextEditor.h"

#include <Qsci/qscilexer.h>

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

namespace pollinet::gui {

namespace {

constexpr int TextPixelSize = 13;
constexpr int GutterPixelSize = 11;
constexpr int ScrollHintMs = 1000;

// Scintilla sizes its styles in points only: the pixel size becomes the points that give it on
// the screen's logical resolution, as Qt itself converts.
QFont fixedFont(int pixelSize)
{
    QFont font(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    QScreen* screen = QGuiApplication::primaryScreen();
    qreal dotsPerInch = screen ? screen->logicalDotsPerInchY() : 96.0;
    // A point is 1/72 inch: 13 pixels at 96 dots per inch become 13 * 72 / 96 = 9.75 points.
    font.setPointSizeF(pixelSize * 72.0 / dotsPerInch);
    return font;
}

} // namespace

TextEditor::TextEditor(QWidget* parent)
    : QsciScintilla(parent)
    , scrollHint_(new QLabel(this))
    , scrollHintTimer_(new QTimer(this))
{
    setUtf8(true);
    setFont(textFont());

    setMargins(1);
    setMarginType(0, NumberMargin);
    setMarginLineNumbers(0, true);
    setMarginsFont(gutterFont());
    // The signal tells only of later changes, so the first width is set by hand.
    fitGutterToLineCount();
    connect(this, &QsciScintilla::linesChanged, this, &TextEditor::fitGutterToLineCount);

    setEdgeMode(EdgeNone);
    setFolding(NoFoldStyle);
    setWrapMode(WrapNone);
    setWrapVisualFlags(WrapFlagNone);
    setEolMode(EolUnix);
    // The horizontal scroll bar follows the longest line shown instead of a fixed width.
    SendScintilla(SCI_SETSCROLLWIDTH, 1L);
    // Tracking widens the scroll width but does not narrow it, hence the start at 1 pixel.
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1L);

    setAutoIndent(true);
    setBackspaceUnindents(true);
    setTabIndents(true);
    setIndentationsUseTabs(true);
    // Alt-drag makes a column selection (QScintilla's own binding); Alt pressed during a drag
    // switches to one.
    SendScintilla(SCI_SETMOUSESELECTIONRECTANGULARSWITCH, 1L);
    SendScintilla(SCI_SETMULTIPLESELECTION, 1L);
    // Text typed over a column selection lands on each of its rows.
    SendScintilla(SCI_SETADDITIONALSELECTIONTYPING, 1L);
    // Large texts stay responsive: styling beyond the visible part happens while idle.
    SendScintilla(SCI_SETIDLESTYLING, SC_IDLESTYLING_TOVISIBLE);

    scrollHint_->setObjectName(QStringLiteral("scrollHint"));
    scrollHint_->setForegroundRole(QPalette::ToolTipText);
    scrollHint_->setBackgroundRole(QPalette::ToolTipBase);
    scrollHint_->setAutoFillBackground(true);
    scrollHint_->setFrameShape(QFrame::Box);
    scrollHint_->setMargin(3);
    // The hint lies over the text, so clicks must pass through to it.
    scrollHint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    scrollHint_->hide();
    scrollHintTimer_->setSingleShot(true);
    scrollHintTimer_->setInterval(ScrollHintMs);
    connect(scrollHintTimer_, &QTimer::timeout, scrollHint_, &QWidget::hide);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TextEditor::showScrollHint);
}

QFont TextEditor::textFont()
{
    return fixedFont(TextPixelSize);
}

QFont TextEditor::gutterFont()
{
    return fixedFont(GutterPixelSize);
}

void TextEditor::useLexer(QsciLexer* lexer)
{
    // setLexer takes no ownership; as a child, the lexer is deleted with the editor.
    lexer->setParent(this);
    lexer->setDefaultFont(textFont());
    lexer->setFont(textFont()); // every style
    setLexer(lexer);
    setMarginsFont(gutterFont()); // a lexer brings its own margin style
}

// Takes the line end mode from the first break in the text, so that lines typed later end alike. A
// CR at 3 with the first LF at 4 means Windows; a CR at 3 with the first LF at 9, or none, means
// Mac; an LF first, or no break at all, means Unix.
void TextEditor::setText(const QString& text)
{
    EolMode mode = EolUnix;
    qsizetype lineFeed = text.indexOf(QLatin1Char('\n'));
    qsizetype carriageReturn = text.indexOf(QLatin1Char('\r'));
    if (carriageReturn >= 0 && (lineFeed < 0 || carriageReturn < lineFeed))
        mode = carriageReturn + 1 == lineFeed ? EolWindows : EolMac;
    setEolMode(mode);
    QsciScintilla::setText(text);
}

void TextEditor::fitGutterToLineCount()
{
    // At least three digits, so the gutter keeps its width up to 999 lines and grows at 1000.
    int digits = std::max(3, static_cast<int>(QString::number(lines()).size()));
    if (digits == gutterDigits_)
        return;
    gutterDigits_ = digits;
    // The width is that of a sample text, one digit longer than needed to leave some space: "9999"
    // for three digits.
    setMarginWidth(0, QString(digits + 1, QLatin1Char('9')));
}

void TextEditor::keyPressEvent(QKeyEvent* event)
{
    // Shift extends the selection and the keypad flag only tells where the key sits, so neither
    // counts here. Ctrl+End and the like go to the base class.
    Qt::KeyboardModifiers others = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (event->key() == Qt::Key_End && others == Qt::NoModifier) {
        moveToTextOrLineEnd(event->modifiers() & Qt::ShiftModifier);
        event->accept();
        return;
    }
    QsciScintilla::keyPressEvent(event);
}

// End goes to the end of the line's text; pressed there, to the line end past trailing blanks.
void TextEditor::moveToTextOrLineEnd(bool extendSelection)
{
    long caret = SendScintilla(SCI_GETCURRENTPOS);
    long line = SendScintilla(SCI_LINEFROMPOSITION, caret);
    long lineStart = SendScintilla(SCI_POSITIONFROMLINE, line);
    long lineEnd = SendScintilla(SCI_GETLINEENDPOSITION, line);
    long textEnd = lineEnd;
    // Positions count bytes, so Scintilla is asked for the previous character's start. For "ab"
    // and two spaces at position 10, lineEnd is 14 and textEnd stops at 12; a line of blanks ends
    // at its start.
    while (textEnd > lineStart) {
        long before = SendScintilla(SCI_POSITIONBEFORE, textEnd);
        int c = static_cast<int>(SendScintilla(SCI_GETCHARAT, before));
        if (c != ' ' && c != '\t')
            break;
        textEnd = before;
    }
    // In that example End goes to 12, pressed again to 14, and from there back to 12.
    long target = caret == textEnd ? lineEnd : textEnd;
    // SCI_SETCURRENTPOS leaves the anchor in place, so the selection stretches from it;
    // SCI_GOTOPOS drops the selection.
    if (extendSelection)
        SendScintilla(SCI_SETCURRENTPOS, target);
    else
        SendScintilla(SCI_GOTOPOS, target);
    // Up and Down now aim for the new column.
    SendScintilla(SCI_CHOOSECARETX);
    SendScintilla(SCI_SCROLLCARET);
}

bool TextEditor::focusNextPrevChild(bool next)
{
    // The base class keeps Tab for the text; this editor may give it to the dialog instead.
    if (tabChangesFocus_)
        return QWidget::focusNextPrevChild(next);
    return QsciScintilla::focusNextPrevChild(next);
}

void TextEditor::showScrollHint()
{
    // Scintilla counts display lines here, which are turned into document lines before they are
    // shown.
    long firstVisible = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    long onScreen = SendScintilla(SCI_LINESONSCREEN);
    long first = SendScintilla(SCI_DOCLINEFROMVISIBLE, firstVisible);
    long last = SendScintilla(SCI_DOCLINEFROMVISIBLE, firstVisible + std::max(onScreen, 1L) - 1);
    last = std::min(last, static_cast<long>(lines()) - 1);
    scrollHint_->setText(tr("Lines %1 to %2").arg(first + 1).arg(last + 1));
    // The size comes before the placing, which aligns the label by its width.
    scrollHint_->adjustSize();
    placeScrollHint();
    scrollHint_->show();
    scrollHint_->raise();
    // Starting a running timer restarts it, so the hint goes one second after the last scroll.
    scrollHintTimer_->start();
}

void TextEditor::placeScrollHint()
{
    // The viewport's geometry is in the editor's coordinates, as is the label's position, so no
    // mapping is needed.
    QRect area = viewport()->geometry();
    scrollHint_->move(area.right() - scrollHint_->width() - 4, area.top() + 4);
}

void TextEditor::resizeEvent(QResizeEvent* event)
{
    QsciScintilla::resizeEvent(event);
    placeScrollHint();
}

QMenu* TextEditor::createContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // Read once, so a menu reflects the state at the time it was made.
    const bool editable = !isReadOnly();

    QAction* undoAction = menu->addAction(tr("Undo"), this, &QsciScintilla::undo);
    undoAction->setShortcut(QKeySequence::Undo);
    undoAction->setEnabled(editable);
    menu->addSeparator();
    QAction* cutAction = menu->addAction(tr("Cut"), this, &QsciScintilla::cut);
    cutAction->setShortcut(QKeySequence::Cut);
    cutAction->setEnabled(editable);
    QAction* copyAction = menu->addAction(tr("Copy"), this, &QsciScintilla::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    QAction* pasteAction = menu->addAction(tr("Paste"), this, &QsciScintilla::paste);
    pasteAction->setShortcut(QKeySequence::Paste);
    pasteAction->setEnabled(editable);
    QAction* deleteAction = menu->addAction(tr("Delete"), this, &QsciScintilla::removeSelectedText);
    deleteAction->setShortcut(QKeySequence::Delete);
    deleteAction->setEnabled(editable);
    menu->addSeparator();
    // Connected directly, the action's triggered(bool) would pass false to selectAll, which clears
    // the selection; the lambda uses the default argument instead.
    QAction* selectAllAction = menu->addAction(tr("Select All"), this, [this] { selectAll(); });
    selectAllAction->setShortcut(QKeySequence::SelectAll);
    return menu;
}

void TextEditor::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu(this);
    // popup returns at once, so the menu must outlive this call; without this attribute each one
    // would stay until the editor is destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

} // namespace pollinet::gui
