// What assistive technology hears, read through Qt's accessibility interface: every control's
// name begins with the caption the screen shows, and a label that shows a message or a number is
// named by it, telling each change.
#include "GuiTestRegistry.h"
#include "MainWindowHarness.h"

#include "gui/dialogs/AboutBox.h"
#include "gui/dialogs/FeedbackDialog.h"
#include "gui/dialogs/ItemDialog.h"
#include "gui/dialogs/MultiThreadingDialog.h"
#include "gui/dialogs/UrlVariationsWindow.h"
#include "gui/list/UrlListModel.h"
#include "gui/report/RunReport.h"
#include "gui/report/RunReportWindow.h"
#include "gui/results/ResultsWindow.h"

#include "support/FixtureHttpServer.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTextDocument>

#include <functional>
#include <memory>

using namespace pollinet;
using namespace pollinet::test;

namespace {

// An object without an accessibility interface gives an empty string, so a comparison with an
// expected name fails instead of crashing.
QString accessibleText(QObject* object, QAccessible::Text kind)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(kind) : QString();
}

// A caption as words are spoken: without its mnemonic marks and a closing colon, rich text as
// the plain text it shows.
QString spokenWords(QString caption, Qt::TextFormat format = Qt::PlainText)
{
    // AutoText is settled by Qt::mightBeRichText, the same guess a QLabel makes. Callers that pass
    // no format, such as those for buttons and menu entries, have their text taken literally.
    if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(caption))) {
        QTextDocument document;
        document.setHtml(caption);
        caption = document.toPlainText();
    } else {
        // A doubled ampersand shows as one and a single one marks the mnemonic. The pair is parked
        // as \x01 while the single marks are removed: "&Save && Close" becomes "Save & Close".
        caption.replace(QLatin1String("&&"), QStringLiteral("\x01"));
        caption.remove(QLatin1Char('&'));
        caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    }
    // Trimmed first, so that a colon followed by a space is still found at the end. One colon is
    // removed at most.
    caption = caption.trimmed();
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption;
}

// The caption the screen shows for the widget: its own text, or the text of the label that
// names it. Empty for a widget without one (an icon, an editor filling its tab).
QString visibleCaption(QWidget* widget, const QList<QLabel*>& labels)
{
    // Check boxes and radio buttons are QAbstractButtons as well. A button without text returns an
    // empty caption here and is not looked up among the buddies.
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return spokenWords(button->text());
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        return spokenWords(group->title());
    if (auto* label = qobject_cast<QLabel*>(widget))
        return spokenWords(label->text(), label->textFormat());
    // Edits, combo boxes and the like have no caption of their own; the first label that has the
    // widget as its buddy supplies it.
    for (QLabel* label : labels)
        if (label->buddy() == widget)
            return spokenWords(label->text(), label->textFormat());
    return {};
}

// What names the widget to assistive technology: its accessible name; for a combo box, whose
// name on this desktop is its text, the label it is labelled by (AT-SPI's labelled-by relation).
QString spokenName(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (!accessible)
        return {};
    if (qobject_cast<QComboBox*>(widget)) {
        // Each relation is a pair of an interface and a relation type, so first.first is the label
        // itself. A combo box without such a relation gets an empty name, which counts as a
        // mismatch if a caption is shown for it.
        const auto labels = accessible->relations(QAccessible::Label);
        return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
    }
    return accessible->text(QAccessible::Name);
}

// Every widget, menu entry and tab of the window whose accessible name does not begin with
// the caption shown, as "object: name / caption".
QStringList namesNotBeginningWithTheirCaption(QWidget* window)
{
    QStringList mismatches;
    // An empty caption leaves nothing to compare and is skipped. The name may go on after the
    // caption: for a caption "Delay:" the name "Delay in seconds" passes, while "Seconds of delay"
    // is reported.
    auto check = [&](const QString& what, const QString& name, const QString& caption) {
        if (!caption.isEmpty() && !spokenWords(name).startsWith(caption))
            mismatches << QStringLiteral("%1: \"%2\" / \"%3\"").arg(what, name, caption);
    };
    // findChildren goes down through all levels but leaves out the window itself. It is added so
    // that its own entries are walked if it is a menu or tab bar.
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    for (QWidget* widget : widgets) {
        // Falls back to the class name, so that a mismatch on an unnamed widget can still be
        // traced.
        const QString what = widget->objectName().isEmpty()
            ? QString::fromLatin1(widget->metaObject()->className())
            : widget->objectName();
        // The window's own name is left out of the check, as only the controls in it are compared
        // with their captions.
        if (widget != window)
            check(what, spokenName(widget), visibleCaption(widget, labels));
        // Menu entries and tabs are children of their menu, bar or tab bar.
        if (qobject_cast<QMenu*>(widget) || qobject_cast<QMenuBar*>(widget)
            || qobject_cast<QTabBar*>(widget)) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            // Child i of a menu or menu bar is matched with action i, so this relies on both being
            // in the same order. Separators are actions too; their empty text makes check skip
            // them.
            const QList<QAction*> actions = widget->actions();
            auto* tabs = qobject_cast<QTabBar*>(widget);
            for (int i = 0; i < accessible->childCount(); ++i) {
                // A tab bar can have more accessible children than tabs, such as its scroll
                // buttons. tabText returns an empty string past the last tab, and the bound on
                // actions does the same for menus, so such children are skipped.
                QString caption = tabs   ? tabs->tabText(i)
                    : i < actions.size() ? actions[i]->text()
                                         : QString();
                check(what + QStringLiteral(" entry %1").arg(i),
                    accessible->child(i)->text(QAccessible::Name), spokenWords(caption));
            }
        }
    }
    return mismatches;
}

