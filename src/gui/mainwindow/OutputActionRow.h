#pragma once

#include "core/response/ResultOutput.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace pollinet::gui {

struct DesktopActions;
class MessageBoxes;
class SettingsBinder;

// The "Action:" row: what becomes of each result. Four radio buttons; beside the first the result
// folder with its folder button and "Include Parameters", beside the second the result file with
// its file button and its own "Include Parameters", each trio shown only while its radio button
// is chosen. Every change is stored at once; a run reads the row as it is when each result comes.
class OutputActionRow : public QWidget {
    Q_OBJECT
public:
    OutputActionRow(SettingsBinder& binder, MessageBoxes& boxes, DesktopActions& desktop,
        QWidget* parent = nullptr);

    // Start-up: the stored folder, file and "Include Parameters" boxes (a blank folder or file
    // takes the documents folder or its "output.txt"), then the stored action, chosen as a click
    // would.
    void applyStoredSettings(const QString& documentsFolder);

    OutputAction action() const;
    OutputChoice outputChoice() const;

    // The radio buttons in their order, for the tab order and tests.
    QRadioButton* actionRadio(OutputAction action) const;
    QWidget* lastControl() const;
    QLabel* label() const { return actionLabel_; }

public slots:
    void browseFolder();
    void exploreFolder();
    void browseFile();
    void exploreFileFolder();
    void openFile();

private:
    void showControlsOf(OutputAction action);

    SettingsBinder& binder_;
    MessageBoxes& boxes_;
    DesktopActions& desktop_;
    QLabel* actionLabel_;
    QRadioButton* radios_[4];
    QButtonGroup* actionGroup_;
    QLineEdit* resultDirEdit_;
    QToolButton* resultDirButton_;
    QCheckBox* dirIncludeParametersCheck_;
    QLineEdit* resultFileEdit_;
    QToolButton* resultFileButton_;
    QCheckBox* fileIncludeParametersCheck_;
};

} // namespace pollinet::gui
