#include "cli/RunRecords.h"

#include "cli/ItemJsonLine.h"
#include "cli/RunSummaryJson.h"
#include "core/common/FileContent.h"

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
    summaryFile_ = line.summaryFile;
    summaryWanted_ = line.summaryFile || !line.quiet;
    if (line.jsonlFile)
        jsonl_.emplace(*line.jsonlFile, journal_ && journal_->resumed());
}

void RunRecords::runStarting(UrlItemSnapshot items)
{
    if (!summaryWanted_)
        return; // --quiet without --summary: no records to keep
    table_ = RunRecordTable(std::move(items));
    started_ = std::chrono::steady_clock::now();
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
    if (summaryWanted_)
        table_.add(report,
            static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - started_)
                                           .count()));
}

RunSummary RunRecords::finish(std::uint32_t elapsedMs, bool stopped) const
{
    RunSummary summary = summarizeRun(table_, elapsedMs, stopped);
    if (summaryFile_)
        writeFileBytes(*summaryFile_, runSummaryJson(summary) + "\n");
    return summary;
}

} // namespace pollinet::cli
