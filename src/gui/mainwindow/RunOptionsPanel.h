#pragma once

#include "core/settings/SettingKeyKinds.h"

#include <QWidget>

#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace pollinet::gui {

struct DesktopActions;
class MessageBoxes;
class OutputActionRow;
class SettingsBinder;
class WrappingRow;

// The run options below the tabs, top to bottom: the "Action:" row, then the XPath, RegEx, Agent,
// Method and time-out rows. Each control stores its key the moment it changes.
class RunOptionsPanel : public QWidget {
    Q_OBJECT
public:
    RunOptionsPanel(SettingsBinder& binder, MessageBoxes& boxes, DesktopActions& desktop,
        QWidget* parent = nullptr);

    // Start-up applies the stored options in this order, each in its own step: the RegEx and
    // XPath rows, the Action row, the time-outs; then (after the OpenSSL choice) the method; last
    // the agent. Values outside a spin box's range are clamped by the box.
    void applyStoredReductions();
    void applyStoredAction(const QString& documentsFolder);
    void applyStoredTimeouts();
    void applyStoredMethod();
    void applyStoredAgent();
    // The hints of the XPath and RegEx boxes.
    void setHints();

    // "OpenSSL v3" hides the response time-out and its label; "OpenSSL v1" shows them again in
    // their place between the connection and delay controls.
    void setResponseTimeoutShown(bool shown);

    // The window was resized: the agent's text must not stay selected.
    void clearAgentSelection();

    // The agent as its box shows it: what a run sends (an empty box sends no agent).
    std::string agent() const;
    OutputActionRow* actionRow() const { return actionRow_; }
    QWidget* lastControl() const;

private:
    QLabel* rowLabel(const QString& text, QWidget* buddy);
    // A millisecond box of the key's range, showing its default.
    QSpinBox* timeoutSpin(const QString& name, const IntegerKey& key);

    SettingsBinder& binder_;
    OutputActionRow* actionRow_;
    QLineEdit* xpathEdit_;
    QComboBox* xpathOutputCombo_;
    QCheckBox* xpathIncludeUrlCheck_;
    QLineEdit* regexEdit_;
    QCheckBox* caseSensitiveCheck_;
    QCheckBox* regexIncludeUrlCheck_;
    QComboBox* agentCombo_;
    QRadioButton* getRadio_;
    QRadioButton* postRadio_;
    QRadioButton* headRadio_;
    QButtonGroup* methodGroup_;
    WrappingRow* timeoutRow_;
    QLabel* connectTimeoutLabel_;
    QSpinBox* connectTimeoutSpin_;
    QLabel* responseTimeoutLabel_;
    QSpinBox* responseTimeoutSpin_;
    QLabel* delayLabel_;
    QSpinBox* delaySpin_;
};

} // namespace pollinet::gui
