/*
 * Shows one list item as a column of text boxes and writes it back through the list model. The box
 * index is the field index throughout: the constructor fills box i from field i, and typedItem
 * reads it back the same way. The dialog remembers the edited item by id and not by row, so the
 * list may change while the dialog is open. store chooses between appending and replacing, and
 * closes the dialog only after the list has taken the item.
 */
#include "gui/dialogs/ItemDialog.h"

#include "gui/desktop/GeneralErrorBox.h"
#include "gui/desktop/MessageBoxes.h"
#include "gui/desktop/WindowPlacement.h"
#include "gui/list/ItemFieldCaption.h"
#include "gui/list/UrlListModel.h"
#include "gui/widgets/TextLengthLimit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pollinet::gui {

namespace {

constexpr int ClientWidth = 504;

// The name of field i's box.
QString fieldEditName(int i)
{
    if (i == 0)
        return QStringLiteral("urlEdit");
    if (i == ItemFieldCount - 1)
        return QStringLiteral("regexEdit");
    // Odd fields are keys and even ones values, and both of a pair share a number: field 1 gives
    // "key1Edit", field 2 gives "value1Edit" (3 / 2 = 1) and field 20 gives "value10Edit".
    return QStringLiteral("%1%2Edit")
        .arg(i % 2 ? QStringLiteral("key") : QStringLiteral("value"))
        .arg((i + 1) / 2);
}

} // namespace

ItemDialog::ItemDialog(
    UrlListModel& list, std::optional<ItemId> edited, MessageBoxes& boxes, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , list_(list)
    , edited_(edited)
    , boxes_(boxes)
    , okButton_(new QPushButton(QStringLiteral("OK"), this))
    , cancelButton_(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("itemDialog"));
    setWindowTitle(edited_ ? QStringLiteral("Edit") : QStringLiteral("Add"));
    setModal(true);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setVerticalSpacing(3);
    // The boxes are created here in field order. The loops below and fieldEdit rely on every slot
    // of the array being filled.
    for (int i = 0; i < ItemFieldCount; ++i) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(fieldEditName(i));
        edit->setAccessibleName(itemFieldCaption(i));
        takeAnyLength(edit); // an edited item must not lose the rest of a long field on OK
        form->addRow(itemFieldCaption(i) + QLatin1Char(':'), edit); // the label is the box's buddy
        fieldEdits_[static_cast<size_t>(i)] = edit;
    }

    if (!edited_) {
        fieldEdit(0)->setText(QStringLiteral("http://"));
    } else if (std::optional<size_t> row = list_.items().rowOf(*edited_)) {
        // The row is used at once and not kept, since it can be out of date after the next change
        // to the list. The boxes hold copies, so later changes to the item do not show in them.
        const UrlItemView item = list_.items()[*row];
        for (int i = 0; i < ItemFieldCount; ++i)
            fieldEdit(i)->setText(QString::fromUtf8(item.field(i)));
    }

    okButton_->setObjectName(QStringLiteral("okButton"));
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    // Enter in a text box presses OK.
    okButton_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);

    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addSpacing(6);
    column->addLayout(buttons);

    for (int i = 1; i < ItemFieldCount; ++i)
        setTabOrder(fieldEdit(i - 1), fieldEdit(i));
    setTabOrder(fieldEdit(ItemFieldCount - 1), okButton_);
    setTabOrder(okButton_, cancelButton_);
    fieldEdit(0)->setFocus();

    connect(okButton_, &QPushButton::clicked, this, &ItemDialog::store);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    // The height follows the desktop's font, so that no box is squeezed.
    setFixedSize(ClientWidth, sizeHint().height());
}

// Builds a whole new item from the boxes instead of changing the old one, so an edited item gets
// the status of a new one as well. The text is stored as UTF-8, without trimming.
UrlItem ItemDialog::typedItem() const
{
    UrlItem item; // "NEW"
    for (int i = 0; i < ItemFieldCount; ++i)
        item.field(i) = fieldEdit(i)->text().toStdString();
    return item;
}

// accept follows the change to the list in each branch, so if the change throws, the dialog does
// not close and the typed text is still there.
void ItemDialog::store()
{
    runHandler(this, boxes_, [this] {
        if (!edited_) {
            list_.append({ typedItem() });
            accept();
            return;
        }
        // A false result means that no item with this id is left to replace.
        if (list_.replace(*edited_, typedItem())) {
            accept();
            return;
        }
        // After a "no" the id is still remembered, so pressing OK again comes back to this
        // question.
        if (boxes_.confirm(this, QStringLiteral("Confirmation"),
                QStringLiteral("The item was deleted while it was being edited.\r"
                               "Add it as a new item?"))) {
            list_.append({ typedItem() });
            accept();
        }
    });
}

// Runs whenever the dialog is shown; the size it is centred by was fixed in the constructor.
void ItemDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnScreen(*this);
}

} // namespace pollinet::gui
