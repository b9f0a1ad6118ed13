/*
 * Drives the URL variations window with simulated clicks and keys, and checks what reaches the URL
 * list, the stored settings and the message boxes. Some tests build the window directly over the
 * fixture's model, settings and recording message boxes; others open it from a whole main window
 * in a MainWindowHarness, which has a list and settings of its own. Expected URLs come from
 * sampleVariations and are compared, order included, with what urlsFrom reads back. The sorting
 * behind the duplicate removal is also tested directly, without a window. Qt Test runs init and
 * cleanup around each test function and each of its data rows.
 */
#include "GuiTestRegistry.h"
#include "MainWindowHarness.h"
#include "WidgetActions.h"

#include "gui/dialogs/LineListGroup.h"
#include "gui/dialogs/UniqueSortedLines.h"
#include "gui/dialogs/UrlVariationsWindow.h"
#include "gui/editors/TextEditor.h"
#include "gui/list/UrlListModel.h"

#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>

#include <filesystem>

using namespace pollinet;
using namespace pollinet::test;
using pollinet::gui::LineListGroup;
using pollinet::gui::TextEditor;
using pollinet::gui::UrlVariationsWindow;

namespace {

// These must match the lines the domain editor starts with, since tests compare the two and
// sampleVariations builds its URLs from them. With the two initial postfixes they give 3 x 2 = 6
// URLs for each pair of scheme and host prefix.
const QStringList SampleDomains { QStringLiteral("example.com"), QStringLiteral("example.org"),
    QStringLiteral("example.net") };

// The URLs of the items from this row on.
QStringList urlsFrom(const UrlItemList& list, size_t first)
{
    // A first row at or past the end gives an empty list. Tests pass the length noted before an
    // action, so that only the rows added since are returned.
    QStringList urls;
    for (size_t row = first; row < list.size(); ++row) {
        // The view carries its own length and need not end in a zero byte, so the size is passed
        // on to fromUtf8.
        std::string_view url = list[row].url();
        urls << QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size()));
    }
    return urls;
}

// What the initial lines make with these scheme and host prefixes, in the order they are added.
QStringList sampleVariations(const QStringList& schemes, const QStringList& hostPrefixes)
{
    QStringList urls;
    for (const QString& scheme : schemes)
        for (const QString& hostPrefix : hostPrefixes)
            for (const QString& domain : SampleDomains)
                for (const char* postfix : { "/index.html", "/sitemap.xml" })
                    urls << scheme + hostPrefix + domain + QLatin1String(postfix);
    return urls;
}