// The windows and dialogs of the program, each made as the program makes it.
struct Windows {
    // Members are built in the order they are declared, and that order matters: settings opens in
    // the folder of h, and list is built on items.
    MainWindowHarness h;
    SettingsStore settings = SettingsStore::open(h.folder.path() + "/");
    UrlItemList items;
    gui::UrlListModel list { items };
    gui::RunReport report { QString() };

    // The caller owns the widget returned and has to destroy it before this struct, whose list,
    // settings, report and boxes were handed to it. The main window is the exception: the harness
    // keeps it in h.window and the result is null.
    std::unique_ptr<QWidget> make(const QString& name)
    {
        if (name == QLatin1String("main window")) {
            h.open();
            return {};
        }
        if (name == QLatin1String("Add/Edit dialog"))
            return std::make_unique<gui::ItemDialog>(list, std::nullopt, h.boxes);
        if (name == QLatin1String("URL variations window"))
            return std::make_unique<gui::UrlVariationsWindow>(list, settings, h.boxes);
        // The processor count is fixed at 2, so the defaults do not vary with the machine that
        // runs the test.
        if (name == QLatin1String("multi-threading dialog"))
            return std::make_unique<gui::MultiThreadingDialog>(
                settings, WorkerDefaults::forProcessors(2), h.boxes);
        if (name == QLatin1String("feedback dialog"))
            return std::make_unique<gui::FeedbackDialog>(
                h.identity, QStringLiteral("feedback.example"));
        if (name == QLatin1String("about box"))
            return std::make_unique<gui::AboutBox>(QStringLiteral("Pollinet"),
                QStringLiteral("1.0"),
                gui::AboutLinks { QUrl(QStringLiteral("https://www.pollinet.example/")),
                    QUrl(QStringLiteral("https://www.pollinet.example/thanks/")),
                    QUrl(QStringLiteral("https://www.pollinet.example/uninstall/")) });
        if (name == QLatin1String("run report window"))
            return std::make_unique<gui::RunReportWindow>(report, h.locale, h.boxes);
        if (name == QLatin1String("results window"))
            return std::make_unique<gui::ResultsWindow>(
                QStringLiteral("https://a.example/page?q=1"),
                gui::ResultsWindow::proxyLine(
                    QStringLiteral("socks5"), QStringLiteral("10.0.0.1"), QStringLiteral("1080")),
                QStringLiteral("<p>r</p>"));
        // qFatal ends the program, so a name without a branch above cannot pass for the main
        // window by way of a null result.
        qFatal("no window %s", qPrintable(name));
    }
};

// Each entry has to match a string in Windows::make letter for letter. A window added there is
// checked against its captions only once it is listed here too.
const char* const WindowNames[]
    = { "main window", "Add/Edit dialog", "URL variations window", "multi-threading dialog",
          "feedback dialog", "about box", "results window", "run report window" };

