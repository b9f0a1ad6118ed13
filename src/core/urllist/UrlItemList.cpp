#include "core/urllist/UrlItemList.h"

#include <algorithm>
#include <iterator>

namespace pollinet {

void UrlItemList::lengthChanged()
{
    if (onLengthChanged)
        onLengthChanged(items_.size());
}

void UrlItemList::append(UrlItem item)
{
    items_.push_back(std::move(item));
    ids_.push_back(nextId_++);
    lengthChanged();
}

void UrlItemList::append(std::vector<UrlItem> items)
{
    ids_.reserve(ids_.size() + items.size());
    for (size_t i = 0; i < items.size(); ++i)
        ids_.push_back(nextId_++);
    if (items_.empty()) { // a large load into an empty list takes the items without a copy
        items_ = std::move(items);
    } else {
        items_.reserve(items_.size() + items.size());
        std::move(items.begin(), items.end(), std::back_inserter(items_));
    }
    lengthChanged();
}

void UrlItemList::deleteRow(size_t row)
{
    if (row >= items_.size())
        return;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(row));
    ids_.erase(ids_.begin() + static_cast<std::ptrdiff_t>(row));
    lengthChanged();
}

void UrlItemList::deleteRows(std::vector<size_t> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    size_t write = 0;
    size_t next = 0;
    for (size_t read = 0; read < items_.size(); ++read) {
        if (next < rows.size() && rows[next] == read) {
            ++next;
            continue;
        }
        if (write != read) {
            items_[write] = std::move(items_[read]);
            ids_[write] = ids_[read];
        }
        ++write;
    }
    if (write == items_.size())
        return;
    items_.resize(write);
    ids_.resize(write);
    lengthChanged();
}

void UrlItemList::clear()
{
    items_.clear();
    ids_.clear();
    lengthChanged();
}

void UrlItemList::setAllStatuses(ItemStatus status)
{
    for (auto& item : items_)
        item.status = status;
}

std::optional<size_t> UrlItemList::rowOf(ItemId id) const
{
    auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
    if (it == ids_.end() || *it != id)
        return std::nullopt;
    return static_cast<size_t>(it - ids_.begin());
}

bool UrlItemList::setStatusById(ItemId id, ItemStatus status)
{
    auto row = rowOf(id);
    if (!row)
        return false;
    items_[*row].status = status;
    if (onRowChanged)
        onRowChanged(*row);
    return true;
}

std::vector<RunItem> UrlItemList::snapshot() const
{
    std::vector<RunItem> items;
    items.reserve(items_.size());
    for (size_t i = 0; i < items_.size(); ++i)
        items.push_back(RunItem { ids_[i], items_[i] });
    return items;
}

void appendSampleItems(UrlItemList& list)
{
    std::vector<UrlItem> samples(3);
    const char* hosts[] = { "www.example.com", "www.example.org", "www.example.net" };
    const char* fruits[] = { "apple", "lemon", "mango" };
    for (int i = 0; i < 3; ++i) {
        samples[i].status = ItemStatus::New;
        samples[i].url = "http://";
        samples[i].url += hosts[i];
        samples[i].url += "/search.php";
        samples[i].keys[0] = "q";
        samples[i].values[0] = fruits[i];
    }
    list.append(std::move(samples));
}

} // namespace pollinet
