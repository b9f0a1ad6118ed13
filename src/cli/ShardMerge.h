#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pollinet::cli {

// Positions first to last, both included.
struct PositionRange {
    std::int64_t first;
    std::int64_t last;
};

// "5, 9-11": the ranges, in order, as written.
std::string positionRanges(const std::vector<PositionRange>& ranges);

// pollinet-run merge [--list LIST.csv] [--separator C] SHARD.jsonl...: the JSON lines of a list's
// shards, in position order on `out`, each position once (its last line, in the order the files
// and their lines are given). Missing and duplicated positions (as ranges) and lines without a
// position are told on `report`. Positions are expected from 0 to the highest seen, or to the end
// of the list when it is given. Answers 1 when any is missing, else 0; raises UsageError for bad
// usage and Error, writing nothing, for a file that cannot be read (a directory among them) and
// for a line that cannot belong to the list: a position beyond its end (beyond 999,999,999
// without --list) or, with --list, a URL other than the list's at that position.
int runMerge(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* report);

} // namespace pollinet::cli
