#include "gui/dialogs/MultiThreadingDialog.h"

#include "gui/desktop/GeneralErrorBox.h"

#include "core/runsettings/SettingKeys.h"
#include "core/settings/SettingsStore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

namespace pollinet::gui {

namespace {

// Changes a copy of the label's own font, so that family and size stay those of the desktop. The
// parent owns the label.
QLabel* boldValue(int value, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(QString::number(value), parent);
    label->setObjectName(name);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

MultiThreadingDialog::MultiThreadingDialog(
    SettingsStore& settings, const WorkerDefaults& workers, MessageBoxes& boxes, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , settings_(settings)
    , boxes_(boxes)
    , minimumValueLabel_(
          boldValue(workers.defaultMinWorkerThreads, QStringLiteral("minimumValueLabel"), this))
    , maximumValueLabel_(
          boldValue(workers.defaultMaxWorkerThreads, QStringLiteral("maximumValueLabel"), this))
    , automaticRadio_(new QRadioButton(QStringLiteral("Automatic"), this))
    , customRadio_(new QRadioButton(QStringLiteral("Custom"), this))
    , threadCountSpin_(new QSpinBox(this))
    , classicEngineCheck_(new QCheckBox(QStringLiteral("Use Classic Threading Engine"), this))
    , enableButton_(new QPushButton(QStringLiteral("Enable"), this))
    , cancelButton_(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("multiThreadingDialog"));
    setWindowTitle(QStringLiteral("Multi-Threading"));
    setModal(true);
    automaticRadio_->setObjectName(QStringLiteral("automaticRadio"));
    customRadio_->setObjectName(QStringLiteral("customRadio"));
    threadCountSpin_->setObjectName(QStringLiteral("threadCountSpin"));
    threadCountSpin_->setAccessibleName(QStringLiteral("Custom number of threads"));
    classicEngineCheck_->setObjectName(QStringLiteral("classicEngineCheck"));
    enableButton_->setObjectName(QStringLiteral("enableButton"));
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    minimumValueLabel_->setAccessibleDescription(QStringLiteral("Minimum number of threads"));
    maximumValueLabel_->setAccessibleDescription(QStringLiteral("Maximum number of threads"));

    // Automatic or custom: one choice, whatever else the dialog holds.
    auto* countChoice = new QButtonGroup(this);
    countChoice->setExclusive(true);
    countChoice->addButton(automaticRadio_);
    countChoice->addButton(customRadio_);
    // A custom count: 0, automatic, is the other radio button.
    threadCountSpin_->setRange(1, keys::ThreadCount.maximum);
    threadCountSpin_->setValue(
        std::min(workers.defaultMaxWorkerThreads, keys::ThreadCount.maximum));
    automaticRadio_->setChecked(true);
    int stored = settings_.read(keys::ThreadCount);
    if (stored >= 1 && stored <= keys::ThreadCount.maximum) {
        customRadio_->setChecked(true);
        threadCountSpin_->setValue(stored);
    }
    classicEngineCheck_->setChecked(settings_.read(keys::ClassicEngine));

    auto* group = new QGroupBox(QStringLiteral("Number of Threads"), this);
    auto* grid = new QGridLayout(group);
    auto* minimumLabel = new QLabel(QStringLiteral("Minimum:"), group);
    auto* maximumLabel = new QLabel(QStringLiteral("Maximum:"), group);
    grid->addWidget(minimumLabel, 0, 0);
    grid->addWidget(minimumValueLabel_, 0, 1);
    grid->addWidget(maximumLabel, 1, 0);
    grid->addWidget(maximumValueLabel_, 1, 1);
    grid->addWidget(automaticRadio_, 2, 0, 1, 2);
    grid->addWidget(customRadio_, 3, 0);
    grid->addWidget(threadCountSpin_, 3, 1);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(enableButton_);
    buttons->addWidget(cancelButton_);
    auto* column = new QVBoxLayout(this);
    column->addWidget(group);
    column->addWidget(classicEngineCheck_);
    column->addLayout(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);

    enableButton_->setDefault(true);
    connect(enableButton_, &QPushButton::clicked, this, &MultiThreadingDialog::enable);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void MultiThreadingDialog::enable()
{
    runHandler(this, boxes_, [this] {
        settings_.write(keys::MultiThreaded, true);
        settings_.write(
            keys::ThreadCount, customRadio_->isChecked() ? threadCountSpin_->value() : 0);
        settings_.write(keys::ClassicEngine, classicEngineCheck_->isChecked());
        accept();
    });
}

void MultiThreadingDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // There may be no screen, and then the position is left alone. The available area excludes
    // taskbars and the like. On an area of 1920 x 1040 at the origin, a dialog of 300 x 200 goes
    // to (959 - 149, 519 - 99) = (810, 420).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

} // namespace pollinet::gui
