#pragma once

#include "cli/ListShard.h"
#include "core/common/FileDescriptor.h"
#include "core/urllist/UrlItem.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace pollinet::cli {

// An append-only record of the items a run has finished, so that a run started again with the
// same list and journal requests only the rest. Its first line says it is a journal of ours and
// how the list was read (a SHA-256 of the list file's bytes, their encoding, the separator and the
// shard); each later line is one finished position and its status word, handed to the system as
// the item ends, so a killed run loses only the items in flight. The run holds an exclusive lock
// on it for as long as the object lives.
class StateJournal {
public:
    // Opens the journal, creating it when missing, and locks it. Raises Error, touching nothing,
    // when the file is not a regular file, is not empty and not a journal, is locked by another
    // run, or was written for another list, another reading of it or another shard. A journal of
    // the first version, which did not record the separator, is resumed only when the separator
    // was given (separatorGiven). An unfinished last line (a run killed while writing it) is
    // dropped.
    StateJournal(std::string fileName, const ListReading& list, bool separatorGiven);

    // Whether the journal was written by an earlier run (else this run started it).
    bool resumed() const { return resumed_; }
    // The status of each position at its last line when the journal was opened.
    const std::unordered_map<std::int64_t, ItemStatus>& finished() const { return finished_; }

    void append(std::int64_t position, ItemStatus status);

private:
    void readJournal(const ListReading& list, bool separatorGiven);

    std::string fileName_;
    FileDescriptor file_; // open for appending, locked
    bool resumed_ = false;
    std::unordered_map<std::int64_t, ItemStatus> finished_;
};

} // namespace pollinet::cli
