#include "GuiTestRegistry.h"
#include "GuiTestSupport.h"

#include "gui/editors/TextEditor.h"
#include "gui/results/ResultsWindow.h"
#include "gui/results/ResultsWindows.h"

#include <Qsci/qscilexerhtml.h>

#include <QAccessible>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using pollinet::SaveEncoding;
using pollinet::gui::ResultsWindow;
using pollinet::gui::ResultsWindows;
using pollinet::gui::SaveTarget;
using pollinet::test::RecordingMessageBoxes;

namespace {

// e acute, euro sign, a CJK character, CR LF and LF line breaks
const QString SampleText = QStringLiteral("<p>caf\u00e9 \u20ac 5</p>\r\n<p>\u4e2d</p>\n");

// A file that cannot be opened gives an empty array, the same as an empty file. Callers compare
// with contents that are not empty, so a missing file still fails the check.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString labelText(ResultsWindow& window, const char* name)
{
    return window.findChild<QLabel*>(QLatin1String(name))->text();
}

// Answers the save dialog from a list, one answer per time it is asked, and keeps the suggestions.
struct ScriptedChooser {
    // An entry without a value stands for pressing Cancel, and so does a list that has run out.
    QList<std::optional<SaveTarget>> answers;
    QList<SaveTarget> suggestions;

    void attachTo(ResultsWindow& window)
    {
        // The window keeps a callback that points to this object, so the chooser must stay alive
        // and in place for as long as the window may be asked to save.
        window.setSaveTargetChooser([this](QWidget*, const SaveTarget& suggestion) {
            suggestions.append(suggestion);
            // Running out of answers cancels, which also ends the asking again after a reported
            // problem; repeating the last answer would go round forever.
            return answers.isEmpty() ? std::nullopt : answers.takeFirst();
        });
    }
};

// Closes a modal dialog that a failed check left open, so that a test cannot hang on it.
class ModalGuard {
public:
    // Starts a ten-second countdown that ends with the guard. A modal dialog runs an event loop of
    // its own, so the timer still fires while the test is stuck inside the call that opened it. A
    // test that finishes in time destroys the timer first.
    ModalGuard()
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        timer_.start(10000);
    }

private:
    QTimer timer_;
};

class ResultsWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test. The recorder is replaced because the tests count its entries from
    // zero, and the same test object serves them all.
    void init()
    {
        QVERIFY(folder.isValid());
        boxes = RecordingMessageBoxes();
    }

    void ten_windows_keep_their_own_url_and_proxy()
    {
        QList<QPointer<ResultsWindow>> windows;
        for (int i = 0; i < 10; ++i) {
            QString proxy = i % 2 ? ResultsWindow::proxyLine(QStringLiteral("http"),
                                QStringLiteral("10.0.0.%1").arg(i), QStringLiteral("3128"))
                                  : ResultsWindow::proxyLine({}, {}, {});
            auto* window = new ResultsWindow(QStringLiteral("https://site%1.example/page").arg(i),
                proxy, QStringLiteral("<p>%1</p>").arg(i));
            window->show();
            windows.append(window);
        }
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(labelText(*windows[i], "urlLabel"),
                QStringLiteral("https://site%1.example/page").arg(i));
            QCOMPARE(labelText(*windows[i], "proxyLabel"),
                i % 2 ? QStringLiteral("Proxy: http://10.0.0.%1:3128").arg(i)
                      : QStringLiteral("Proxy: None"));
            QCOMPARE(windows[i]->editor()->text(), QStringLiteral("<p>%1</p>").arg(i));
        }
        windows[3]->close(); // closing one leaves the others
        QTest::qWait(0);
        // Closing only schedules the deletion. Delivering these events explicitly makes it happen
        // now, so the pointer can be checked on the next line.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(windows[3].isNull());
        for (int i = 0; i < 10; ++i)
            if (i != 3)
                QVERIFY(windows[i] && windows[i]->isVisible());
        // Clears up the windows that are still open. The entry for the closed window is null by
        // now, and deleting null does nothing.
        for (auto& window : windows)
            delete window.data();
    }

    // Three empty parts mean that no proxy was used. Otherwise the type is written in front as a
    // URL scheme, just as it was passed in.
    void proxy_line_names_type_host_and_port()
    {
        QCOMPARE(ResultsWindow::proxyLine({}, {}, {}), QStringLiteral("Proxy: None"));
        QCOMPARE(ResultsWindow::proxyLine(QStringLiteral("socks4a"),
                     QStringLiteral("proxy.example"), QStringLiteral("1080")),
            QStringLiteral("Proxy: socks4a://proxy.example:1080"));
    }

    void window_is_a_resizable_non_modal_results_window()
    {
        // The URL contains markup on purpose; together with the PlainText check below it makes
        // sure that an address is displayed literally and not rendered as formatted text.
        auto* window = new ResultsWindow(
            QStringLiteral("<b>u</b>"), QStringLiteral("Proxy: None"), QStringLiteral("text"));
        QPointer<ResultsWindow> watched(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowTitle(), QStringLiteral("Results"));
        QCOMPARE(window->size(), QSize(734, 511));
        QCOMPARE(window->windowModality(), Qt::NonModal);
        // Equal minimum and maximum sizes would mean a fixed window, so a difference is what makes
        // it resizable.
        QVERIFY(window->minimumSize() != window->maximumSize());
        QCOMPARE(window->findChild<QLabel*>("urlLabel")->textFormat(), Qt::PlainText);
        QVERIFY(qobject_cast<QsciLexerHTML*>(window->editor()->lexer()));
        QPushButton* save = window->findChild<QPushButton*>("saveButton");
        QCOMPARE(save->text(), QStringLiteral("Save to File..."));
        QVERIFY(!save->icon().isNull());
        QVERIFY(!window->editor()->accessibleName().isEmpty());

        window->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(watched.isNull()); // deleted itself
    }

    // Tab must be typed into the text and not move the focus on to the button. The editor starts
    // empty, so the single tab is all it may hold.
    void tab_key_inserts_a_tab()
    {
        ResultsWindow window(QStringLiteral("u"), QStringLiteral("Proxy: None"), QString());
        QTest::keyClick(window.editor(), Qt::Key_Tab);
        QCOMPARE(window.editor()->text(), QStringLiteral("\t"));
    }

    void saving_in_utf8_and_in_unicode_gives_the_same_text()
    {
        ResultsWindow window(QStringLiteral("u"), QStringLiteral("Proxy: None"), SampleText);
        window.setMessageBoxes(&boxes);
        ScriptedChooser chooser;
        // One answer for each of the two clicks below, so the same text is saved twice with
        // nothing but the encoding and the file name changed.
        chooser.answers = { SaveTarget { folder.filePath("utf8.html"), SaveEncoding::Utf8 },
            SaveTarget { folder.filePath("utf16.html"), SaveEncoding::Utf16LittleEndian } };
        chooser.attachTo(window);
        QPushButton* save = window.findChild<QPushButton*>("saveButton");
        QTest::mouseClick(save, Qt::LeftButton);
        QTest::mouseClick(save, Qt::LeftButton);

        QByteArray utf8 = readAll(folder.filePath("utf8.html"));
        QByteArray utf16 = readAll(folder.filePath("utf16.html"));
        QCOMPARE(utf8, SampleText.toUtf8()); // no byte-order mark, line breaks as they were
        // UTF-16 is written with a byte-order mark, FF FE for little endian, while UTF-8 above has
        // none. The mark is cut off with mid(2) before decoding, because it is not part of the
        // text.
        QVERIFY(utf16.startsWith("\xFF\xFE"));
        QStringDecoder fromUtf16(QStringDecoder::Utf16LE);
        QCOMPARE(QString(fromUtf16(utf16.mid(2))), SampleText);
        QVERIFY(utf8 != utf16);
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(chooser.suggestions.size(), 2);
        QCOMPARE(chooser.suggestions[0].encoding, SaveEncoding::Ansi); // the first one offered
    }

    void big_endian_unicode_and_ascii_are_written_as_named()
    {
        ResultsWindow window(
            QStringLiteral("u"), QStringLiteral("Proxy: None"), QStringLiteral("Ab\n"));
        ScriptedChooser chooser;
        chooser.answers = { SaveTarget { folder.filePath("be.txt"), SaveEncoding::Utf16BigEndian },
            SaveTarget { folder.filePath("ascii.txt"), SaveEncoding::Ascii } };
        chooser.attachTo(window);
        window.saveToFile();
        window.saveToFile();
        // The length has to be given because the expected bytes contain zeros, at which a plain C
        // string would end. It is 2 bytes for the mark and 2 for each of the three characters, 8
        // in all.
        QCOMPARE(readAll(folder.filePath("be.txt")), QByteArray("\xFE\xFF\0A\0b\0\n", 8));
        QCOMPARE(readAll(folder.filePath("ascii.txt")), QByteArray("Ab\n"));
    }

    void the_text_as_edited_is_saved()
    {
        ResultsWindow window(
            QStringLiteral("u"), QStringLiteral("Proxy: None"), QStringLiteral("<p>x</p>"));
        // The text "<p>x</p>" has 8 characters, so position 8 is its end and the typed tag follows
        // it. The file must hold the edited text and not the one the window was created with.
        window.editor()->setCursorPosition(0, 8);
        QTest::keyClicks(window.editor(), QStringLiteral("<br>"));
        ScriptedChooser chooser;
        chooser.answers = { SaveTarget { folder.filePath("edited.html"), SaveEncoding::Ansi } };
        chooser.attachTo(window);
        window.saveToFile();
        QCOMPARE(readAll(folder.filePath("edited.html")), QByteArray("<p>x</p><br>"));
    }

    // The sample text has a character outside ANSI. Saving must stop before the file is created,
    // name that character, and let the user choose again.
    void a_character_ansi_lacks_is_reported_and_nothing_is_written()
    {
        ResultsWindow window(QStringLiteral("u"), QStringLiteral("Proxy: None"), SampleText);
        window.setMessageBoxes(&boxes);
        ScriptedChooser chooser;
        // Only one answer is given, so when the window asks a second time the chooser cancels.
        chooser.answers = { SaveTarget { folder.filePath("ansi.html"), SaveEncoding::Ansi } };
        chooser.attachTo(window);
        window.saveToFile();

        QVERIFY(!QFile::exists(folder.filePath("ansi.html")));
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].icon, RecordingMessageBoxes::Icon::Warning);
        QVERIFY2(boxes.boxes[0].text.contains(QStringLiteral("U+4E2D")),
            qPrintable(boxes.boxes[0].text));
        QVERIFY(boxes.boxes[0].text.contains(QStringLiteral("ANSI")));
        QVERIFY(!boxes.boxes[0].text.contains(QStringLiteral("U+00E9"))); // ANSI holds e acute
        // Asked again, with the same file and encoding to change; cancelling then writes nothing.
        QCOMPARE(chooser.suggestions.size(), 2);
        QCOMPARE(chooser.suggestions[1].fileName, folder.filePath("ansi.html"));
        QCOMPARE(chooser.suggestions[1].encoding, SaveEncoding::Ansi);
        // The whole folder has to be empty, so a partly written or temporary file left behind
        // would be noticed as well.
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    void another_encoding_chosen_after_the_report_is_saved()
    {
        ResultsWindow window(QStringLiteral("u"), QStringLiteral("Proxy: None"), SampleText);
        window.setMessageBoxes(&boxes);
        ScriptedChooser chooser;
        // ASCII cannot hold the e acute, so the first answer leads to a report; the second keeps
        // the file name and changes to UTF-8. Both are used up within one call of saveToFile().
        chooser.answers = { SaveTarget { folder.filePath("page.html"), SaveEncoding::Ascii },
            SaveTarget { folder.filePath("page.html"), SaveEncoding::Utf8 } };
        chooser.attachTo(window);
        window.saveToFile();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(readAll(folder.filePath("page.html")), SampleText.toUtf8());
    }

    void every_byte_of_a_text_with_nul_characters_is_held_and_saved_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QByteArray>("saved");
        // The length 8 is stated so that the NUL in the middle is kept; without it the array would
        // end after "ABC".
        const QByteArray withNul("ABC\0DEFG", 8);
        QTest::newRow("UTF-8") << withNul << int(SaveEncoding::Utf8) << withNul;
        QTest::newRow("ANSI") << withNul << int(SaveEncoding::Ansi) << withNul;
        QTest::newRow("ASCII") << withNul << int(SaveEncoding::Ascii) << withNul;
        // The mark and the text are separate literals because the A would otherwise be read as one
        // more hexadecimal digit of the escape before it. The size is 2 bytes for the mark and 16
        // for eight characters, the NUL among them.
        QTest::newRow("Unicode") << withNul << int(SaveEncoding::Utf16LittleEndian)
                                 << QByteArray("\xFF\xFE"
                                               "A\0B\0C\0\0\0D\0E\0F\0G\0",
                                        18);
        QTest::newRow("Big Endian Unicode") << withNul << int(SaveEncoding::Utf16BigEndian)
                                            << QByteArray("\xFE\xFF\0A\0B\0C\0\0\0D\0E\0F\0G", 18);
        // A megabyte of binary body, NUL bytes all through it: each byte the text holds is saved
        // (bytes that are not UTF-8 are the replacement character in the text already).
        QByteArray binary(1 << 20, '\0');
        // Spreads the values 0 to 250 over the array. Since 251 is prime, a zero comes back at 0,
        // 251, 502 and so on, while index 1 gives 138, which is not valid UTF-8 at that place.
        for (qsizetype i = 0; i < binary.size(); ++i)
            binary[i] = char((i * 7919) % 251);
        // The expected bytes are those of the decoded text and not of the original array, as
        // decoding has already replaced what was not valid UTF-8.
        QTest::newRow("binary in UTF-8")
            << binary << int(SaveEncoding::Utf8) << QString::fromUtf8(binary).toUtf8();
    }
    void every_byte_of_a_text_with_nul_characters_is_held_and_saved()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, encoding);
        QFETCH(QByteArray, saved);
        const QString text = QString::fromUtf8(body);
        ResultsWindow window(QStringLiteral("u"), QStringLiteral("Proxy: None"), text);
        window.setMessageBoxes(&boxes);
        // Sizes are compared first, because a text cut off at a NUL is then reported with both
        // lengths. The comparison of the contents below says only that they differ.
        QCOMPARE(window.editor()->text().size(), text.size());
        QVERIFY(window.editor()->text() == text);
        // Scintilla counts bytes, not characters, so its length is compared with the UTF-8 form of
        // the text. This checks that the document itself holds everything, apart from what text()
        // returns.
        QCOMPARE(window.editor()->SendScintilla(QsciScintilla::SCI_GETLENGTH),
            long(text.toUtf8().size()));
        ScriptedChooser chooser;
        chooser.answers
            = { SaveTarget { folder.filePath("body.txt"), static_cast<SaveEncoding>(encoding) } };
        chooser.attachTo(window);
        window.saveToFile();
        QVERIFY(boxes.boxes.isEmpty());
        const QByteArray written = readAll(folder.filePath("body.txt"));
        QCOMPARE(written.size(), saved.size());
        QVERIFY(written == saved);
    }

    // A NUL counts as one character for the cursor, so position 3 is behind the "b". After typing,
    // both the whole text and the single line must still contain the NUL.
    void a_nul_character_stays_through_editing()
    {
        ResultsWindow window(
            QStringLiteral("u"), QStringLiteral("Proxy: None"), QString::fromUtf8("a\0b", 3));
        window.editor()->setCursorPosition(0, 3);
        QTest::keyClicks(window.editor(), QStringLiteral("c"));
        QCOMPARE(window.editor()->text(), QString::fromUtf8("a\0bc", 4));
        QCOMPARE(window.editor()->text(0), QString::fromUtf8("a\0bc", 4));
    }

    // What assistive technology reads is what the screen shows: each NUL as the symbol the
    // editor draws for it, and all that follows it.
    void assistive_technology_reads_the_whole_text_each_nul_as_the_symbol_shown()
    {
        ResultsWindow window(QStringLiteral("u"), QStringLiteral("Proxy: None"),
            QString::fromUtf8("caf\xC3\xA9\0t\xE2\x82\xAC\n\0\0end", 16));
        pollinet::gui::TextEditor* editor = window.editor();
        const QString symbol(QChar(0x2400)); // SYMBOL FOR NULL
        char drawn[8] = {};
        editor->SendScintilla(QsciScintilla::SCI_GETREPRESENTATION, "", drawn);
        QCOMPARE(QString::fromUtf8(drawn), symbol);
        const QString shown = QStringLiteral("caf\u00e9") + symbol + QStringLiteral("t\u20ac\n")
            + symbol + symbol + QStringLiteral("end");
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(editor);
        QVERIFY(accessible);
        QAccessibleTextInterface* text = accessible->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), int(shown.size()));
        QCOMPARE(text->text(0, text->characterCount()), shown);
        QCOMPARE(text->text(4, 6), symbol + QStringLiteral("t"));
        QCOMPARE(text->text(10, 1000), QStringLiteral("end")); // past the end: to the end
        QCOMPARE(accessible->text(QAccessible::Value), shown);
        int start = -1;
        int end = -1;
        QCOMPARE(text->textAtOffset(9, QAccessible::LineBoundary, &start, &end),
            symbol + symbol + QStringLiteral("end"));
        QCOMPARE(start, 8);
        QCOMPARE(end, int(shown.size()));
        QCOMPARE(text->textAtOffset(4, QAccessible::CharBoundary, &start, &end), symbol);
        QCOMPARE(start, 4);
        QCOMPARE(end, 5);
        text->setCursorPosition(9);
        QCOMPARE(text->cursorPosition(), 9);
        text->setSelection(0, 2, 5); // "f", "e acute" (two bytes), NUL
        QCOMPARE(editor->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART), 2L);
        QCOMPARE(editor->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND), 6L);
        QCOMPARE(text->selectionCount(), 1);
        text->selection(0, &start, &end);
        QCOMPARE(start, 2);
        QCOMPARE(end, 5);
    }

    void cancel_writes_nothing()
    {
        ResultsWindow window(QStringLiteral("u"), QStringLiteral("Proxy: None"), SampleText);
        window.setMessageBoxes(&boxes);
        ScriptedChooser chooser; // no answer: cancelled
        chooser.attachTo(window);
        QTest::mouseClick(window.findChild<QPushButton*>("saveButton"), Qt::LeftButton);
        // The chooser was asked once, so the click did reach the save code and the empty folder is
        // the result of cancelling.
        QCOMPARE(chooser.suggestions.size(), 1);
        QVERIFY(QDir(folder.path()).isEmpty());
        QVERIFY(boxes.boxes.isEmpty());
    }

    void an_existing_file_is_replaced()
    {
        QString path = folder.filePath("old.txt");
        {
            // The inner block closes the file before the window writes to the same path. The old
            // content is longer than the new one, so leftovers would remain visible if the file
            // were overwritten without being emptied.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("a much longer earlier content");
        }
        ResultsWindow window(
            QStringLiteral("u"), QStringLiteral("Proxy: None"), QStringLiteral("new"));
        ScriptedChooser chooser;
        chooser.answers = { SaveTarget { path, SaveEncoding::Utf8 } };
        chooser.attachTo(window);
        window.saveToFile();
        QCOMPARE(readAll(path), QByteArray("new"));
    }

    void a_file_that_cannot_be_written_is_reported()
    {
        ResultsWindow window(
            QStringLiteral("u"), QStringLiteral("Proxy: None"), QStringLiteral("x"));
        window.setMessageBoxes(&boxes);
        ScriptedChooser chooser;
        chooser.answers
            = { SaveTarget { folder.filePath("missing/dir/x.html"), SaveEncoding::Utf8 } };
        chooser.attachTo(window);
        window.saveToFile();
        QCOMPARE(boxes.boxes.size(), 1);
        // A failed write is shown as an error, whereas a character that the encoding lacks gives
        // only a warning.
        QCOMPARE(boxes.boxes[0].icon, RecordingMessageBoxes::Icon::Error);
    }

    // Works on the real save dialog. The queued function plays the user while askSaveTarget() is
    // waiting, and the locals carry what it saw out to the checks that follow.
    void the_save_dialog_offers_file_types_and_encodings()
    {
        // The values are collected here and compared after the dialog has closed. A failed check
        // inside the queued function would only leave that function, with the dialog still open.
        std::optional<SaveTarget> chosen;
        QStringList filters, encodings;
        QString suffixAtFirst, suffixForJson, encodingAtFirst;
        bool confirmsOverwrite = false;
        ModalGuard guard;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return; // the guard closes whatever is there
            filters = dialog->nameFilters();
            suffixAtFirst = dialog->defaultSuffix();
            confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            auto* encodingCombo = dialog->findChild<QComboBox*>("encodingCombo");
            for (int i = 0; i < encodingCombo->count(); ++i)
                encodings << encodingCombo->itemText(i);
            encodingAtFirst = encodingCombo->currentText();
            // The user picks the JSON type and UTF-8, and types a name without a suffix.
            auto* typeCombo = dialog->findChild<QComboBox*>("fileTypeCombo");
            typeCombo->setFocus();
            // Each press moves one type down the list: from HTML to HTM, then to JSON. The default
            // suffix must follow the selected type.
            QTest::keyClick(typeCombo, Qt::Key_Down);
            QTest::keyClick(typeCombo, Qt::Key_Down);
            suffixForJson = dialog->defaultSuffix();
            encodingCombo->setCurrentIndex(encodingCombo->findText("UTF-8"));
            // The name has no suffix, so the chosen type has to supply it: "report" comes back as
            // "report.json".
            dialog->selectFile(folder.filePath("report"));
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
        });
        // Blocks until the queued function has pressed Save, or until the guard closes the dialog.
        chosen = pollinet::gui::askSaveTarget(nullptr, SaveTarget());

        QCOMPARE(filters,
            QStringList({ "HTML File (*.html)", "HTM File (*.htm)", "JSON File (*.json)",
                "TXT File (*.txt)", "Any File (*.*)" }));
        QCOMPARE(encodings,
            QStringList({ "ANSI", "ASCII", "Unicode", "Big Endian Unicode", "UTF-8", "UTF-7" }));
        QCOMPARE(encodingAtFirst, QStringLiteral("ANSI"));
        QCOMPARE(suffixAtFirst, QStringLiteral("html"));
        QCOMPARE(suffixForJson, QStringLiteral("json"));
        QVERIFY(confirmsOverwrite);
        // Must come before the two checks below, which read the value and need it to be there.
        QVERIFY(chosen);
        QCOMPARE(chosen->fileName, folder.filePath("report.json"));
        QCOMPARE(chosen->encoding, SaveEncoding::Utf8);
    }

    void cancelling_the_save_dialog_gives_nothing()
    {
        ModalGuard guard;
        QTimer::singleShot(0, this, [] { QApplication::activeModalWidget()->close(); });
        QVERIFY(!pollinet::gui::askSaveTarget(nullptr, SaveTarget()));
    }

    // Runs after each test, also after a failed one. The folder is emptied and created again
    // because all tests use the same path, and several of them check that nothing was written into
    // it.
    void cleanup()
    {
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
    }

