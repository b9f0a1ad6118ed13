#pragma once

#include "core/settings/RememberedLists.h"
#include "core/settings/SettingKeyKinds.h"
#include "core/transport/RequestChoices.h"

#include <QMenu>

#include <functional>

class QAction;
class QActionGroup;

namespace pollinet {
struct LiveSwitches;
}

namespace pollinet::gui {

class SettingsBinder;

// The "Settings" menu: Multi-Threading, the OpenSSL and Proxy Type choices, the switches a run
// reads as it goes, the four Remember switches and Reset to Defaults. Every change is stored at
// once; the switches a run reads are mirrored into LiveSwitches before they are stored.
class SettingsMenu : public QMenu {
    Q_OBJECT
public:
    SettingsMenu(SettingsBinder& binder, LiveSwitches& switches, QWidget* parent = nullptr);

    // Start-up, in the order the window applies them.
    void applyStoredBackEnd();
    void applyStoredProxyType();
    // Show Errors, the Multi-Threading check mark (no dialog), Follow Redirects, Convert Results,
    // Reuse Connections.
    void applyStoredSwitches();
    // Checks the list's Remember item as stored; answers whether it is on.
    bool applyStoredRemember(const RememberedList& list);

    // The Multi-Threading dialog's "Enable" has stored "MultiThreaded" = "ON": the check mark.
    void setMultiThreaded(bool on);

    QAction* multiThreadingAction() const { return multiThreadingAction_; }
    QAction* resetAction() const { return resetAction_; }
    QAction* rememberAction(const RememberedList& list) const;

signals:
    // OpenSSL v1 or v3 was chosen (also when start-up applies "3").
    void backEndChosen(pollinet::BackEnd backEnd);
    // "Multi-Threading" was chosen while unchecked: the dialog decides.
    void multiThreadingRequested();
    // A Remember item was switched on: its list is to be saved at once.
    void rememberSwitchedOn(const pollinet::RememberedList& list);
    void resetRequested();

private:
    // A check item storing its key: mirror runs before the key is stored, afterStoring after it.
    QAction* addSwitch(const QString& caption, const QString& name, const SwitchKey& key,
        std::function<void(bool)> mirror, std::function<void(bool)> afterStoring = {});

    SettingsBinder& binder_;
    LiveSwitches& switches_;
    QAction* multiThreadingAction_;
    QActionGroup* openSslGroup_;
    QActionGroup* proxyTypeGroup_;
    QAction* convertToUtf8Action_;
    QAction* followRedirectsAction_;
    QAction* reuseConnectionsAction_;
    QAction* showErrorsAction_;
    QAction* rememberActions_[4];
    QAction* resetAction_;
};

} // namespace pollinet::gui
