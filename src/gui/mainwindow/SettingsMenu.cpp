#include "gui/mainwindow/SettingsMenu.h"

#include "gui/widgets/SettingsBinder.h"

#include "core/engine/LiveSwitches.h"
#include "core/runsettings/RunSettings.h"
#include "core/runsettings/SettingKeys.h"

#include <QActionGroup>

#include <cstring>

namespace pollinet::gui {

namespace {

// The Remember items in menu order, and the switch that keeps each list.
const RememberedList* const RememberedInMenuOrder[]
    = { &RememberedUrlList, &RememberedProxyList, &RememberedCookieList, &RememberedCustomHeaders };
const SwitchKey* const RememberSwitches[] = { &keys::RememberUrlList, &keys::RememberProxyList,
    &keys::RememberCookieList, &keys::RememberCustomHeaders };

} // namespace

SettingsMenu::SettingsMenu(SettingsBinder& binder, LiveSwitches& switches, QWidget* parent)
    : QMenu(QStringLiteral("&Settings"), parent)
    , binder_(binder)
    , switches_(switches)
{
    setObjectName(QStringLiteral("settingsMenu"));

    multiThreadingAction_ = addAction(QStringLiteral("Multi-Threading"));
    multiThreadingAction_->setObjectName(QStringLiteral("multiThreadingAction"));
    multiThreadingAction_->setCheckable(true);
    connect(multiThreadingAction_, &QAction::triggered, this, [this](bool nowChecked) {
        if (nowChecked) {
            // Only the dialog's "Enable" sets the check mark.
            multiThreadingAction_->setChecked(false);
            emit multiThreadingRequested();
            return;
        }
        binder_.store([&] { binder_.settings().write(keys::MultiThreaded, false); });
    });

    QMenu* openSslMenu = addMenu(QStringLiteral("OpenSSL"));
    openSslMenu->setObjectName(QStringLiteral("openSslMenu"));
    openSslGroup_ = new QActionGroup(this);
    const char* openSslCaptions[] = { "OpenSSL v1", "OpenSSL v3" };
    const char* openSslNames[] = { "openSslV1Action", "openSslV3Action" };
    for (int i = 0; i < 2; ++i) {
        QAction* action = openSslMenu->addAction(QLatin1String(openSslCaptions[i]));
        action->setObjectName(QLatin1String(openSslNames[i]));
        openSslGroup_->addAction(action);
    }
    binder_.bind(openSslGroup_, keys::BackEnd, SettingsBinder::ApplyAs::Change,
        [this](BackEnd backEnd) { emit backEndChosen(backEnd); });

    QMenu* proxyTypeMenu = addMenu(QStringLiteral("Proxy Type"));
    proxyTypeMenu->setObjectName(QStringLiteral("proxyTypeMenu"));
    proxyTypeGroup_ = new QActionGroup(this);
    const char* proxyCaptions[] = { "HTTP", "SOCKS 5", "SOCKS 4A", "SOCKS 4" };
    const char* proxyNames[]
        = { "httpProxyAction", "socks5ProxyAction", "socks4aProxyAction", "socks4ProxyAction" };
    for (int i = 0; i < 4; ++i) {
        QAction* action = proxyTypeMenu->addAction(QLatin1String(proxyCaptions[i]));
        action->setObjectName(QLatin1String(proxyNames[i]));
        proxyTypeGroup_->addAction(action);
    }
    binder_.bind(proxyTypeGroup_, keys::ProxyType, SettingsBinder::ApplyAs::Mark);

    addSeparator();
    convertToUtf8Action_ = addSwitch(QStringLiteral("Convert Results to UTF-8 Encoding"),
        QStringLiteral("convertToUtf8Action"), keys::ConvertToUtf8,
        [this](bool on) { switches_.transport.convertToUtf8 = on; });
    followRedirectsAction_
        = addSwitch(QStringLiteral("Follow Redirects"), QStringLiteral("followRedirectsAction"),
            keys::FollowRedirects, [this](bool on) { switches_.transport.followRedirects = on; });
    reuseConnectionsAction_
        = addSwitch(QStringLiteral("Reuse Connections"), QStringLiteral("reuseConnectionsAction"),
            keys::ReuseConnections, [this](bool on) { switches_.transport.reuseConnections = on; });
    showErrorsAction_ = addSwitch(QStringLiteral("Show Errors"), QStringLiteral("showErrorsAction"),
        keys::ShowErrors, [this](bool on) { switches_.showErrors = on; });

    addSeparator();
    const char* rememberCaptions[] = { "Remember URL List", "Remember Proxy List",
        "Remember Cookie List", "Remember Custom Headers" };
    const char* rememberNames[] = { "rememberUrlListAction", "rememberProxyListAction",
        "rememberCookieListAction", "rememberCustomHeadersAction" };
    for (int i = 0; i < 4; ++i) {
        const RememberedList& list = *RememberedInMenuOrder[i];
        rememberActions_[i] = addSwitch(QLatin1String(rememberCaptions[i]),
            QLatin1String(rememberNames[i]), *RememberSwitches[i], {}, [this, &list](bool on) {
                if (on)
                    emit rememberSwitchedOn(list);
            });
    }

    addSeparator();
    resetAction_ = addAction(QStringLiteral("Reset to Defaults..."));
    resetAction_->setObjectName(QStringLiteral("resetAction"));
    connect(resetAction_, &QAction::triggered, this, &SettingsMenu::resetRequested);
}

// Callers keep the returned action, since it is also what applyStored() takes to find the item
// again.
QAction* SettingsMenu::addSwitch(const QString& caption, const QString& name, const SwitchKey& key,
    std::function<void(bool)> mirror, std::function<void(bool)> afterStoring)
{
    QAction* action = addAction(caption);
    action->setObjectName(name);
    binder_.bind(action, key, std::move(mirror), std::move(afterStoring));
    return action;
}

// Receivers of backEndChosen must be connected before this call, or they miss the stored choice.
void SettingsMenu::applyStoredBackEnd()
{
    binder_.applyStored(openSslGroup_);
}

void SettingsMenu::applyStoredProxyType()
{
    binder_.applyStored(proxyTypeGroup_);
}

void SettingsMenu::applyStoredSwitches()
{
    binder_.applyStored(showErrorsAction_);
    multiThreadingAction_->setChecked(binder_.settings().read(keys::MultiThreaded));
    binder_.applyStored(followRedirectsAction_);
    binder_.applyStored(convertToUtf8Action_);
    binder_.applyStored(reuseConnectionsAction_);
    loadLiveSwitches(binder_.settings(), switches_);
}

// The list must be one of the four in RememberedInMenuOrder, because the action found for it is
// used without a null test. The answer is read from the item after the stored value has been
// applied.
bool SettingsMenu::applyStoredRemember(const RememberedList& list)
{
    QAction* action = rememberAction(list);
    binder_.applyStored(action);
    return action->isChecked();
}

// Lists are matched by the text of their file name, not by address, so each of the four needs a
// distinct one. An unknown list gives nullptr.
QAction* SettingsMenu::rememberAction(const RememberedList& list) const
{
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(RememberedInMenuOrder[i]->fileName, list.fileName) == 0)
            return rememberActions_[i];
    return nullptr;
}

void SettingsMenu::setMultiThreaded(bool on)
{
    multiThreadingAction_->setChecked(on);
}

} // namespace pollinet::gui
