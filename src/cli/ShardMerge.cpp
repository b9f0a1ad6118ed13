#include "cli/ShardMerge.h"

#include "cli/CommandLine.h"
#include "cli/HeadlessRun.h"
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

namespace pollinet::cli {

namespace {

struct MergeInput {
    std::vector<std::string> files;
    std::optional<std::string> listFile;
    std::optional<char> separator;
};

MergeInput parseMergeArguments(const std::vector<std::string>& arguments)
{
    MergeInput input;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--list" || argument == "--separator") {
            if (i + 1 >= arguments.size())
                throw UsageError("merge: " + argument + " needs a value");
            const std::string& value = arguments[++i];
            if (argument == "--list") {
                input.listFile = value;
            } else if (value.size() == 1) {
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

// Where one line of a shard's file lies.
struct LineAt {
    std::int64_t position;
    size_t file;
    std::streamoff offset;
    size_t length;
};

std::ifstream openShard(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw Error(
            errorkind::FileOpen, "Cannot open file \"" + fileName + "\". " + std::strerror(errno));
    return in;
}

// Every line that holds a JSON object with a position; the others are told on `report`.
std::vector<LineAt> indexLines(const std::vector<std::string>& files, std::FILE* report)
{
    std::vector<LineAt> lines;
    for (size_t f = 0; f < files.size(); ++f) {
        std::ifstream in = openShard(files[f]);
        std::string line;
        for (size_t number = 1;; ++number) {
            std::streamoff offset = in.tellg();
            if (!std::getline(in, line))
                break;
            auto json = nlohmann::json::parse(line, nullptr, false);
            const auto* position
                = json.is_object() && json.contains("position") ? &json["position"] : nullptr;
            if (position == nullptr || !position->is_number_integer() || *position < 0) {
                std::fprintf(report,
                    "pollinet-run merge: %s:%zu: not a JSON line with a position\n",
                    files[f].c_str(), number);
                continue;
            }
            lines.push_back({ position->get<std::int64_t>(), f, offset, line.size() });
        }
    }
    return lines;
}

} // namespace

std::string positionRanges(const std::vector<std::int64_t>& sorted)
{
    std::string text;
    for (size_t i = 0; i < sorted.size();) {
        size_t last = i;
        while (last + 1 < sorted.size() && sorted[last + 1] == sorted[last] + 1)
            ++last;
        text += (text.empty() ? "" : ", ") + std::to_string(sorted[i]);
        if (last > i)
            text += "-" + std::to_string(sorted[last]);
        i = last + 1;
    }
    return text;
}

int runMerge(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* report)
{
    MergeInput input = parseMergeArguments(arguments);
    std::optional<std::int64_t> listSize;
    if (input.listFile) {
        UrlItemList list;
        loadUrlListCsv(*input.listFile,
            input.separator.value_or(LocaleInfo::fromEnvironment().listSeparator()), list);
        listSize = static_cast<std::int64_t>(list.size());
    }

    std::vector<LineAt> lines = indexLines(input.files, report);
    // Stable, so that among the lines of one position the last one given stays last.
    std::stable_sort(lines.begin(), lines.end(),
        [](const LineAt& a, const LineAt& b) { return a.position < b.position; });

    std::vector<std::int64_t> duplicated;
    std::vector<LineAt> kept;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i + 1 < lines.size() && lines[i + 1].position == lines[i].position) {
            if (duplicated.empty() || duplicated.back() != lines[i].position)
                duplicated.push_back(lines[i].position);
            continue;
        }
        kept.push_back(lines[i]);
    }

    std::vector<std::ifstream> shards;
    for (const std::string& file : input.files)
        shards.push_back(openShard(file));
    std::string line;
    for (const LineAt& at : kept) {
        line.resize(at.length);
        std::ifstream& in = shards[at.file];
        in.seekg(at.offset);
        if (!in.read(line.data(), static_cast<std::streamsize>(at.length)))
            throw Error(errorkind::Read, "Cannot read file \"" + input.files[at.file] + "\"");
        line += '\n';
        if (std::fwrite(line.data(), 1, line.size(), out) != line.size())
            throw Error(errorkind::Write,
                "Cannot write the merged lines. " + std::string(std::strerror(errno)));
    }
    std::fflush(out);

    std::int64_t expected = listSize.value_or(kept.empty() ? 0 : kept.back().position + 1);
    std::vector<std::int64_t> missing;
    std::vector<std::int64_t> outside;
    std::int64_t next = 0;
    for (const LineAt& at : kept) {
        for (; next < std::min(at.position, expected); ++next)
            missing.push_back(next);
        next = at.position + 1;
        if (at.position >= expected)
            outside.push_back(at.position);
    }
    for (; next < expected; ++next)
        missing.push_back(next);

    std::fprintf(report, "pollinet-run merge: %zu positions from %zu files\n", kept.size(),
        input.files.size());
    if (!duplicated.empty())
        std::fprintf(report, "pollinet-run merge: %zu duplicated, the last line of each kept: %s\n",
            duplicated.size(), positionRanges(duplicated).c_str());
    if (!outside.empty())
        std::fprintf(report, "pollinet-run merge: %zu beyond the end of the list: %s\n",
            outside.size(), positionRanges(outside).c_str());
    if (!missing.empty())
        std::fprintf(report, "pollinet-run merge: %zu missing: %s\n", missing.size(),
            positionRanges(missing).c_str());
    return missing.empty() ? ExitAllOk : ExitFailed;
}

} // namespace pollinet::cli
