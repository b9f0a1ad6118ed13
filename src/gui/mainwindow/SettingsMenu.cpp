#include "gui/mainwindow/SettingsMenu.h"

#include "gui/desktop/GeneralErrorBox.h"

#include "core/engine/LiveSwitches.h"
#include "core/runsettings/RunSettingKeys.h"
#include "core/settings/SettingsStore.h"

#include <QActionGroup>

#include <cstring>

namespace pollinet::gui {

namespace {

// The Remember items in menu order.
const RememberedList* const RememberedInMenuOrder[]
    = { &RememberedUrlList, &RememberedProxyList, &RememberedCookieList, &RememberedCustomHeaders };

} // namespace

SettingsMenu::SettingsMenu(
    SettingsStore& settings, LiveSwitches& switches, MessageBoxes& boxes, QWidget* parent)
    : QMenu(QStringLiteral("&Settings"), parent)
    , settings_(settings)
    , switches_(switches)
    , boxes_(boxes)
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
        store([&] { settings_.write(keys::MultiThreaded, false); });
    });

    QMenu* openSslMenu = addMenu(QStringLiteral("OpenSSL"));
    openSslMenu->setObjectName(QStringLiteral("openSslMenu"));
    auto* openSslGroup = new QActionGroup(this);
    const char* openSslCaptions[] = { "OpenSSL v1", "OpenSSL v3" };
    const char* openSslNames[] = { "openSslV1Action", "openSslV3Action" };
    for (int i = 0; i < 2; ++i) {
        QAction* action = openSslMenu->addAction(QLatin1String(openSslCaptions[i]));
        action->setObjectName(QLatin1String(openSslNames[i]));
        action->setCheckable(true);
        openSslGroup->addAction(action);
        auto backEnd = static_cast<BackEnd>(i);
        connect(action, &QAction::triggered, this, [this, backEnd] {
            emit backEndChosen(backEnd);
            store([&] { settings_.write(keys::OpenSSL, backEnd); });
        });
        openSslActions_[i] = action;
    }
    openSslActions_[0]->setChecked(true);

    QMenu* proxyTypeMenu = addMenu(QStringLiteral("Proxy Type"));
    proxyTypeMenu->setObjectName(QStringLiteral("proxyTypeMenu"));
    auto* proxyTypeGroup = new QActionGroup(this);
    const char* proxyCaptions[] = { "HTTP", "SOCKS 5", "SOCKS 4A", "SOCKS 4" };
    const char* proxyNames[]
        = { "httpProxyAction", "socks5ProxyAction", "socks4aProxyAction", "socks4ProxyAction" };
    for (int i = 0; i < 4; ++i) {
        QAction* action = proxyTypeMenu->addAction(QLatin1String(proxyCaptions[i]));
        action->setObjectName(QLatin1String(proxyNames[i]));
        action->setCheckable(true);
        proxyTypeGroup->addAction(action);
        auto type = static_cast<ProxyType>(i);
        connect(action, &QAction::triggered, this,
            [this, type] { store([&] { settings_.write(keys::ProxyType, type); }); });
        proxyTypeActions_[i] = action;
    }
    proxyTypeActions_[0]->setChecked(true);

    addSeparator();
    convertToUtf8Action_ = addSwitch(QStringLiteral("Convert Results to UTF-8 Encoding"),
        QStringLiteral("convertToUtf8Action"), keys::ConvertResultsToUTF8,
        [this](bool on) { switches_.transport.convertToUtf8 = on; });
    followRedirectsAction_
        = addSwitch(QStringLiteral("Follow Redirects"), QStringLiteral("followRedirectsAction"),
            keys::FollowRedirects, [this](bool on) { switches_.transport.followRedirects = on; });
    showErrorsAction_ = addSwitch(QStringLiteral("Show Errors"), QStringLiteral("showErrorsAction"),
        keys::ShowErrors, [this](bool on) { switches_.showErrors = on; });
    followRedirectsAction_->setChecked(true);
    showErrorsAction_->setChecked(true);

    addSeparator();
    const char* rememberCaptions[] = { "Remember URL List", "Remember Proxy List",
        "Remember Cookie List", "Remember Custom Headers" };
    const char* rememberNames[] = { "rememberUrlListAction", "rememberProxyListAction",
        "rememberCookieListAction", "rememberCustomHeadersAction" };
    for (int i = 0; i < 4; ++i) {
        const RememberedList& list = *RememberedInMenuOrder[i];
        rememberActions_[i] = addSwitch(QLatin1String(rememberCaptions[i]),
            QLatin1String(rememberNames[i]), list.key, {}, [this, &list](bool on) {
                if (on)
                    emit rememberSwitchedOn(list);
            });
    }

    addSeparator();
    resetAction_ = addAction(QStringLiteral("Reset to Defaults..."));
    resetAction_->setObjectName(QStringLiteral("resetAction"));
    connect(resetAction_, &QAction::triggered, this, &SettingsMenu::resetRequested);
}

