#include "core/urllist/UrlItemList.h"

#include <algorithm>
#include <iterator>

namespace pollinet {

void UrlItemList::lengthChanged()
{
    if (OnLengthChanged)
        OnLengthChanged(records_.size());
}

void UrlItemList::append(TMyRecord record)
{
    records_.push_back(std::move(record));
    ids_.push_back(nextId_++);
    lengthChanged();
}

void UrlItemList::append(std::vector<TMyRecord> records)
{
    ids_.reserve(ids_.size() + records.size());
    for (size_t i = 0; i < records.size(); ++i)
        ids_.push_back(nextId_++);
    if (records_.empty()) { // a large load into an empty list takes the records without a copy
        records_ = std::move(records);
    } else {
        records_.reserve(records_.size() + records.size());
        std::move(records.begin(), records.end(), std::back_inserter(records_));
    }
    lengthChanged();
}

void UrlItemList::DeleteItemAt(size_t row)
{
    if (row >= records_.size())
        return;
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(row));
    ids_.erase(ids_.begin() + static_cast<std::ptrdiff_t>(row));
    lengthChanged();
}

void UrlItemList::deleteRows(std::vector<size_t> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    size_t write = 0;
    size_t next = 0;
    for (size_t read = 0; read < records_.size(); ++read) {
        if (next < rows.size() && rows[next] == read) {
            ++next;
            continue;
        }
        if (write != read) {
            records_[write] = std::move(records_[read]);
            ids_[write] = ids_[read];
        }
        ++write;
    }
    if (write == records_.size())
        return;
    records_.resize(write);
    ids_.resize(write);
    lengthChanged();
}

void UrlItemList::clear()
{
    records_.clear();
    ids_.clear();
    lengthChanged();
}

void UrlItemList::replaceAt(size_t row, TMyRecord record)
{
    records_.at(row) = std::move(record);
    if (OnRowChanged)
        OnRowChanged(row);
}

void UrlItemList::setUrlAt(size_t row, std::string url)
{
    records_.at(row).FUrl = std::move(url);
    if (OnRowChanged)
        OnRowChanged(row);
}

void UrlItemList::setAllStatuses(const std::string& word)
{
    for (auto& record : records_)
        record.FDurum = word;
}

std::optional<size_t> UrlItemList::rowOf(ItemId id) const
{
    auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
    if (it == ids_.end() || *it != id)
        return std::nullopt;
    return static_cast<size_t>(it - ids_.begin());
}

bool UrlItemList::setStatusById(ItemId id, const std::string& word)
{
    auto row = rowOf(id);
    if (!row)
        return false;
    records_[*row].FDurum = word;
    if (OnRowChanged)
        OnRowChanged(*row);
    return true;
}

std::vector<RunItem> UrlItemList::snapshot() const
{
    std::vector<RunItem> items;
    items.reserve(records_.size());
    for (size_t i = 0; i < records_.size(); ++i)
        items.push_back(RunItem { ids_[i], records_[i] });
    return items;
}

void ListView1OrnekDataEkle(UrlItemList& list)
{
    std::vector<TMyRecord> samples(3);
    const char* hosts[] = { "www.example.com", "www.example.org", "www.example.net" };
    const char* fruits[] = { "apple", "lemon", "mango" };
    for (int i = 0; i < 3; ++i) {
        samples[i].FDurum = StatusNew;
        samples[i].FUrl = "http://";
        samples[i].FUrl += hosts[i];
        samples[i].FUrl += "/search.php";
        samples[i].FKey1 = "q";
        samples[i].FValue1 = fruits[i];
    }
    list.append(std::move(samples));
}

} // namespace pollinet
