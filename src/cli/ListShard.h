#pragma once

#include "cli/CommandLine.h"
#include "core/urllist/UrlItemList.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pollinet::cli {

// The items of a list file that one run requests, each with its position in the file, so that
// what a run reports names the same item whatever the shard.
struct ListShard {
    UrlItemList items;
    std::vector<std::int64_t> positions; // parallel to items; 0-based positions in the file
};

// The items of the file whose position modulo N is I; all of them without a shard.
ListShard loadListShard(
    const std::string& listFile, char separator, const std::optional<Shard>& shard);

// Keeps the items whose position `keep` accepts, in order; answers how many went.
size_t keepPositions(ListShard& shard, const std::function<bool(std::int64_t)>& keep);

} // namespace pollinet::cli
