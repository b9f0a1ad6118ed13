/*
 * Gathers a host, a port and optional credentials and appends them as one line to the proxy tab.
 * The button and Enter in the three text boxes all lead to addProxyLine, where buildProxyLine
 * decides whether the input makes a line. The boxes are not cleared afterwards, so a similar proxy
 * can be added by changing one of them.
 */
#include "gui/editors/ProxyBar.h"

#include "gui/desktop/MessageBoxes.h"
#include "gui/editors/EditorBarLayout.h"
#include "gui/editors/EditorTab.h"
#include "gui/widgets/IconLibrary.h"
#include "gui/widgets/TextLengthLimit.h"

#include "core/transport/ProxyLine.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace pollinet::gui {

ProxyBar::ProxyBar(EditorTab& proxies, MessageBoxes& boxes, QWidget* parent)
    : QWidget(parent)
    , proxies_(proxies)
    , boxes_(boxes)
    , hostEdit_(new QLineEdit(QStringLiteral("192.168.0.1"), this))
    , portSpin_(new QSpinBox(this))
    , usernameEdit_(new QLineEdit(this))
    , passwordEdit_(new QLineEdit(this))
{
    setObjectName(QStringLiteral("proxyBar"));
    hostEdit_->setObjectName(QStringLiteral("proxyHostEdit"));
    portSpin_->setObjectName(QStringLiteral("proxyPortSpin"));
    // The range comes before the value: a new spin box ends at 99 and would cut 1080 down to that.
    portSpin_->setRange(1, 65535);
    portSpin_->setValue(DefaultPort);
    usernameEdit_->setObjectName(QStringLiteral("proxyUsernameEdit"));
    passwordEdit_->setObjectName(QStringLiteral("proxyPasswordEdit"));
    passwordEdit_->setEchoMode(QLineEdit::Password);
    for (QLineEdit* box : { hostEdit_, usernameEdit_, passwordEdit_ })
        takeAnyLength(box);
    auto* add
        = new QPushButton(IconLibrary::icon(QStringLiteral("add")), QStringLiteral("Add"), this);
    add->setObjectName(QStringLiteral("proxyAddButton"));
    add->setAccessibleDescription(QStringLiteral("Add proxy"));
    connect(add, &QPushButton::clicked, this, &ProxyBar::addProxyLine);
    for (QLineEdit* box : { hostEdit_, usernameEdit_, passwordEdit_ })
        connect(box, &QLineEdit::returnPressed, this, &ProxyBar::addProxyLine);

    auto* row = new EditorBarLayout(this);
    // Host, username and password get stretch 3, 2 and 2; the port box has 0 and leaves the extra
    // width to them. The underlined letters O, P, U and W must stay distinct, or Alt with a letter
    // would no longer pick one box.
    row->addLabelled(QStringLiteral("H&ost:"), hostEdit_, 3);
    row->addLabelled(QStringLiteral("&Port:"), portSpin_);
    row->addLabelled(QStringLiteral("&Username:"), usernameEdit_, 2);
    row->addLabelled(QStringLiteral("Pass&word:"), passwordEdit_, 2);
    row->addWidget(add);
}

void ProxyBar::addProxyLine()
{
    // The texts go in as typed, without trimming here; the port is always within the spin box's
    // range.
    std::optional<std::string> line
        = buildProxyLine(hostEdit_->text().toStdString(), portSpin_->value(),
            usernameEdit_->text().toStdString(), passwordEdit_->text().toStdString());
    if (!line) {
        boxes_.beep();
        return;
    }
    proxies_.appendLine(QString::fromStdString(*line));
}

} // namespace pollinet::gui
