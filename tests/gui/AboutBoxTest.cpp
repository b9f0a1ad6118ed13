/*
 * Drives a real AboutBox with simulated mouse and key events and checks its captions, info menu,
 * license lookup, letter animation, dragging and sliding panel. init() gives each test a fresh box
 * wired to three substitutes: a URL opener that appends to opened, message boxes that only record,
 * and a clock that reads now. Tests therefore look for outcomes in opened and boxes, and move now
 * forward by hand instead of waiting for the menu guard to run out. Child widgets are found by
 * object name, so renaming one in the dialog breaks the lookups here.
 */
#include "GuiTestRegistry.h"
#include "GuiTestSupport.h"

#include "gui/dialogs/AboutBox.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using pollinet::gui::AboutBox;
using pollinet::gui::AboutLinks;
using pollinet::test::RecordingMessageBoxes;

namespace {

// Three distinct addresses, so that a comparison with opened shows which page was asked for and
// not merely that some page was.
const AboutLinks Links { QUrl("https://www.pollinet.example/"),
    QUrl("https://www.pollinet.example/acknowledgements"),
    QUrl("https://www.pollinet.example/uninstall") };

void doubleClick(QWidget* widget)
{
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// Matches the whole text, dots included, and gives null when no action has it. Callers use the
// result directly, so the text must be exactly the menu's.
QAction* entry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Qt Test runs the private slots as tests, with init() and cleanup() around each one. As this
// Q_OBJECT class is defined in a .cpp file, the .moc file has to be included at the end.
class AboutBoxTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // One test object serves all the slots, so whatever an earlier test recorded or changed is
        // put back here.
        now = 1000;
        opened.clear();
        boxes = RecordingMessageBoxes();
        box = std::make_unique<AboutBox>(QStringLiteral("Pollinet"), QStringLiteral("1.0"), Links);
        // The opener and the clock capture this, and the box is given the address of boxes, so all
        // of these have to live as long as the box does.
        box->setUrlOpener([this](const QUrl& url) { opened.append(url); });
        box->setMessageBoxes(&boxes);
        box->setClock([this] { return now; });
        box->show();
        QApplication::setActiveWindow(box.get());
        // When a check in init() fails, Qt Test skips the test slot, so no test runs against a
        // window that never became active.
        QVERIFY(QTest::qWaitForWindowActive(box.get()));
    }

    void cleanup() { box.reset(); }

    void caption_product_and_link()
    {
        QCOMPARE(box->windowTitle(), QStringLiteral("About Pollinet"));
        QVERIFY(box->isModal());
        QCOMPARE(box->findChild<QLabel*>("productLabel")->text(), QStringLiteral("Pollinet 1.0"));
        QLabel* link = box->findChild<QLabel*>("linkLabel");
        QCOMPARE(link->toolTip(), QStringLiteral("https://www.pollinet.example/"));
        // Colour and underline are looked for in the label's markup, so the test depends on how
        // the HTML is spelled and not on drawn pixels.
        QVERIFY(link->text().contains(QStringLiteral("color:#00ff00")));
        QVERIFY(link->text().contains(QStringLiteral("underline")));
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(box->findChild<QPushButton*>("okButton")->text(), QStringLiteral("OK"));
        QPushButton* info = box->findChild<QPushButton*>("infoButton");
        QCOMPARE(info->text(), QStringLiteral("Info"));
        QVERIFY(!info->icon().isNull());
        QCOMPARE(box->palette().color(QPalette::Window), QColor(Qt::black));
    }

