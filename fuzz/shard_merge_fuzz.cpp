// Feeds arbitrary bytes to the merge of shards' JSON lines, as the files `pollinet-run merge` is
// given. Input: one byte for the list (0: none given; n: one of n - 1 items, http://h.example/0 and
// on), then the shards' files, separated by form feeds (at most four: the last holds the rest).
// Besides sanitizer findings it checks the merge against a plain model of it: shards holding a line
// that cannot belong to the list (a position beyond its end, or beyond 999,999,999 without one; a
// URL other than the list's at that position) are refused with an Error and nothing is written;
// otherwise the output is the last line given of each position, in position order, the status 1
// exactly when a position up to the list's end (or up to the highest seen) is missing, and the
// report says how many positions came from how many files.
#include "FuzzCheck.h"
#include "MemoryFile.h"

#include "cli/ExitStatus.h"
#include "cli/ShardMerge.h"
#include "core/common/Error.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace pollinet;
using namespace pollinet::cli;

namespace {

constexpr std::uint64_t PositionBound = 1'000'000'000;
constexpr size_t MostShards = 4;

std::string listUrl(std::uint64_t position)
{
    return "http://h.example/" + std::to_string(position);
}

// What is written to a stream in memory.
class MemoryStream {
public:
    MemoryStream()
        : file_(::open_memstream(&data_, &size_))
    {
        check(file_ != nullptr, "a memory stream can be made");
    }
    ~MemoryStream()
    {
        std::fclose(file_);
        std::free(data_);
    }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    std::FILE* file() const { return file_; }
    std::string text()
    {
        std::fflush(file_);
        return std::string(data_, size_);
    }

private:
    char* data_ = nullptr; // before file_, which sets them
    size_t size_ = 0;
    std::FILE* file_;
};

// The lines of a file as a reader of lines sees them: split at LF, a last one without it too.
std::vector<std::string> linesOf(std::string_view text)
{
    std::vector<std::string> lines;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

std::optional<std::uint64_t> positionOf(const nlohmann::json& line)
{
    if (!line.is_object() || !line.contains("position"))
        return std::nullopt;
    const nlohmann::json& position = line["position"];
    if (position.is_number_unsigned())
        return position.get<std::uint64_t>();
    if (position.is_number_integer() && position.get<std::int64_t>() >= 0)
        return static_cast<std::uint64_t>(position.get<std::int64_t>());
    return std::nullopt;
}

// What the merge of the shards gives.
struct Merged {
    bool refused = false;
    std::map<std::uint64_t, std::string> lastLines;
    size_t linesWithoutPosition = 0;
    bool anyMissing = false;
};

Merged modelMerge(const std::vector<std::string_view>& shards, std::optional<size_t> listSize)
{
    Merged merged;
    for (std::string_view shard : shards)
        for (const std::string& line : linesOf(shard)) {
            const auto json = nlohmann::json::parse(line, nullptr, false);
            const std::optional<std::uint64_t> position = positionOf(json);
            if (!position) {
                ++merged.linesWithoutPosition;
                continue;
            }
            if (*position >= (listSize ? *listSize : PositionBound)
                || (listSize && json.contains("url") && json["url"] != listUrl(*position)))
                merged.refused = true;
            merged.lastLines[*position] = line;
        }
    const std::uint64_t end = listSize ? *listSize
        : merged.lastLines.empty()     ? 0
                                       : merged.lastLines.rbegin()->first + 1;
    merged.anyMissing = merged.lastLines.size() < end;
    return merged;
}

void checkReport(const std::string& report, const Merged& merged, size_t shardCount)
{
    const std::string counts = "pollinet-run merge: " + std::to_string(merged.lastLines.size())
        + " positions from " + std::to_string(shardCount) + " files";
    bool countsTold = false;
    size_t withoutPosition = 0;
    for (const std::string& line : linesOf(report)) {
        check(line.starts_with("pollinet-run merge: "), "every report line names the merge");
        countsTold = countsTold || line == counts;
        if (line.ends_with(": not a JSON line with a position"))
            ++withoutPosition;
    }
    check(countsTold, "the report says how many positions came from how many files");
    check(withoutPosition == merged.linesWithoutPosition,
        "the report tells each line without a position");
    check((report.find(" missing: ") != std::string::npos) == merged.anyMissing,
        "the report tells missing positions exactly when there are");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::optional<size_t> listSize;
    if (data[0] > 0)
        listSize = data[0] - 1;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<std::string_view> shards;
    while (shards.size() + 1 < MostShards && rest.find('\f') != std::string_view::npos) {
        shards.push_back(rest.substr(0, rest.find('\f')));
        rest.remove_prefix(shards.back().size() + 1);
    }
    shards.push_back(rest);

    std::vector<MemoryFile> files;
    std::vector<std::string> arguments;
    if (listSize) {
        std::string list;
        for (size_t position = 0; position < *listSize; ++position)
            list += listUrl(position) + "\n";
        files.emplace_back(list);
        arguments = { "--list", files.back().name(), "--separator", "," };
    }
    for (std::string_view shard : shards) {
        files.emplace_back(shard);
        arguments.push_back(files.back().name());
    }

    const Merged expected = modelMerge(shards, listSize);
    MemoryStream out;
    MemoryStream report;
    try {
        const int status = runMerge(arguments, out.file(), report.file());
        check(!expected.refused, "shards that cannot belong to the list are refused");
        check(status == (expected.anyMissing ? ExitFailed : ExitAllOk),
            "the status is 1 exactly when a position is missing");
    } catch (const Error&) {
        check(
            expected.refused, "shards are refused only for a line that cannot belong to the list");
        check(out.text().empty(), "a refused merge writes nothing");
        return 0;
    }
    std::string lines;
    for (const auto& [position, line] : expected.lastLines)
        lines += line + "\n";
    check(out.text() == lines, "the last line of each position, in position order");
    checkReport(report.text(), expected, shards.size());
    return 0;
}
