#pragma once

#include "cli/CommandLine.h"
#include "cli/JsonlWriter.h"
#include "cli/ListShard.h"
#include "cli/StateJournal.h"
#include "core/engine/ItemReport.h"

#include <optional>

namespace pollinet::cli {

// What a run keeps of each item besides its status line: a JSON line (--jsonl) and a journal
// entry (--state), the line first, so that a journalled item always has its line. An item whose
// output failed is not journalled: a run started again requests it again.
class RunRecords {
public:
    // Opens the journal, locked for the whole run, and takes the items it has finished out of the
    // shard (FAILED ones only with --retry-failed off), saying how many on standard error; then
    // opens the JSON lines file, after the lines of the runs before when the journal goes on from
    // them.
    RunRecords(const CommandLine& line, ListShard& shard);

    // Whether the run has to report its items.
    bool wanted() const { return journal_ || jsonl_; }

    // On the runner's UI thread, as each item ends. Raises Error when a file cannot be written.
    void record(const ItemReport& report);

private:
    const ListShard& shard_;
    std::optional<StateJournal> journal_;
    std::optional<JsonlWriter> jsonl_;
};

} // namespace pollinet::cli
