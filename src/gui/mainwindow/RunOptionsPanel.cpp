#include "gui/mainwindow/RunOptionsPanel.h"

#include "gui/desktop/GeneralErrorBox.h"
#include "gui/mainwindow/OutputActionRow.h"
#include "gui/widgets/WindowFonts.h"
#include "gui/widgets/WrappingRow.h"

#include "core/settings/AgentList.h"
#include "core/settings/SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>

namespace pollinet::gui {

namespace {

constexpr int RowHeight = 32;
constexpr int LargestTimeout = 999999999;
constexpr int LabelGap = 6;

} // namespace

RunOptionsPanel::RunOptionsPanel(
    SettingsStore& settings, MessageBoxes& boxes, DesktopActions& desktop, QWidget* parent)
    : QWidget(parent)
    , settings_(settings)
    , boxes_(boxes)
    , actionRow_(new OutputActionRow(settings, boxes, desktop, this))
    , xpathEdit_(new QLineEdit(this))
    , xpathOutputCombo_(new QComboBox(this))
    , xpathIncludeUrlCheck_(new QCheckBox(QStringLiteral("Include URL"), this))
    , regexEdit_(new QLineEdit(this))
    , caseSensitiveCheck_(new QCheckBox(QStringLiteral("Case-Sensitive"), this))
    , regexIncludeUrlCheck_(new QCheckBox(QStringLiteral("Include URL"), this))
    , agentCombo_(new QComboBox(this))
    , getRadio_(new QRadioButton(QStringLiteral("GET"), this))
    , postRadio_(new QRadioButton(QStringLiteral("POST"), this))
    , headRadio_(new QRadioButton(QStringLiteral("HEAD"), this))
    , timeoutRow_(new WrappingRow(RowHeight, this))
{
    setObjectName(QStringLiteral("runOptionsPanel"));
    const QFont boxFont = fontOfPixels(font(), BoxPixels);

    xpathEdit_->setObjectName(QStringLiteral("xpathEdit"));
    xpathOutputCombo_->setObjectName(QStringLiteral("xpathOutputCombo"));
    xpathOutputCombo_->addItems(
        { QStringLiteral("Tag + Value"), QStringLiteral("Tag"), QStringLiteral("Value") });
    xpathOutputCombo_->setAccessibleName(QStringLiteral("XPath output"));
    // A combo box is named by its choice on this desktop: the description says what it chooses.
    xpathOutputCombo_->setAccessibleDescription(QStringLiteral("XPath output"));
    xpathIncludeUrlCheck_->setObjectName(QStringLiteral("xpathIncludeUrlCheck"));
    xpathIncludeUrlCheck_->setAccessibleDescription(
        QStringLiteral("Include URL after the XPath result"));
    regexEdit_->setObjectName(QStringLiteral("regexEdit"));
    caseSensitiveCheck_->setObjectName(QStringLiteral("caseSensitiveCheck"));
    regexIncludeUrlCheck_->setObjectName(QStringLiteral("regexIncludeUrlCheck"));
    regexIncludeUrlCheck_->setAccessibleDescription(
        QStringLiteral("Include URL after the RegEx result"));
    agentCombo_->setObjectName(QStringLiteral("agentCombo"));
    agentCombo_->setEditable(true);
    agentCombo_->setInsertPolicy(QComboBox::NoInsert);
    for (const char* agent : AgentList)
        agentCombo_->addItem(QString::fromLatin1(agent));
    // The agents are long: the box takes what the row gives, never its longest entry's width.
    agentCombo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    agentCombo_->setMinimumContentsLength(20);
    getRadio_->setObjectName(QStringLiteral("getRadio"));
    postRadio_->setObjectName(QStringLiteral("postRadio"));
    headRadio_->setObjectName(QStringLiteral("headRadio"));
    getRadio_->setChecked(true);
    for (QWidget* box : std::initializer_list<QWidget*> { xpathEdit_, xpathOutputCombo_,
             xpathIncludeUrlCheck_, regexEdit_, caseSensitiveCheck_, regexIncludeUrlCheck_,
             agentCombo_, getRadio_, postRadio_, headRadio_ })
        box->setFont(boxFont);

    connectTimeoutSpin_ = timeoutSpin(QStringLiteral("connectTimeoutSpin"), 1, 10000);
    connectTimeoutLabel_
        = rowLabel(QStringLiteral("Connection Timeout (ms):"), connectTimeoutSpin_);
    responseTimeoutSpin_ = timeoutSpin(QStringLiteral("responseTimeoutSpin"), 1, 10000);
    responseTimeoutLabel_
        = rowLabel(QStringLiteral("Response Timeout (ms):"), responseTimeoutSpin_);
    delaySpin_ = timeoutSpin(QStringLiteral("delaySpin"), 0, 100);
    delayLabel_ = rowLabel(QStringLiteral("Delay (ms):"), delaySpin_);
    responseTimeoutLabel_->setObjectName(QStringLiteral("responseTimeoutLabel"));

    connect(regexEdit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        store([&] { settings_.writeText(keys::RegEx, text.toStdString()); });
    });
    connect(caseSensitiveCheck_, &QCheckBox::toggled, this,
        [this](bool on) { store([&] { settings_.write(keys::RegExCaseSensitive, on); }); });
    connect(regexIncludeUrlCheck_, &QCheckBox::toggled, this,
        [this](bool on) { store([&] { settings_.write(keys::RegExIncludeURL, on); }); });
    connect(xpathEdit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        store([&] { settings_.writeText(keys::XPath, text.toStdString()); });
    });
    connect(xpathOutputCombo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        store([&] { settings_.write(keys::XPathType, static_cast<XPathOutput>(index)); });
    });
    connect(xpathIncludeUrlCheck_, &QCheckBox::toggled, this,
        [this](bool on) { store([&] { settings_.write(keys::XPathIncludeURL, on); }); });
    connect(agentCombo_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        store([&] { settings_.writeText(keys::Agent, text.toStdString()); });
    });
    const std::pair<QRadioButton*, HttpMethod> methods[] = { { getRadio_, HttpMethod::Get },
        { postRadio_, HttpMethod::Post }, { headRadio_, HttpMethod::Head } };
    for (const auto& [radio, chosenMethod] : methods)
        connect(radio, &QRadioButton::toggled, this, [this, method = chosenMethod](bool chosen) {
            if (chosen)
                store([&] { settings_.write(keys::Method, method); });
        });
    const std::pair<QSpinBox*, const IntegerKey*> spins[]
        = { { connectTimeoutSpin_, &keys::ConnectionTimeout },
              { responseTimeoutSpin_, &keys::ResponseTimeout }, { delaySpin_, &keys::Delay } };
    for (const auto& [spin, spinKey] : spins)
        connect(spin, &QSpinBox::textChanged, this, [this, key = spinKey](const QString& text) {
            store([&] { settings_.writeText(*key, text.toStdString()); });
        });

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(0);
    QLabel* labels[] = { rowLabel(QStringLiteral("XPath:"), xpathEdit_),
        rowLabel(QStringLiteral("RegEx:"), regexEdit_),
        rowLabel(QStringLiteral("Agent:"), agentCombo_),
        rowLabel(QStringLiteral("Method:"), getRadio_) };
    auto* xpathRow = new QHBoxLayout;
    xpathRow->addWidget(xpathEdit_, 1);
    xpathRow->addWidget(xpathOutputCombo_);
    xpathRow->addWidget(xpathIncludeUrlCheck_);
    auto* regexRow = new QHBoxLayout;
    regexRow->addWidget(regexEdit_, 1);
    regexRow->addWidget(caseSensitiveCheck_);
    regexRow->addWidget(regexIncludeUrlCheck_);
    auto* methodRow = new QHBoxLayout;
    methodRow->addWidget(getRadio_);
    methodRow->addWidget(postRadio_);
    methodRow->addWidget(headRadio_);
    methodRow->addStretch(1);
    QHBoxLayout* rows[] = { xpathRow, regexRow, nullptr, methodRow };
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(labels[i], i, 0);
        if (rows[i])
            grid->addLayout(rows[i], i, 1);
        grid->setRowMinimumHeight(i, RowHeight);
    }
    grid->addWidget(agentCombo_, 2, 1);
    grid->setColumnStretch(1, 1);

    // The labels of the Action row and of these rows share one width, so their boxes line up.
    int labelWidth = actionRow_->label()->sizeHint().width();
    for (QLabel* label : labels)
        labelWidth = std::max(labelWidth, label->sizeHint().width());
    labelWidth += LabelGap;
    actionRow_->label()->setMinimumWidth(labelWidth);
    for (QLabel* label : labels)
        label->setMinimumWidth(labelWidth);

    timeoutRow_->addPair(connectTimeoutLabel_, connectTimeoutSpin_);
    timeoutRow_->addPair(responseTimeoutLabel_, responseTimeoutSpin_);
    timeoutRow_->addPair(delayLabel_, delaySpin_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(actionRow_);
    column->addLayout(grid);
    column->addWidget(timeoutRow_);

    QWidget* order[] = { actionRow_->lastControl(), xpathEdit_, xpathOutputCombo_,
        xpathIncludeUrlCheck_, regexEdit_, caseSensitiveCheck_, regexIncludeUrlCheck_, agentCombo_,
        getRadio_, postRadio_, headRadio_, connectTimeoutSpin_, responseTimeoutSpin_, delaySpin_ };
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

QLabel* RunOptionsPanel::rowLabel(const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, this);
    label->setFont(fontOfPixels(font(), RowLabelPixels));
    label->setBuddy(buddy);
    // A box is named after its label, without the colon; a button keeps its caption ("GET"),
    // the label reaching assistive technology as the button's labelling relation.
    QString name = text;
    name.chop(1);
    if (buddy->accessibleName().isEmpty() && !qobject_cast<QAbstractButton*>(buddy))
        buddy->setAccessibleName(name);
    return label;
}

