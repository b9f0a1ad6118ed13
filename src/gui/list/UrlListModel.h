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
// Changes made through the model reach views as the least they need: appends as inserted rows,
// bulk deletions as one reset, statuses and edits as one changed row. Changes made to the list
// directly still reach them (a new length as a reset, a row as a changed row).
class UrlListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ColumnCount = ItemFieldCount;

    explicit UrlListModel(UrlItemList& items, QObject* parent = nullptr);

    UrlItemList& items() const { return items_; }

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
