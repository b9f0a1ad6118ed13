#pragma once

#include "core/urllist/ItemTable.h"
#include "core/urllist/PackedItem.h"
#include "core/urllist/UrlItem.h"
#include "core/urllist/UrlItemSnapshot.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace pollinet {

// The one item list the application owns, in display order. Used on the UI thread only; a view
// follows it through the two notifications. Items are stored packed (PackedItem.h) in shared
// blocks and never changed where they are stored: an edit stores the new item and points the row
// at it, which is what lets a run read a snapshot while the list goes on changing.
class UrlItemList {
public:
    std::function<void(size_t newLength)> onLengthChanged;
    std::function<void(size_t row)> onRowChanged;

    UrlItemList() = default;
    // A moved-from list is empty.
    UrlItemList(UrlItemList&& other) noexcept;
    UrlItemList& operator=(UrlItemList&&) = delete;
    UrlItemList(const UrlItemList&) = delete;
    UrlItemList& operator=(const UrlItemList&) = delete;

    // Reading, all in constant time without allocating: what a table model asks for each cell.
    size_t size() const noexcept { return table_->items.size(); }
    bool empty() const noexcept { return table_->items.empty(); }
    // The fields of the item at this row, valid until the list's next change.
    UrlItemView operator[](size_t row) const noexcept { return UrlItemView(table_->items[row]); }
    ItemStatus status(size_t row) const noexcept { return statuses_[row]; }
    ItemId idAt(size_t row) const noexcept { return table_->ids[row]; }
    std::optional<size_t> rowOf(ItemId id) const;
    // The item at this row as a plain value, status included.
    UrlItem copyItem(size_t row) const;

    // Appending: each item gets a new id, after every id given before.
    void append(const UrlItem& item);
    void append(const std::vector<UrlItem>& items);
    // One "NEW" item of the fields collected.
    void append(const PackedItemBuilder& item);
    // Moves every item of the other list to the end of this one, statuses kept; the other list
    // is left empty. Tells the length once.
    void append(UrlItemList&& items);
    // Room for this many rows in all, so a large load grows the row table once.
    void reserve(size_t rows);

    // Editing keeps the item's row and id: a run's status still reaches an edited item.
    // The in-place edit: one field replaced, the status kept.
    void setField(size_t row, int field, std::string_view text);
    // The overwrite of the Add/Edit dialog: every field and the status of `item`.
    void replace(size_t row, const UrlItem& item);

    // Nothing happens when row is past the end; later items move down by one.
    void deleteRow(size_t row);
    // Removes the given rows (any order, duplicates allowed) in one pass.
    void deleteRows(std::vector<size_t> rows);
    // Removes every item of this status in one pass, keeping the order of the rest; tells the
    // length once, and not at all when none has it. Answers how many went.
    size_t deleteRowsWithStatus(ItemStatus status);
    void clear();

    void setAllStatuses(ItemStatus status);
    // The status of the item with this id, if it is still in the list; answers whether it was.
    bool setStatusById(ItemId id, ItemStatus status);

    // A run's view of every item, in list order, sharing the list's storage: nothing is copied
    // now. The list's next change of its rows copies the row table (16 bytes a row) first.
    UrlItemSnapshot snapshot();
    // The same of the items that have this status only, in list order: a table of their rows
    // (16 bytes each) over the list's storage.
    UrlItemSnapshot snapshotOf(ItemStatus status);

    // The bytes of the blocks the list keeps its items in.
    size_t storageBytes() const noexcept;

private:
    void lengthChanged();
    void rowChanged(size_t row);
    ItemTable& ownTable();
    char* allocate(size_t size);
    const char* store(const PackedItemBuilder& item);
    void pushRow(const char* packed, ItemStatus status);
    void replaceStored(size_t row, const char* packed);
    void forget(const char* packed) noexcept;
    void compactIfWasteful();
    // One pass over the rows: removes those the predicate picks (asked in ascending row order,
    // before any row moves), then tells the length.
    template <class Predicate> void removeRowsIf(Predicate removed);
    void clearRows() noexcept;

    std::shared_ptr<ItemTable> table_ = emptyItemTable();
    bool tableShared_ = true; // the next change of the rows needs a table of its own first
    std::vector<ItemStatus> statuses_; // parallel to table_->items
    std::shared_ptr<ItemBlock> openBlock_; // where new items are written
    size_t liveBytes_ = 0; // packed items that rows point at
    size_t deadBytes_ = 0; // packed items no row points at any more
    ItemId nextId_ = 1;
    PackedItemBuilder builder_;
};

// Appends the three sample items a list starts with when none is remembered.
void appendSampleItems(UrlItemList& list);

} // namespace pollinet
