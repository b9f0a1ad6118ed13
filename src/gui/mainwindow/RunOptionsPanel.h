#pragma once

#include "core/engine/RunOptions.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace pollinet {
class SettingsStore;
}

namespace pollinet::gui {

struct DesktopActions;
class MessageBoxes;
class OutputActionRow;
class WrappingRow;

// The run options below the tabs, top to bottom: the "Action:" row, then the XPath, RegEx, Agent,
// Method and time-out rows. Each control stores its key the moment it changes.
class RunOptionsPanel : public QWidget {
    Q_OBJECT
public:
    RunOptionsPanel(SettingsStore& settings, MessageBoxes& boxes, DesktopActions& desktop,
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

    // The options these rows give a run: method, agent, time-outs, delay and the reductions.
    RunOptions runOptions() const;
    OutputActionRow* actionRow() const { return actionRow_; }
    QWidget* lastControl() const;

private:
    void store(const std::function<void()>& write);
    QLabel* rowLabel(const QString& text, QWidget* buddy);
    QSpinBox* timeoutSpin(const QString& name, int minimum, int value);

    SettingsStore& settings_;
    MessageBoxes& boxes_;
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
    WrappingRow* timeoutRow_;
    QLabel* connectTimeoutLabel_;
    QSpinBox* connectTimeoutSpin_;
    QLabel* responseTimeoutLabel_;
    QSpinBox* responseTimeoutSpin_;
    QLabel* delayLabel_;
    QSpinBox* delaySpin_;
};

} // namespace pollinet::gui
