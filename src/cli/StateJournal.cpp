/*
 * Keeps the journal that lets a run resume. The constructor opens and locks the file, then
 * readJournal either writes the identity line into an empty file or compares the first line with
 * the one this run would write. When they agree, the remaining lines are read into finished_ and a
 * torn last line is cut off. After that, append adds one line per call through the same
 * descriptor, which holds the lock.
 */
#include "cli/StateJournal.h"

#include "cli/FileLock.h"
#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/common/FileContent.h"
#include "core/common/Text.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace pollinet::cli {

namespace {

// The version number follows directly, so the trailing space is part of the match.
constexpr std::string_view Signature = "pollinet-run state ";
// A first line longer than this is not one of ours: nothing more of the file is read.
constexpr size_t LongestFirstLine = 4096;

std::string shardText(const Shard& shard)
{
    return std::to_string(shard.index) + "/" + std::to_string(shard.count);
}

std::string separatorText(char separator)
{
    char text[8];
    // The cast keeps a byte above 0x7F from being sign-extended: 0xE9 gives U+00E9. ';' gives
    // U+003B, and the six characters with their terminator fit the buffer.
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned char>(separator));
    return text;
}

// Compared as a whole with a journal's first line, so changing the order or spelling of a field
// here makes existing journals fail to match.
std::string identityLine(const ListReading& list)
{
    return std::string(Signature) + "2 list-sha256=" + list.sha256 + " encoding=" + list.encoding
        + " separator=" + separatorText(list.separator) + " shard=" + shardText(list.shard);
}

// The first line of the journals written before the separator and the encoding were recorded.
std::string firstVersionLine(const ListReading& list)
{
    return std::string(Signature) + "1 list-sha256=" + list.sha256
        + " shard=" + shardText(list.shard);
}

// The name=value fields of a first line, after the signature and the version.
std::map<std::string, std::string> fieldsOf(std::string_view line)
{
    std::map<std::string, std::string> fields;
    for (const std::string& field : splitAt(line, ' ')) {
        size_t equals = field.find('=');
        // The signature's words and the version have no '=' and are passed over, so the whole
        // first line can be given.
        if (equals != std::string::npos)
            fields[field.substr(0, equals)] = field.substr(equals + 1);
    }
    return fields;
}

// "';' (U+003B)" for the separator a field names.
std::string separatorShown(const std::string& field)
{
    unsigned int code = 0;
    // The minimum keeps the start inside a field shorter than two characters, which may come from
    // a damaged file.
    auto [end, error] = std::from_chars(
        field.data() + std::min<size_t>(2, field.size()), field.data() + field.size(), code, 16);
    // Only printable ASCII is shown as a character: U+003B parses to 0x3B and is quoted, while a
    // tab, U+0009, is below 0x20 and stays as its code.
    if (field.starts_with("U+") && error == std::errc() && end == field.data() + field.size()
        && code >= 0x20 && code < 0x7F)
        return "'" + std::string(1, static_cast<char>(code)) + "' (" + field + ")";
    return field;
}

[[noreturn]] void raiseSystemError(
    const char* kind, const std::string& action, const std::string& fileName, int error)
{
    throw Error(kind, action + " file \"" + fileName + "\". " + std::strerror(error));
}

} // namespace

