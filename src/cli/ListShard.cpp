#include "cli/ListShard.h"

#include "core/urllist/UrlListCsv.h"

namespace pollinet::cli {

namespace {

ListShard rebuilt(const ListShard& from, const std::function<bool(size_t)>& keepRow)
{
    ListShard kept;
    std::vector<UrlItem> items;
    for (size_t row = 0; row < from.items.size(); ++row) {
        if (!keepRow(row))
            continue;
        items.push_back(from.items[row]);
        kept.positions.push_back(from.positions[row]);
    }
    kept.items.append(std::move(items));
    return kept;
}

} // namespace

ListShard loadListShard(
    const std::string& listFile, char separator, const std::optional<Shard>& shard)
{
    ListShard all;
    loadUrlListCsv(listFile, separator, all.items);
    for (size_t row = 0; row < all.items.size(); ++row)
        all.positions.push_back(static_cast<std::int64_t>(row));
    if (!shard)
        return all;
    return rebuilt(all, [&](size_t row) {
        return static_cast<long>(row % static_cast<size_t>(shard->count)) == shard->index;
    });
}

size_t keepPositions(ListShard& shard, const std::function<bool(std::int64_t)>& keep)
{
    size_t before = shard.items.size();
    shard = rebuilt(shard, [&](size_t row) { return keep(shard.positions[row]); });
    return before - shard.items.size();
}

} // namespace pollinet::cli
