/*
 * Checks what the main window does with a remembered proxy list it cannot read. A helper saves a
 * protected list into the harness's folder and then damages the list or its key in one of the ways
 * given by ListSpoilings, before the window is opened. The tests hold to one rule: the unreadable
 * bytes are kept, either in place or under the name with ".unreadable" added, and the user is told
 * in a box. The last test covers a plain text list without protection, which must simply load.
 */
#include "GuiTestRegistry.h"
#include "MainWindowHarness.h"

#include "gui/editors/TextEditor.h"

#include "core/settings/RememberedLists.h"
#include "support/SpoiledLists.h"

#include <QAction>
#include <QLabel>
#include <QTabWidget>

#include <filesystem>

using namespace pollinet;
using namespace pollinet::test;

namespace {

// The first entry contains a password, which lets a test check that no message repeats the
// contents of the list.
const std::vector<std::string> Proxies { "10.0.0.1:3128:user:s3cret-pass", "10.0.0.2:1080" };

// A remembered proxy list protected under the harness's key, then made unreadable one way;
// answers its path.
std::string rememberSpoiledProxyList(MainWindowHarness& h, const ListSpoiling& spoiling)
{
    // With remembering on, the window tries to read the list as it starts.
    h.storeSettings({ "RememberProxyList=ON" });
    const std::string list = h.folder.file("proxylist.txt");
    const std::string key = h.folder.file("lists.key");
    // The save must come before the spoiling, which works on files that have to exist already.
    RememberedEditorLists(h.folder.path(), ListProtection(key)).save(RememberedProxyList, Proxies);
    spoiling.spoil(list, key);
    return list;
}

class MainWindowProtectedListsTest : public QObject {
    Q_OBJECT
private slots:
    // Opens and exits without any edit. Reading must fail visibly, in a box and in the notice on
    // the tab, yet leave the list's bytes on disk and the presence of the key as they were.
    void an_unreadable_list_is_never_shown_and_keeps_its_bytes_through_start_and_exit()
    {
        for (const ListSpoiling& spoiling : ListSpoilings) {
            const QByteArray name(spoiling.name);
            MainWindowHarness h;
            const std::string list = rememberSpoiledProxyList(h, spoiling);
            const std::string key = h.folder.file("lists.key");
            // Read after the spoiling, so the later comparison is with the damaged bytes and not
            // with the list as first saved.
            const std::string bytes = readFile(list);
            // Noted for the check after exit: neither starting nor exiting may create a missing
            // key or remove an existing one.
            const bool keyThere = std::filesystem::exists(key);

            gui::MainWindow& window = h.open();
            QVERIFY2(h.child<gui::TextEditor>("proxyEditor")->text().isEmpty(), name);
            QCOMPARE(h.boxes.boxes.size(), 1);
            const RecordingMessageBoxes::Box box = h.boxes.boxes[0];
            QCOMPARE(box.icon, RecordingMessageBoxes::Icon::Error);
            QVERIFY2(box.text.contains(QString::fromStdString("\"" + list + "\" cannot be read.")),
                qPrintable(box.text));
            QVERIFY2(box.text.contains(QLatin1String(spoiling.reason)), qPrintable(box.text));
            QVERIFY(!box.text.contains(QStringLiteral("s3cret")));
            // The tab says the same where the list would be.
            auto* notice = h.child<QLabel>("proxyEditorNotice");
            // A widget on a tab in the background does not count as visible, so the proxy tab is
            // brought forward before the notice is checked.
            h.child<QTabWidget>("tabs")->setCurrentIndex(1);
            QVERIFY2(notice->isVisible(), name);
            QVERIFY(notice->text().contains(QString::fromStdString(list)));
            QVERIFY(notice->text().contains(QLatin1String(spoiling.reason)));
            // Leaves through the window's own exit command, so whatever it writes on the way out
            // is done before the files are compared.
            h.child<QAction>("exitAction")->trigger();
            QVERIFY(!window.isVisible());
            QVERIFY2(readFile(list) == bytes, name);
            QCOMPARE(std::filesystem::exists(key), keyThere);
            QVERIFY(!std::filesystem::exists(list + ".unreadable"));
        }
    }