QSpinBox* RunOptionsPanel::timeoutSpin(const QString& name, int minimum, int value)
{
    auto* spin = new QSpinBox(this);
    spin->setObjectName(name);
    spin->setRange(minimum, LargestTimeout);
    spin->setValue(value);
    spin->setFont(fontOfPixels(font(), BoxPixels));
    return spin;
}

QWidget* RunOptionsPanel::lastControl() const
{
    return delaySpin_;
}

void RunOptionsPanel::store(const std::function<void()>& write)
{
    runHandler(window(), boxes_, write);
}

void RunOptionsPanel::applyStoredReductions()
{
    regexEdit_->setText(QString::fromStdString(settings_.readText(keys::RegEx)));
    caseSensitiveCheck_->setChecked(settings_.read(keys::RegExCaseSensitive));
    regexIncludeUrlCheck_->setChecked(settings_.read(keys::RegExIncludeURL));
    xpathIncludeUrlCheck_->setChecked(settings_.read(keys::XPathIncludeURL));
    xpathEdit_->setText(QString::fromStdString(settings_.readText(keys::XPath)));
    xpathOutputCombo_->setCurrentIndex(static_cast<int>(settings_.read(keys::XPathType)));
}

void RunOptionsPanel::applyStoredAction(const QString& documentsFolder)
{
    actionRow_->applyStoredSettings(documentsFolder);
}

