#include "GuiTestRegistry.h"
#include "MainWindowHarness.h"

#include "gui/dialogs/MultiThreadingDialog.h"

#include "core/runsettings/SettingKeys.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

using namespace pollinet;
using namespace pollinet::test;

namespace {

// Finds a named child at any depth. A missing child ends the whole run through qFatal, so callers
// may use the result without checking it. The dialog keeps ownership.
template <class T> T* part(QWidget* dialog, const char* name)
{
    T* found = dialog->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

class MultiThreadingDialogTest : public QObject {
    Q_OBJECT
private slots:
    void it_shows_the_pool_defaults_and_starts_automatic()
    {
        TempDir folder;
        SettingsStore settings = SettingsStore::open(folder.path());
        RecordingMessageBoxes boxes;
        // The number of processors is given rather than taken from the machine, so the limits are
        // the same everywhere: 8 processors give 8 and 200 here, and 2 give a maximum of 50 in a
        // later test.
        gui::MultiThreadingDialog dialog(settings, WorkerDefaults::forProcessors(8), boxes);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Multi-Threading"));
        QVERIFY(dialog.isModal());
        QCOMPARE(part<QLabel>(&dialog, "minimumValueLabel")->text(), QStringLiteral("8"));
        QCOMPARE(part<QLabel>(&dialog, "maximumValueLabel")->text(), QStringLiteral("200"));
        QVERIFY(part<QLabel>(&dialog, "maximumValueLabel")->font().bold());
        QVERIFY(part<QRadioButton>(&dialog, "automaticRadio")->isChecked());
        auto* spin = part<QSpinBox>(&dialog, "threadCountSpin");
        // With nothing stored the dialog is on automatic, and the spin box offers the pool maximum
        // as the starting point for a custom count.
        QCOMPARE(spin->value(), 200);
        QCOMPARE(spin->minimum(), 1);
        QCOMPARE(spin->maximum(), 9999);
        QVERIFY(!part<QCheckBox>(&dialog, "classicEngineCheck")->isChecked());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize()); // fixed size
    }

    void enable_stores_the_choice_and_the_next_dialog_reads_it_back()
    {
        TempDir folder;
        SettingsStore settings = SettingsStore::open(folder.path());
        RecordingMessageBoxes boxes;
        {
            gui::MultiThreadingDialog dialog(settings, WorkerDefaults::forProcessors(8), boxes);
            dialog.show();
            QTest::mouseClick(
                part<QRadioButton>(&dialog, "customRadio"), Qt::LeftButton, {}, QPoint(6, 6));
            auto* spin = part<QSpinBox>(&dialog, "threadCountSpin");
            spin->setFocus();
            QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(spin, "10");
            QTest::mouseClick(
                part<QCheckBox>(&dialog, "classicEngineCheck"), Qt::LeftButton, {}, QPoint(6, 6));
            QTest::mouseClick(part<QPushButton>(&dialog, "enableButton"), Qt::LeftButton);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        SettingsStore onDisk = SettingsStore::loadCopy(settings.fileName());
        QCOMPARE(onDisk.readText(keys::MultiThreaded), std::string("ON"));
        QCOMPARE(onDisk.readText(keys::ThreadCount), std::string("10"));
        QCOMPARE(onDisk.readText(keys::ClassicEngine), std::string("ON"));

        gui::MultiThreadingDialog reopened(settings, WorkerDefaults::forProcessors(8), boxes);
        QVERIFY(part<QRadioButton>(&reopened, "customRadio")->isChecked());
        QCOMPARE(part<QSpinBox>(&reopened, "threadCountSpin")->value(), 10);
        QVERIFY(part<QCheckBox>(&reopened, "classicEngineCheck")->isChecked());

        // Automatic stores 0.
        part<QRadioButton>(&reopened, "automaticRadio")->setChecked(true);
        reopened.enable();
        QCOMPARE(SettingsStore::loadCopy(settings.fileName()).readText(keys::ThreadCount),
            std::string("0"));
        QVERIFY(boxes.boxes.isEmpty());
    }

    void cancel_and_escape_store_nothing()
    {
        TempDir folder;
        SettingsStore settings = SettingsStore::open(folder.path());
        RecordingMessageBoxes boxes;
        // Both ways out are tried on the same store, each with a new dialog in which the custom
        // choice has been made, so there is a change that could be stored by mistake.
        for (bool escape : { false, true }) {
            gui::MultiThreadingDialog dialog(settings, WorkerDefaults::forProcessors(2), boxes);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            part<QRadioButton>(&dialog, "customRadio")->setChecked(true);
            if (escape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(part<QPushButton>(&dialog, "cancelButton"), Qt::LeftButton);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        // The file must not exist at all, so neither opening the store nor creating a dialog may
        // write one.
        QVERIFY(!std::filesystem::exists(settings.fileName()));
    }

    // A custom count runs from 1 to 9999. The rows lie just below it, just above it, and below
    // zero; 0 is also what automatic itself stores.
    void a_stored_count_outside_the_custom_range_shows_automatic_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("zero") << "0";
        QTest::newRow("too many") << "10000";
        QTest::newRow("negative") << "-4";
    }
    void a_stored_count_outside_the_custom_range_shows_automatic()
    {
        QFETCH(QString, stored);
        MainWindowHarness h;
        h.storeSettings({ "MultiThreads=" + stored.toStdString() });
        SettingsStore settings = SettingsStore::open(h.folder.path());
        gui::MultiThreadingDialog dialog(settings, WorkerDefaults::forProcessors(2), h.boxes);
        QVERIFY(part<QRadioButton>(&dialog, "automaticRadio")->isChecked());
        // The rejected number must not show up in the spin box either: it holds 50, the maximum
        // for 2 processors, as if nothing had been stored.
        QCOMPARE(part<QSpinBox>(&dialog, "threadCountSpin")->value(), 50);
    }

    void the_menu_item_opens_the_dialog_only_when_unchecked()
    {
        MainWindowHarness h;
        h.open();
        QAction* item = h.child<QAction>("multiThreadingAction");
        bool opened = false;
        // trigger() does not return while the modal dialog is open, so the answer has to be queued
        // beforehand. The timer fires once the dialog's own event loop runs, and the captured
        // locals are still alive then.
        QTimer::singleShot(0, [&] {
            auto* dialog
                = qobject_cast<gui::MultiThreadingDialog*>(QApplication::activeModalWidget());
            opened = dialog != nullptr;
            if (dialog)
                QTest::mouseClick(part<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
        });
        item->trigger();
        QVERIFY(opened);
        QVERIFY(!item->isChecked()); // Cancel leaves it unchecked

        // Cleared because it is still true from the first round and would hide a dialog that
        // failed to open.
        opened = false;
        QTimer::singleShot(0, [&] {
            auto* dialog
                = qobject_cast<gui::MultiThreadingDialog*>(QApplication::activeModalWidget());
            opened = dialog != nullptr;
            if (dialog)
                QTest::mouseClick(part<QPushButton>(dialog, "enableButton"), Qt::LeftButton);
        });
        item->trigger();
        QVERIFY(opened);
        QVERIFY(item->isChecked());
        QCOMPARE(h.stored("MultiThreaded"), std::string("ON"));

        // Checked: a click only unchecks and stores "OFF"; no dialog comes.
        item->trigger();
        QVERIFY(!item->isChecked());
        QCOMPARE(h.stored("MultiThreaded"), std::string("OFF"));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }
};

const bool registered = registerGuiTest<MultiThreadingDialogTest>("MultiThreadingDialog");

} // namespace

#include "MultiThreadingDialogTest.moc"
