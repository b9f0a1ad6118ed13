#include "gui/editors/KeyValueBar.h"

#include "gui/desktop/MessageBoxes.h"
#include "gui/editors/EditorBarLayout.h"
#include "gui/editors/EditorTab.h"
#include "gui/editors/HeaderNames.h"
#include "gui/widgets/IconLibrary.h"
#include "gui/widgets/TextLengthLimit.h"

#include "core/transport/CustomHeaderLines.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace pollinet::gui {

KeyValueBar::KeyValueBar(Kind kind, EditorTab& lines, MessageBoxes& boxes, QWidget* parent)
    : QWidget(parent)
    , lines_(lines)
    , boxes_(boxes)
    , valueEdit_(new QLineEdit(this))
{
    // Starts the object names that both kinds share, giving for example "cookieValueEdit" and
    // "headerValueEdit".
    const QString prefix
        = kind == Kind::Cookie ? QStringLiteral("cookie") : QStringLiteral("header");
    setObjectName(prefix + QStringLiteral("Bar"));
    QWidget* keyBox = nullptr;
    if (kind == Kind::Cookie) {
        keyEdit_ = new QLineEdit(this);
        keyEdit_->setObjectName(QStringLiteral("cookieKeyEdit"));
        keyEdit_->setAccessibleDescription(QStringLiteral("Cookie name"));
        connect(keyEdit_, &QLineEdit::returnPressed, this, &KeyValueBar::addKeyValueLine);
        keyBox = keyEdit_;
        takeAnyLength(keyEdit_);
    } else {
        keyCombo_ = new QComboBox(this);
        keyCombo_->setObjectName(QStringLiteral("headerKeyCombo"));
        keyCombo_->setAccessibleDescription(QStringLiteral("Header name"));
        keyCombo_->setEditable(true);
        // Without this, Enter in the combo box would add the typed text to the names offered.
        keyCombo_->setInsertPolicy(QComboBox::NoInsert);
        keyCombo_->setMaxVisibleItems(VisibleHeaderNames);
        for (const char* name : HeaderNames)
            keyCombo_->addItem(QLatin1String(name));
        keyCombo_->setMinimumContentsLength(16);
        // Starts empty, so that Add without a name beeps instead of adding the first one.
        keyCombo_->setCurrentIndex(-1);
        keyBox = keyCombo_;
        // The combo box has a line edit only once it is editable, so this must come after
        // setEditable.
        takeAnyLength(keyCombo_->lineEdit());
    }
    valueEdit_->setObjectName(prefix + QStringLiteral("ValueEdit"));
    takeAnyLength(valueEdit_);
    valueEdit_->setAccessibleDescription(
        kind == Kind::Cookie ? QStringLiteral("Cookie value") : QStringLiteral("Header value"));
    connect(valueEdit_, &QLineEdit::returnPressed, this, &KeyValueBar::addKeyValueLine);
    auto* add
        = new QPushButton(IconLibrary::icon(QStringLiteral("add")), QStringLiteral("Add"), this);
    add->setObjectName(prefix + QStringLiteral("AddButton"));
    add->setAccessibleDescription(
        kind == Kind::Cookie ? QStringLiteral("Add cookie") : QStringLiteral("Add header"));
    connect(add, &QPushButton::clicked, this, &KeyValueBar::addKeyValueLine);

    // The value box is created before the key box, and Tab follows creation order by default:
    // without these calls it would reach the value first.
    setTabOrder(keyBox, valueEdit_);
    setTabOrder(valueEdit_, add);

    auto* row = new EditorBarLayout(this);
    row->addLabelled(QStringLiteral("&Key:"), keyBox, 2);
    row->addLabelled(QStringLiteral("&Value:"), valueEdit_, 3);
    row->addWidget(add);
}

// The constructor sets just one of the two pointers, so a null keyEdit_ means that keyCombo_ is
// there.
QString KeyValueBar::key() const
{
    return keyEdit_ ? keyEdit_->text() : keyCombo_->currentText();
}

void KeyValueBar::addKeyValueLine()
{
    std::optional<std::string> line
        = buildKeyValueLine(key().toStdString(), valueEdit_->text().toStdString());
    // No line means the input was refused: the list is untouched and the boxes keep what was
    // typed, ready to be corrected.
    if (!line) {
        boxes_.beep();
        return;
    }
    lines_.appendLine(QString::fromStdString(*line));
}

} // namespace pollinet::gui
