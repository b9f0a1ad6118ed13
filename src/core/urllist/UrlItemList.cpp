#include "core/urllist/UrlItemList.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace pollinet {

namespace {

// Each new block is twice the last, from the first size up to the largest: a short list stays
// small and a long one lives in few blocks.
constexpr size_t FirstBlockBytes = 4 * 1024;
// Also the least amount of dead bytes that must be exceeded before compaction is considered.
constexpr size_t LargestBlockBytes = 1024 * 1024;

} // namespace

// The source gets an empty table marked as shared, so its next change makes a table of its own.
// The builder holds only scratch data and is not moved.
UrlItemList::UrlItemList(UrlItemList&& other) noexcept
    : onLengthChanged(std::move(other.onLengthChanged))
    , onRowChanged(std::move(other.onRowChanged))
    , table_(std::exchange(other.table_, emptyItemTable()))
    , tableShared_(std::exchange(other.tableShared_, true))
    , statuses_(std::move(other.statuses_))
    , openBlock_(std::move(other.openBlock_))
    , liveBytes_(std::exchange(other.liveBytes_, 0))
    , deadBytes_(std::exchange(other.deadBytes_, 0))
    , nextId_(other.nextId_)
{
}

void UrlItemList::lengthChanged()
{
    if (onLengthChanged)
        onLengthChanged(size());
}

void UrlItemList::rowChanged(size_t row)
{
    if (onRowChanged)
        onRowChanged(row);
}

std::optional<size_t> UrlItemList::rowOf(ItemId id) const
{
    // Ids are handed out in ascending order and rows are never reordered, so the ids stay sorted
    // and a binary search works. An insertion in the middle or a sort of the rows would break
    // this.
    const auto& ids = table_->ids;
    auto it = std::lower_bound(ids.begin(), ids.end(), id);
    if (it == ids.end() || *it != id)
        return std::nullopt;
    return static_cast<size_t>(it - ids.begin());
}

UrlItem UrlItemList::copyItem(size_t row) const
{
    UrlItem item;
    item.status = statuses_[row];
    const UrlItemView view = (*this)[row];
    for (int i = 0; i < ItemFieldCount; ++i)
        item.field(i) = view.field(i);
    return item;
}

ItemTable& UrlItemList::ownTable()
{
    if (tableShared_) {
        // Copies the pointers, ids and block references, not the items. Both tables then keep the
        // same blocks alive, so the pointers hold in each. References to the old table must not be
        // used for changes after this.
        table_ = std::make_shared<ItemTable>(*table_);
        tableShared_ = false;
    }
    return *table_;
}

char* UrlItemList::allocate(size_t size)
{
    ItemTable& table = ownTable();
    if (!openBlock_ || openBlock_->capacity - openBlock_->used < size) {
        const size_t next
            = openBlock_ ? std::min(openBlock_->capacity * 2, LargestBlockBytes) : FirstBlockBytes;
        // An item larger than the next block size gets a block of exactly its own size. The unused
        // rest of the previous block is given up.
        openBlock_ = std::make_shared<ItemBlock>(std::max(next, size));
        table.blocks.push_back(openBlock_);
    }
    char* place = openBlock_->bytes.get() + openBlock_->used;
    // The open block may also be shared with a snapshot. That does no harm, because new items go
    // only into space behind those the snapshot points at.
    openBlock_->used += size;
    liveBytes_ += size;
    return place;
}

const char* UrlItemList::store(const PackedItemBuilder& item)
{
    char* place = allocate(item.packedSize());
    item.writeTo(place);
    return place;
}

void UrlItemList::pushRow(const char* packed, ItemStatus status)
{
    ItemTable& table = ownTable();
    table.items.push_back(packed);
    table.ids.push_back(nextId_++);
    statuses_.push_back(status);
}

void UrlItemList::forget(const char* packed) noexcept
{
    // The size is read from the packed bytes themselves, so this must run while their block is
    // still held and before the row's pointer is overwritten.
    const size_t size = UrlItemView(packed).packedSize();
    liveBytes_ -= size;
    deadBytes_ += size;
}

