/*
 * Drives each user gesture that makes the main window hand an address or path to the desktop, and
 * checks how the window reacts to the desktop's answer. A table pairs a label with a function that
 * performs the gesture on a fresh harness, and the one test walks that table, running each entry
 * with a desktop that accepts and with one that refuses. Both runs must record one address; an
 * error box naming that address may appear only after a refusal.
 */
#include "GuiTestRegistry.h"
#include "MainWindowHarness.h"
#include "WidgetActions.h"

#include "gui/dialogs/AboutBox.h"
#include "gui/editors/TextEditor.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace pollinet;
using namespace pollinet::test;

namespace {

// Asks Scintilla for the pixel position of a character given by zero-based line and index, then
// moves 2 right and 4 down so that a click lands inside the character instead of on its edge.
QPoint pointOfCharacter(gui::TextEditor* editor, int line, int index)
{
    long position = editor->positionFromLineIndex(line, index);
    // Both messages ignore their first argument, so 0UL only fills its place and the position
    // travels in the second.
    return QPoint(int(editor->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, position)),
               int(editor->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, position)))
        + QPoint(2, 4);
}

// Every way the window hands something to the desktop to open.
struct Opening {
    const char* name;
    std::function<void(MainWindowHarness&)> open;
};

const Opening Openings[] = {
    { "Online Help",
        [](MainWindowHarness& h) { h.child<QAction>("onlineHelpAction")->trigger(); } },
    { "F1",
        [](MainWindowHarness& h) {
            // Qt matches a window's shortcut only while that window is active, so it has to be
            // activated before the key is sent.
            QApplication::setActiveWindow(h.window.get());
            if (!QTest::qWaitForWindowActive(h.window.get()))
                qWarning("the main window is not active");
            QTest::keyClick(h.window.get(), Qt::Key_F1);
        } },
    { "Open URL of the list",
        [](MainWindowHarness& h) {
            auto* view = h.child<QTableView>("urlListView");
            // The action works from the view's current row; without stored settings the window
            // starts with sample items, so row 0 exists.
            view->setCurrentIndex(view->model()->index(0, 0));
            h.child<QAction>("openUrlAction")->trigger();
        } },
    { "Ctrl+click on a link of the log",
        [](MainWindowHarness& h) {
            // The log sits on tab 4, which must be in front before its pixel positions are asked
            // for and clicked.
            h.child<QTabWidget>("tabs")->setCurrentIndex(4);
            auto* log = h.child<gui::TextEditor>("logEditor");
            // Index 20, clicked below, lies within the address: "12:00 " and "(Error) " take
            // indexes 0 to 13, "https:" takes 14 to 19, and 20 is the first slash.
            log->appendLine(QStringLiteral("12:00 (Error) https://b.example/y timed out"));
            QTest::mouseClick(
                log->viewport(), Qt::LeftButton, Qt::ControlModifier, pointOfCharacter(log, 0, 20));
        } },
    { "the about box's link",
        [](MainWindowHarness& h) {
            // Queued before the action is triggered because the box is modal: the lambda runs from
            // the box's event loop, clicks the link and accepts the box, which lets trigger()
            // return.
            QTimer::singleShot(0, h.window.get(), [] {
                auto* about = qobject_cast<gui::AboutBox*>(QApplication::activeModalWidget());
                if (!about)
                    return;
                QLabel* link = about->findChild<QLabel*>(QStringLiteral("linkLabel"));
                QTest::mouseClick(
                    link, Qt::LeftButton, Qt::NoModifier, QPoint(4, link->height() / 2));
                about->accept();
            });
            h.child<QAction>("aboutAction")->trigger();
        } },
    { "Explore of the result folder",
        [](MainWindowHarness& h) {
            h.child<QRadioButton>("saveToDirectoryRadio")->click();
            menuEntry(h.child<QToolButton>("resultDirButton"), QStringLiteral("Explore"))
                ->trigger();
        } },
    { "Open of the result file",
        [](MainWindowHarness& h) {
            // The file is really written before its path goes into the edit, so that Open has an
            // existing local file to pass on.
            const std::string file = h.folder.file("results.txt");
            writeFile(file, "r\r\n");
            h.child<QRadioButton>("appendToFileRadio")->click();
            h.child<QLineEdit>("resultFileEdit")->setText(QString::fromStdString(file));
            menuEntry(h.child<QToolButton>("resultFileButton"), QStringLiteral("Open"))->trigger();
        } },
};

class MainWindowDesktopFailuresTest : public QObject {
    Q_OBJECT
private slots:
    void what_the_desktop_cannot_open_is_named_in_a_message_box()
    {
        for (const Opening& opening : Openings) {
            // The accepting case guards against a box that appears regardless of the desktop's
            // answer.
            for (bool desktopOpens : { true, false }) {
                // Passed to the checks as their message, so a failure in this loop tells which
                // gesture and which answer it belongs to.
                const QByteArray name
                    = QByteArray(opening.name) + (desktopOpens ? " (opened)" : " (no application)");
                MainWindowHarness h;
                h.desktopOpens = desktopOpens;
                h.open();
                opening.open(h);
                QVERIFY2(h.openedUrls.size() == 1, name);
                if (desktopOpens) {
                    QVERIFY2(h.boxes.boxes.isEmpty(), name);
                    continue;
                }
                const QUrl url = h.openedUrls.first();
                const QString address = url.isLocalFile() ? url.toLocalFile() : url.toString();
                QVERIFY2(h.boxes.boxes.size() == 1, name);
                const RecordingMessageBoxes::Box box = h.boxes.boxes.first();
                QCOMPARE(box.icon, RecordingMessageBoxes::Icon::Error);
                QCOMPARE(box.caption, QStringLiteral("ERROR"));
                // The quotes are part of the search, so an address that is cut short or extended
                // in the box does not match.
                QVERIFY2(box.text.contains(QLatin1Char('"') + address + QLatin1Char('"')),
                    qPrintable(QString::fromLatin1(name) + QStringLiteral(": ") + box.text));
            }
        }
    }
};

const bool registered = registerGuiTest<MainWindowDesktopFailuresTest>("MainWindowDesktopFailures");

} // namespace

#include "MainWindowDesktopFailuresTest.moc"
