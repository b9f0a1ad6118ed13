/*
 * Gives a split button an accessibility interface of its own. The first button constructed
 * installs a factory, through which Qt later obtains that interface when an assistive client asks
 * about a button.
 */
#include "gui/widgets/SplitButton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMenu>
#include <QTimer>

namespace pollinet::gui {

namespace {

class SplitButtonAccessible : public QAccessibleWidget {
public:
    explicit SplitButtonAccessible(SplitButton* button)
        : QAccessibleWidget(button, QAccessible::ButtonDropDown)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleWidget::text(t);
        // An explicit accessible name wins; otherwise the caption serves without its mnemonic
        // mark, so "&Start" is read as "Start".
        if (t == QAccessible::Name && text.isEmpty())
            text = button()->text().remove(QLatin1Char('&'));
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = true;
        state.pressed = button()->isDown();
        return state;
    }

    QStringList actionNames() const override
    {
        if (!button()->isEnabled())
            return {};
        return { pressAction(), showMenuAction() };
    }

    void doAction(const QString& action) override
    {
        // Checked again here, since the button may have been disabled after the client fetched the
        // action names.
        if (!button()->isEnabled())
            return;
        // animateClick returns at once and clicks later. showMenu blocks until the menu closes, so
        // it is started from the event loop instead.
        if (action == pressAction())
            button()->animateClick();
        else if (action == showMenuAction())
            QTimer::singleShot(0, button(), &QToolButton::showMenu);
    }

private:
    QToolButton* button() const { return static_cast<QToolButton*>(widget()); }
};

QAccessibleInterface* splitButtonAccessible(const QString& className, QObject* object)
{
    // Null leaves other classes to the other factories.
    if (className == QLatin1String(SplitButton::staticMetaObject.className()))
        return new SplitButtonAccessible(static_cast<SplitButton*>(object));
    return nullptr;
}

} // namespace

SplitButton::SplitButton(QWidget* parent)
    : QToolButton(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(splitButtonAccessible);
        return true;
    }();
    (void)installed;
    setPopupMode(QToolButton::MenuButtonPopup);
    // The menu starts empty, and the button owns it as its parent.
    setMenu(new QMenu(this));
}

} // namespace pollinet::gui
