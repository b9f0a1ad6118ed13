#include "cli/ShardMerge.h"

#include "cli/ExitStatus.h"
#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/common/LocaleInfo.h"
#include "core/urllist/UrlListCsv.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sys/stat.h>

namespace pollinet::cli {

namespace {

// The files keep the order they were given in: it decides which of several lines for one position
// wins, and LineAt::file is an index into it.
struct MergeInput {
    std::vector<std::string> files;
    std::optional<std::string> listFile;
    std::optional<char> separator;
};

// Options and file names may be mixed, and an option given twice takes its last value.
MergeInput parseMergeArguments(const std::vector<std::string>& arguments)
{
    MergeInput input;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--list" || argument == "--separator") {
            if (i + 1 >= arguments.size())
                throw UsageError("merge: " + argument + " needs a value");
            // Steps over the value, so that the loop does not take it for a file name.
            const std::string& value = arguments[++i];
            if (argument == "--list") {
                input.listFile = value;
            } else if (value.size() == 1) {
                // One byte is meant: a character outside ASCII takes two or more in UTF-8 and is
                // refused.
                input.separator = value[0];
            } else {
                throw UsageError("merge: --separator takes one character, not \"" + value + "\"");
            }
        } else if (argument.rfind("--", 0) == 0) {
            throw UsageError("merge: unknown option " + argument);
        } else {
            input.files.push_back(argument);
        }
    }
    if (input.files.empty())
        throw UsageError("merge: no JSON lines file given");
    return input;
}

// Without --list, positions from 0 to this one less are taken: above any list a run can hold.
constexpr std::int64_t PositionBound = 1'000'000'000;
// The missing or duplicated positions are told as at most this many ranges.
constexpr size_t RangesTold = 100;

// Where one line of a shard's file lies.
struct LineAt {
    std::int64_t position;
    size_t file;
    std::streamoff offset;
    // Without the newline, which getline drops and the second pass adds back.
    size_t length;
};

// The list the shards were made from, when it is given.
struct ExpectedList {
    std::optional<UrlItemList> items;
    std::int64_t size() const
    {
        return items ? static_cast<std::int64_t>(items->size()) : PositionBound;
    }
};

