/*
 * Presents the item list as a Qt table and turns its changes into model signals. Reads go straight
 * to items_. Appends and deletions open a begin/end bracket and make the change inside
 * announced(), which sets announcing_ so that the list's length callback stays silent. Edits of
 * one row take another route: setData(), replace() and setStatus() only change the list, whose row
 * callback leads to rowChanged() and its dataChanged signal. A length change made elsewhere finds
 * announcing_ false and becomes a reset.
 */
#include "gui/list/UrlListModel.h"

#include "gui/list/ItemFieldCaption.h"
#include "gui/widgets/IconLibrary.h"

#include <QPointer>

#include <algorithm>
#include <climits>

namespace pollinet::gui {

// The icons stand in the order New, Ok, Failed because data() picks one by the status's integer
// value; the array and the enum must stay in step.
UrlListModel::UrlListModel(UrlItemList& items, QObject* parent)
    : QAbstractTableModel(parent)
    , items_(items)
    , icons_ { statusIcon(ItemStatus::New), statusIcon(ItemStatus::Ok),
        statusIcon(ItemStatus::Failed) }
{
    // The list may outlive the model: its notifications then reach nothing.
    QPointer<UrlListModel> self(this);
    // A length change already bracketed by the model is skipped here: a reset nested inside that
    // bracket would announce it twice.
    items_.onLengthChanged = [self](size_t) {
        if (self && !self->announcing_)
            self->lengthChangedUnannounced();
    };
    items_.onRowChanged = [self](size_t row) {
        if (self)
            self->rowChanged(row);
    };
}

QIcon UrlListModel::statusIcon(ItemStatus status)
{
    switch (status) {
    case ItemStatus::Ok:
        return IconLibrary::icon(QStringLiteral("check-icon"));
    case ItemStatus::Failed:
        return IconLibrary::icon(QStringLiteral("exclamation"));
    case ItemStatus::New:
        break;
    }
    return IconLibrary::icon(QStringLiteral("html"));
}

int UrlListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children. The count stops at INT_MAX
    // because Qt numbers rows with int.
    return parent.isValid() ? 0 : static_cast<int>(std::min<size_t>(items_.size(), INT_MAX));
}

int UrlListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant UrlListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || static_cast<size_t>(index.row()) >= items_.size())
        return {};
    const auto row = static_cast<size_t>(index.row());
    switch (role) {
    case StatusRole:
        return static_cast<int>(items_.status(row));
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The view is valid until the list's next change: converted at once.
        return QString::fromUtf8(items_[row].field(index.column()));
    case Qt::DecorationRole:
        if (index.column() == 0)
            return icons_[static_cast<int>(items_.status(row))];
        break;
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        if (index.column() == 0)
            return QString::fromLatin1(statusWord(items_.status(row)));
        break;
    default:
        break;
    }
    return {};
}

QVariant UrlListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < ColumnCount)
        return itemFieldCaption(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags UrlListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == 0)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool UrlListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != 0
        || static_cast<size_t>(index.row()) >= items_.size())
        return false;
    // The list tells the changed row; the status stays as it was.
    items_.setField(static_cast<size_t>(index.row()), 0, value.toString().toStdString());
    return true;
}

template <class Change> void UrlListModel::announced(Change change)
{
    // The flag must also drop when the change throws; left set, it would keep later length changes
    // made elsewhere from reaching the views.
    announcing_ = true;
    try {
        change();
    } catch (...) {
        announcing_ = false;
        throw;
    }
    announcing_ = false;
}

void UrlListModel::append(UrlItemList&& items)
{
    if (items.empty())
        return;
    const int first = rowCount();
    // The size is read before the move. With 5 rows and 3 new items, first is 5 and last is 5 + 3
    // - 1 = 7; no items would put last before first, hence the early return.
    beginInsertRows({}, first, first + static_cast<int>(items.size()) - 1);
    announced([&] { items_.append(std::move(items)); });
    endInsertRows();
}

void UrlListModel::append(const std::vector<UrlItem>& items)
{
    if (items.empty())
        return;
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(items.size()) - 1);
    announced([&] { items_.append(items); });
    endInsertRows();
}

bool UrlListModel::replace(ItemId id, const UrlItem& item)
{
    std::optional<size_t> row = items_.rowOf(id);
    if (!row)
        return false;
    items_.replace(*row, item); // the list tells the changed row
    return true;
}

void UrlListModel::setStatus(ItemId id, ItemStatus status)
{
    items_.setStatusById(id, status); // the list tells the changed row
}

void UrlListModel::deleteRows(std::vector<size_t> rows)
{
    // Rows past the end go first, so that what remains chooses the path: in a list of 10, {2, 99}
    // becomes {2} and is told as one removed row, which lets views keep the rest of their
    // selection.
    std::erase_if(rows, [&](size_t row) { return row >= items_.size(); });
    if (rows.empty())
        return;
    if (rows.size() == 1) {
        const int row = static_cast<int>(rows.front());
        beginRemoveRows({}, row, row);
        announced([&] { items_.deleteRow(rows.front()); });
        endRemoveRows();
        return;
    }
    beginResetModel();
    announced([&] { items_.deleteRows(std::move(rows)); });
    endResetModel();
}

void UrlListModel::deleteRowsWithStatus(ItemStatus status)
{
    // A reset costs views their selection and current row, so the list is searched for a match
    // before one is begun.
    bool any = false;
    for (size_t row = 0; row < items_.size() && !any; ++row)
        any = items_.status(row) == status;
    if (!any)
        return;
    beginResetModel();
    announced([&] { items_.deleteRowsWithStatus(status); });
    endResetModel();
}

void UrlListModel::clear()
{
    if (items_.empty())
        return;
    beginResetModel();
    announced([&] { items_.clear(); });
    endResetModel();
}

void UrlListModel::statusesChanged()
{
    // With no rows the last index would be row -1, which is not valid.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0),
            { Qt::DecorationRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole });
}

void UrlListModel::lengthChangedUnannounced()
{
    // The list has already changed: nothing can be told about the rows before it.
    beginResetModel();
    endResetModel();
}

void UrlListModel::rowChanged(size_t row)
{
    if (row >= items_.size())
        return;
    const int at = static_cast<int>(row);
    // Naming no roles tells views that text, icon and tooltip may all have changed.
    emit dataChanged(index(at, 0), index(at, ColumnCount - 1));
}

} // namespace pollinet::gui
