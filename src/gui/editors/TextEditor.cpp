#include "gui/editors/TextEditor.h"

#include "gui/editors/TextEditorAccessible.h"

#include "core/common/TextUrls.h"

#include <Qsci/qscilexer.h>

#include <QAccessible>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

namespace pollinet::gui {

namespace {

constexpr int TextPixelSize = 13;
constexpr int GutterPixelSize = 11;
constexpr int ScrollHintMs = 1000;

// Scintilla sizes its styles in points only: the pixel size becomes the points that give it on
// the screen's logical resolution, as Qt itself converts.
QFont fixedFont(int pixelSize)
{
    // Only the family is taken from the system's fixed font; its size is replaced below.
    QFont font(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    QScreen* screen = QGuiApplication::primaryScreen();
    qreal dotsPerInch = screen ? screen->logicalDotsPerInchY() : 96.0;
    // At 96 dots per inch, 13 pixels become 13 * 72 / 96 = 9.75 points and 11 become 8.25.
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
    // A NUL is drawn as its symbol, the one character assistive technology reads for it (the
    // empty key is NUL's).
    SendScintilla(SCI_SETREPRESENTATION, "", QString(QChar(NulSymbol)).toUtf8().constData());
    TextEditorAccessible::install();
    connect(this, &QsciScintilla::cursorPositionChanged, this,
        [this] { TextEditorAccessible::caretMoved(this); });
    connect(this, &QsciScintilla::selectionChanged, this,
        [this] { TextEditorAccessible::selectionChanged(this); });

    setMargins(1);
    setMarginType(0, NumberMargin);
    setMarginLineNumbers(0, true);
    setMarginsFont(gutterFont());
    fitGutterToLineCount();
    connect(this, &QsciScintilla::linesChanged, this, &TextEditor::fitGutterToLineCount);

    setEdgeMode(EdgeNone);
    setFolding(NoFoldStyle);
    setWrapMode(WrapNone);
    setWrapVisualFlags(WrapFlagNone);
    setEolMode(EolUnix);
    // The horizontal scroll bar follows the longest line shown instead of a fixed width.
    SendScintilla(SCI_SETSCROLLWIDTH, 1L);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1L);

    setAutoIndent(true);
    setBackspaceUnindents(true);
    setTabIndents(true);
    setIndentationsUseTabs(true);
    // Alt-drag makes a column selection (QScintilla's own binding); Alt pressed during a drag
    // switches to one.
    SendScintilla(SCI_SETMOUSESELECTIONRECTANGULARSWITCH, 1L);
    SendScintilla(SCI_SETMULTIPLESELECTION, 1L);
    SendScintilla(SCI_SETADDITIONALSELECTIONTYPING, 1L);
    // Large texts stay responsive: styling beyond the visible part happens while idle.
    SendScintilla(SCI_SETIDLESTYLING, SC_IDLESTYLING_TOVISIBLE);

    scrollHint_->setObjectName(QStringLiteral("scrollHint"));
    scrollHint_->setForegroundRole(QPalette::ToolTipText);
    scrollHint_->setBackgroundRole(QPalette::ToolTipBase);
    scrollHint_->setAutoFillBackground(true);
    scrollHint_->setFrameShape(QFrame::Box);
    scrollHint_->setMargin(3);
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

// The editor becomes the lexer's parent and deletes it with itself. The fonts are set on the lexer
// before it is attached, the margin font after, because attaching replaces it.
void TextEditor::useLexer(QsciLexer* lexer)
{
    lexer->setParent(this);
    lexer->setDefaultFont(textFont());
    lexer->setFont(textFont()); // every style
    setLexer(lexer);
    setMarginsFont(gutterFont()); // a lexer brings its own margin style
}

// Replaces the whole text and drops the undo history. The first line break found sets the mode for
// breaks typed later; those already in the text are not converted.
void TextEditor::setText(const QString& text)
{
    EolMode mode = EolUnix;
    qsizetype lineFeed = text.indexOf(QLatin1Char('\n'));
    qsizetype carriageReturn = text.indexOf(QLatin1Char('\r'));
    // In "a\r\nb" the carriage return is at 1 and the line feed at 2: Windows. In "a\rb" there is
    // no line feed: Mac. In "a\nb\r" the line feed comes first: Unix.
    if (carriageReturn >= 0 && (lineFeed < 0 || carriageReturn < lineFeed))
        mode = carriageReturn + 1 == lineFeed ? EolWindows : EolMac;
    setEolMode(mode);
    // The base class hands Scintilla a string that ends at its first NUL: the length goes along.
    const QByteArray bytes = text.toUtf8();
    const bool readOnly = isReadOnly();
    // Scintilla ignores clearing and appending while the document is read-only.
    SendScintilla(SCI_SETREADONLY, 0L);
    SendScintilla(SCI_CLEARALL);
    SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
    // Undo cannot go back to the text before the replacement.
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETREADONLY, readOnly ? 1L : 0L);
    if (openLink_)
        markLinks(0, SendScintilla(SCI_GETLENGTH));
}

QString TextEditor::text() const
{
    const long length = SendScintilla(SCI_GETLENGTH);
    // The pointer leads into Scintilla's own buffer and holds only until the next change; fromUtf8
    // copies from it at once, and the explicit length keeps text after a NUL.
    const auto* bytes = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return QString::fromUtf8(bytes, length);
}

// The result includes the line break, if the line has one. A line number out of range has length 0
// and gives an empty string.
QString TextEditor::text(int line) const
{
    const long length = SendScintilla(SCI_LINELENGTH, static_cast<unsigned long>(line));
    if (length < 1)
        return {};
    QByteArray bytes(static_cast<qsizetype>(length), '\0');
    // SCI_GETLINE adds no NUL, so a buffer of exactly the line's length is enough.
    SendScintilla(SCI_GETLINE, static_cast<unsigned long>(line), bytes.data());
    return QString::fromUtf8(bytes);
}

void TextEditor::appendLine(const QString& line)
{
    appendLines({ line });
}

void TextEditor::appendLines(const QStringList& added)
{
    if (added.isEmpty())
        return;
    const EolMode mode = eolMode();
    const QString lineBreak = mode == EolWindows ? QStringLiteral("\r\n")
        : mode == EolMac                         ? QStringLiteral("\r")
                                                 : QStringLiteral("\n");
    QString text = added.join(lineBreak);
    const long length = SendScintilla(SCI_GETLENGTH);
    if (length > 0) {
        const int last = static_cast<int>(SendScintilla(SCI_GETCHARAT, length - 1));
        if (last != '\n' && last != '\r')
            text.prepend(lineBreak);
    }
    const QByteArray bytes = text.toUtf8();
    const int linesBefore = lines();
    // The editor's own notification of an insertion counts every character before it, for
    // assistive technology: with none running, the editor tells nobody (any event it passes
    // also changes the text once more for listeners) and the change is told here, once.
    const long mask = SendScintilla(SCI_GETMODEVENTMASK);
    const bool quiet = !QAccessible::isActive();
    if (quiet)
        SendScintilla(SCI_SETMODEVENTMASK, 0L);
    const bool readOnly = isReadOnly();
    SendScintilla(SCI_SETREADONLY, 0L);
    // An undo step of its own, never merged with the typing before it.
    SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
    SendScintilla(SCI_ENDUNDOACTION);
    SendScintilla(SCI_SETREADONLY, readOnly ? 1L : 0L);
    if (quiet) {
        SendScintilla(SCI_SETMODEVENTMASK, mask);
        emit textChanged();
        if (lines() != linesBefore)
            emit linesChanged();
    }
    if (openLink_)
        markLinks(length, length + bytes.size());
}

// May be called again to change the opener: the indicators are defined and the click connected the
// first time only, as a second connection would open each link twice. Text already present is
// marked at once.
void TextEditor::setLinkOpener(std::function<void(const QUrl& url)> open)
{
    openLink_ = std::move(open);
    if (linkIndicator_ < 0) {
        // Blue text, underlined: the link itself and its underline.
        linkIndicator_ = indicatorDefine(TextColorIndicator);
        setIndicatorForegroundColor(QColor(0, 0, 200), linkIndicator_);
        linkUnderline_ = indicatorDefine(PlainIndicator);
        setIndicatorForegroundColor(QColor(0, 0, 200), linkUnderline_);
        connect(this, &QsciScintilla::indicatorClicked, this, &TextEditor::openLinkAt);
    }
    markLinks(0, SendScintilla(SCI_GETLENGTH));
}

// Marks the addresses in the text between the two positions (bytes of UTF-8).
void TextEditor::markLinks(long from, long to)
{
    if (to <= from)
        return;
    QByteArray text(static_cast<qsizetype>(to - from), '\0');
    SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
    SendScintilla(SCI_GETTARGETTEXT, 0UL, text.data());
    // The spans count from the start of the piece, not of the document: with from at 100, a span
    // starting at 5 is marked from 105.
    const std::vector<TextSpan> urls = findUrls(std::string_view(text.constData(), text.size()));
    for (int indicator : { linkIndicator_, linkUnderline_ }) {
        // SCI_INDICATORFILLRANGE takes no indicator and fills the current one, so this must
        // precede the fills.
        SendScintilla(SCI_SETINDICATORCURRENT, static_cast<unsigned long>(indicator));
        for (TextSpan url : urls)
            SendScintilla(SCI_INDICATORFILLRANGE, static_cast<unsigned long>(from) + url.start,
                static_cast<long>(url.length));
    }
}

// A click without Ctrl is left to the editor, for placing the caret.
void TextEditor::openLinkAt(int line, int index, Qt::KeyboardModifiers modifiers)
{
    if (!openLink_ || !(modifiers & Qt::ControlModifier))
        return;
    // The signal gives line and character index; the indicator messages need a byte position.
    const long position = positionFromLineIndex(line, index);
    const auto indicator = static_cast<unsigned long>(linkIndicator_);
    // The value is 0 where the indicator is not set.
    if (SendScintilla(SCI_INDICATORVALUEAT, indicator, position) == 0)
        return;
    // Start and end are those of the marked stretch around the click, so the whole address is read
    // wherever in it the click fell.
    const long start = SendScintilla(SCI_INDICATORSTART, indicator, position);
    const long end = SendScintilla(SCI_INDICATOREND, indicator, position);
    QByteArray url(static_cast<qsizetype>(end - start), '\0');
    SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
    SendScintilla(SCI_GETTARGETTEXT, 0UL, url.data());
    openLink_(QUrl(QString::fromUtf8(url)));
}

namespace {

// Tells dragged files from dragged text. A web address alone is no local file and may still be
// dropped into the text.
bool holdsFiles(const QMimeData* data)
{
    if (data->hasUrls())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                return true;
    return false;
}

} // namespace

void TextEditor::dragEnterEvent(QDragEnterEvent* event)
{
    if (holdsFiles(event->mimeData())) {
        // An ignored drag is offered to the parent widgets, which may take the files. Moves and
        // drops are treated alike below, so the editor does not claim the files halfway.
        event->ignore();
        return;
    }
    QsciScintilla::dragEnterEvent(event);
}

void TextEditor::dragMoveEvent(QDragMoveEvent* event)
{
    if (holdsFiles(event->mimeData())) {
        event->ignore();
        return;
    }
    QsciScintilla::dragMoveEvent(event);
}

void TextEditor::dropEvent(QDropEvent* event)
{
    if (holdsFiles(event->mimeData())) {
        event->ignore();
        return;
    }
    QsciScintilla::dropEvent(event);
}

void TextEditor::fitGutterToLineCount()
{
    // At least three digits, plus one for space: up to 999 lines the gutter is four nines wide,
    // from 1000 lines five.
    int digits = std::max(3, static_cast<int>(QString::number(lines()).size()));
    if (digits == gutterDigits_)
        return;
    gutterDigits_ = digits;
    setMarginWidth(0, QString(digits + 1, QLatin1Char('9')));
}

void TextEditor::keyPressEvent(QKeyEvent* event)
{
    // Shift and the keypad flag do not count as other modifiers: Shift+End selects and the
    // keypad's End works too. Ctrl+End still goes to the base class.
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
    // Steps back over blanks. For "ab" and two spaces, starting at 0, textEnd is 2 and lineEnd 4:
    // End goes from 0 to 2, from 2 to 4, and from 4 back to 2. In a line of blanks only, textEnd
    // is the line start.
    while (textEnd > lineStart) {
        long before = SendScintilla(SCI_POSITIONBEFORE, textEnd);
        int c = static_cast<int>(SendScintilla(SCI_GETCHARAT, before));
        if (c != ' ' && c != '\t')
            break;
        textEnd = before;
    }
    long target = caret == textEnd ? lineEnd : textEnd;
    if (extendSelection)
        SendScintilla(SCI_SETCURRENTPOS, target);
    else
        SendScintilla(SCI_GOTOPOS, target);
    // Makes this column the one that Up and Down aim for afterwards.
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
    // Scintilla counts lines on screen, which wrapping or folding would set apart from lines of
    // the document; the hint shows the latter.
    long firstVisible = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    long onScreen = SendScintilla(SCI_LINESONSCREEN);
    long first = SendScintilla(SCI_DOCLINEFROMVISIBLE, firstVisible);
    long last = SendScintilla(SCI_DOCLINEFROMVISIBLE, firstVisible + std::max(onScreen, 1L) - 1);
    last = std::min(last, static_cast<long>(lines()) - 1);
    scrollHint_->setText(QStringLiteral("Lines %1 to %2").arg(first + 1).arg(last + 1));
    // The size must be right before placing, which reckons from the right edge with the label's
    // width.
    scrollHint_->adjustSize();
    placeScrollHint();
    scrollHint_->show();
    scrollHint_->raise();
    scrollHintTimer_->start();
}

void TextEditor::placeScrollHint()
{
    // The viewport leaves out the scroll bars, so the hint does not cover them.
    QRect area = viewport()->geometry();
    scrollHint_->move(area.right() - scrollHint_->width() - 4, area.top() + 4);
}

void TextEditor::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, so that the viewport has its new size when the hint is placed.
    QsciScintilla::resizeEvent(event);
    placeScrollHint();
}

// Whether the changing actions are enabled is settled here from the read-only state, so a menu is
// made for each use. Copy and Select All work in a read-only editor too.
QMenu* TextEditor::createContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const bool editable = !isReadOnly();