StateJournal::StateJournal(std::string fileName, const ListReading& list, bool separatorGiven)
    : fileName_(std::move(fileName))
{
    const std::string what = "The state file \"" + fileName_ + "\"";
    // Looked at before it is opened: opening a device or a pipe can already do something.
    struct stat st { };
    if (::stat(fileName_.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throw Error(errorkind::InvalidOperation,
            what + " is not a regular file: give a new or empty file, or a state file");
    // O_APPEND sends each write to the end of the file, wherever reading has left the offset;
    // O_NOCTTY keeps a terminal opened by mistake from becoming the controlling one.
    file_ = FileDescriptor(
        ::open(fileName_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666));
    if (!file_.isOpen())
        raiseSystemError(errorkind::FileCreate, "Cannot create", fileName_, errno);
    // Checked again on the open descriptor, as the name may have come to mean another file since
    // the first look.
    if (::fstat(file_.get(), &st) != 0 || !S_ISREG(st.st_mode))
        throw Error(errorkind::InvalidOperation,
            what + " is not a regular file: give a new or empty file, or a state file");
    // Locked before anything is read, so that two runs cannot both find the file empty and both
    // write a first line.
    lockExclusively(file_.get(), what);
    readJournal(list, separatorGiven);
}

void StateJournal::readJournal(const ListReading& list, bool separatorGiven)
{
    const std::string identity = identityLine(list);
    const std::string what = "The state file \"" + fileName_ + "\"";
    std::string text(LongestFirstLine, '\0');
    // pread leaves the file offset at 0, which the full read further down relies on.
    ssize_t got = ::pread(file_.get(), text.data(), text.size(), 0);
    if (got < 0)
        raiseSystemError(errorkind::Read, "Cannot read", fileName_, errno);
    text.resize(static_cast<size_t>(got));
    // An empty file is a new journal: resumed_ stays false and finished_ empty.
    if (text.empty()) {
        writeOpenFile(file_.get(), identity + "\n", fileName_);
        return;
    }
    const size_t firstEnd = text.find('\n');
    const std::string_view first = std::string_view(text).substr(0, firstEnd);
    // A first line with no line break within the bytes read is refused as well, even if it begins
    // with the signature.
    if (firstEnd == std::string::npos || !first.starts_with(Signature))
        throw Error(errorkind::InvalidOperation,
            "\"" + fileName_ + "\" is not a state file of pollinet-run");
    // The cases go from the version to the list and shard, then to how the list was read, so the
    // message names the broadest difference. A field that is absent reads as an empty string and
    // so counts as different.
    if (first != identity) {
        const std::string anotherList = what
            + " was written for another list or shard: start with a new state file, or give the "
              "list and --shard it was made for";
        auto fields = fieldsOf(first);
        if (first.starts_with(std::string(Signature) + "1 ")) {
            if (first != firstVersionLine(list))
                throw Error(errorkind::InvalidOperation, anotherList);
            // Nothing in this version's line can confirm the separator, so the user has to state
            // it.
            if (!separatorGiven)
                throw Error(errorkind::InvalidOperation,
                    what
                        + " was written by an earlier pollinet-run, which did not record the "
                          "list's separator: to resume it, give the --separator it was made "
                          "with; or start with a new state file");
        } else if (!first.starts_with(std::string(Signature) + "2 ")) {
            throw Error(errorkind::InvalidOperation,
                what
                    + " was written by another version of pollinet-run: finish it with that "
                      "version, or start with a new state file");
        } else if (fields["list-sha256"] != list.sha256
            || fields["shard"] != shardText(list.shard)) {
            throw Error(errorkind::InvalidOperation, anotherList);
        } else if (fields["separator"] != separatorText(list.separator)) {
            throw Error(errorkind::InvalidOperation,
                what + " was written for the list read with the separator "
                    + separatorShown(fields["separator"]) + ", not "
                    + separatorShown(separatorText(list.separator))
                    + ": give that --separator, or start with a new state file");
        } else if (fields["encoding"] != list.encoding) {
            throw Error(errorkind::InvalidOperation,
                what + " was written for the list read as " + fields["encoding"]
                    + ", which now reads as " + list.encoding + ": start with a new state file");
        } else {
            // The known fields all agree and yet the line differs, for example by an added word or
            // a changed order.
            throw Error(errorkind::Read, what + " is damaged at line 1");
        }
    }

    // The journal is ours: the whole of it (the descriptor still stands at its start).
    resumed_ = true;
    text = readOpenFile(file_.get(), fileName_);
    // The length up to and including the last line break: with that break at index 189 of 200
    // bytes this is 190, and the 10 bytes after it are an unfinished line. The first line has a
    // break, so rfind finds one.
    size_t complete = text.rfind('\n') + 1;
    std::vector<std::string> lines = splitLines(std::string_view(text).substr(0, complete));
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        size_t tab = line.find('\t');
        std::int64_t position = -1;
        // Without a tab, the minimum limits the parse to the end of the line; the check below then
        // refuses the line.
        auto [end, error]
            = std::from_chars(line.data(), line.data() + std::min(tab, line.size()), position);
        ItemStatus status = statusFromWord(tab == std::string::npos ? "" : line.substr(tab + 1));
        // The number must reach right up to the tab, so "12x" is refused, and the status must turn
        // back into the very word that was read, which catches unknown words.
        if (tab == std::string::npos || error != std::errc() || end != line.data() + tab
            || position < 0 || statusWord(status) != line.substr(tab + 1))
            throw Error(errorkind::Read, what + " is damaged at line " + std::to_string(i + 1));
        // A later line for the same position replaces the earlier one.
        finished_[position] = status;
    }
    // Cut only after the complete lines have passed, so a damaged journal is left as it was.
    // Without the cut, the next append would run on from the torn line.
    if (complete < text.size() && ::ftruncate(file_.get(), static_cast<off_t>(complete)) != 0)
        raiseSystemError(errorkind::Write, "Cannot write", fileName_, errno);
}

// Leaves finished_ alone, which holds only what was read at opening.
void StateJournal::append(std::int64_t position, ItemStatus status)
{
    // One call for the whole line, so that what another reader sees of it is all or nothing.
    writeOpenFile(file_.get(),
        std::to_string(position) + "\t" + std::string(statusWord(status)) + "\n", fileName_);
}

} // namespace pollinet::cli