std::ifstream openShard(const std::string& fileName)
{
    struct stat st { };
    // The type is looked at first because opening a directory as a stream can succeed and fail
    // only on reading, and a pipe cannot be read twice. When stat itself fails, the open below
    // reports the cause.
    if (::stat(fileName.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throw Error(errorkind::FileOpen,
            "Cannot read file \"" + fileName + "\": it is "
                + (S_ISDIR(st.st_mode) ? "a directory" : "not a regular file"));
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw Error(
            errorkind::FileOpen, "Cannot open file \"" + fileName + "\". " + std::strerror(errno));
    return in;
}

// Every line that holds a JSON object with a position; the others are told on `report`. Raises
// Error for a line that cannot belong to the list: a position beyond it (or beyond PositionBound
// without one), or a URL other than the list's at that position.
std::vector<LineAt> indexLines(
    const std::vector<std::string>& files, const ExpectedList& list, std::FILE* report)
{
    std::vector<LineAt> lines;
    for (size_t f = 0; f < files.size(); ++f) {
        std::ifstream in = openShard(files[f]);
        std::string line;
        for (size_t number = 1;; ++number) {
            std::streamoff offset = in.tellg();
            if (!std::getline(in, line))
                break;
            if (in.bad())
                throw Error(errorkind::Read, "Cannot read file \"" + files[f] + "\"");
            auto json = nlohmann::json::parse(line, nullptr, false);
            const auto* position
                = json.is_object() && json.contains("position") ? &json["position"] : nullptr;
            // A non-negative integer is read as unsigned: one past the signed range is not taken
            // for a negative one.
            if (position == nullptr || !position->is_number_integer()
                || (!position->is_number_unsigned() && *position < 0)) {
                std::fprintf(report,
                    "pollinet-run merge: %s:%zu: not a JSON line with a position\n",
                    files[f].c_str(), number);
                continue;
            }
            const std::string where = files[f] + ":" + std::to_string(number) + ": ";
            // Read as unsigned: a position beyond the signed range is beyond every bound too.
            const auto at = position->get<std::uint64_t>();
            if (at >= static_cast<std::uint64_t>(list.size()))
                throw Error(errorkind::InvalidOperation,
                    where + "position " + std::to_string(at)
                        + (list.items
                                ? " is beyond the end of the list (" + std::to_string(list.size())
                                    + " items): the shard was made from another list"
                                : " is beyond the largest merge takes without --list ("
                                    + std::to_string(PositionBound - 1)
                                    + "): give the list with --list"));
            if (list.items && json.contains("url")
                && json["url"] != std::string((*list.items)[at].url()))
                throw Error(errorkind::InvalidOperation,
                    where + "the URL at position " + std::to_string(at)
                        + " is not the list's: the shard was made from another list");
            lines.push_back({ static_cast<std::int64_t>(at), f, offset, line.size() });
        }
    }
    return lines;
}

// The limit counts ranges, not positions: 103 ranges are told as the first 100 "and 3 more
// ranges".
std::string rangesTold(const std::vector<PositionRange>& ranges)
{
    if (ranges.size() <= RangesTold)
        return positionRanges(ranges);
    return positionRanges({ ranges.begin(), ranges.begin() + RangesTold }) + " and "
        + std::to_string(ranges.size() - RangesTold) + " more ranges";
}

// The number of positions in the ranges.
std::int64_t positionCount(const std::vector<PositionRange>& ranges)
{
    std::int64_t count = 0;
    // Both ends count: 9-11 is 11 - 9 + 1 = 3 positions.
    for (const auto& range : ranges)
        count += range.last - range.first + 1;
    return count;
}

// Adds the position to the ranges, which end below or at it (then it is there already).
void addPosition(std::vector<PositionRange>& ranges, std::int64_t position)
{
    // With 5-6 there, 7 makes it 5-7, a second 7 changes nothing and 9 opens a new range.
    // Positions must come in ascending order, as a lower one would pull the end back.
    if (!ranges.empty() && ranges.back().last + 1 >= position)
        ranges.back().last = position;
    else
        ranges.push_back({ position, position });
}

} // namespace

std::string positionRanges(const std::vector<PositionRange>& ranges)
{
    std::string text;
    for (const auto& range : ranges) {
        text += (text.empty() ? "" : ", ") + std::to_string(range.first);
        if (range.last > range.first)
            text += "-" + std::to_string(range.last);
    }
    return text;
}

int runMerge(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* report)
{
    MergeInput input = parseMergeArguments(arguments);
    ExpectedList list;
    if (input.listFile) {
        list.items.emplace();
        // The list must be split with the separator the runs used, or its positions and URLs would
        // not match theirs.
        loadUrlListCsv(*input.listFile,
            input.separator.value_or(LocaleInfo::fromEnvironment().listSeparator()), *list.items);
    }

    std::vector<LineAt> lines = indexLines(input.files, list, report);
    // Stable, so that among the lines of one position the last one given stays last.
    std::stable_sort(lines.begin(), lines.end(),
        [](const LineAt& a, const LineAt& b) { return a.position < b.position; });

    std::vector<PositionRange> duplicated;
    std::vector<PositionRange> missing;
    std::vector<LineAt> kept;
    // A line gives way to a following one with the same position, so the last of each group is
    // kept. Positions 0, 2, 2, 5 keep 0, the second 2 and 5; 2 is told as duplicated, 1 and 3-4 as
    // missing.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i + 1 < lines.size() && lines[i + 1].position == lines[i].position) {
            addPosition(duplicated, lines[i].position);
            continue;
        }
        // The position that would leave no gap; it starts at 0, so positions absent before the
        // first line are missing too.
        const std::int64_t next = kept.empty() ? 0 : kept.back().position + 1;
        if (lines[i].position > next)
            missing.push_back({ next, lines[i].position - 1 });
        kept.push_back(lines[i]);
    }
    // Expected up to the end of the list, else up to the highest position seen.
    const std::int64_t end = list.items ? list.size() : kept.empty() ? 0 : kept.back().position + 1;
    const std::int64_t next = kept.empty() ? 0 : kept.back().position + 1;
    // Only a list can add a range here: with 8 items and 5 the last one kept, 6-7 is missing.
    // Without a list both values are equal.
    if (end > next)
        missing.push_back({ next, end - 1 });

    // All files stay open, in the order of input.files, because neighbouring positions usually lie
    // in different shards and the copy jumps between them.
    std::vector<std::ifstream> shards;
    for (const std::string& file : input.files)
        shards.push_back(openShard(file));
    std::string line;
    for (const LineAt& at : kept) {
        line.resize(at.length);
        std::ifstream& in = shards[at.file];
        in.seekg(at.offset);
        // A file that has become shorter since the first pass fails here.
        if (!in.read(line.data(), static_cast<std::streamsize>(at.length)))
            throw Error(errorkind::Read, "Cannot read file \"" + input.files[at.file] + "\"");
        // Added to every line, so that one that ended its file without a newline does not run into
        // the next.
        line += '\n';
        if (std::fwrite(line.data(), 1, line.size(), out) != line.size())
            throw Error(errorkind::Write,
                "Cannot write the merged lines. " + std::string(std::strerror(errno)));
    }
    std::fflush(out);

    std::fprintf(report, "pollinet-run merge: %zu positions from %zu files\n", kept.size(),
        input.files.size());
    if (!duplicated.empty())
        std::fprintf(report,
            "pollinet-run merge: %lld duplicated, the last line of each kept: %s\n",
            static_cast<long long>(positionCount(duplicated)), rangesTold(duplicated).c_str());
    if (!missing.empty())
        std::fprintf(report, "pollinet-run merge: %lld missing: %s\n",
            static_cast<long long>(positionCount(missing)), rangesTold(missing).c_str());
    // Duplicates alone do not change the answer; missing positions do.
    return missing.empty() ? ExitAllOk : ExitFailed;
}

} // namespace pollinet::cli