    QAction* undoAction = menu->addAction(QStringLiteral("Undo"), this, &QsciScintilla::undo);
    undoAction->setShortcut(QKeySequence::Undo);
    undoAction->setEnabled(editable);
    menu->addSeparator();
    QAction* cutAction = menu->addAction(QStringLiteral("Cut"), this, &QsciScintilla::cut);
    cutAction->setShortcut(QKeySequence::Cut);
    cutAction->setEnabled(editable);
    QAction* copyAction = menu->addAction(QStringLiteral("Copy"), this, &QsciScintilla::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    QAction* pasteAction = menu->addAction(QStringLiteral("Paste"), this, &QsciScintilla::paste);
    pasteAction->setShortcut(QKeySequence::Paste);
    pasteAction->setEnabled(editable);
    QAction* deleteAction
        = menu->addAction(QStringLiteral("Delete"), this, &QsciScintilla::removeSelectedText);
    deleteAction->setShortcut(QKeySequence::Delete);
    deleteAction->setEnabled(editable);
    menu->addSeparator();
    // The lambda drops the action's checked flag: passed on to selectAll, its false would clear
    // the selection instead.
    QAction* selectAllAction
        = menu->addAction(QStringLiteral("Select All"), this, [this] { selectAll(); });
    selectAllAction->setShortcut(QKeySequence::SelectAll);
    return menu;
}

void TextEditor::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu(this);
    // popup() returns at once, so the menu has to outlive this method and deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

} // namespace pollinet::gui