// Qt Test runs each private slot as a test, and a slot with the suffix _data supplies the rows for
// the one it is named after. Each row builds its own Windows, so no window or setting carries over
// to the next.
class AccessibleNamesTest : public QObject {
    Q_OBJECT
private slots:
    void every_name_begins_with_the_caption_shown_data()
    {
        QTest::addColumn<QString>("window");
        for (const char* name : WindowNames)
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void every_name_begins_with_the_caption_shown()
    {
        QFETCH(QString, window);
        Windows windows;
        // Declared after windows and so destroyed before it, while the objects the widget was
        // given still exist.
        std::unique_ptr<QWidget> made = windows.make(window);
        // A null result stands for the main window, which the harness holds.
        QWidget* shown = made ? made.get() : windows.h.window.get();
        // All mismatches are gathered before the check, so one failing row lists every control
        // that needs a new name.
        const QStringList mismatches = namesNotBeginningWithTheirCaption(shown);
        QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(QStringLiteral("; "))));
    }

    // These rows pin the exact name and description where the name alone says too little. The two
    // "Load From File..." buttons of one window differ only in their descriptions, and so do its
    // two "Remove Duplicates" buttons; a label showing a bare number needs the description to say
    // what it counts.
    void names_and_descriptions_data()
    {
        QTest::addColumn<QString>("window");
        // The objectName of the widget, so renaming it in the dialog breaks the row.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("XPath output") << "main window"
                                      << "xpathOutputCombo"
                                      << "Tag + Value"
                                      << "XPath output";
        QTest::newRow("Include URL of XPath") << "main window"
                                              << "xpathIncludeUrlCheck"
                                              << "Include URL"
                                              << "Include URL after the XPath result";
        QTest::newRow("Include Parameters of the folder")
            << "main window"
            << "dirIncludeParametersCheck"
            << "Include Parameters"
            << "Include parameters in the saved results";
        // The numbers in this row and the next are what the dialog shows with the untouched
        // settings and the fixed processor count of Windows::make.
        QTest::newRow("minimum threads") << "multi-threading dialog"
                                         << "minimumValueLabel"
                                         << "2"
                                         << "Minimum number of threads";
        QTest::newRow("maximum threads") << "multi-threading dialog"
                                         << "maximumValueLabel"
                                         << "50"
                                         << "Maximum number of threads";
        QTest::newRow("load domains") << "URL variations window"
                                      << "domainLoadButton"
                                      << "Load From File..."
                                      << "Load domain names from a file";
        QTest::newRow("domain duplicates") << "URL variations window"
                                           << "domainRemoveDuplicatesButton"
                                           << "Remove Duplicates"
                                           << "Remove duplicate domain names";
        QTest::newRow("load postfixes") << "URL variations window"
                                        << "postfixLoadButton"
                                        << "Load From File..."
                                        << "Load postfixes from a file";
        QTest::newRow("postfix duplicates") << "URL variations window"
                                            << "postfixRemoveDuplicatesButton"
                                            << "Remove Duplicates"
                                            << "Remove duplicate postfixes";
        QTest::newRow("requested URL") << "results window"
                                       << "urlLabel"
                                       << "https://a.example/page?q=1"
                                       << "Requested URL";
        // The name is the line that proxyLine builds from the type, host and port passed in
        // Windows::make; a change there has to be repeated here.
        QTest::newRow("proxy") << "results window"
                               << "proxyLabel"
                               << "Proxy: socks5://10.0.0.1:1080"
                               << "Proxy that carried the request";
        // The name leaves out the scheme and the closing slash, while the description gives the
        // full address.
        QTest::newRow("home page link") << "about box"
                                        << "linkLabel"
                                        << "www.pollinet.example"
                                        << "Home page: https://www.pollinet.example/";
    }
    void names_and_descriptions()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(QString, description);
        Windows windows;
        std::unique_ptr<QWidget> made = windows.make(window);
        QWidget* shown = made ? made.get() : windows.h.window.get();
        auto* widget = shown->findChild<QWidget*>(control);
        // QVERIFY leaves the slot on failure, so a missing control is reported before the null
        // pointer would be used.
        QVERIFY(widget);
        QCOMPARE(accessibleText(widget, QAccessible::Name), name);
        QCOMPARE(accessibleText(widget, QAccessible::Description), description);
    }

    void the_status_line_is_named_by_each_message_it_shows()
    {
        FixtureHttpServer server;
        server.route("/a", [](auto&) { return FixtureResponse::withText("a"); });
        MainWindowHarness h;
        // List and settings are stored before h.open() makes the window, since nothing adds the
        // URLs afterwards. The two entries are the reason for "(1 / 2)" in the message expected
        // below.
        h.storeUrlList({ server.url("/a"), server.url("/a") });
        h.storeSettings({ "RememberURLList=ON", "Delay=1" });
        gui::MainWindow& window = h.open();
        QLabel* status = h.child<QLabel>("statusText");
        QStringList shown;
        QStringList named;
        // The name is read while the signal is being delivered, so the label has to show the new
        // text before statusTextChanged is emitted. If the signal came first, each name would be
        // one message behind and the two lists would differ.
        connect(&window, &gui::MainWindow::statusTextChanged, this, [&](const QString& text) {
            shown << text;
            named << accessibleText(status, QAccessible::Name);
        });
        QTest::mouseClick(h.child<QPushButton>("startButton"), Qt::LeftButton);
        // Keeps handling events until the run ends, for 20 seconds at most. Without this the
        // status messages would not arrive, and the lists would be compared half filled.
        QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), 20000);

        QVERIFY(shown.contains(QStringLiteral("(1 / 2) Requesting %1...")
                                   .arg(QString::fromStdString(server.url("/a")))));
        // last() needs a list that is not empty, which the check before this one has established.
        QVERIFY(shown.last().startsWith(QStringLiteral("Elapsed Time: ")));
        // Compares the lists entry by entry, so every message, and not just the final one, must
        // have been the label's name when it was announced.
        QCOMPARE(named, shown);
        QCOMPARE(accessibleText(status, QAccessible::Description), QStringLiteral("Status"));
        // Qt tells assistive technology of each new text of a label only while the label has
        // no name of its own (seen through AT-SPI: object:property-change:accessible-name).
        QVERIFY(status->accessibleName().isEmpty());
    }
};

// The initializer runs before main and registers the class by its side effect; the value is not
// used in this code.
const bool registered = registerGuiTest<AccessibleNamesTest>("AccessibleNames");

} // namespace

#include "AccessibleNamesTest.moc"
