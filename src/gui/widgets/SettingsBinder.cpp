/*
 * Connects controls to settings keys in both directions. Each bind adds a signal handler that
 * writes the key through store(), and an applier, filed under the control's address, that
 * applyStored() runs later to load the stored value. The handlers and appliers hold the binder and
 * the key by reference, so both must outlive the bound controls' use.
 */
#include "gui/widgets/SettingsBinder.h"

#include "gui/desktop/GeneralErrorBox.h"
#include "gui/widgets/TextLengthLimit.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

namespace pollinet::gui {

SettingsBinder::SettingsBinder(SettingsStore& settings, MessageBoxes& boxes, QWidget* window)
    : settings_(settings)
    , boxes_(boxes)
    , window_(window)
{
}

void SettingsBinder::store(const std::function<void()>& write) const
{
    runHandler(window_ ? window_->window() : nullptr, boxes_, write);
}

void SettingsBinder::bind(QLineEdit* edit, const TextKey& key)
{
    takeAnyLength(edit);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this, &key](const QString& text) {
        store([&] { settings_.writeText(key, text.toStdString()); });
    });
    // setText signals only a real change, so applying a value the box already shows writes
    // nothing.
    appliers_[edit]
        = [this, edit, &key] { edit->setText(QString::fromStdString(settings_.readText(key))); };
}

void SettingsBinder::bind(QCheckBox* check, const SwitchKey& key)
{
    QObject::connect(check, &QCheckBox::toggled, check,
        [this, &key](bool on) { store([&] { settings_.write(key, on); }); });
    appliers_[check] = [this, check, &key] { check->setChecked(settings_.read(key)); };
}

void SettingsBinder::bind(QSpinBox* spin, const IntegerKey& key)
{
    QObject::connect(spin, &QSpinBox::textChanged, spin, [this, &key](const QString& text) {
        store([&] { settings_.writeText(key, text.toStdString()); });
    });
    // With a range ending at 99, a stored 500 shows as 99, and that change writes 99 back. If the
    // box already stood at 99, nothing is signalled and the stored 500 stays.
    appliers_[spin] = [this, spin, &key] { spin->setValue(settings_.read(key)); };
}

void SettingsBinder::bind(
    QComboBox* combo, const TextKey& key, std::function<QString(const std::string&)> shown)
{
    // The combo box must be made editable before it is bound, since otherwise it has no line edit.
    takeAnyLength(combo->lineEdit());
    QObject::connect(
        combo, &QComboBox::currentTextChanged, combo, [this, &key](const QString& text) {
            store([&] { settings_.writeText(key, text.toStdString()); });
        });
    appliers_[combo] = [this, combo, &key, shown = std::move(shown)] {
        const std::string stored = settings_.readText(key);
        combo->setCurrentText(shown ? shown(stored) : QString::fromStdString(stored));
    };
}

void SettingsBinder::bind(QAction* item, const SwitchKey& key, std::function<void(bool)> mirror,
    std::function<void(bool)> afterStoring)
{
    item->setCheckable(true);
    item->setChecked(key.fallback);
    // This listens to triggered, not toggled: the applier's setChecked emits only toggled, so
    // loading the stored state runs neither callback and writes nothing.
    QObject::connect(item, &QAction::triggered, item,
        [this, &key, mirror = std::move(mirror), after = std::move(afterStoring)](bool on) {
            // The mirror first: a save that fails keeps the new value, and so must the run.
            store([&] {
                if (mirror)
                    mirror(on);
                settings_.write(key, on);
                // Reached only if the write did not throw.
                if (after)
                    after(on);
            });
        });
    appliers_[item] = [this, item, &key] { item->setChecked(settings_.read(key)); };
}

void SettingsBinder::applyStored(const QObject* control) const
{
    auto applier = appliers_.find(control);
    // A control that was never bound is passed over silently.
    if (applier != appliers_.end())
        applier->second();
}

} // namespace pollinet::gui
