#pragma once

#include "core/urllist/ItemTable.h"
#include "core/urllist/PackedItem.h"

#include <memory>
#include <stdexcept>

namespace pollinet {

// An item as a run sees it: its fields, and the id under which its status goes back.
struct RunItem {
    ItemId id;
    UrlItemView item;
};

// A run's own items, in list order as they stood when it was taken. It shares the list's
// storage instead of copying it: the list never changes an item where it is stored (an edit
// stores a new one) and never changes a row table it has shared, so nothing done to the list
// afterwards reaches what is read here. Any number of threads may read it at once.
class UrlItemSnapshot {
public:
    explicit UrlItemSnapshot(std::shared_ptr<const ItemTable> table)
        : table_(std::move(table))
    {
    }

    size_t size() const noexcept { return table_->items.size(); }
    RunItem operator[](size_t position) const noexcept
    {
        return { table_->ids[position], UrlItemView(table_->items[position]) };
    }
    // Raises std::out_of_range past the end.
    RunItem at(size_t position) const
    {
        if (position >= size())
            throw std::out_of_range("No item at this position of the run");
        return (*this)[position];
    }

private:
    std::shared_ptr<const ItemTable> table_;
};

} // namespace pollinet