// Finds a descendant at any depth by type and object name. A missing one ends the whole test
// program through qFatal, so callers use the result without a null check; renaming a widget in the
// window therefore means renaming it here too.
template <class T> T* part(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

QCheckBox* check(QWidget* window, const char* name)
{
    return part<QCheckBox>(window, name);
}

// The click is delivered before this returns, so a test can look at the list straight afterwards.
void clickAdd(QWidget* window)
{
    QTest::mouseClick(part<QPushButton>(window, "addButton"), Qt::LeftButton);
}

// Fixture whose private slots are the tests. A slot ending in _data fills the table for the test
// of the same name without that ending, and the test then runs once for each row, reading the row
// through QFETCH.
class UrlVariationsWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Rebuilds the shared state before each test. The items are emptied before the recorded
    // lengths, so anything the emptying reports through the callback left by the previous test is
    // discarded as well. The new callback goes in last, so it records only what the test itself
    // does.
    void init()
    {
        boxes = RecordingMessageBoxes();
        folder.emplace();
        settings.emplace(SettingsStore::open(folder->path() + "/"));
        items.clear();
        lengthChanges.clear();
        model.emplace(items);
        items.onLengthChanged = [this](size_t length) { lengthChanges.push_back(length); };
    }

    void cleanup()
    {
        // Closed windows wait for a deferred delete, which is sent here by hand because no event
        // loop is sure to run between tests. It has to come before the resets, as a window still
        // refers to the settings, and the settings go before the folder that holds their file.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settings.reset();
        folder.reset();
    }

    void the_window_starts_with_sample_lines_and_clear_boxes()
    {
        UrlVariationsWindow window(*model, *settings, boxes);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Add URL Variations"));
        QCOMPARE(window.size(), QSize(612, 509));
        QCOMPARE(window.windowModality(), Qt::NonModal);
        // Equal minimum and maximum sizes would mean a fixed size; the window has to stay
        // resizable.
        QVERIFY(window.minimumSize() != window.maximumSize());
        for (const char* name : { "httpCheck", "httpsCheck", "wwwCheck" })
            QVERIFY2(!check(&window, name)->isChecked(), name);
        QCOMPARE(check(&window, "httpCheck")->text(), QStringLiteral("http"));
        QCOMPARE(check(&window, "httpsCheck")->text(), QStringLiteral("https"));
        QCOMPARE(check(&window, "wwwCheck")->text(), QStringLiteral("www"));
        QCOMPARE(part<QGroupBox>(&window, "domainGroup")->title(), QStringLiteral("Domain Names"));
        QCOMPARE(part<QGroupBox>(&window, "postfixGroup")->title(), QStringLiteral("Postfixes"));
        QCOMPARE(window.domainList()->editor()->text(), SampleDomains.join(QLatin1Char('\n')));
        QCOMPARE(
            window.postfixList()->editor()->text(), QStringLiteral("/index.html\n/sitemap.xml"));
        // The sample lines must not count as an edit, or an undo in a fresh window would wipe them
        // out.
        QVERIFY(!window.domainList()->editor()->isUndoAvailable());
        QCOMPARE(window.postfixList()->height(), UrlVariationsWindow::PostfixGroupHeight);
        QVERIFY(items.empty());
        QVERIFY(!std::filesystem::exists(settings->fileName())); // reading stores nothing

        // The splitter gives the domains what the window gains.
        window.resize(612, 709);
        // Lets pending layout events run, so that the heights below are those after the resize.
        QTest::qWait(0);
        QCOMPARE(window.postfixList()->height(), UrlVariationsWindow::PostfixGroupHeight);
        QVERIFY(window.domainList()->height() > UrlVariationsWindow::PostfixGroupHeight);
    }

    void the_worked_examples_add_in_their_order_data()
    {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no box: six")
            << QStringList() << sampleVariations({ QString() }, { QString() });
        QTest::newRow("all three: twenty-four")
            << QStringList { "httpCheck", "httpsCheck", "wwwCheck" }
            << sampleVariations({ QStringLiteral("http://"), QStringLiteral("https://") },
                   { QString(), QStringLiteral("www.") });
        QTest::newRow("https only")
            << QStringList { "httpsCheck" }
            << sampleVariations({ QStringLiteral("https://") }, { QString() });
        // The boxes are ticked here in the reverse of their order in the window, to show that the
        // order of ticking does not affect the order of the URLs.
        QTest::newRow("http and www") << QStringList { "wwwCheck", "httpCheck" }
                                      << sampleVariations({ QStringLiteral("http://") },
                                             { QString(), QStringLiteral("www.") });
    }
    void the_worked_examples_add_in_their_order()
    {
        QFETCH(QStringList, ticked);
        QFETCH(QStringList, expected);
        MainWindowHarness h;
        h.open();
        // Only rows from this length on are judged, so the test does not depend on what the main
        // window's list holds at the start.
        const size_t before = h.window->urlList().size();
        h.window->openUrlVariations();
        UrlVariationsWindow* window = h.window->findChild<UrlVariationsWindow*>();
        QVERIFY(window && window->isVisible());
        for (const QString& name : ticked)
            clickIndicator(check(window, qPrintable(name)));
        clickAdd(window);

        QCOMPARE(urlsFrom(h.window->urlList(), before), expected);
        for (size_t row = before; row < h.window->urlList().size(); ++row) {
            QCOMPARE(h.window->urlList().status(row), ItemStatus::New);
            // A new item's text is the bare URL, with nothing before or after it.
            QVERIFY(h.window->urlList()[row].text() == h.window->urlList()[row].url());
        }
        QVERIFY(window->isVisible()); // the window stays open
        if (ticked.contains(QLatin1String("httpsCheck")) && !ticked.contains("httpCheck"))
            for (const QString& url : expected)
                QVERIFY(!url.startsWith(QLatin1String("http://")));
    }

    void add_twice_appends_the_batch_twice_each_as_one_length_change()
    {
        UrlVariationsWindow window(*model, *settings, boxes);
        window.show();
        clickIndicator(check(&window, "httpCheck"));
        clickAdd(&window);
        clickAdd(&window);
        const QStringList batch = sampleVariations({ QStringLiteral("http://") }, { QString() });
        // The second click adds the same six URLs again: adding does not drop URLs that are
        // already in the list.
        QCOMPARE(urlsFrom(items, 0), batch + batch);
        // One report for each click, carrying the new total. Adding the URLs one at a time would
        // have reported 1, 2, 3 and so on.
        QCOMPARE(lengthChanges, (std::vector<size_t> { 6, 12 }));
    }

    void an_empty_postfix_or_domain_editor_adds_nothing_data()
    {
        QTest::addColumn<bool>("postfixes");
        QTest::newRow("postfixes") << true;
        QTest::newRow("domain names") << false;
    }
    void an_empty_postfix_or_domain_editor_adds_nothing()
    {
        QFETCH(bool, postfixes);
        UrlVariationsWindow window(*model, *settings, boxes);
        window.show();
        clickIndicator(check(&window, "wwwCheck"));
        TextEditor* editor = (postfixes ? window.postfixList() : window.domainList())->editor();
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        QCOMPARE(editor->text(), QString());
        clickAdd(&window);
        QVERIFY(items.empty());
        QVERIFY(lengthChanges.empty());
    }

    void typed_lines_are_used_as_typed_and_a_final_line_break_adds_no_line()
    {
        UrlVariationsWindow window(*model, *settings, boxes);
        window.show();
        TextEditor* domains = window.domainList()->editor();
        // The domain editor ends up as "a.example ", an empty line, "b.example" and a final line
        // break, which makes three lines. Each is joined to the single postfix "/p ": trailing
        // spaces survive on both sides, and the empty line gives a URL that is the postfix alone.
        retype(domains, QStringLiteral("a.example "));
        QTest::keyClick(domains, Qt::Key_Return);
        QTest::keyClick(domains, Qt::Key_Return); // an empty line between takes part
        QTest::keyClicks(domains, QStringLiteral("b.example"));
        QTest::keyClick(domains, Qt::Key_Return);
        retype(window.postfixList()->editor(), QStringLiteral("/p "));
        clickAdd(&window);
        QCOMPARE(urlsFrom(items, 0),
            (QStringList { QStringLiteral("a.example /p "), QStringLiteral("/p "),
                QStringLiteral("b.example/p ") }));
    }

    void remove_duplicates_sorts_by_locale_ignoring_case_and_keeps_the_first_data()
    {
        QTest::addColumn<bool>("postfixes");
        QTest::newRow("domain names") << false;
        QTest::newRow("postfixes") << true;
    }
    void remove_duplicates_sorts_by_locale_ignoring_case_and_keeps_the_first()
    {
        QFETCH(bool, postfixes);
        UrlVariationsWindow window(*model, *settings, boxes);
        window.show();
        LineListGroup* list = postfixes ? window.postfixList() : window.domainList();
        retype(list->editor(), QString());
        // Leaves bb, Aa, aa, bb and a final line break. Aa and aa are equal when case is ignored
        // and Aa came first, so it stays; the second bb goes. The empty last line is not taken as
        // a line, otherwise the result would begin with an empty one.
        for (const char* line : { "bb", "Aa", "aa", "bb" }) {
            QTest::keyClicks(list->editor(), QLatin1String(line));
            QTest::keyClick(list->editor(), Qt::Key_Return); // the last line stays empty
        }
        QTest::mouseClick(list->removeDuplicatesButton(), Qt::LeftButton);

        QCOMPARE(list->editor()->text(), QStringLiteral("Aa\nbb"));
        // Starting from -1, which is no valid position, shows that the call really filled in the
        // line.
        int line = -1;
        int index = -1;
        list->editor()->getCursorPosition(&line, &index);
        QCOMPARE(line, 0);
        QCOMPARE(boxes.beeps, 1);
        QVERIFY(QApplication::overrideCursor() == nullptr); // the busy cursor is gone
        QVERIFY(boxes.boxes.isEmpty());
        LineListGroup* other = postfixes ? window.domainList() : window.postfixList();
        QVERIFY(!other->editor()->isUndoAvailable()); // untouched
    }

    // Rows for the sorting function alone. Unlike the editor test above, an empty string in the
    // list is a line like the others here and is kept once.
    void unique_sorted_lines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("the worked example")
            << QStringList { "bb", "Aa", "aa", "bb" } << QStringList { "Aa", "bb" };
        // By character code this would be B, C, a, b. Sorted as words, b and B are equal and b is
        // kept because it came first in the input.
        QTest::newRow("alphabetical, not by code")
            << QStringList { "b", "C", "a", "B" } << QStringList { "a", "b", "C" };
        QTest::newRow("first of equals kept")
            << QStringList { "x.EXAMPLE", "X.example", "x.example" } << QStringList { "x.EXAMPLE" };
        QTest::newRow("an empty line comes first, once")
            << QStringList { "b", "", "a", "" } << QStringList { "", "a", "b" };
        // By character code the accented word would come after zoo. Here the accent only decides
        // between words with the same base letters, which puts it right after eta.
        QTest::newRow("accents sort beside their letter") << QStringList { "\u00e9t\u00e9", "zoo",
            "eta" } << QStringList { "eta", "\u00e9t\u00e9", "zoo" };
        QTest::newRow("nothing") << QStringList() << QStringList();
    }
    void unique_sorted_lines()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, expected);
        // The locale is fixed, so the expected order does not depend on the machine that runs the
        // test.
        QCOMPARE(gui::uniqueSortedLines(lines, QLocale(QLocale::English)), expected);
    }

    void load_from_file_reads_utf8_then_the_byte_order_mark_then_windows_1252_data()
    {
        // All four rows hold the same two lines in different encodings, so one expected result
        // serves them all. The line breaks vary too: CR LF in the first row, LF in the next two
        // and CR alone in the last.
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("UTF-8") << QByteArray("m\xC3\xBCnchen.example\r\n/caf\xC3\xA9\r\n");
        QTest::newRow("UTF-8 with its mark")
            << QByteArray("\xEF\xBB\xBFm\xC3\xBCnchen.example\n/caf\xC3\xA9");
        // The text contains zero bytes, so the length must be given; without it the array would
        // end at the first zero. It is 2 bytes of mark plus 21 characters of 2 bytes each: 15 for
        // the domain, 1 for the line break and 5 for the path.
        QTest::newRow("UTF-16 LE with its mark")
            << QByteArray("\xFF\xFEm\0\xFC\0n\0c\0h\0e\0n\0.\0e\0x\0a\0m\0p\0l\0e\0\n\0/\0c\0a\0f\0"
                          "\xE9\0",
                   44);
        // The bytes FC and E9 stand alone here, which is not valid UTF-8, and there is no mark
        // either, so only the last way of reading is left.
        QTest::newRow("Windows-1252") << QByteArray("m\xFCnchen.example\r/caf\xE9\r");
    }
    void load_from_file_reads_utf8_then_the_byte_order_mark_then_windows_1252()
    {
        QFETCH(QByteArray, bytes);
        const std::string file = folder->file("lines.txt");
        writeFile(file, bytes.toStdString());
        UrlVariationsWindow window(*model, *settings, boxes);
        window.show();
        LineListGroup* list = window.postfixList();
        // The chooser stands in for the file dialog, which would otherwise wait for a user.
        list->setFileChooser([&](QWidget*) { return QString::fromStdString(file); });
        list->editor()->setCursorPosition(1, 3);
        QTest::mouseClick(list->loadButton(), Qt::LeftButton);

        // The lines come back as UTF-8 whatever the file's encoding, and a line break at the end
        // of the file makes no third line.
        QCOMPARE(
            list->lines(), (std::vector<std::string> { "m\xC3\xBCnchen.example", "/caf\xC3\xA9" }));
        int line = -1;
        int index = -1;
        list->editor()->getCursorPosition(&line, &index);
        QCOMPARE(line, 0);
        QCOMPARE(window.domainList()->editor()->text(), SampleDomains.join(QLatin1Char('\n')));
        QVERIFY(boxes.boxes.isEmpty());
    }

    void load_cancelled_changes_nothing_and_a_missing_file_is_reported()
    {
        UrlVariationsWindow window(*model, *settings, boxes);
        window.show();
        LineListGroup* list = window.domainList();
        const QString before = list->editor()->text();
        int asked = 0;
        // An empty optional means the user cancelled. The return type is written out because
        // nullopt alone would not give the lambda an optional string as its result.
        list->setFileChooser([&](QWidget*) -> std::optional<QString> {
            ++asked;
            return std::nullopt;
        });
        QTest::mouseClick(list->loadButton(), Qt::LeftButton);
        QCOMPARE(asked, 1);
        QCOMPARE(list->editor()->text(), before);
        QVERIFY(boxes.boxes.isEmpty());

        // The folder is new for each test and nothing creates a file of this name in it, so the
        // load fails. The editor must then keep its text, not be emptied.
        list->setFileChooser([&](QWidget*) { return QString::fromStdString(folder->file("no")); });
        QTest::mouseClick(list->loadButton(), Qt::LeftButton);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].caption, QStringLiteral("Pollinet"));
        QCOMPARE(boxes.boxes[0].icon, gui::MessageBoxes::Icon::Error);
        QCOMPARE(list->editor()->text(), before);
        QVERIFY(window.isVisible());
    }

    void a_ticked_box_is_stored_at_once_and_persists_into_a_new_window()
    {
        MainWindowHarness h;
        h.open();
        h.window->openUrlVariations();
        UrlVariationsWindow* first = h.window->findChild<UrlVariationsWindow*>();
        clickIndicator(check(first, "httpCheck"));
        QCOMPARE(h.stored("PrefixHttp"), std::string("ON"));
        clickIndicator(check(first, "wwwCheck"));
        QCOMPARE(h.stored("PrefixWww"), std::string("ON"));
        // Unticks the box from the keyboard, since storing must not depend on the mouse. Unticking
        // writes OFF and does not just remove the entry, while the untouched https box has no
        // entry at all.
        check(first, "wwwCheck")->setFocus();
        QTest::keyClick(check(first, "wwwCheck"), Qt::Key_Space);
        QCOMPARE(h.stored("PrefixWww"), std::string("OFF"));
        QCOMPARE(h.stored("PrefixHttps"), std::string());
        retype(first->domainList()->editor(), QStringLiteral("typed.example"));
        // The pointer turns null once the window is destroyed. The deferred delete is sent by hand
        // so that the first window is really gone before findChild looks for the second; otherwise
        // it could return the old one.
        QPointer<UrlVariationsWindow> closed(first);
        QTest::mouseClick(part<QPushButton>(first, "closeButton"), Qt::LeftButton);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(closed.isNull());

        h.window->openUrlVariations();
        UrlVariationsWindow* second = h.window->findChild<UrlVariationsWindow*>();
        QVERIFY(check(second, "httpCheck")->isChecked());
        QVERIFY(!check(second, "httpsCheck")->isChecked());
        QVERIFY(!check(second, "wwwCheck")->isChecked());
        // The lines are the initial ones again, not those of the earlier window.
        QCOMPARE(second->domainList()->editor()->text(), SampleDomains.join(QLatin1Char('\n')));
    }

    // The comparison is exact: lower-case "on" and "1" leave a box clear just as OFF does.
    void a_box_is_ticked_only_by_the_exact_word_on_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("ON") << "ON" << true;
        QTest::newRow("on") << "on" << false;
        QTest::newRow("OFF") << "OFF" << false;
        QTest::newRow("1") << "1" << false;
    }
    void a_box_is_ticked_only_by_the_exact_word_on()
    {
        QFETCH(QString, stored);
        QFETCH(bool, ticked);
        MainWindowHarness h;
        const std::string word = stored.toStdString();
        // The same word is stored under all three names, so one row checks all three boxes. It is
        // stored before the main window opens, as settings left by an earlier run would be.
        h.storeSettings({ "PrefixHttp=" + word, "PrefixHttps=" + word, "PrefixWww=" + word });
        h.open();
        h.window->openUrlVariations();
        auto* window = h.window->findChild<UrlVariationsWindow*>();
        for (const char* name : { "httpCheck", "httpsCheck", "wwwCheck" })
            QCOMPARE(check(window, name)->isChecked(), ticked);
    }

    void a_failed_save_is_reported_and_the_box_keeps_its_state()
    {
        // A directory now occupies the path of the settings file, so saving fails. The settings
        // were already opened in init, which leaves the save as the only step that goes wrong.
        std::filesystem::create_directory(settings->fileName()); // no file can be written there
        UrlVariationsWindow window(*model, *settings, boxes);
        window.show();
        clickIndicator(check(&window, "httpsCheck"));
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].caption, QStringLiteral("Pollinet"));
        QVERIFY(check(&window, "httpsCheck")->isChecked());
        clickAdd(&window); // and the window goes on working
        // https alone gives 1 x 1 x 3 x 2 = 6 URLs: the failed save did not stop the window from
        // adding.
        QCOMPARE(urlsFrom(items, 0).size(), 6);
    }

    void several_windows_stay_open_beside_a_usable_main_window()
    {
        MainWindowHarness h;
        h.open();
        const size_t before = h.window->urlList().size();
        h.window->openUrlVariations();
        h.window->openUrlVariations();
        QList<UrlVariationsWindow*> windows = h.window->findChildren<UrlVariationsWindow*>();
        QCOMPARE(windows.size(), 2);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        for (UrlVariationsWindow* window : windows) {
            QVERIFY(window->isVisible());
            // The windows are children of the main window, which is how findChildren reaches them,
            // yet each must still be a top-level window of its own.
            QVERIFY(window->isWindow());
        }
        clickIndicator(check(windows[1], "httpsCheck"));
        clickAdd(windows[0]);
        clickAdd(windows[1]);
        QCOMPARE(urlsFrom(h.window->urlList(), before),
            sampleVariations({ QString() }, { QString() })
                + sampleVariations({ QStringLiteral("https://") }, { QString() }));
        // The main window still takes its own commands.
        QVERIFY(h.window->isEnabled());
        QCOMPARE(h.child<QPushButton>("startButton")->text(), QStringLiteral("START"));
    }

    void escape_and_close_close_the_window_data()
    {
        // Names the widget that has the focus when Escape is pressed; an empty name means the
        // Close button is clicked instead. The editors get rows of their own because they receive
        // the key first and must not swallow it.
        QTest::addColumn<QString>("from");
        QTest::newRow("Escape in the domain editor") << QStringLiteral("domainEdit");
        QTest::newRow("Escape in the postfix editor") << QStringLiteral("postfixEdit");
        QTest::newRow("Escape on a box") << QStringLiteral("httpCheck");
        QTest::newRow("Escape on Add") << QStringLiteral("addButton");
        QTest::newRow("Close") << QString();
    }
    void escape_and_close_close_the_window()
    {
        QFETCH(QString, from);
        // Made with new because closing the window deletes it; a window on the stack would be
        // destroyed twice.
        auto* window = new UrlVariationsWindow(*model, *settings, boxes);
        QPointer<UrlVariationsWindow> watched(window);
        window->show();
        QApplication::setActiveWindow(window);
        // Focus only takes effect in an active window, so the test waits for that before it sets
        // the focus.
        QVERIFY(QTest::qWaitForWindowActive(window));
        if (from.isEmpty()) {
            QTest::mouseClick(part<QPushButton>(window, "closeButton"), Qt::LeftButton);
        } else {
            QWidget* focused = part<QWidget>(window, qPrintable(from));
            focused->setFocus();
            QTest::keyClick(focused, Qt::Key_Escape);
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Noted before the delete below, which would itself clear the pointer and make the check
        // pass every time. When the window is already gone, that delete acts on null and does
        // nothing.
        const bool deleted = watched.isNull();
        delete watched.data(); // one left open by a failure goes too
        QVERIFY(deleted);
        QVERIFY(items.empty());
    }

    void controls_have_names_and_tab_leaves_the_editors()
    {
        UrlVariationsWindow window(*model, *settings, boxes);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The expected tab order, by object name. A control added to the window's tab chain has to
        // be added here at the same place.
        const char* order[] = { "httpCheck", "httpsCheck", "wwwCheck", "domainLoadButton",
            "domainRemoveDuplicatesButton", "domainEdit", "postfixLoadButton",
            "postfixRemoveDuplicatesButton", "postfixEdit", "addButton", "closeButton" };
        check(&window, "httpCheck")->setFocus();
        QStringList names;
        // Each round checks which widget has the focus, notes what it tells a screen reader, then
        // presses Tab to reach the next one. In the editors Tab must move the focus and not type a
        // tab character; the unchanged domain text after the loop confirms that.
        for (const char* name : order) {
            QWidget* focused = QApplication::focusWidget();
            QVERIFY2(focused && focused->objectName() == QLatin1String(name), name);
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(focused);
            names << accessible->text(QAccessible::Name) + QLatin1Char('|')
                    + accessible->text(QAccessible::Description);
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        QCOMPARE(window.domainList()->editor()->text(), SampleDomains.join(QLatin1Char('\n')));
        // Two controls with the same name and description would collapse into one entry, leaving
        // fewer than the eleven in the order.
        names.removeDuplicates();
        // No two controls say the same: a shared caption has a description of its own.
        QCOMPARE(names.size(), int(std::size(order)));
        QCOMPARE(window.domainList()->editor()->accessibleName(), QStringLiteral("Domain names"));
    }

private:
    RecordingMessageBoxes boxes;
    // The folder, settings and model are optionals so that init can build new ones for each test
    // while the fixture object lives on.
    std::optional<TempDir> folder;
    std::optional<SettingsStore> settings;
    // The window's additions arrive here through the model. Members are destroyed in reverse
    // order, so the model, declared later, goes before the list it works on.
    UrlItemList items;
    std::vector<size_t> lengthChanges;
    std::optional<gui::UrlListModel> model; // the window's door to the list
};

// The value itself is not used; initialising it makes the registration call run at program start,
// so the test needs no entry elsewhere.
const bool registered = registerGuiTest<UrlVariationsWindowTest>("UrlVariationsWindow");

} // namespace

#include "UrlVariationsWindowTest.moc"
