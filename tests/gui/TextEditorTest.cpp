#include "GuiTestRegistry.h"

#include "gui/editors/TextEditor.h"

#include <Qsci/qscilexerhtml.h>

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using pollinet::gui::TextEditor;

namespace {

// Separators become "-", so a single list comparison checks both the order of the entries and
// their grouping.
QStringList entryTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Matches the whole label and gives the first hit, or null if there is none. The tests trigger the
// result directly, so the text passed in has to be the exact label of an entry.
QAction* entry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Separators are actions too but carry no label of their own, so they are left out.
QStringList enabledEntries(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->isEnabled())
            texts << action->text();
    return texts;
}

int caretColumn(TextEditor& editor)
{
    int line = 0, column = 0;
    editor.getCursorPosition(&line, &column);
    return column;
}

class TextEditorTest : public QObject {
    Q_OBJECT
private slots:
    void append_line_adds_a_line_of_its_own_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("after");
        QTest::newRow("empty") << "" << false << "x";
        QTest::newRow("one line") << "a" << false << "a\nx";
        // The break before the new line follows the ones already in the text, here CR LF.
        QTest::newRow("CR LF text") << "a\r\nb" << false << "a\r\nb\r\nx";
        // The text already ends with a break, so no second one is added and no blank line appears.
        QTest::newRow("ends with a line break") << "a\n" << false << "a\nx";
        // Appending works although the user could not type here, and the read-only flag must be
        // set again afterwards.
        QTest::newRow("read-only") << "a" << true << "a\nx";
    }
    void append_line_adds_a_line_of_its_own()
    {
        QFETCH(QString, before);
        QFETCH(bool, readOnly);
        QFETCH(QString, after);
        TextEditor editor;
        editor.setText(before);
        editor.setReadOnly(readOnly);
        // The spy is created after setText and setReadOnly, so it counts only what appendLine
        // causes. One signal is expected even when both a line break and the text are added.
        QSignalSpy changed(&editor, &QsciScintilla::textChanged);
        editor.appendLine(QStringLiteral("x"));
        QCOMPARE(editor.text(), after);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(editor.isReadOnly(), readOnly);
    }

    void append_lines_adds_them_in_order_as_one_change()
    {
        TextEditor editor;
        editor.setText(QStringLiteral("a\r\nb"));
        editor.setReadOnly(true);
        QSignalSpy changed(&editor, &QsciScintilla::textChanged);
        editor.appendLines({ QStringLiteral("x"), QString(), QStringLiteral("y") });
        QCOMPARE(editor.text(), QStringLiteral("a\r\nb\r\nx\r\n\r\ny"));
        QCOMPARE(changed.size(), 1);
        editor.appendLines({});
        QCOMPARE(changed.size(), 1);
    }

    // Typing and the appended line have to be separate undo steps. The first undo removes "added"
    // together with its line break, and the second removes the typed word.
    void an_appended_line_is_undone_on_its_own()
    {
        TextEditor editor;
        editor.setFocus();
        QTest::keyClicks(&editor, QStringLiteral("typed"));
        editor.appendLine(QStringLiteral("added"));
        editor.undo();
        QCOMPARE(editor.text(), QStringLiteral("typed"));
        editor.undo();
        QCOMPARE(editor.text(), QString());
    }

    void set_up_with_gutter_fixed_font_and_no_folding()
    {
        TextEditor editor;
        QCOMPARE(editor.marginType(0), QsciScintilla::NumberMargin);
        QVERIFY(editor.marginLineNumbers(0));
        QVERIFY(editor.marginWidth(0) > 0);
        QCOMPARE(editor.edgeMode(), QsciScintilla::EdgeNone);
        QCOMPARE(editor.folding(), QsciScintilla::NoFoldStyle);
        QCOMPARE(editor.wrapMode(), QsciScintilla::WrapNone);
        QVERIFY(editor.autoIndent());

        // The expected family is asked from the system, so the test does not depend on which fixed
        // font a platform has.
        const QString fixedFamily = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
        QCOMPARE(TextEditor::textFont().family(), fixedFamily);
        // QFontInfo reports the font that is really used after matching, not just the size that
        // was requested.
        QCOMPARE(QFontInfo(TextEditor::textFont()).pixelSize(), 13);
        QCOMPARE(QFontInfo(TextEditor::gutterFont()).pixelSize(), 11);
        // The styles Scintilla draws with carry that family, a lexer's styles too.
        char family[256] = {};
        // Scintilla writes the family name into the buffer as UTF-8. The call reads the style
        // itself, so it shows that the font reached Scintilla and not only the static textFont().
        editor.SendScintilla(QsciScintilla::SCI_STYLEGETFONT, QsciScintilla::STYLE_DEFAULT, family);
        QCOMPARE(QString::fromUtf8(family), fixedFamily);
        editor.useLexer(new QsciLexerHTML);
        editor.SendScintilla(QsciScintilla::SCI_STYLEGETFONT, QsciLexerHTML::Tag, family);
        QCOMPARE(QString::fromUtf8(family), fixedFamily);
    }

    // In "abc" followed by three blanks the text ends at column 3 and the line at column 6. End
    // therefore goes to 3, then to 6, and then back to 3.
    void end_toggles_between_text_end_and_line_end()
    {
        TextEditor editor;
        editor.setText(QStringLiteral("abc   \nxy"));
        editor.setCursorPosition(0, 0);
        QTest::keyClick(&editor, Qt::Key_End);
        QCOMPARE(caretColumn(editor), 3);
        QTest::keyClick(&editor, Qt::Key_End);
        QCOMPARE(caretColumn(editor), 6);
        QTest::keyClick(&editor, Qt::Key_End);
        QCOMPARE(caretColumn(editor), 3);

        editor.setCursorPosition(0, 1);
        // With Shift the same first stop applies, so the selection runs from column 1 to column 3
        // and leaves out the trailing blanks.
        QTest::keyClick(&editor, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(editor.selectedText(), QStringLiteral("bc"));

        editor.setCursorPosition(1, 0); // no trailing blanks: the line end
        QTest::keyClick(&editor, Qt::Key_End);
        QCOMPARE(caretColumn(editor), 2);
    }

    void alt_drag_selects_a_column()
    {
        TextEditor editor;
        editor.setText(QStringLiteral("abcdef\nghijkl\nmnopqr"));
        editor.resize(400, 200);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // Asks Scintilla where a character is drawn. The first message argument is unused, and the
        // small offset moves the point from the corner of the character to just inside it. The
        // window has to be exposed first, because the positions depend on its layout.
        auto pointOf = [&](int line, int column) {
            long position = editor.positionFromLineIndex(line, column);
            QPoint point(static_cast<int>(editor.SendScintilla(
                             QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, position)),
                static_cast<int>(
                    editor.SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, position)));
            return point + QPoint(1, 3);
        };
        QWidget* surface = editor.viewport();
        // The whole drag with Alt held, as a user does it.
        QTest::mousePress(surface, Qt::LeftButton, Qt::AltModifier, pointOf(0, 1));
        // The move is built by hand because QTest::mouseMove cannot carry a modifier. The left
        // button goes in the third-last place as "held", while the button that caused the event is
        // none, as for real moves.
        QMouseEvent move(QEvent::MouseMove, pointOf(2, 3), surface->mapToGlobal(pointOf(2, 3)),
            Qt::NoButton, Qt::LeftButton, Qt::AltModifier);
        QApplication::sendEvent(surface, &move);
        QTest::mouseRelease(surface, Qt::LeftButton, Qt::AltModifier, pointOf(2, 3));
        QVERIFY(editor.SendScintilla(QsciScintilla::SCI_SELECTIONISRECTANGLE) != 0);
        editor.copy();
        // Columns 1 up to 3 of the three lines give "bc", "hi" and "no". Empty parts are skipped,
        // so a line break after the last row does not matter.
        QCOMPARE(QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            QStringList({ "bc", "hi", "no" }));
    }

    void typing_is_undone_in_one_step()
    {
        TextEditor editor;
        editor.setText(QStringLiteral("start "));
        editor.setCursorPosition(0, 6);
        // Thirteen key presses, a blank among them, have to form one undo step. The text set
        // beforehand must stay.
        QTest::keyClicks(&editor, QStringLiteral("several words"));
        QCOMPARE(editor.text(), QStringLiteral("start several words"));
        editor.undo();
        QCOMPARE(editor.text(), QStringLiteral("start "));
    }

    void a_new_line_keeps_the_indentation()
    {
        TextEditor editor;
        editor.setText(QStringLiteral("    <div>"));
        // Column 9 is the end of the line, after four blanks and the five characters of the tag.
        // Return there must start the new line with the same four blanks.
        editor.setCursorPosition(0, 9);
        QTest::keyClick(&editor, Qt::Key_Return);
        QTest::keyClicks(&editor, QStringLiteral("x"));
        QCOMPARE(editor.text(), QStringLiteral("    <div>\n    x"));
    }

    void backspace_in_indentation_removes_a_whole_step()
    {
        TextEditor editor;
        editor.setIndentationWidth(4);
        editor.setText(QStringLiteral("          x")); // ten spaces
        editor.setCursorPosition(0, 10);
        // Backspace goes down to the previous multiple of the width, so indentation 10 becomes 8
        // and not 6.
        QTest::keyClick(&editor, Qt::Key_Backspace);
        QCOMPARE(editor.text(), QStringLiteral("\tx")); // indentation 8, written as a tab
        // From 8 the next step is 4, which is less than a tab's width, so it is written as blanks
        // again.
        QTest::keyClick(&editor, Qt::Key_Backspace);
        QCOMPARE(editor.text(), QStringLiteral("    x"));
    }

    void tab_and_shift_tab_indent_and_unindent_a_selected_block()
    {
        TextEditor editor;
        editor.setText(QStringLiteral("a\nb\nc"));
        // The selection ends at column 0 of the last line and covers no character of "c", so that
        // line must not be indented.
        editor.setSelection(0, 0, 2, 0);
        QTest::keyClick(&editor, Qt::Key_Tab);
        QCOMPARE(editor.text(), QStringLiteral("\ta\n\tb\nc"));
        // Qt reports Shift+Tab as Backtab. No new selection is made here, so the block has to be
        // still selected after the Tab.
        QTest::keyClick(&editor, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(editor.text(), QStringLiteral("a\nb\nc"));
    }

    void tab_inserts_a_tab_unless_told_to_move_the_focus()
    {
        QWidget window;
        // The window is the parent of both widgets and deletes them, so neither pointer needs a
        // delete.
        auto* editor = new TextEditor(&window);
        auto* next = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(editor);
        layout->addWidget(next);
        window.show();
        // Keyboard focus is only given to widgets of the active window, so the hasFocus checks
        // below need this and the wait.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));

        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(editor->text(), QStringLiteral("\t"));
        QVERIFY(editor->hasFocus());

        editor->setTabChangesFocus(true);
        QTest::keyClick(editor, Qt::Key_Tab);
        // The text still holds the single tab from before, so this key press moved the focus and
        // inserted nothing.
        QCOMPARE(editor->text(), QStringLiteral("\t"));
        QVERIFY(next->hasFocus());
    }

    void context_menu_lists_its_entries_in_order()
    {
        TextEditor editor;
        // Declared after the editor, so the menu is destroyed before the editor it acts on.
        std::unique_ptr<QMenu> menu(editor.createContextMenu());
        QCOMPARE(entryTexts(menu.get()),
            QStringList({ "Undo", "-", "Cut", "Copy", "Paste", "Delete", "-", "Select All" }));
        // The editor is empty and has no selection, yet all entries are enabled. Only the
        // read-only state, tested next, takes entries away.
        QCOMPARE(enabledEntries(menu.get()),
            QStringList({ "Undo", "Cut", "Copy", "Paste", "Delete", "Select All" }));
    }

    void a_read_only_editor_offers_only_copy_and_select_all()
    {
        TextEditor log;
        log.setText(QStringLiteral("12:00 FAILED http://a.example/ Not Found"));
        log.setReadOnly(true);
        std::unique_ptr<QMenu> menu(log.createContextMenu());
        QCOMPARE(enabledEntries(menu.get()), QStringList({ "Copy", "Select All" }));

        // Select All comes first so that Copy has something to put on the clipboard. Both have to
        // work without write access.
        entry(menu.get(), "Select All")->trigger();
        entry(menu.get(), "Copy")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), log.text());
    }

    void menu_entries_act_on_the_editor_they_were_opened_on()
    {
        TextEditor cookies, headers;
        cookies.setText(QStringLiteral("a=1"));
        headers.setText(QStringLiteral("Accept=*/*"));
        cookies.setCursorPosition(0, 3);
        headers.setCursorPosition(0, 10);
        QTest::keyClicks(&cookies, QStringLiteral("2"));
        QTest::keyClicks(&headers, QStringLiteral("x"));

        std::unique_ptr<QMenu> headerMenu(headers.createContextMenu());
        // Both editors have typing to undo, so undoing in the wrong one would show in either
        // comparison.
        entry(headerMenu.get(), "Undo")->trigger();
        QCOMPARE(headers.text(), QStringLiteral("Accept=*/*"));
        QCOMPARE(cookies.text(), QStringLiteral("a=12"));

        std::unique_ptr<QMenu> cookieMenu(cookies.createContextMenu());
        // The selection is made after the menu was created, so Cut has to use the selection
        // present when it is triggered. Cutting the first two characters of "a=12" leaves "12".
        cookies.setSelection(0, 0, 0, 2);
        entry(cookieMenu.get(), "Cut")->trigger();
        QCOMPARE(cookies.text(), QStringLiteral("12"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("a="));
        headers.setCursorPosition(0, 0);
        // The older menu still works on its own editor. The cut "a=" goes in at the caret, in
        // front of the header text.
        entry(headerMenu.get(), "Paste")->trigger();
        QCOMPARE(headers.text(), QStringLiteral("a=Accept=*/*"));
        entry(headerMenu.get(), "Select All")->trigger();
        entry(headerMenu.get(), "Delete")->trigger();
        QCOMPARE(headers.text(), QString());
        QCOMPARE(cookies.text(), QStringLiteral("12"));
    }

    void scrolling_shows_the_range_of_visible_lines()
    {
        TextEditor editor;
        QStringList lines;
        for (int i = 1; i <= 500; ++i)
            lines << QStringLiteral("line %1").arg(i);
        editor.setText(lines.join(QLatin1Char('\n')));
        editor.resize(400, 300);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QVERIFY(!editor.scrollHint()->isVisible());

        editor.verticalScrollBar()->setValue(100);
        long onScreen = editor.SendScintilla(QsciScintilla::SCI_LINESONSCREEN);
        QVERIFY(onScreen > 1);
        QVERIFY(editor.scrollHint()->isVisible());
        QCOMPARE(
            editor.scrollHint()->text(), QStringLiteral("Lines 101 to %1").arg(100 + onScreen));
        QVERIFY(editor.rect().contains(editor.scrollHint()->geometry()));
    }

    void new_lines_follow_the_text_line_breaks()
    {
        TextEditor editor;
        editor.setText(QStringLiteral("a\r\nb"));
        QCOMPARE(editor.eolMode(), QsciScintilla::EolWindows);
        editor.setCursorPosition(1, 1);
        QTest::keyClick(&editor, Qt::Key_Return);
        QCOMPARE(editor.text(), QStringLiteral("a\r\nb\r\n"));

        // A text without any break falls back to Unix, and must not keep the Windows mode of the
        // text before it.
        editor.setText(QStringLiteral("no break"));
        QCOMPARE(editor.eolMode(), QsciScintilla::EolUnix);
        // When breaks are mixed, the first one decides: the lone CR comes before the LF.
        editor.setText(QStringLiteral("mac\rstyle\n"));
        QCOMPARE(editor.eolMode(), QsciScintilla::EolMac);
    }
};

// The initialiser does the registering; the constant only gives the call a place to run at
// namespace scope.
const bool Registered = pollinet::test::registerGuiTest<TextEditorTest>("TextEditor");

} // namespace

#include "TextEditorTest.moc"
