#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pollinet::cli {

// "5, 9-11": sorted positions written as runs.
std::string positionRanges(const std::vector<std::int64_t>& sorted);

// pollinet-run merge [--list LIST.csv] [--separator C] SHARD.jsonl...: the JSON lines of a list's
// shards, in position order on `out`, each position once (its last line, in the order the files
// and their lines are given). Missing and duplicated positions and lines without a position are
// told on `report`. Positions are expected from 0 to the highest seen, or to the end of the list
// when it is given. Answers 1 when any is missing, else 0; raises UsageError for bad usage and
// Error for a file that cannot be read.
int runMerge(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* report);

} // namespace pollinet::cli