// Deleted and replaced items stay in their blocks. Once they outweigh the items still in rows,
// the live items move to new blocks and the old ones go (when no snapshot holds them still), so
// the list never keeps much more than twice what it shows.
void UrlItemList::compactIfWasteful()
{
    // With 3 MiB live, compaction starts once more than 3 MiB are dead; with 200 KiB live, only
    // past 1 MiB, so small lists are not copied over and over.
    if (deadBytes_ <= std::max(liveBytes_, LargestBlockBytes))
        return;
    // Holds the old blocks until every item has been copied out of them. Row order, ids and
    // statuses stay the same, but pointers and views into the old blocks may dangle afterwards.
    const std::shared_ptr<const ItemTable> old = table_;
    table_ = std::make_shared<ItemTable>();
    tableShared_ = false;
    openBlock_.reset();
    liveBytes_ = 0;
    deadBytes_ = 0;
    table_->ids = old->ids;
    table_->items.reserve(old->items.size());
    for (const char* packed : old->items) {
        const size_t size = UrlItemView(packed).packedSize();
        char* place = allocate(size);
        std::memcpy(place, packed, size);
        table_->items.push_back(place);
    }
}

void UrlItemList::append(const UrlItem& item)
{
    builder_.setItem(item);
    pushRow(store(builder_), item.status);
    lengthChanged();
}

void UrlItemList::append(const std::vector<UrlItem>& items)
{
    reserve(size() + items.size());
    for (const auto& item : items) {
        builder_.setItem(item);
        pushRow(store(builder_), item.status);
    }
    lengthChanged();
}

void UrlItemList::append(const PackedItemBuilder& item)
{
    pushRow(store(item), ItemStatus::New);
    lengthChanged();
}

void UrlItemList::append(UrlItemList&& items)
{
    // Taking over the table is possible only if no snapshot shares it, since its ids are rewritten
    // below.
    if (empty() && !items.tableShared_) { // a load into an empty list takes the rows as they are
        table_ = std::exchange(items.table_, emptyItemTable());
        tableShared_ = false;
        items.tableShared_ = true;
        statuses_ = std::move(items.statuses_);
        openBlock_ = std::move(items.openBlock_);
        liveBytes_ = std::exchange(items.liveBytes_, 0);
        deadBytes_ = std::exchange(items.deadBytes_, 0);
        // The other list numbered its items on its own, so they get new ids here to stay unique
        // and ascending in this list.
        for (ItemId& id : table_->ids)
            id = nextId_++;
    } else {
        const ItemTable& from = *items.table_;
        ItemTable& table = ownTable();
        reserve(size() + from.items.size());
        table.items.insert(table.items.end(), from.items.begin(), from.items.end());
        for (size_t i = 0; i < from.items.size(); ++i)
            table.ids.push_back(nextId_++);
        // The pointers just copied lead into the other list's blocks, so this table must hold
        // those too. The open block stays this list's own.
        table.blocks.insert(table.blocks.end(), from.blocks.begin(), from.blocks.end());
        statuses_.insert(statuses_.end(), items.statuses_.begin(), items.statuses_.end());
        liveBytes_ += items.liveBytes_;
        deadBytes_ += items.deadBytes_;
        // Clears the other list before compaction, so that its hold on the blocks does not keep
        // them alive.
        items.clearRows();
        compactIfWasteful();
    }
    lengthChanged();
}

void UrlItemList::reserve(size_t rows)
{
    ItemTable& table = ownTable();
    table.items.reserve(rows);
    table.ids.reserve(rows);
    statuses_.reserve(rows);
}

void UrlItemList::setField(size_t row, int field, std::string_view text)
{
    if (row >= size())
        return;
    const UrlItemView old = (*this)[row];
    builder_.clear();
    // The builder copies all the text before anything is stored, so `text` may itself be a view
    // into this list.
    for (int i = 0; i < ItemFieldCount; ++i)
        builder_.addField(i == field ? text : old.field(i));
    replaceStored(row, store(builder_));
}

void UrlItemList::replace(size_t row, const UrlItem& item)
{
    if (row >= size())
        return;
    builder_.setItem(item);
    statuses_[row] = item.status;
    replaceStored(row, store(builder_));
}

void UrlItemList::replaceStored(size_t row, const char* packed)
{
    ItemTable& table = ownTable();
    forget(table.items[row]);
    table.items[row] = packed;
    // May replace the table and move the item just stored, so neither `table` nor `packed` is used
    // after it. The row number stays valid for the notification.
    compactIfWasteful();
    rowChanged(row);
}

void UrlItemList::deleteRow(size_t row)
{
    if (row >= size())
        return;
    ItemTable& table = ownTable();
    const auto at = static_cast<std::ptrdiff_t>(row);
    forget(table.items[row]);
    table.items.erase(table.items.begin() + at);
    table.ids.erase(table.ids.begin() + at);
    statuses_.erase(statuses_.begin() + at);
    compactIfWasteful();
    lengthChanged();
}

