#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;

namespace pollinet::gui {

class EditorTab;
class MessageBoxes;

// The bar above the cookie list or the custom headers: "Key:" (a box, or for headers a box that
// also offers the common header names), "Value:" and "Add", which appends key=value (the key
// trimmed, the value as typed) as the list's last line. An empty key only beeps.
class KeyValueBar : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Cookie, Header };

    static constexpr int VisibleHeaderNames = 30;

    KeyValueBar(Kind kind, EditorTab& lines, MessageBoxes& boxes, QWidget* parent = nullptr);

public slots:
    void addKeyValueLine();

private:
    QString key() const;

    EditorTab& lines_;
    MessageBoxes& boxes_;
    QLineEdit* keyEdit_ = nullptr;
    QComboBox* keyCombo_ = nullptr;
    QLineEdit* valueEdit_;
};

} // namespace pollinet::gui