QAction* SettingsMenu::addSwitch(const QString& caption, const QString& name, const SwitchKey& key,
    std::function<void(bool)> mirror, std::function<void(bool)> afterStoring)
{
    QAction* action = addAction(caption);
    action->setObjectName(name);
    action->setCheckable(true);
    connect(action, &QAction::triggered, this,
        [this, &key, mirror = std::move(mirror), after = std::move(afterStoring)](bool on) {
            // The mirror first: a save that fails keeps the new value, and so must the run.
            store([&] {
                if (mirror)
                    mirror(on);
                settings_.write(key, on);
                if (after)
                    after(on);
            });
        });
    return action;
}

void SettingsMenu::store(const std::function<void()>& write)
{
    runHandler(parentWidget() ? parentWidget()->window() : nullptr, boxes_, write);
}

void SettingsMenu::applyStoredBackEnd()
{
    if (settings_.read(keys::OpenSSL) == BackEnd::Generation3)
        openSslActions_[1]->trigger();
}

void SettingsMenu::applyStoredProxyType()
{
    proxyTypeActions_[static_cast<int>(settings_.read(keys::ProxyType))]->setChecked(true);
}

void SettingsMenu::applyStoredSwitches()
{
    const std::pair<QAction*, const SwitchKey*> stored[]
        = { { showErrorsAction_, &keys::ShowErrors },
              { multiThreadingAction_, &keys::MultiThreaded },
              { followRedirectsAction_, &keys::FollowRedirects },
              { convertToUtf8Action_, &keys::ConvertResultsToUTF8 } };
    for (auto [action, key] : stored)
        action->setChecked(settings_.read(*key));
    switches_.showErrors = showErrorsAction_->isChecked();
    switches_.transport.followRedirects = followRedirectsAction_->isChecked();
    switches_.transport.convertToUtf8 = convertToUtf8Action_->isChecked();
}

bool SettingsMenu::applyStoredRemember(const RememberedList& list)
{
    bool on = settings_.read(list.key);
    rememberAction(list)->setChecked(on);
    return on;
}

QAction* SettingsMenu::rememberAction(const RememberedList& list) const
{
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(RememberedInMenuOrder[i]->fileName, list.fileName) == 0)
            return rememberActions_[i];
    return nullptr;
}

BackEnd SettingsMenu::backEnd() const
{
    return openSslActions_[1]->isChecked() ? BackEnd::Generation3 : BackEnd::Generation1;
}

ProxyType SettingsMenu::proxyType() const
{
    for (int i = 0; i < 4; ++i)
        if (proxyTypeActions_[i]->isChecked())
            return static_cast<ProxyType>(i);
    return ProxyType::Http;
}

bool SettingsMenu::isMultiThreaded() const
{
    return multiThreadingAction_->isChecked();
}

void SettingsMenu::setMultiThreaded(bool on)
{
    multiThreadingAction_->setChecked(on);
}

} // namespace pollinet::gui
