#pragma once

#include "cli/CommandLine.h"
#include "core/urllist/UrlItem.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>

namespace pollinet::cli {

// An append-only record of the items a run has finished, so that a run started again with the
// same list and journal requests only the rest. Its first line names the list (a SHA-256 of the
// list file's bytes) and the shard; each later line is one finished position and its status word,
// handed to the system as the item ends, so a killed run loses only the items in flight.
class StateJournal {
public:
    // Opens the journal, creating it when missing. Raises Error when it was written for another
    // list or shard, or is not a journal at all. An unfinished last line (a run killed while
    // writing it) is dropped.
    StateJournal(
        std::string fileName, const std::string& listFile, const std::optional<Shard>& shard);

    // The status of each position at its last line when the journal was opened.
    const std::unordered_map<std::int64_t, ItemStatus>& finished() const { return finished_; }

    void append(std::int64_t position, ItemStatus status);

private:
    std::string fileName_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_ { nullptr, &std::fclose };
    std::unordered_map<std::int64_t, ItemStatus> finished_;
};

} // namespace pollinet::cli