void UrlItemList::deleteRows(std::vector<size_t> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // After sorting, a first row past the end means that all are, so nothing is changed or
    // reported.
    if (rows.empty() || rows.front() >= size())
        return;
    size_t next = 0;
    // Works because rows are asked about in ascending order: `next` moves on only at a match. For
    // rows 1 and 4, it waits at 1, then at 4; rows past the end are never reached.
    removeRowsIf([&](size_t row) {
        if (next < rows.size() && rows[next] == row) {
            ++next;
            return true;
        }
        return false;
    });
}

size_t UrlItemList::deleteRowsWithStatus(ItemStatus status)
{
    const size_t before = size();
    // Looking first avoids copying a shared table, and a notification, when there is nothing to
    // remove.
    if (std::find(statuses_.begin(), statuses_.end(), status) == statuses_.end())
        return 0;
    removeRowsIf([&](size_t row) { return statuses_[row] == status; });
    return before - size();
}

template <class Predicate> void UrlItemList::removeRowsIf(Predicate removed)
{
    ItemTable& table = ownTable();
    size_t write = 0;
    for (size_t read = 0; read < table.items.size(); ++read) {
        if (removed(read)) {
            forget(table.items[read]);
            continue;
        }
        // Kept rows slide down over removed ones. As `write` never passes `read`, the predicate
        // still sees the original status of each row it is asked about.
        table.items[write] = table.items[read];
        table.ids[write] = table.ids[read];
        statuses_[write] = statuses_[read];
        ++write;
    }
    table.items.resize(write);
    table.ids.resize(write);
    statuses_.resize(write);
    compactIfWasteful();
    lengthChanged();
}

void UrlItemList::clearRows() noexcept
{
    // nextId_ is left alone, so a status arriving late for a removed item cannot hit a new one
    // that reuses its id.
    table_ = emptyItemTable();
    tableShared_ = true;
    statuses_ = {};
    openBlock_.reset();
    liveBytes_ = 0;
    deadBytes_ = 0;
}

void UrlItemList::clear()
{
    clearRows();
    lengthChanged();
}

void UrlItemList::setAllStatuses(ItemStatus status)
{
    // Neither callback is called here, unlike in setStatusById().
    std::fill(statuses_.begin(), statuses_.end(), status);
}

bool UrlItemList::setStatusById(ItemId id, ItemStatus status)
{
    auto row = rowOf(id);
    if (!row)
        return false;
    // An id that is gone is a normal case: the item may have been deleted while a run was still
    // working on it.
    statuses_[*row] = status;
    rowChanged(*row);
    return true;
}

UrlItemSnapshot UrlItemList::snapshot()
{
    // The mark must be set so that the next row change copies the table instead of altering what
    // the snapshot reads. It stays set until then, even if the snapshot is gone by that time.
    tableShared_ = true;
    return UrlItemSnapshot(table_);
}

UrlItemSnapshot UrlItemList::snapshotOf(ItemStatus status)
{
    auto table = std::make_shared<ItemTable>();
    table->blocks = table_->blocks;
    for (size_t row = 0; row < size(); ++row)
        if (statuses_[row] == status) {
            table->items.push_back(table_->items[row]);
            table->ids.push_back(table_->ids[row]);
        }
    return UrlItemSnapshot(std::move(table));
}

size_t UrlItemList::storageBytes() const noexcept
{
    size_t bytes = 0;
    // Counts whole blocks, including dead items and unused space, and also blocks that a snapshot
    // shares.
    for (const auto& block : table_->blocks)
        bytes += block->capacity;
    return bytes;
}

void appendSampleItems(UrlItemList& list)
{
    const std::string_view hosts[] = { "www.example.com", "www.example.org", "www.example.net" };
    const std::string_view fruits[] = { "apple", "lemon", "mango" };
    std::vector<UrlItem> samples;
    for (size_t i = 0; i < std::size(hosts); ++i)
        samples.push_back(UrlItem { .status = ItemStatus::New,
            .url = std::string("http://").append(hosts[i]).append("/search.php"),
            .keys = { "q" },
            .values = { std::string(fruits[i]) },
            .regex = {} });
    // Passing all samples in one call reports the new length once.
    list.append(samples);
}

} // namespace pollinet
