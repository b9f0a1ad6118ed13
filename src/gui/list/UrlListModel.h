#pragma once

#include "core/urllist/UrlItemList.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <vector>

namespace pollinet::gui {

// The table model over the window's item list: 22 columns (URL, Key1, Value1 ... Value10, RegEx),
// every cell read from the list when a view asks for it, nothing kept per row. The status shows
// as the URL cell's icon, and as its tooltip and accessible description for those who cannot see
// the icon. Only the URL is edited in place; its status stays.
//
// The window changes the list only through the model, so views hear of each change as the least
// they need: appends as inserted rows (the selection and current row stay), bulk deletions as one
// reset, statuses and edits as one changed row. Changes the list undergoes elsewhere (a run
// setting every status back) still reach them (a new length as a reset, a row as a changed row).
class UrlListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ColumnCount = ItemFieldCount;
    // The item's status (an ItemStatus as int), in every column of its row.
    static constexpr int StatusRole = Qt::UserRole + 1;

    explicit UrlListModel(UrlItemList& items, QObject* parent = nullptr);

    // Reading; every change goes through the model.
    const UrlItemList& items() const { return items_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Appends every item of the other list, which is left empty.
    void append(UrlItemList&& items);
    void append(const std::vector<UrlItem>& items);
    // The item with this id takes the fields and status of `item`, keeping its row and id.
    // Answers false, changing nothing, when it is no longer in the list.
    bool replace(ItemId id, const UrlItem& item);
    // A run's status for one item; an item deleted meanwhile is passed over.
    void setStatus(ItemId id, ItemStatus status);
    // Removes these rows (any order) in one pass.
    void deleteRows(std::vector<size_t> rows);
    // Removes every item of this status in one pass.
    void deleteRowsWithStatus(ItemStatus status);
    void clear();
    // Every status may have changed at once (a run began): the icons are drawn anew.
    void statusesChanged();

    // The status icon of each word: "check-icon", "exclamation", "html".
    static QIcon statusIcon(ItemStatus status);

private:
    // Runs a change whose length notification the model announces itself.
    template <class Change> void announced(Change change);
    void lengthChangedUnannounced();
    void rowChanged(size_t row);

    UrlItemList& items_;
    bool announcing_ = false;
    QIcon icons_[3];
};

} // namespace pollinet::gui
