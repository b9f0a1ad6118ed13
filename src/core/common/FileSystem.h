#pragma once

#include <string>

namespace pollinet {

// Whether a new file "chk.tmp" can be created in the directory. The probe is created exclusively
// and removed at once, so a leftover "chk.tmp" makes the directory count as not writable.
bool isDirectoryWritable(const std::string& directory);

// Whether the path names a directory (following symbolic links).
bool isDirectory(const std::string& path);

// Creates the directory with all missing parents. An empty path raises
// Error(errorkind::InOut, "Unable to create directory"); other failures answer false.
bool createDirectories(const std::string& directory);

// The path without its last component ("" when it has no directory part).
std::string parentDirectory(const std::string& path);

// The directory with a trailing '/'.
std::string withTrailingSlash(const std::string& directory);

} // namespace pollinet