    void the_link_opens_the_home_page()
    {
        QLabel* link = box->findChild<QLabel*>("linkLabel");
        // QLabel follows a link only where its text lies, so the click goes near the left edge and
        // not to the centre of a label that may be wider than its text.
        QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, QPoint(4, link->height() / 2));
        QCOMPARE(opened, QList<QUrl>({ Links.home }));
    }

    void info_opens_its_menu_below_the_button()
    {
        QPushButton* info = box->findChild<QPushButton*>("infoButton");
        QTest::mouseClick(info, Qt::LeftButton);
        QMenu* menu = box->infoMenu();
        // Checked straight after the click, so the menu has to open without blocking; with exec()
        // the click would not return until the menu closed.
        QVERIFY(menu->isVisible());
        // A popup menu is a window of its own, positioned in screen coordinates, so the button's
        // corner is mapped to the screen before comparing.
        QCOMPARE(menu->pos(), info->mapToGlobal(info->rect().bottomLeft()));
        QStringList entries;
        for (QAction* action : menu->actions())
            entries << action->text();
        QCOMPARE(
            entries, QStringList({ "Acknowledgements...", "How to uninstall...", "License..." }));
        menu->hide();
    }

    void two_quick_clicks_on_info_open_the_menu_once()
    {
        QPushButton* info = box->findChild<QPushButton*>("infoButton");
        // now stays at 1000 throughout, so the second click comes 0 ms after the close. Counting
        // aboutToShow also catches a menu that closes and at once opens again.
        QSignalSpy shown(box->infoMenu(), &QMenu::aboutToShow);
        QTest::mouseClick(info, Qt::LeftButton);
        QCOMPARE(shown.count(), 1);
        QTest::mouseClick(info, Qt::LeftButton); // closes the menu
        QCOMPARE(shown.count(), 1);
        QVERIFY(!box->infoMenu()->isVisible());
    }

    void a_click_soon_after_the_menu_closed_is_ignored_once()
    {
        QPushButton* info = box->findChild<QPushButton*>("infoButton");
        QSignalSpy shown(box->infoMenu(), &QMenu::aboutToShow);
        QTest::mouseClick(info, Qt::LeftButton);
        box->infoMenu()->hide(); // as a click on the button closes it
        // One millisecond short of the guard is the last moment at which the click is still
        // ignored. The next test moves on by exactly the guard and expects the menu to open, so
        // the limit itself is outside the guarded time.
        now += AboutBox::MenuReopenGuardMs - 1;
        QTest::mouseClick(info, Qt::LeftButton);
        QCOMPARE(shown.count(), 1);
        QVERIFY(!box->infoMenu()->isVisible());
        // That click used up the pairing: the next one opens the menu, however soon.
        QTest::mouseClick(info, Qt::LeftButton);
        QCOMPARE(shown.count(), 2);
        box->infoMenu()->hide();
    }

    void a_click_after_the_guard_opens_the_menu_again()
    {
        QPushButton* info = box->findChild<QPushButton*>("infoButton");
        QSignalSpy shown(box->infoMenu(), &QMenu::aboutToShow);
        QTest::mouseClick(info, Qt::LeftButton);
        box->infoMenu()->hide();
        now += AboutBox::MenuReopenGuardMs;
        QTest::mouseClick(info, Qt::LeftButton);
        QCOMPARE(shown.count(), 2);
        box->infoMenu()->hide();
    }

    void menu_entries_open_their_pages()
    {
        entry(box->infoMenu(), "Acknowledgements...")->trigger();
        entry(box->infoMenu(), "How to uninstall...")->trigger();
        QCOMPARE(opened, QList<QUrl>({ Links.acknowledgements, Links.uninstall }));
    }

    void the_license_beside_the_executable_is_opened()
    {
        // The build copies license.txt next to this test, as next to every executable.
        QCOMPARE(box->licenseFolders().first(), QCoreApplication::applicationDirPath());
        entry(box->infoMenu(), "License...")->trigger();
        QCOMPARE(opened,
            QList<QUrl>({ QUrl::fromLocalFile(
                QDir(QCoreApplication::applicationDirPath()).filePath("license.txt")) }));
        QVERIFY(boxes.boxes.isEmpty());
    }

    void the_installed_license_is_found_next()
    {
        // The first folder exists but holds no license.txt, so the search has to go on to the
        // second one.
        QTemporaryDir empty, installed;
        QFile license(QDir(installed.path()).filePath("license.txt"));
        // Opening for writing creates the file. It stays empty, because only its path matters to
        // the lookup.
        QVERIFY(license.open(QIODevice::WriteOnly));
        license.close();
        box->setLicenseFolders({ empty.path(), installed.path() });
        box->openLicense();
        QCOMPARE(opened, QList<QUrl>({ QUrl::fromLocalFile(license.fileName()) }));
    }

    void a_missing_license_says_file_not_found()
    {
        QTemporaryDir empty;
        // The default folders would find the license beside the test executable, so they are
        // replaced to make the search fail.
        box->setLicenseFolders({ empty.path() });
        entry(box->infoMenu(), "License...")->trigger();
        QVERIFY(opened.isEmpty());
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].caption, QStringLiteral("License"));
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("File not found!"));
        QCOMPARE(boxes.boxes[0].icon, RecordingMessageBoxes::Icon::Error);
    }

    void letters_fall_on_the_window_itself()
    {
        const auto& letters = box->fallingLetters();
        // Cells are 8 pixels wide and 12 high, by integer division: a width of 500 would give 62
        // columns and so 124 drops.
        QCOMPARE(letters.columns(), box->width() / 8);
        QCOMPARE(letters.rows(), box->height() / 12);
        QCOMPARE(letters.drops().size(), size_t(2 * letters.columns()));
        for (int tick = 0; tick < 30; ++tick)
            box->advanceAnimation();
        QCOMPARE(letters.tickCount(), 30L);
        // Around the panel the window shows the canvas: some green letters there.
        QImage shown = box->grab().toImage();
        QWidget* panel = box->findChild<QWidget*>("mainPanel");
        int lit = 0;
        // Counts the pixels outside the panel whose green is above 40 of 255. The black background
        // stays below that, and a single lit pixel is enough.
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (!panel->geometry().contains(x, y) && qGreen(shown.pixel(x, y)) > 40)
                    ++lit;
        QVERIFY(lit > 0);
    }

    void the_window_is_dragged_by_any_button_but_the_right()
    {
        for (QWidget* handle : { static_cast<QWidget*>(box->findChild<QLabel*>("productLabel")),
                 box->findChild<QWidget*>("mainPanel"), static_cast<QWidget*>(box.get()) }) {
            for (Qt::MouseButton button : { Qt::LeftButton, Qt::MiddleButton, Qt::RightButton }) {
                // Read anew in each round, because the rounds before have already moved the
                // window.
                QPoint before = box->pos();
                QPoint start(5, 5);
                QTest::mousePress(handle, button, Qt::NoModifier, start);
                // A move has no button of its own, so button() is NoButton and the held one is
                // passed in buttons().
                QMouseEvent move(QEvent::MouseMove, start + QPoint(30, 20),
                    handle->mapToGlobal(start + QPoint(30, 20)), Qt::NoButton, button,
                    Qt::NoModifier);
                QApplication::sendEvent(handle, &move);
                QTest::mouseRelease(handle, button, Qt::NoModifier, start + QPoint(30, 20));
                QPoint expected = button == Qt::RightButton ? before : before + QPoint(30, 20);
                QCOMPARE(box->pos(), expected);
            }
        }
    }

    void a_button_does_not_drag_the_window()
    {
        QPushButton* ok = box->findChild<QPushButton*>("okButton");
        QPoint before = box->pos();
        // The middle button drags the window elsewhere, yet does not click a QPushButton, so the
        // box stays open for the comparison.
        QTest::mousePress(ok, Qt::MiddleButton, Qt::NoModifier, QPoint(3, 3));
        QMouseEvent move(QEvent::MouseMove, QPoint(40, 30), ok->mapToGlobal(QPoint(40, 30)),
            Qt::NoButton, Qt::MiddleButton, Qt::NoModifier);
        QApplication::sendEvent(ok, &move);
        QTest::mouseRelease(ok, Qt::MiddleButton, Qt::NoModifier, QPoint(40, 30));
        QCOMPARE(box->pos(), before);
    }

    void double_clicking_the_icon_slides_the_panel_away_from_the_cat()
    {
        QWidget* panel = box->findChild<QWidget*>("mainPanel");
        QWidget* cat = box->findChild<QWidget*>("catPanel");
        QWidget* icon = box->findChild<QWidget*>("iconPicture");
        const int centred = panel->x();
        QCOMPARE(centred, (box->width() - panel->width()) / 2);
        QVERIFY(!cat->isVisible());
        QCOMPARE(cat->size(), QSize(324, 220));
        QCOMPARE(cat->geometry().center(), box->rect().center());

        doubleClick(icon);
        QVERIFY(cat->isVisible());
        QVERIFY(box->isSliding());
        QTRY_VERIFY(panel->x() >= centred + 3 * AboutBox::SlideStepPixels);

        // A second double-click while sliding neither restarts nor speeds up the slide.
        const int during = panel->x();
        doubleClick(icon);
        QCOMPARE(panel->x(), during);
        QVERIFY(box->isSliding());
        // Nor does a double-click on the cat before the slide stops.
        doubleClick(box->findChild<QWidget*>("catPicture"));
        QVERIFY(cat->isVisible());

        QTRY_VERIFY(!box->isSliding());
        // The slide ends only when the panel's left edge is past the window's right edge, and it
        // gets there in whole steps from centred.
        QVERIFY(panel->x() > box->width());
        QCOMPARE((panel->x() - centred) % AboutBox::SlideStepPixels, 0);

        doubleClick(box->findChild<QWidget*>("catPicture"));
        QVERIFY(!cat->isVisible());
        // Compared without waiting: the panel returns in one jump, not by sliding back.
        QCOMPARE(panel->x(), centred);
    }

    void escape_and_ok_close_the_box()
    {
        QPushButton* info = box->findChild<QPushButton*>("infoButton");
        // Escape goes to a focused button and not to the dialog, so this also checks that the key
        // gets from a child to the box.
        info->setFocus();
        QTest::keyClick(info, Qt::Key_Escape);
        QVERIFY(!box->isVisible());

        box->show();
        QTest::mouseClick(box->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        QVERIFY(!box->isVisible());
        // Escape closed the box the first time, so Accepted here can only come from the OK button.
        QCOMPARE(box->result(), int(QDialog::Accepted));
    }

private:
    // Members are destroyed in reverse order, so box would outlast boxes and opened, which it
    // refers to; cleanup() ends it earlier and has to stay.
    std::unique_ptr<AboutBox> box;
    RecordingMessageBoxes boxes;
    QList<QUrl> opened;
    qint64 now = 1000;
};

const bool Registered = pollinet::test::registerGuiTest<AboutBoxTest>("AboutBox");

} // namespace

#include "AboutBoxTest.moc"
