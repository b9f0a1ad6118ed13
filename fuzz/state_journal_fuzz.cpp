// Feeds arbitrary bytes to the state journal's reader, as the file a run is started again with.
// Input: one byte for this run's reading of its list (bit 0: the separator ';' instead of ',',
// bit 1: shard 3/8 instead of the whole list, bit 2: --separator given, bit 3: the list read as
// Windows-1252 instead of UTF-8) and the item it then journals (bit 4: FAILED instead of OK, bits
// 5 to 7: its position), then the file's bytes.
// Besides sanitizer findings it checks that a file is either refused with an Error and left as it
// was, or taken: an empty one started as this run's journal, any other resumed with nothing but an
// unfinished last line dropped; and that the item this run journals is read back by the next run
// with its status, every other one as it was.
#include "FuzzCheck.h"
#include "MemoryFile.h"

#include "cli/StateJournal.h"
#include "core/common/Error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

using namespace pollinet;
using namespace pollinet::cli;

namespace {

ListReading readingOf(std::uint8_t choice)
{
    ListReading reading;
    reading.sha256 = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
    reading.separator = choice & 1 ? ';' : ',';
    reading.shard = choice & 2 ? Shard { 3, 8 } : Shard { 0, 1 };
    reading.encoding = choice & 8 ? "Windows-1252" : "UTF-8";
    return reading;
}

// The journal the run opens, or nothing when the file is refused.
std::optional<std::unordered_map<std::int64_t, ItemStatus>> opened(
    const MemoryFile& file, const ListReading& reading, bool separatorGiven)
{
    const std::string before = file.bytes();
    try {
        StateJournal journal(file.name(), reading, separatorGiven);
        const std::string after = file.bytes();
        check(journal.resumed() == !before.empty(), "a journal is resumed unless it was empty");
        if (before.empty())
            check(
                after.starts_with("pollinet-run state 2 ") && after.find('\n') == after.size() - 1,
                "an empty file becomes a journal of one line");
        else
            check(after == before.substr(0, before.rfind('\n') + 1),
                "a resumed journal loses nothing but an unfinished last line");
        for (const auto& entry : journal.finished())
            check(entry.first >= 0, "a finished item has a position in the list");
        return journal.finished();
    } catch (const Error&) {
        check(file.bytes() == before, "a refused file is left as it was");
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t choice = data[0];
    const ListReading reading = readingOf(choice);
    const bool separatorGiven = choice & 4;
    const MemoryFile file(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

    auto finished = opened(file, reading, separatorGiven);
    if (!finished)
        return 0;
    const std::int64_t position = choice >> 5;
    const ItemStatus status = choice & 16 ? ItemStatus::Failed : ItemStatus::Ok;
    {
        StateJournal journal(file.name(), reading, separatorGiven);
        journal.append(position, status);
    }
    (*finished)[position] = status;
    check(opened(file, reading, separatorGiven) == finished,
        "the next run reads back what this one journalled");
    return 0;
}