void RunOptionsPanel::applyStoredTimeouts()
{
    connectTimeoutSpin_->setValue(settings_.read(keys::ConnectionTimeout));
    responseTimeoutSpin_->setValue(settings_.read(keys::ResponseTimeout));
    delaySpin_->setValue(settings_.read(keys::Delay));
}

void RunOptionsPanel::applyStoredMethod()
{
    switch (settings_.read(keys::Method)) {
    case HttpMethod::Get:
        getRadio_->setChecked(true);
        break;
    case HttpMethod::Post:
        postRadio_->setChecked(true);
        break;
    case HttpMethod::Head:
        headRadio_->setChecked(true);
        break;
    }
}

void RunOptionsPanel::applyStoredAgent()
{
    agentCombo_->setCurrentText(
        QString::fromStdString(agentOfSetting(settings_.readText(keys::Agent))));
    agentCombo_->lineEdit()->setCursorPosition(0); // the agent's start is what tells it apart
}

void RunOptionsPanel::setHints()
{
    regexEdit_->setToolTip(QStringLiteral("Example:\n[a-zA-Z]+"));
    xpathEdit_->setToolTip(
        QStringLiteral("Example:\n//*[@id=\"TopBox\"]/div[1]/div[@class=\"draw default\"]"));
}

void RunOptionsPanel::setResponseTimeoutShown(bool shown)
{
    responseTimeoutLabel_->setVisible(shown);
    responseTimeoutSpin_->setVisible(shown);
    timeoutRow_->relayout();
}

void RunOptionsPanel::clearAgentSelection()
{
    agentCombo_->lineEdit()->deselect();
}

RunOptions RunOptionsPanel::runOptions() const
{
    RunOptions options;
    options.method = postRadio_->isChecked() ? HttpMethod::Post
        : getRadio_->isChecked()             ? HttpMethod::Get
                                             : HttpMethod::Head;
    options.request.userAgent = agentCombo_->currentText().toStdString();
    options.request.connectTimeout = std::chrono::milliseconds(connectTimeoutSpin_->value());
    options.request.responseTimeout = std::chrono::milliseconds(responseTimeoutSpin_->value());
    options.delayMs = delaySpin_->value();
    options.reduction.xpathExpression = xpathEdit_->text().toStdString();
    options.reduction.xpathOutput = static_cast<XPathOutput>(xpathOutputCombo_->currentIndex());
    options.reduction.xpathIncludeUrl = xpathIncludeUrlCheck_->isChecked();
    options.reduction.globalRegex = regexEdit_->text().toStdString();
    options.reduction.regexCaseSensitive = caseSensitiveCheck_->isChecked();
    options.reduction.regexIncludeUrl = regexIncludeUrlCheck_->isChecked();
    return options;
}

} // namespace pollinet::gui
