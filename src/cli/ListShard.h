#pragma once

#include "cli/CommandLine.h"
#include "core/urllist/UrlItemList.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pollinet::cli {

// What makes a list file give the items a run requests: its bytes, how they were decoded and split
// into items, and the shard taken of them.
struct ListReading {
    std::string sha256; // of the file's bytes, in lower-case hexadecimal
    std::string encoding; // as read: "UTF-8", "UTF-16LE", "UTF-16BE" or "Windows-1252"
    char separator = ',';
    Shard shard; // 0/1 for the whole list
};

// The items of a list file that one run requests, each with its position in the file, so that
// what a run reports names the same item whatever the shard.
struct ListShard {
    UrlItemList items;
    std::vector<std::int64_t> positions; // parallel to items; 0-based positions in the file
    ListReading reading;
};

// Whether the reading's digest and encoding name are worked out: a state journal needs them, and
// hashing a large list costs more than reading it.
enum class ReadingIdentity { NotNeeded, Needed };

// The items of the file whose position modulo N is I; all of them without a shard. The file is
// read once: the items and the reading's digest come from the same bytes.
ListShard loadListShard(const std::string& listFile, char separator,
    const std::optional<Shard>& shard, ReadingIdentity identity);

// Keeps the items whose position `keep` accepts, in order; answers how many went.
size_t keepPositions(ListShard& shard, const std::function<bool(std::int64_t)>& keep);

} // namespace pollinet::cli
