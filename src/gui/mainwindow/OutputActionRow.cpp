#include "gui/mainwindow/OutputActionRow.h"

#include "gui/desktop/DesktopActions.h"
#include "gui/desktop/MessageBoxes.h"
#include "gui/widgets/IconLibrary.h"
#include "gui/widgets/SettingsBinder.h"
#include "gui/widgets/SplitButton.h"
#include "gui/widgets/WindowFonts.h"

#include "core/common/FileSystem.h"
#include "core/runsettings/RunSettings.h"
#include "core/runsettings/SettingKeys.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

namespace pollinet::gui {

namespace {

// Four radio rows without spacing share this height, which comes to 25 pixels a row.
constexpr int RowHeight = 100;

// One text serves as both accessible name and tooltip, because the button is given only an icon to
// show what it is for.
SplitButton* makeSplitButton(QWidget* parent, const QString& name, const QString& accessibleName)
{
    auto* button = new SplitButton(parent);
    button->setObjectName(name);
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    button->setIcon(IconLibrary::icon(QStringLiteral("folder32")));
    return button;
}

// Both check boxes carry the same caption, so the description is what tells them apart for
// assistive technology.
QCheckBox* makeCheck(QWidget* parent, const QString& name, const QString& description)
{
    auto* check = new QCheckBox(QStringLiteral("Include Parameters"), parent);
    check->setObjectName(name);
    check->setAccessibleDescription(description);
    return check;
}

} // namespace

OutputActionRow::OutputActionRow(
    SettingsBinder& binder, MessageBoxes& boxes, DesktopActions& desktop, QWidget* parent)
    : QWidget(parent)
    , binder_(binder)
    , boxes_(boxes)
    , desktop_(desktop)
    , actionLabel_(new QLabel(QStringLiteral("Action:"), this))
    , actionGroup_(new QButtonGroup(this))
    , resultDirEdit_(new QLineEdit(this))
    , resultDirButton_(makeSplitButton(
          this, QStringLiteral("resultDirButton"), QStringLiteral("Choose the result folder")))
    , dirIncludeParametersCheck_(makeCheck(this, QStringLiteral("dirIncludeParametersCheck"),
          QStringLiteral("Include parameters in the saved results")))
    , resultFileEdit_(new QLineEdit(this))
    , resultFileButton_(makeSplitButton(
          this, QStringLiteral("resultFileButton"), QStringLiteral("Choose the result file")))
    , fileIncludeParametersCheck_(makeCheck(this, QStringLiteral("fileIncludeParametersCheck"),
          QStringLiteral("Include parameters in the appended results")))
{
    setObjectName(QStringLiteral("outputActionRow"));
    setFixedHeight(RowHeight);
    actionLabel_->setFont(fontOfPixels(font(), RowLabelPixels));
    actionLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const char* names[]
        = { "saveToDirectoryRadio", "appendToFileRadio", "showResultsRadio", "noActionRadio" };
    const char* captions[]
        = { "Save Results to Directory", "Append Results to File", "Show Results", "None" };
    for (int i = 0; i < 4; ++i) {
        radios_[i] = new QRadioButton(QLatin1String(captions[i]), this);
        radios_[i]->setObjectName(QLatin1String(names[i]));
        radios_[i]->setFont(fontOfPixels(font(), BoxPixels));
        actionGroup_->addButton(radios_[i], i);
    }
    radios_[static_cast<int>(keys::Action.fallback)]->setChecked(true);
    binder_.bind(actionGroup_, keys::Action, SettingsBinder::ApplyAs::Choice,
        [this](OutputAction action) { showControlsOf(action); });
    actionLabel_->setBuddy(radios_[0]);

    resultDirEdit_->setObjectName(QStringLiteral("resultDirEdit"));
    resultDirEdit_->setAccessibleName(QStringLiteral("Result folder"));
    resultFileEdit_->setObjectName(QStringLiteral("resultFileEdit"));
    resultFileEdit_->setAccessibleName(QStringLiteral("Result file"));
    for (QWidget* box : std::initializer_list<QWidget*> { resultDirEdit_, resultFileEdit_,
             dirIncludeParametersCheck_, fileIncludeParametersCheck_ })
        box->setFont(fontOfPixels(font(), BoxPixels));

    QMenu* dirMenu = resultDirButton_->menu();
    QAction* browseDir
        = dirMenu->addAction(QStringLiteral("Browse..."), this, &OutputActionRow::browseFolder);
    dirMenu->addAction(QStringLiteral("Explore"), this, &OutputActionRow::exploreFolder);
    connect(resultDirButton_, &QToolButton::clicked, browseDir, &QAction::trigger);
    QMenu* fileMenu = resultFileButton_->menu();
    QAction* browseFile
        = fileMenu->addAction(QStringLiteral("Browse..."), this, &OutputActionRow::browseFile);
    fileMenu->addAction(QStringLiteral("Explore"), this, &OutputActionRow::exploreFileFolder);
    fileMenu->addAction(QStringLiteral("Open"), this, &OutputActionRow::openFile);
    connect(resultFileButton_, &QToolButton::clicked, browseFile, &QAction::trigger);

    binder_.bind(resultDirEdit_, keys::ResultDir);
    binder_.bind(resultFileEdit_, keys::ResultFile);
    binder_.bind(dirIncludeParametersCheck_, keys::ResultDirIncludeParameters);
    binder_.bind(fileIncludeParametersCheck_, keys::ResultFileIncludeParameters);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(0);
    grid->addWidget(actionLabel_, 0, 0, 4, 1);
    for (int i = 0; i < 4; ++i)
        grid->addWidget(radios_[i], i, 1);
    grid->addWidget(resultDirEdit_, 0, 2);
    grid->addWidget(resultDirButton_, 0, 3);
    grid->addWidget(dirIncludeParametersCheck_, 0, 4);
    grid->addWidget(resultFileEdit_, 1, 2);
    grid->addWidget(resultFileButton_, 1, 3);
    grid->addWidget(fileIncludeParametersCheck_, 1, 4);
    grid->setColumnStretch(2, 1);
    // The folder and file rows keep their place while hidden, so the radio buttons never move.
    for (QWidget* hideable : std::initializer_list<QWidget*> { resultDirEdit_, resultDirButton_,
             dirIncludeParametersCheck_, resultFileEdit_, resultFileButton_,
             fileIncludeParametersCheck_ }) {
        QSizePolicy policy = hideable->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        hideable->setSizePolicy(policy);
    }

    setTabOrder(radios_[0], radios_[1]);
    setTabOrder(radios_[1], radios_[2]);
    setTabOrder(radios_[2], radios_[3]);
    setTabOrder(radios_[3], resultDirEdit_);
    setTabOrder(resultDirEdit_, resultDirButton_);
    setTabOrder(resultDirButton_, dirIncludeParametersCheck_);
    setTabOrder(dirIncludeParametersCheck_, resultFileEdit_);
    setTabOrder(resultFileEdit_, resultFileButton_);
    setTabOrder(resultFileButton_, fileIncludeParametersCheck_);
    showControlsOf(OutputAction::None);
}

QRadioButton* OutputActionRow::actionRadio(OutputAction action) const
{
    return radios_[static_cast<int>(action)];
}

// RunOptionsPanel continues the tab order from this widget, so it must remain the one that ends
// the chain built in the constructor.
QWidget* OutputActionRow::lastControl() const
{
    return fileIncludeParametersCheck_;
}

void OutputActionRow::applyStoredSettings(const QString& documentsFolder)
{
    binder_.applyStored(dirIncludeParametersCheck_);
    binder_.applyStored(fileIncludeParametersCheck_);
    // The folder and file boxes show their start-up values: the stored text unless it is blank.
    const std::string documents = documentsFolder.toStdString();
    resultDirEdit_->setText(
        QString::fromStdString(startupResultDir(binder_.settings(), documents)));
    resultFileEdit_->setText(
        QString::fromStdString(startupResultFile(binder_.settings(), documents)));
    // The action comes last, so the boxes already hold their start-up values when the choice makes
    // them visible.
    binder_.applyStored(actionGroup_);
}

OutputAction OutputActionRow::action() const
{
    return static_cast<OutputAction>(actionGroup_->checkedId());
}

// AppendToFile, for example, makes toDirectory false and toFile true: the folder controls hide and
// the file controls show. ShowResults and None make both false, which hides all six. Hidden boxes
// keep their text and check marks.
void OutputActionRow::showControlsOf(OutputAction action)
{
    const bool toDirectory = action == OutputAction::SaveToDirectory;
    const bool toFile = action == OutputAction::AppendToFile;
    resultDirEdit_->setVisible(toDirectory);
    resultDirButton_->setVisible(toDirectory);
    dirIncludeParametersCheck_->setVisible(toDirectory);
    resultFileEdit_->setVisible(toFile);
    resultFileButton_->setVisible(toFile);
    fileIncludeParametersCheck_->setVisible(toFile);
}

// Both paths and both check marks are filled in whatever the action is, hidden controls included,
// so the receiver must go by the action to know which of them apply. Since it reads widgets, this
// must be called on the window's thread.
OutputChoice OutputActionRow::outputChoice() const
{
    return OutputChoice {
        .action = action(),
        .resultDir = resultDirEdit_->text().toStdString(),
        .resultFile = resultFileEdit_->text().toStdString(),
        .dirIncludeParameters = dirIncludeParametersCheck_->isChecked(),
        .fileIncludeParameters = fileIncludeParametersCheck_->isChecked(),
    };
}

void OutputActionRow::browseFolder()
{
    // No answer from the dialog leaves the box as it was. A chosen folder is only put into the
    // box; storing it is left to the box's binding.
    if (std::optional<QString> folder = desktop_.chooseFolder(window(), resultDirEdit_->text()))
        resultDirEdit_->setText(*folder);
}

void OutputActionRow::exploreFolder()
{
    desktop_.openUrl(QUrl::fromLocalFile(resultDirEdit_->text()));
}

void OutputActionRow::browseFile()
{
    if (std::optional<QString> file = desktop_.chooseSaveFile(window(), resultFileEdit_->text(),
            QStringLiteral("TXT File (*.txt)"), QStringLiteral("txt")))
        resultFileEdit_->setText(*file);
}

// Only the folder part of the path is opened, so the result file itself need not exist yet.
void OutputActionRow::exploreFileFolder()
{
    desktop_.openUrl(QUrl::fromLocalFile(
        QString::fromStdString(parentDirectory(resultFileEdit_->text().toStdString()))));
}

void OutputActionRow::openFile()
{
    // isFile() is false for an empty box, a missing path and a folder, so each of these ends in a
    // beep.
    if (QFileInfo(resultFileEdit_->text()).isFile())
        desktop_.openUrl(QUrl::fromLocalFile(resultFileEdit_->text()));
    else
        boxes_.beep();
}

} // namespace pollinet::gui
