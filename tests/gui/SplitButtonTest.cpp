/*
 * Checks what a split button tells assistive technology and how it answers the press and show-menu
 * actions. One test drives a lone button through its accessibility interface, and the other asks
 * the main window's buttons that carry menus for the same press action. The test class registers
 * itself through a constant at namespace scope.
 */
#include "GuiTestRegistry.h"
#include "MainWindowHarness.h"

#include "gui/widgets/SplitButton.h"

#include <QAccessible>
#include <QMenu>
#include <QTest>
#include <QTimer>

using namespace pollinet::gui;
using namespace pollinet::test;

namespace {

// Gives null both when the widget has no accessible interface and when that interface offers no
// actions, so one check covers both.
QAccessibleActionInterface* actionsOf(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->actionInterface() : nullptr;
}

class SplitButtonTest : public QObject {
    Q_OBJECT
private slots:
    void assistive_technology_can_press_it_or_open_its_menu()
    {
        SplitButton button;
        // The ampersand marks the mnemonic, so the accessible name expected below is plain "Add".
        button.setText(QStringLiteral("&Add"));
        button.menu()->addAction(QStringLiteral("More..."));
        button.show();
        int clicks = 0;
        connect(&button, &QToolButton::clicked, this, [&clicks] { ++clicks; });

        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&button);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Add"));
        QVERIFY(accessible->state().hasPopup);
        QAccessibleActionInterface* actions = actionsOf(&button);
        QCOMPARE(actions->actionNames(),
            QStringList({ QAccessibleActionInterface::pressAction(),
                QAccessibleActionInterface::showMenuAction() }));

        // Each action answers at once and acts a moment later, so that a dialog or menu it
        // opens does not hold up the reply to the screen reader.
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicks, 0);
        QTRY_COMPARE(clicks, 1);
        QVERIFY(!button.menu()->isVisible());

        bool menuShown = false;
        actions->doAction(QAccessibleActionInterface::showMenuAction());
        QVERIFY(!button.menu()->isVisible());
        // The timer is armed before the event loop runs again, so it can note the open menu and
        // close it even if showing the menu runs a loop of its own.
        QTimer::singleShot(100, button.menu(), [&menuShown, &button] {
            menuShown = button.menu()->isVisible();
            button.menu()->close();
        });
        QTRY_VERIFY(menuShown);
        // Still one, because opening the menu must not count as a press.
        QCOMPARE(clicks, 1);

        button.setEnabled(false);
        QVERIFY(actions->actionNames().isEmpty());
    }

    void the_window_buttons_with_menus_can_be_pressed()
    {
        MainWindowHarness h;
        h.storeSettings({ "Action=ResultDir" });
        h.open();
        for (const char* name : { "addButton", "deleteButton", "resultDirButton" }) {
            QAccessibleActionInterface* actions = actionsOf(h.child<QWidget>(name));
            QVERIFY2(actions, name);
            QVERIFY2(
                actions->actionNames().contains(QAccessibleActionInterface::pressAction()), name);
        }
    }
};

const bool Registered = registerGuiTest<SplitButtonTest>("SplitButton");

} // namespace

#include "SplitButtonTest.moc"
