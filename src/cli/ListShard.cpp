#include "cli/ListShard.h"

#include "core/urllist/UrlListCsv.h"

namespace pollinet::cli {

namespace {

// Keeps the rows keepRow accepts, in order, with their positions.
void keepRows(ListShard& shard, const std::function<bool(size_t)>& keepRow)
{
    std::vector<size_t> gone;
    std::vector<std::int64_t> positions;
    for (size_t row = 0; row < shard.items.size(); ++row) {
        if (keepRow(row))
            positions.push_back(shard.positions[row]);
        else
            gone.push_back(row);
    }
    shard.items.deleteRows(std::move(gone));
    shard.positions = std::move(positions);
}

} // namespace

ListShard loadListShard(
    const std::string& listFile, char separator, const std::optional<Shard>& shard)
{
    std::vector<size_t> positions;
    UrlItemList items = loadUrlListCsvRecords(
        listFile, separator,
        [&](size_t position) {
            return !shard
                || static_cast<long>(position % static_cast<size_t>(shard->count)) == shard->index;
        },
        positions);
    return ListShard { std::move(items), { positions.begin(), positions.end() } };
}

size_t keepPositions(ListShard& shard, const std::function<bool(std::int64_t)>& keep)
{
    size_t before = shard.items.size();
    keepRows(shard, [&](size_t row) { return keep(shard.positions[row]); });
    return before - shard.items.size();
}

} // namespace pollinet::cli
