#pragma once

#include "core/urllist/TMyRecord.h"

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
    ItemId Id;
    TMyRecord Record;
};

// MyRecords: the one item list the application owns, in display order. Used on the UI thread only.
// A view follows it through the two notifications.
class UrlItemList {
public:
    std::function<void(size_t newLength)> OnLengthChanged;
    std::function<void(size_t row)> OnRowChanged;

    size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    const TMyRecord& operator[](size_t row) const { return records_[row]; }
    const std::vector<TMyRecord>& records() const { return records_; }

    void append(TMyRecord record);
    void append(std::vector<TMyRecord> records);
    // Nothing happens when row is past the end; later items move down by one.
    void DeleteItemAt(size_t row);
    // Removes the given rows (any order, duplicates allowed) in one pass.
    void deleteRows(std::vector<size_t> rows);
    void clear();
    // Overwrites row's fields; the item keeps its id.
    void replaceAt(size_t row, TMyRecord record);
    void setUrlAt(size_t row, std::string url);

    void setAllStatuses(const std::string& word);
    // The status of the item with this id, if it is still in the list; answers whether it was.
    bool setStatusById(ItemId id, const std::string& word);

    std::optional<size_t> rowOf(ItemId id) const;
    ItemId idAt(size_t row) const { return ids_[row]; }

    // The run's own copy of every item, in list order.
    std::vector<RunItem> snapshot() const;

private:
    void lengthChanged();

    std::vector<TMyRecord> records_;
    std::vector<ItemId> ids_; // ascending, parallel to records_
    ItemId nextId_ = 1;
};

// ListView1OrnekDataEkle: appends the three sample items.
void ListView1OrnekDataEkle(UrlItemList& list);

} // namespace pollinet
