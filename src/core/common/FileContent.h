#pragma once

#include <string>
#include <string_view>

namespace pollinet {

// Who may read a file that writeFileBytes creates or replaces.
enum class FileAccess {
    Default, // as the umask allows
    OwnerOnly // 0600, also applied to a file that already exists
};

// The whole file. Raises Error(errorkind::FileOpen, "Cannot open file \"name\". <system message>")
// when it cannot be opened, Error(errorkind::Read, ...) when reading fails.
std::string readFileBytes(const std::string& fileName);

// Replaces the file's content. Raises Error(errorkind::FileCreate, "Cannot create file \"name\".
// <system message>") when it cannot be created, Error(errorkind::Write, ...) when writing fails.
void writeFileBytes(
    const std::string& fileName, std::string_view bytes, FileAccess access = FileAccess::Default);

// Creates the file, which must not exist yet, holding the bytes: answers false, touching nothing,
// when a file (or anything else) of that name exists. Raises like writeFileBytes, after removing
// what it created, so a failed write leaves no partial file.
bool createFileExclusively(const std::string& fileName, std::string_view bytes);

// Adds the bytes at the end, creating the file when needed. Raises like the two above.
void appendFileBytes(const std::string& fileName, std::string_view bytes);

// For a file the caller holds open: the rest of it from where the descriptor stands; and the bytes
// written, in one write() unless the system takes fewer, then going on with the rest. They raise
// Error(errorkind::Read / errorkind::Write, ...) naming fileName.
std::string readOpenFile(int fd, const std::string& fileName);
void writeOpenFile(int fd, std::string_view bytes, const std::string& fileName);

} // namespace pollinet
