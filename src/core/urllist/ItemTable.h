#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace pollinet {

// Identifies an item for as long as it stays in the list, whatever is deleted before it or
// edited in it. Ids grow with the position, because items are only ever appended at the end.
using ItemId = std::uint64_t;

// Bytes that packed items are written into one after another. Never moved or grown, so an item
// stays where it was written for as long as its block lives, and writing further items into the
// free end never touches bytes a reader may be looking at.
struct ItemBlock {
    explicit ItemBlock(size_t size)
        : bytes(std::make_unique_for_overwrite<char[]>(size))
        , capacity(size)
    {
    }

    std::unique_ptr<char[]> bytes;
    size_t capacity;
    size_t used = 0;
};

// The rows of a list: where each row's packed item is, its id, and the blocks that keep them.
// A run's snapshot shares the table it was taken from; the list never changes a table it has
// shared, it changes a copy.
struct ItemTable {
    std::vector<const char*> items;
    std::vector<ItemId> ids; // ascending
    std::vector<std::shared_ptr<ItemBlock>> blocks;
};

// The table of every empty list and snapshot; never changed.
const std::shared_ptr<ItemTable>& emptyItemTable();

} // namespace pollinet
