#pragma once

#include <QWidget>

class QLineEdit;
class QSpinBox;

namespace pollinet::gui {

class EditorTab;
class MessageBoxes;

// The bar above the proxy list: "Host:" (a private address to start from), "Port:" (1 to 65535,
// 1080), "Username:", a masked "Password:" and "Add", which appends host:port, or
// host:port:username:password when a username is given, as the list's last line. An empty host
// only beeps.
class ProxyBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int DefaultPort = 1080;

    ProxyBar(EditorTab& proxies, MessageBoxes& boxes, QWidget* parent = nullptr);

public slots:
    void addProxyLine();

private:
    EditorTab& proxies_;
    MessageBoxes& boxes_;
    QLineEdit* hostEdit_;
    QSpinBox* portSpin_;
    QLineEdit* usernameEdit_;
    QLineEdit* passwordEdit_;
};

} // namespace pollinet::gui
