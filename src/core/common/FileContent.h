#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace pollinet {

// The most a file read whole may hold (1024 MB): a device or a pipe that never ends (/dev/zero)
// is refused at that point instead of taking all memory, and a larger file before it is read.
inline constexpr std::size_t LargestFileReadWhole = std::size_t(1) << 30;

// Which files readFileBytes reads.
enum class FileKinds {
    Any, // pipes and devices too; opening a named pipe waits for its writer, as any reader does
    RegularOnly, // anything else raises at once, a named pipe without waiting for a writer
};

// Who may read a file that writeFileBytes creates or replaces.
enum class FileAccess {
    Default, // as the umask allows
    OwnerOnly // 0600, also applied to a file that already exists
};

// The whole file. Raises Error(errorkind::FileOpen, "Cannot open file \"name\". <system message>")
// when it cannot be opened (or is a folder, or with RegularOnly not a regular file),
// Error(errorkind::Read, ...) when reading fails or the file holds more than LargestFileReadWhole.
std::string readFileBytes(const std::string& fileName, FileKinds kinds = FileKinds::Any);

// Replaces the file's content. Raises Error(errorkind::FileCreate, "Cannot create file \"name\".
// <system message>") when it cannot be created or is not a regular file (a named pipe is never
// opened: that would wait for a reader), Error(errorkind::Write, ...) when writing fails.
void writeFileBytes(
    const std::string& fileName, std::string_view bytes, FileAccess access = FileAccess::Default);

// Creates the file, which must not exist yet, holding the bytes: answers false, touching nothing,
// when a file (or anything else) of that name exists. Raises like writeFileBytes, after removing
// what it created, so a failed write leaves no partial file.
bool createFileExclusively(const std::string& fileName, std::string_view bytes);

// Adds the bytes at the end, creating the file when needed: all of them or none, a write that
// fails midway (a full disk) cutting the file back to its length before. Raises like the two above.
void appendFileBytes(const std::string& fileName, std::string_view bytes);

// For a file the caller holds open: the rest of it from where the descriptor stands, raising
// Error(errorkind::Read, ...) once it holds more than maxBytes; and the bytes written, in one
// write() unless the system takes fewer, then going on with the rest. They raise
// Error(errorkind::Read / errorkind::Write, ...) naming fileName.
std::string readOpenFile(int fd, const std::string& fileName,
    std::size_t maxBytes = std::numeric_limits<std::size_t>::max());
void writeOpenFile(int fd, std::string_view bytes, const std::string& fileName);

} // namespace pollinet