    // Typing replaces an unreadable list only if the key can be used. In that case the old bytes
    // are first moved to the ".unreadable" name; otherwise nothing on disk may change.
    void the_first_change_moves_the_unreadable_list_aside_and_says_where()
    {
        for (const ListSpoiling& spoiling : ListSpoilings) {
            const QByteArray name(spoiling.name);
            MainWindowHarness h;
            const std::string list = rememberSpoiledProxyList(h, spoiling);
            const std::string key = h.folder.file("lists.key");
            RememberedEditorLists lists(h.folder.path(), ListProtection(key));
            const std::string bytes = readFile(list);
            h.open();
            h.child<QTabWidget>("tabs")->setCurrentIndex(1);
            // Drops what was reported at start, so the counts below cover only what typing causes.
            h.boxes.boxes.clear();

            auto* editor = h.child<gui::TextEditor>("proxyEditor");
            editor->setFocus();
            // Thirteen separate changes, one per character, which is what makes the check for a
            // single box below meaningful.
            QTest::keyClicks(editor, "10.0.0.9:8080");
            if (!spoiling.keyUsable) {
                // Each change reports the key; the list stays where it is, as it is.
                QVERIFY2(!h.boxes.boxes.isEmpty(), name);
                QVERIFY(h.boxes.boxes[0].text.contains(QLatin1String(spoiling.reason)));
                QVERIFY2(readFile(list) == bytes, name);
                QVERIFY(!std::filesystem::exists(list + ".unreadable"));
                continue;
            }
            QCOMPARE(h.boxes.boxes.size(), 1); // told once, at the first keystroke
            const RecordingMessageBoxes::Box box = h.boxes.boxes[0];
            QCOMPARE(box.icon, RecordingMessageBoxes::Icon::Information);
            QVERIFY2(box.text.contains(QString::fromStdString("\"" + list + ".unreadable\"")),
                qPrintable(box.text));
            QVERIFY2(readFile(list + ".unreadable") == bytes, name);
            // isHidden() asks about the label itself and does not depend on which tab is in front.
            QVERIFY(h.child<QLabel>("proxyEditorNotice")->isHidden());
            // value() throws if the list still cannot be read, so this also shows that the new
            // list is stored in a readable form.
            QCOMPARE(lists.load(RememberedProxyList).value(),
                std::vector<std::string> { "10.0.0.9:8080" });
        }
    }

    // No settings are stored here, so the list is met only when the menu switch turns remembering
    // on, not at start.
    void switching_remember_on_moves_an_unreadable_list_aside_too()
    {
        MainWindowHarness h;
        const std::string list = h.folder.file("proxylist.txt");
        const std::string key = h.folder.file("lists.key");
        RememberedEditorLists(h.folder.path(), ListProtection(key))
            .save(RememberedProxyList, Proxies);
        // Taking the key away is what makes the saved list unreadable in this test.
        std::filesystem::remove(key);
        const std::string bytes = readFile(list);
        h.open();
        h.child<QAction>("rememberProxyListAction")->trigger();
        QCOMPARE(h.boxes.boxes.size(), 1);
        QCOMPARE(h.boxes.boxes[0].icon, RecordingMessageBoxes::Icon::Information);
        QCOMPARE(readFile(list + ".unreadable"), bytes);
        // The editor was empty, so an empty but readable list is expected in place of the old one.
        QCOMPARE(RememberedEditorLists(h.folder.path(), ListProtection(key))
                     .load(RememberedProxyList)
                     .value(),
            std::vector<std::string> {});
    }

    // A file of plain lines is taken as it stands: the mark is dropped, the final line ending adds
    // no line, and there is neither a box nor a notice.
    void a_list_without_the_protection_header_loads_as_text()
    {
        MainWindowHarness h;
        h.storeSettings({ "RememberCookieList=ON" });
        writeFile(h.folder.file("cookielist.txt"), "\xEF\xBB\xBFsession=1\r\ntheme=dark\r\n");
        h.open();
        QCOMPARE(h.child<gui::TextEditor>("cookieEditor")->text(),
            QStringLiteral("session=1\ntheme=dark"));
        QVERIFY(h.boxes.boxes.isEmpty());
        QVERIFY(h.child<QLabel>("cookieEditorNotice")->isHidden());
    }
};

const bool registered = registerGuiTest<MainWindowProtectedListsTest>("MainWindowProtectedLists");

} // namespace

#include "MainWindowProtectedListsTest.moc"