private:
    QTemporaryDir folder;
    RecordingMessageBoxes boxes;
};

// Covers the collection that opens the windows: how many it allows, how it reports those it turned
// away, and what happens when the owner goes.
class ResultsWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void results_beyond_the_limit_are_not_shown_and_counted_in_one_notice()
    {
        QWidget owner;
        // A limit of 3 instead of the default keeps the test small; the owner itself never has to
        // be shown.
        ResultsWindows windows(&owner, 3);
        QList<ResultsWindow*> opened;
        for (int i = 0; i < 3; ++i) {
            ResultsWindow* window = windows.show(QStringLiteral("https://a.example/%1").arg(i),
                QStringLiteral("Proxy: None"), QStringLiteral("r"));
            QVERIFY(window && window->isVisible());
            opened.append(window);
        }
        QCOMPARE(windows.openCount(), 3);
        QVERIFY(!windows.notice());

        // At the limit show() returns null, so a caller has to check the result. Two refusals must
        // add to one notice and not open a second.
        QVERIFY(
            !windows.show(QStringLiteral("u"), QStringLiteral("Proxy: None"), QStringLiteral("r")));
        QVERIFY(
            !windows.show(QStringLiteral("u"), QStringLiteral("Proxy: None"), QStringLiteral("r")));
        QCOMPARE(windows.refusedCount(), 2);
        QMessageBox* notice = windows.notice();
        QVERIFY(notice && notice->isVisible());
        // The notice must not block, as more results may arrive while it is on screen.
        QVERIFY(!notice->isModal());
        QVERIFY2(notice->text().contains(QStringLiteral("3 results windows")),
            qPrintable(notice->text()));
        QVERIFY2(notice->informativeText().startsWith(QStringLiteral("2 result")),
            qPrintable(notice->informativeText()));

        opened[1]->close();
        // The closed window has to be really deleted before the counts are read. The place is then
        // free again and the number of refused results starts over at 0.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(windows.openCount(), 2);
        QCOMPARE(windows.refusedCount(), 0);
        QVERIFY(
            windows.show(QStringLiteral("u"), QStringLiteral("Proxy: None"), QStringLiteral("r")));
        QCOMPARE(windows.openCount(), 3);
    }

    void windows_are_top_level_and_close_with_their_owner()
    {
        QPointer<ResultsWindow> window;
        {
            // Both objects end with this block, the collection before its owner as the later one
            // declared. The result window was left open and must be gone afterwards, although it
            // is a top-level window.
            QWidget owner;
            ResultsWindows windows(&owner);
            window = windows.show(
                QStringLiteral("u"), QStringLiteral("Proxy: None"), QStringLiteral("r"));
            QVERIFY(window->isWindow());
            QCOMPARE(windows.limit(), ResultsWindows::DefaultLimit);
        }
        QVERIFY(window.isNull());
    }
};

// The two test classes of this file are registered under separate names while the static variables
// are initialized.
const bool RegisteredWindow = pollinet::test::registerGuiTest<ResultsWindowTest>("ResultsWindow");
const bool RegisteredWindows
    = pollinet::test::registerGuiTest<ResultsWindowsTest>("ResultsWindows");

} // namespace

#include "ResultsWindowTest.moc"
