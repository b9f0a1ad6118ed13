#include "cli/RunRecords.h"

#include "cli/ItemJsonLine.h"
#include "cli/RunSummaryJson.h"
#include "core/common/FileContent.h"

#include <cstdio>
#include <filesystem>

namespace pollinet::cli {

namespace {

// Whether the two names lead to one file, existing or not yet.
bool sameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error))
        return true;
    auto canonical = [&error](const std::string& name) {
        return std::filesystem::weakly_canonical(std::filesystem::absolute(name, error), error);
    };
    auto canonicalA = canonical(a);
    if (error)
        return false;
    auto canonicalB = canonical(b);
    return !error && canonicalA == canonicalB;
}

} // namespace

RunRecords::RunRecords(const CommandLine& line, ListShard& shard)
    : shard_(shard)
{
    if (line.stateFile) {
        for (const auto& [other, role] : { std::pair { line.listFile, "list" },
                 std::pair { line.jsonlFile.value_or("-"), "JSON lines" } })
            if (other != "-" && sameFile(*line.stateFile, other))
                throw UsageError("the state file \"" + *line.stateFile + "\" is also the " + role
                    + " file: give the journal a file of its own");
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
    if (line.summaryFile)
        for (const auto& [other, role] : { std::pair { line.listFile, "list" },
                 std::pair { line.jsonlFile.value_or("-"), "JSON lines" },
                 std::pair { line.stateFile.value_or("-"), "state" } })
            if (other != "-" && sameFile(*line.summaryFile, other))
                throw UsageError("the summary file \"" + *line.summaryFile + "\" is also the "
                    + role + " file: give the summary a file of its own");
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
