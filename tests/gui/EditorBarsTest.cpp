/*
 * Works the input bars that belong to the proxy, cookie, header and log editors of a real main
 * window, and checks what reaches the editors, the clipboard and the remembered files. Each test
 * makes its own MainWindowHarness, stores settings first where it needs them, then opens the
 * window and finds controls by object name. Pages are chosen by index in the tab widget: 1 for
 * proxies, 2 for cookies, 3 for headers and 4 for the log. The harness records message boxes,
 * beeps and opened addresses, so a test can also check that there were none. The clipboard
 * outlives a test, so cleanup() empties it.
 */
#include "GuiTestRegistry.h"
#include "MainWindowHarness.h"

#include "gui/editors/HeaderNames.h"
#include "gui/editors/KeyValueBar.h"
#include "gui/editors/TextEditor.h"

#include "core/settings/RememberedLists.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <filesystem>

using namespace pollinet;
using namespace pollinet::test;

namespace {

// Compares the whole text and gives null when nothing matches, so a mnemonic mark or a shortcut
// added to a menu text would make the lookup fail.
QAction* entry(QMenu* menu, const char* text)
{
    for (QAction* action : menu->actions())
        if (action->text() == QLatin1String(text))
            return action;
    return nullptr;
}

// The context menu the editor opens at a right click, as the user sees it.
QMenu* openContextMenu(gui::TextEditor* editor)
{
    // The event goes to the viewport, the part of a scroll area that receives mouse events, and
    // carries the same point in local and in screen coordinates.
    QContextMenuEvent event(
        QContextMenuEvent::Mouse, QPoint(20, 10), editor->viewport()->mapToGlobal(QPoint(20, 10)));
    QApplication::sendEvent(editor->viewport(), &event);
    QMenu* menu = nullptr;
    // An editor may also own menus that are hidden, so only a visible one counts, and the result
    // is null if none opened. sendEvent() returns after the handler does, so this works only if
    // the editor opens its menu without blocking.
    for (QMenu* candidate : editor->findChildren<QMenu*>())
        if (candidate->isVisible())
            menu = candidate;
    return menu;
}

// Types the text key by key after clearing the box, so the box receives it as it would from a
// user. An empty text just leaves the box cleared.
void setText(QLineEdit* edit, const QString& text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
}

class EditorBarsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QGuiApplication::clipboard()->clear(); }

    void proxy_add_builds_the_line_from_the_boxes_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("added"); // empty: a beep
        // The host is trimmed, and without a username the password is left out: "secret" does not
        // appear in the line.
        QTest::newRow("spaces around the host, empty username") << "  10.0.0.5  " << 3128 << ""
                                                                << "secret"
                                                                << "10.0.0.5:3128";
        // Once there is a username, both parts are written even if the password is empty, which
        // explains the colon at the end.
        QTest::newRow("username and empty password") << "10.0.0.5" << 3128 << "bob"
                                                     << ""
                                                     << "10.0.0.5:3128:bob:";
        // Only an empty username counts as none. Two spaces are kept as typed, unlike the spaces
        // around a host.
        QTest::newRow("username of spaces") << "10.0.0.5" << 8080 << "  "
                                            << "pw"
                                            << "10.0.0.5:8080:  :pw";
        // Nothing is left of this host after trimming, so the Add is refused although the other
        // boxes are filled.
        QTest::newRow("blank host") << " \t " << 3128 << "bob"
                                    << "pw"
                                    << "";
    }
    void proxy_add_builds_the_line_from_the_boxes()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, added);
        MainWindowHarness h;
        h.open();
        h.child<QTabWidget>("tabs")->setCurrentIndex(1);
        auto* hostEdit = h.child<QLineEdit>("proxyHostEdit");
        auto* portSpin = h.child<QSpinBox>("proxyPortSpin");
        QVERIFY(!hostEdit->text().isEmpty()); // a sample address to start from
        QCOMPARE(portSpin->value(), 1080);
        QCOMPARE(portSpin->minimum(), 1);
        QCOMPARE(portSpin->maximum(), 65535);
        QCOMPARE(h.child<QLineEdit>("proxyPasswordEdit")->echoMode(), QLineEdit::Password);
        auto* proxies = h.child<gui::TextEditor>("proxyEditor");
        // The editor starts with one line that has no line end. This shows that an added proxy
        // begins a line of its own, and that a refused one leaves the text untouched.
        proxies->setText(QStringLiteral("1.2.3.4:80"));

        setText(hostEdit, host);
        portSpin->setValue(port);
        setText(h.child<QLineEdit>("proxyUsernameEdit"), username);
        setText(h.child<QLineEdit>("proxyPasswordEdit"), password);
        QTest::mouseClick(h.child<QPushButton>("proxyAddButton"), Qt::LeftButton);
        if (added.isEmpty()) {
            QCOMPARE(h.boxes.beeps, 1);
            QCOMPARE(proxies->text(), QStringLiteral("1.2.3.4:80"));
        } else {
            QCOMPARE(h.boxes.beeps, 0);
            QCOMPARE(proxies->text(), QStringLiteral("1.2.3.4:80\n") + added);
        }
    }

    void key_value_add_trims_the_key_and_keeps_the_value_data()
    {
        // The tab also chooses the controls: 2 stands for the cookie bar and 3 for the header bar.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("added"); // empty: a beep
        // An empty value is allowed: the key loses its leading spaces and the equals sign is still
        // written.
        QTest::newRow("cookie, key after spaces, empty value") << 2 << "   session"
                                                               << ""
                                                               << "session=";
        // The value is not trimmed, so the spaces on both sides of "b c" reach the editor.
        QTest::newRow("cookie, value as typed") << 2 << "a"
                                                << " b c "
                                                << "a= b c ";
        QTest::newRow("cookie, blank key") << 2 << "  "
                                           << "1"
                                           << "";
        QTest::newRow("header from the list") << 3 << "Accept-Language"
                                              << "en"
                                              << "Accept-Language=en";
        // The list of header names only offers suggestions; a name that is not in it is accepted
        // as well.
        QTest::newRow("header typed by hand") << 3 << "X-My-Own"
                                              << "1"
                                              << "X-My-Own=1";
        QTest::newRow("header, blank key") << 3 << ""
                                           << "1"
                                           << "";
    }
    void key_value_add_trims_the_key_and_keeps_the_value()
    {
        QFETCH(int, tab);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, added);
        MainWindowHarness h;
        h.open();
        h.child<QTabWidget>("tabs")->setCurrentIndex(tab);
        const bool cookie = tab == 2;
        // The header key is typed into the line edit inside the combo box, which exists only
        // because the combo box is editable.
        QLineEdit* keyEdit = cookie ? h.child<QLineEdit>("cookieKeyEdit")
                                    : h.child<QComboBox>("headerKeyCombo")->lineEdit();
        setText(keyEdit, key);
        setText(h.child<QLineEdit>(cookie ? "cookieValueEdit" : "headerValueEdit"), value);
        QTest::mouseClick(
            h.child<QPushButton>(cookie ? "cookieAddButton" : "headerAddButton"), Qt::LeftButton);
        auto* editor = h.child<gui::TextEditor>(cookie ? "cookieEditor" : "headerEditor");
        // The editor starts empty, so for the rows that beep this also shows that nothing was
        // inserted.
        QCOMPARE(editor->text(), added);
        QCOMPARE(h.boxes.beeps, added.isEmpty() ? 1 : 0);
        // A second line goes below the first; Return in the value box adds too.
        if (!added.isEmpty()) {
            // The boxes keep their contents after an Add, so Return adds the same line once more:
            // "session=" becomes "session=" twice, on two lines.
            QTest::keyClick(
                h.child<QLineEdit>(cookie ? "cookieValueEdit" : "headerValueEdit"), Qt::Key_Return);
            QCOMPARE(editor->text(), added + QLatin1Char('\n') + added);
        }
    }

    void no_bar_box_cuts_what_is_put_in_it()
    {
        MainWindowHarness h;
        h.open();
        // A QLineEdit holds 32767 characters unless told otherwise, so 40000 would be cut in a box
        // left at its default limit.
        const QString longText(40000, QLatin1Char('v'));
        for (const char* name : { "proxyHostEdit", "proxyUsernameEdit", "proxyPasswordEdit",
                 "cookieKeyEdit", "cookieValueEdit", "headerValueEdit" }) {
            auto* box = h.child<QLineEdit>(name);
            box->setText(longText); // as a paste puts it
            // The cursor is put behind the text, and one more character shows that the box still
            // takes typing at this length.
            QTest::keyClick(box, Qt::Key_End);
            QTest::keyClicks(box, QStringLiteral("w"));
            // The text is compared inside QVERIFY2 so that a failure prints the name of the box.
            QVERIFY2(box->text() == longText + QLatin1Char('w'), name);
        }
        QLineEdit* headerKey = h.child<QComboBox>("headerKeyCombo")->lineEdit();
        headerKey->setText(longText);
        QCOMPARE(headerKey->text(), longText);
    }

    void the_header_names_drop_down_shows_thirty()
    {
        MainWindowHarness h;
        h.open();
        auto* combo = h.child<QComboBox>("headerKeyCombo");
        QVERIFY(combo->isEditable());
        // There is room for 30 rows and there are 23 names, so the whole list fits in the
        // drop-down.
        QCOMPARE(combo->maxVisibleItems(), 30);
        QCOMPARE(combo->count(), 23);
        QStringList names;
        for (int i = 0; i < combo->count(); ++i)
            names << combo->itemText(i);
        // The first name, the thirteenth and the last are checked as samples of the order, so a
        // name inserted into the list changes the count and can shift these positions.
        QCOMPARE(names.first(), QStringLiteral("Accept"));
        QCOMPARE(names[12], QStringLiteral("X-CSRF-Token"));
        QCOMPARE(names.last(), QStringLiteral("X-Trace-Id"));
    }

    void copy_urls_of_the_log_takes_http_before_https_without_a_word()
    {
        MainWindowHarness h;
        h.open();
        auto* log = h.child<gui::TextEditor>("logEditor");
        log->appendLine(
            QStringLiteral("12:00 (Error) https://s.example/a then http://p.example/b x"));
        log->appendLine(QStringLiteral("12:01 no address here"));
        // The scheme is recognised in capitals too, and the address is copied with its letters as
        // they are.
        log->appendLine(QStringLiteral("12:02 (Error) HTTPS://T.example/End"));
        QTest::mouseClick(h.child<QPushButton>("copyLogUrlsButton"), Qt::LeftButton);
        // The line without an address adds nothing, not even an empty line, and each address is
        // followed by \r\n, the last one included.
        QCOMPARE(QGuiApplication::clipboard()->text(),
            QStringLiteral("http://p.example/b\r\nHTTPS://T.example/End\r\n"));
        QVERIFY(h.boxes.boxes.isEmpty());

        QTest::mouseClick(h.child<QPushButton>("clearLogButton"), Qt::LeftButton);
        QVERIFY(log->text().isEmpty());
        // With an empty log the button still acts: it replaces the two addresses copied before
        // with empty text.
        QTest::mouseClick(h.child<QPushButton>("copyLogUrlsButton"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    void log_urls_open_on_ctrl_click_only()
    {
        MainWindowHarness h;
        h.open();
        h.child<QTabWidget>("tabs")->setCurrentIndex(4);
        auto* log = h.child<gui::TextEditor>("logEditor");
        log->appendLine(QStringLiteral("12:00 (Error) http://a.example/x?q=1 refused"));
        log->appendLine(QStringLiteral("12:01 (Error) https://b.example/y timed out"));
        // Turns a line and a character index into a point in the viewport. QScintilla gives the
        // position in the text, and two Scintilla messages give its x and y; they take the
        // position as their second argument and ignore the first, hence the 0. The added (2, 4)
        // moves the point from the character's corner to its inside.
        auto pointIn = [&](int line, int index) {
            long position = log->positionFromLineIndex(line, index);
            return QPoint(int(log->SendScintilla(
                              QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, position)),
                       int(log->SendScintilla(
                           QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, position)))
                + QPoint(2, 4);
        };
        // "12:01 (Error) " is 14 characters long, so index 20 lies inside the https address. A
        // plain click there must do nothing, while the same click with Ctrl opens it.
        QTest::mouseClick(log->viewport(), Qt::LeftButton, {}, pointIn(1, 20));
        QVERIFY(h.openedUrls.isEmpty());
        QTest::mouseClick(log->viewport(), Qt::LeftButton, Qt::ControlModifier, pointIn(1, 20));
        // Index 5 is the space after the time, outside the address in that line, so Ctrl alone
        // opens nothing.
        QTest::mouseClick(log->viewport(), Qt::LeftButton, Qt::ControlModifier, pointIn(0, 5));
        QCOMPARE(h.openedUrls, QList<QUrl>({ QUrl(QStringLiteral("https://b.example/y")) }));
    }

    void each_context_menu_acts_on_its_own_editor()
    {
        MainWindowHarness h;
        h.open();
        auto* tabs = h.child<QTabWidget>("tabs");
        tabs->setCurrentIndex(2);
        auto* cookies = h.child<gui::TextEditor>("cookieEditor");
        cookies->setFocus();
        QTest::keyClicks(cookies, QStringLiteral("a=1"));
        tabs->setCurrentIndex(3);
        auto* headers = h.child<gui::TextEditor>("headerEditor");
        headers->setFocus();
        QTest::keyClicks(headers, QStringLiteral("X-A=1"));
        // The Add is refused with a beep and leaves the text alone, so the later Undo has only the
        // real Add to take back.
        QTest::mouseClick(h.child<QPushButton>("headerAddButton"), Qt::LeftButton); // no name yet
        QCOMPARE(h.boxes.beeps, 1);
        setText(h.child<QComboBox>("headerKeyCombo")->lineEdit(), QStringLiteral("DNT"));
        setText(h.child<QLineEdit>("headerValueEdit"), QStringLiteral("1"));
        QTest::mouseClick(h.child<QPushButton>("headerAddButton"), Qt::LeftButton);
        QCOMPARE(headers->text(), QStringLiteral("X-A=1\nDNT=1"));

        QMenu* menu = openContextMenu(headers);
        QVERIFY(menu);
        // One Undo removes the added line together with its line break, so an Add is a single undo
        // step and the typed "X-A=1" stays. The cookie editor was also typed into and must not
        // change.
        entry(menu, "Undo")->trigger(); // the Add
        QCOMPARE(headers->text(), QStringLiteral("X-A=1"));
        QCOMPARE(cookies->text(), QStringLiteral("a=1"));
        menu->close();

        tabs->setCurrentIndex(4);
        auto* log = h.child<gui::TextEditor>("logEditor");
        log->appendLine(QStringLiteral("a line"));
        QMenu* logMenu = openContextMenu(log);
        QVERIFY(logMenu);
        // Only enabled entries are collected, so those that would edit the log may be present but
        // disabled. Copy is expected to be enabled although the test has selected nothing yet.
        QStringList enabled;
        for (QAction* action : logMenu->actions())
            if (!action->isSeparator() && action->isEnabled())
                enabled << action->text();
        QCOMPARE(enabled, QStringList({ "Copy", "Select All" }));
        entry(logMenu, "Select All")->trigger();
        QCOMPARE(log->selectedText(), QStringLiteral("a line"));
        // Selecting all in the log must not select anything in the header editor, whose menu was
        // used before.
        QCOMPARE(headers->selectedText(), QString());
        logMenu->close();
    }

    void a_remembered_list_is_rewritten_at_every_keystroke()
    {
        MainWindowHarness h;
        // Only the proxy list is switched on here; the cookie part further down relies on that
        // list being off until its action is triggered.
        h.storeSettings({ "RememberProxyList=ON" });
        h.open();
        h.child<QTabWidget>("tabs")->setCurrentIndex(1);
        // Reads through the window's folder and key file but apart from the window, so the checks
        // see what is on disk and not what the editor holds.
        RememberedEditorLists lists(
            h.folder.path() + "/", ListProtection(h.folder.file("lists.key")));
        auto* proxies = h.child<gui::TextEditor>("proxyEditor");
        proxies->setFocus();
        QTest::keyClicks(proxies, QStringLiteral("10.0.0.1:31"));
        QCOMPARE(lists.load(RememberedProxyList),
            std::optional<std::vector<std::string>>({ "10.0.0.1:31" }));
        QTest::keyClick(proxies, Qt::Key_2);
        QCOMPARE(lists.load(RememberedProxyList),
            std::optional<std::vector<std::string>>({ "10.0.0.1:312" }));
        QTest::mouseClick(h.child<QPushButton>("proxyAddButton"), Qt::LeftButton);
        QCOMPARE(lists.load(RememberedProxyList),
            std::optional<std::vector<std::string>>({ "10.0.0.1:312", "192.168.0.1:1080" }));

        // Not remembered: never written.
        QTest::keyClicks(h.child<gui::TextEditor>("cookieEditor"), QStringLiteral("a=1"));
        QVERIFY(!std::filesystem::exists(lists.filePath(RememberedCookieList)));
        // Switched on: written at once.
        h.child<QAction>("rememberCookieListAction")->trigger();
        QCOMPARE(
            lists.load(RememberedCookieList), std::optional<std::vector<std::string>>({ "a=1" }));
        QVERIFY(h.boxes.boxes.isEmpty());
    }

    void a_failed_remembered_save_is_shown_and_the_text_stays()
    {
        MainWindowHarness h;
        h.storeSettings({ "RememberCustomHeaders=ON" });
        h.open();
        // A folder where the file should be: it cannot be written.
        std::filesystem::create_directory(h.folder.file("customheaders.txt"));
        h.child<QTabWidget>("tabs")->setCurrentIndex(3);
        auto* headers = h.child<gui::TextEditor>("headerEditor");
        headers->setFocus();
        // One key only: the list is saved at each keystroke, so a single press means a single
        // failed save and the one message box expected below.
        QTest::keyClick(headers, Qt::Key_A);
        QCOMPARE(h.boxes.boxes.size(), 1);
        QCOMPARE(h.boxes.boxes[0].caption, QStringLiteral("Pollinet"));
        QCOMPARE(h.boxes.boxes[0].icon, gui::MessageBoxes::Icon::Error);
        // The failed save does not take back the typed letter.
        QCOMPARE(headers->text(), QStringLiteral("a"));
    }

    void every_bar_control_has_a_name()
    {
        MainWindowHarness h;
        h.open();
        // Named by their captions, as assistive technology reads them; the description tells
        // which list a shared caption belongs to.
        const struct {
            // An empty description is expected where the caption is enough by itself, as for Host
            // and Port.
            const char* control;
            const char* name;
            const char* description;
        } named[] = { { "proxyHostEdit", "Host", "" }, { "proxyPortSpin", "Port", "" },
            { "proxyUsernameEdit", "Username", "" }, { "proxyPasswordEdit", "Password", "" },
            { "proxyAddButton", "Add", "Add proxy" }, { "cookieKeyEdit", "Key", "Cookie name" },
            { "cookieValueEdit", "Value", "Cookie value" },
            { "cookieAddButton", "Add", "Add cookie" }, { "headerKeyCombo", "Key", "Header name" },
            { "headerValueEdit", "Value", "Header value" },
            { "headerAddButton", "Add", "Add header" },
            { "copyLogUrlsButton", "Copy URLs", "Copy URLs of the log" } };
        for (const auto& expected : named) {
            QAccessibleInterface* accessible
                = QAccessible::queryAccessibleInterface(h.child<QWidget>(expected.control));
            QCOMPARE(accessible->text(QAccessible::Name), QLatin1String(expected.name));
            QCOMPARE(
                accessible->text(QAccessible::Description), QLatin1String(expected.description));
        }
        // Tab goes from the bar into its editor.
        h.child<QTabWidget>("tabs")->setCurrentIndex(2);
        // The page has to be current first, because a widget on a hidden page cannot take the
        // focus. Each Tab is then sent to whichever widget has the focus, so the test follows the
        // real tab order: value box, Add button, editor.
        h.child<QWidget>("cookieValueEdit")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cookieAddButton"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cookieEditor"));
    }
};

// The class is registered while this constant is initialised, so it has to stay even though its
// value is not read here.
const bool registered = registerGuiTest<EditorBarsTest>("EditorBars");

} // namespace

#include "EditorBarsTest.moc"
