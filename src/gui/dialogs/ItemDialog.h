#pragma once

#include "core/urllist/UrlItemList.h"

#include <QDialog>

#include <array>
#include <optional>

class QLineEdit;
class QPushButton;

namespace pollinet::gui {

class MessageBoxes;
class UrlListModel;

// "Add" or "Edit": one URL item typed by hand in 22 boxes (the URL, ten key/value pairs, the
// item's own regular expression). OK stores the boxes exactly as typed with the status "NEW":
// appended in add mode, over the edited item in edit mode. Cancel and Escape store nothing.
// Modal, fixed size, centred on the screen.
class ItemDialog : public QDialog {
    Q_OBJECT
public:
    // Add mode without an item; edit mode for the item with this id, its fields filled in. The
    // item is found again by its id when OK is pressed, wherever it has moved meanwhile. The list
    // is changed through its model.
    ItemDialog(UrlListModel& list, std::optional<ItemId> edited, MessageBoxes& boxes,
        QWidget* parent = nullptr);

    // The box of field i in list order (0 = URL, 1 = Key1, 2 = Value1 ... 21 = RegEx).
    QLineEdit* fieldEdit(int i) const { return fieldEdits_[static_cast<size_t>(i)]; }

public slots:
    // Stores the boxes and closes. An edited item deleted meanwhile is not replaced by another:
    // the user is asked whether to add the text as a new item, else the dialog stays open.
    void store();

protected:
    void showEvent(QShowEvent* event) override;

private:
    UrlItem typedItem() const;

    UrlListModel& list_;
    std::optional<ItemId> edited_;
    MessageBoxes& boxes_;
    std::array<QLineEdit*, ItemFieldCount> fieldEdits_ {};
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

} // namespace pollinet::gui
