#pragma once

#include "core/settings/SettingsStore.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QButtonGroup>
#include <QComboBox>
#include <QObject>
#include <QSignalBlocker>

#include <cstddef>
#include <functional>
#include <map>
#include <type_traits>

class QAction;
class QCheckBox;
class QLineEdit;
class QSpinBox;
class QWidget;

namespace pollinet::gui {

class MessageBoxes;

// The window's one way of binding a control to its settings key. Binding connects the control so
// that every change writes the key at once; applyStored puts the stored value into the control
// when start-up gets to it, and the change that makes writes the value back, as any change does.
// A save that fails is shown in the general error box and the control keeps its value. Text boxes
// take text of any length, so no stored or typed value is cut.
class SettingsBinder {
public:
    SettingsBinder(SettingsStore& settings, MessageBoxes& boxes, QWidget* window);
    SettingsBinder(const SettingsBinder&) = delete;
    SettingsBinder& operator=(const SettingsBinder&) = delete;

    void bind(QLineEdit* edit, const TextKey& key);
    void bind(QCheckBox* check, const SwitchKey& key);
    // The box's text is written as it stands; a stored value outside its range is clamped.
    void bind(QSpinBox* spin, const IntegerKey& key);
    // An editable box and its text. `shown` turns the stored text into the text applied.
    void bind(QComboBox* combo, const TextKey& key,
        std::function<QString(const std::string&)> shown = {});

    // A list of choices by position.
    template <class Choice, std::size_t Count>
    void bind(QComboBox* combo, const WordKey<Choice, Count>& key)
    {
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this, &key](int index) {
            store([&] { settings_.write(key, static_cast<Choice>(index)); });
        });
        appliers_[combo] = [this, combo, &key] {
            combo->setCurrentIndex(static_cast<int>(settings_.read(key)));
        };
    }

    // How start-up applies a stored choice to its row.
    enum class ApplyAs {
        Change, // as any change of the row: written back when it changes what is chosen
        Choice, // as the user's choice: its handling runs and it is written, also when unchanged
        Mark, // only marked as chosen: nothing runs, nothing is written
    };

    // A row of radio buttons, each added with its choice as id: exactly one is checked, and a
    // click on the checked one keeps it. Choosing one (a click, or start-up) calls `chosen`, then
    // writes the key.
    template <class Choice, std::size_t Count>
    void bind(QButtonGroup* group, const WordKey<Choice, Count>& key, ApplyAs applyAs,
        std::type_identity_t<std::function<void(Choice)>> chosen = {})
    {
        group->setExclusive(true);
        auto choose = chooser(key, std::move(chosen));
        QObject::connect(group, &QButtonGroup::idToggled, group, [choose](int id, bool checked) {
            if (checked)
                choose(static_cast<Choice>(id));
        });
        appliers_[group] = [this, group, &key, applyAs, choose] {
            const Choice stored = settings_.read(key);
            QAbstractButton* button = group->button(static_cast<int>(stored));
            if (applyAs == ApplyAs::Choice && button->isChecked())
                choose(stored);
            const QSignalBlocker quiet(applyAs == ApplyAs::Mark ? group : nullptr);
            button->setChecked(true);
        };
    }

    // Menu items of one choice, added to the group in the order of the key's words; the key's
    // default is checked until start-up applies the stored choice. Choosing one calls `chosen`,
    // then writes the key.
    template <class Choice, std::size_t Count>
    void bind(QActionGroup* group, const WordKey<Choice, Count>& key, ApplyAs applyAs,
        std::type_identity_t<std::function<void(Choice)>> chosen = {})
    {
        group->setExclusive(true);
        auto choose = chooser(key, std::move(chosen));
        const QList<QAction*> items = group->actions();
        for (int i = 0; i < items.size(); ++i) {
            items[i]->setCheckable(true);
            QObject::connect(items[i], &QAction::triggered, group,
                [choose, i] { choose(static_cast<Choice>(i)); });
        }
        items[static_cast<int>(key.fallback)]->setChecked(true);
        appliers_[group] = [this, group, &key, applyAs] {
            QAction* stored = group->actions()[static_cast<int>(settings_.read(key))];
            if (applyAs == ApplyAs::Mark)
                stored->setChecked(true);
            else if (applyAs == ApplyAs::Choice || !stored->isChecked())
                stored->trigger();
        };
    }

    // A check item: `mirror` sees the new state before the key is written, `afterStoring` after.
    void bind(QAction* item, const SwitchKey& key, std::function<void(bool)> mirror = {},
        std::function<void(bool)> afterStoring = {});

    // Start-up, in the order the window applies its options: the stored value into the control.
    void applyStored(const QObject* control) const;

    // Writes through the store; what the write raises goes to the general error box.
    void store(const std::function<void()>& write) const;

    SettingsStore& settings() const { return settings_; }

private:
    // Choosing one of a key's choices: `chosen` first, then the write.
    template <class Choice, std::size_t Count>
    std::function<void(Choice)> chooser(
        const WordKey<Choice, Count>& key, std::function<void(Choice)> chosen)
    {
        return [this, &key, chosen = std::move(chosen)](Choice choice) {
            if (chosen)
                chosen(choice);
            store([&] { settings_.write(key, choice); });
        };
    }

    SettingsStore& settings_;
    MessageBoxes& boxes_;
    QWidget* window_;
    std::map<const QObject*, std::function<void()>> appliers_;
};

} // namespace pollinet::gui
