#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pollinet::cli {

// A file a run reads or writes, and what it is to the run ("list", "JSON lines", ...).
struct RunFile {
    std::string name;
    std::string role;
};

// Whether the two names lead to one file: by device and inode when both exist (so hard links,
// symbolic links and other spellings too), by their resolved absolute paths when neither does.
bool sameFile(const std::string& a, const std::string& b);

// Raises UsageError naming both files when a file the run writes is also one it reads (its
// list, settings, proxy, cookie or header file would be rewritten or appended to before the first
// request), when two files it writes are one, or when the state journal is also another file the
// run reads or writes.
void checkFilesApart(const std::optional<RunFile>& journal, const std::vector<RunFile>& written,
    const std::vector<RunFile>& read);

} // namespace pollinet::cli
