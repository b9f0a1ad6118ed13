#pragma once

#include "core/urllist/UrlItem.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace pollinet {

// Identifies an item for as long as it stays in the list, whatever is deleted before it. Ids grow
// with the position, because items are only ever appended at the end.
using ItemId = std::uint64_t;

// An item as a run sees it: its own copy, and the id under which its status goes back.
struct RunItem {
    ItemId id;
    UrlItem item;
};

// The one item list the application owns, in display order. Used on the UI thread only.
// A view follows it through the two notifications.
class UrlItemList {
public:
    std::function<void(size_t newLength)> onLengthChanged;
    std::function<void(size_t row)> onRowChanged;

    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const UrlItem& operator[](size_t row) const { return items_[row]; }
    const std::vector<UrlItem>& items() const { return items_; }

    void append(UrlItem item);
    void append(std::vector<UrlItem> items);
    // Nothing happens when row is past the end; later items move down by one.
    void deleteRow(size_t row);
    // Removes the given rows (any order, duplicates allowed) in one pass.
    void deleteRows(std::vector<size_t> rows);
    void clear();

    void setAllStatuses(ItemStatus status);
    // The status of the item with this id, if it is still in the list; answers whether it was.
    bool setStatusById(ItemId id, ItemStatus status);

    std::optional<size_t> rowOf(ItemId id) const;
    ItemId idAt(size_t row) const { return ids_[row]; }

    // The run's own copy of every item, in list order.
    std::vector<RunItem> snapshot() const;

private:
    void lengthChanged();

    std::vector<UrlItem> items_;
    std::vector<ItemId> ids_; // ascending, parallel to items_
    ItemId nextId_ = 1;
};

// Appends the three sample items a list starts with when none is remembered.
void appendSampleItems(UrlItemList& list);

} // namespace pollinet
