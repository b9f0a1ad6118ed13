#include "gui/mainwindow/RunOptionsPanel.h"

#include "gui/mainwindow/OutputActionRow.h"
#include "gui/widgets/SettingsBinder.h"
#include "gui/widgets/WindowFonts.h"
#include "gui/widgets/WrappingRow.h"

#include "core/runsettings/SettingKeys.h"
#include "core/settings/AgentList.h"

#include <QButtonGroup>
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

// Serves as the minimum height of the grid's rows and is passed to the timeout row as well, so
// both work from one figure.
constexpr int RowHeight = 32;
constexpr int LabelGap = 6;

} // namespace

RunOptionsPanel::RunOptionsPanel(
    SettingsBinder& binder, MessageBoxes& boxes, DesktopActions& desktop, QWidget* parent)
    : QWidget(parent)
    , binder_(binder)
    , actionRow_(new OutputActionRow(binder, boxes, desktop, this))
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
    , methodGroup_(new QButtonGroup(this))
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
    methodGroup_->addButton(getRadio_, static_cast<int>(HttpMethod::Get));
    methodGroup_->addButton(postRadio_, static_cast<int>(HttpMethod::Post));
    methodGroup_->addButton(headRadio_, static_cast<int>(HttpMethod::Head));
    methodGroup_->button(static_cast<int>(keys::Method.fallback))->setChecked(true);
    for (QWidget* box : std::initializer_list<QWidget*> { xpathEdit_, xpathOutputCombo_,
             xpathIncludeUrlCheck_, regexEdit_, caseSensitiveCheck_, regexIncludeUrlCheck_,
             agentCombo_, getRadio_, postRadio_, headRadio_ })
        box->setFont(boxFont);

    connectTimeoutSpin_
        = timeoutSpin(QStringLiteral("connectTimeoutSpin"), keys::ConnectionTimeout);
    connectTimeoutLabel_
        = rowLabel(QStringLiteral("Connection Timeout (ms):"), connectTimeoutSpin_);
    responseTimeoutSpin_
        = timeoutSpin(QStringLiteral("responseTimeoutSpin"), keys::ResponseTimeout);
    responseTimeoutLabel_
        = rowLabel(QStringLiteral("Response Timeout (ms):"), responseTimeoutSpin_);
    delaySpin_ = timeoutSpin(QStringLiteral("delaySpin"), keys::Delay);
    delayLabel_ = rowLabel(QStringLiteral("Delay (ms):"), delaySpin_);
    responseTimeoutLabel_->setObjectName(QStringLiteral("responseTimeoutLabel"));

    binder_.bind(regexEdit_, keys::Regex);
    binder_.bind(caseSensitiveCheck_, keys::RegexCaseSensitive);
    binder_.bind(regexIncludeUrlCheck_, keys::RegexIncludeUrl);
    binder_.bind(xpathEdit_, keys::XPath);
    binder_.bind(xpathOutputCombo_, keys::XPathOutput);
    binder_.bind(xpathIncludeUrlCheck_, keys::XPathIncludeUrl);
    binder_.bind(agentCombo_, keys::UserAgent,
        [](const std::string& stored) { return QString::fromStdString(agentOfSetting(stored)); });
    binder_.bind(methodGroup_, keys::Method, SettingsBinder::ApplyAs::Change);
    binder_.bind(connectTimeoutSpin_, keys::ConnectionTimeout);
    binder_.bind(responseTimeoutSpin_, keys::ResponseTimeout);
    binder_.bind(delaySpin_, keys::Delay);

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
    // chop() removes the last character whatever it is, so the text passed in must end with its
    // colon: "XPath:" names the box "XPath".
    name.chop(1);
    // A box that already has an accessible name keeps it, so a special name must be set before the
    // label is made.
    if (buddy->accessibleName().isEmpty() && !qobject_cast<QAbstractButton*>(buddy))
        buddy->setAccessibleName(name);
    return label;
}

QSpinBox* RunOptionsPanel::timeoutSpin(const QString& name, const IntegerKey& key)
{
    auto* spin = new QSpinBox(this);
    spin->setObjectName(name);
    spin->setRange(key.minimum, key.maximum);
    spin->setValue(key.fallback);
    spin->setFont(fontOfPixels(font(), BoxPixels));
    return spin;
}

QWidget* RunOptionsPanel::lastControl() const
{
    return delaySpin_;
}

// applyStored is given nothing but the control, so each one listed here must have been bound in
// the constructor.
void RunOptionsPanel::applyStoredReductions()
{
    for (QObject* control : std::initializer_list<QObject*> { regexEdit_, caseSensitiveCheck_,
             regexIncludeUrlCheck_, xpathIncludeUrlCheck_, xpathEdit_, xpathOutputCombo_ })
        binder_.applyStored(control);
}

void RunOptionsPanel::applyStoredAction(const QString& documentsFolder)
{
    actionRow_->applyStoredSettings(documentsFolder);
}

// The ranges set in timeoutSpin still hold, so these boxes cannot show a number outside them,
// whatever is stored.
void RunOptionsPanel::applyStoredTimeouts()
{
    for (QObject* control :
        std::initializer_list<QObject*> { connectTimeoutSpin_, responseTimeoutSpin_, delaySpin_ })
        binder_.applyStored(control);
}

void RunOptionsPanel::applyStoredMethod()
{
    binder_.applyStored(methodGroup_);
}

// The cursor is moved after the text is applied, since setting the text leaves it at the end,
// where a long agent would show only its tail.
void RunOptionsPanel::applyStoredAgent()
{
    binder_.applyStored(agentCombo_);
    agentCombo_->lineEdit()->setCursorPosition(0); // the agent's start is what tells it apart
}

void RunOptionsPanel::setHints()
{
    regexEdit_->setToolTip(QStringLiteral("Example:\n[a-zA-Z]+"));
    xpathEdit_->setToolTip(
        QStringLiteral("Example:\n//*[@id=\"TopBox\"]/div[1]/div[@class=\"draw default\"]"));
}

// Label and box change together, and relayout() comes after both so that it works on the final
// state. A hidden box keeps its value and its binding.
void RunOptionsPanel::setResponseTimeoutShown(bool shown)
{
    responseTimeoutLabel_->setVisible(shown);
    responseTimeoutSpin_->setVisible(shown);
    timeoutRow_->relayout();
}

// Only the selection goes; the agent's text stays as it is.
void RunOptionsPanel::clearAgentSelection()
{
    agentCombo_->lineEdit()->deselect();
}

// For an editable box currentText() is what stands in its edit line, so a typed agent is returned
// just like a listed one, and an emptied box gives an empty string.
std::string RunOptionsPanel::agent() const
{
    return agentCombo_->currentText().toStdString();
}

} // namespace pollinet::gui
