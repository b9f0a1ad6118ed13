#include "cli/RunRecords.h"

#include "cli/ItemJsonLine.h"

#include <cstdio>

namespace pollinet::cli {

RunRecords::RunRecords(const CommandLine& line, ListShard& shard)
    : shard_(shard)
{
    if (line.stateFile) {
        journal_.emplace(*line.stateFile, shard.reading, line.separator.has_value());
        const bool requestFailedAgain = line.retryFailed.value_or(true);
        size_t skipped = keepPositions(shard, [&](std::int64_t position) {
            auto found = journal_->finished().find(position);
            if (found == journal_->finished().end())
                return true;
            return found->second == ItemStatus::Failed && requestFailedAgain;
        });
        if (!journal_->finished().empty())
            std::fprintf(stderr,
                "pollinet-run: %zu items finished in \"%s\" are skipped; requesting %zu\n", skipped,
                line.stateFile->c_str(), shard.items.size());
    }
    if (line.jsonlFile)
        jsonl_.emplace(*line.jsonlFile, journal_ && journal_->resumed());
}

void RunRecords::record(const ItemReport& report)
{
    const auto row = static_cast<size_t>(report.position);
    const std::int64_t position = shard_.positions.at(row);
    if (jsonl_)
        jsonl_->writeLine(itemJsonLine(position, shard_.items[row], report));
    // A result that was not kept is worth requesting again.
    if (journal_ && report.output != OutputOutcome::Failed)
        journal_->append(position, report.status);
}

} // namespace pollinet::cli
