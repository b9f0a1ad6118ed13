#pragma once

#include "core/urllist/UrlItemList.h"

#include <QWidget>

class QLabel;

namespace pollinet::gui {

// The "URL List" tab over the window's item list. Until the list view lands it shows how many
// items the list holds.
class UrlListTab : public QWidget {
    Q_OBJECT
public:
    explicit UrlListTab(UrlItemList& items, QWidget* parent = nullptr);

    // The list was filled, or a run set every status back to "NEW": show it anew.
    void listChanged();
    // A run's status for one item, found by its id; an item deleted meanwhile is passed over.
    void setItemStatus(ItemId item, ItemStatus status);

private:
    UrlItemList& items_;
    QLabel* itemCountLabel_;
};

} // namespace pollinet::gui
