#pragma once

#include "core/engine/ParallelEngines.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace pollinet {
class SettingsStore;
}

namespace pollinet::gui {

class MessageBoxes;

// "Multi-Threading": how many threads a run uses (automatic, or a custom count from 1 to the
// largest keys::ThreadCount takes) and which engine. Shows the pool's default minimum and maximum.
// "Enable" stores "MultiThreaded" = "ON", "MultiThreads" (0 for automatic) and
// "ClassicMultiThreads" and accepts the dialog; "Cancel" and Escape store nothing. Fixed size,
// modal, centred on the screen.
class MultiThreadingDialog : public QDialog {
    Q_OBJECT
public:
    MultiThreadingDialog(SettingsStore& settings, const WorkerDefaults& workers,
        MessageBoxes& boxes, QWidget* parent = nullptr);

public slots:
    void enable();

protected:
    void showEvent(QShowEvent* event) override;

private:
    SettingsStore& settings_;
    MessageBoxes& boxes_;
    QLabel* minimumValueLabel_;
    QLabel* maximumValueLabel_;
    QRadioButton* automaticRadio_;
    QRadioButton* customRadio_;
    QSpinBox* threadCountSpin_;
    QCheckBox* classicEngineCheck_;
    QPushButton* enableButton_;
    QPushButton* cancelButton_;
};

} // namespace pollinet::gui
