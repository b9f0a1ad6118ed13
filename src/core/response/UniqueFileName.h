#pragma once

#include <string>
#include <string_view>

namespace pollinet {

// Result files are named in series: "result.txt", "result (2).txt", "result (3).txt", ... The
// numbers this process has seen taken in a series are remembered, so naming the n-th file of a
// folder costs a few probes instead of n; a series whose own name is free again starts over.

// The name itself when no file has it, else "dir/name (n).ext" with the first free n from 2,
// numbers already known to be taken not probed again.
std::string uniqueFileName(const std::string& fileName);

// Writes the bytes to a new file of the series, created exclusively so that two writers in one
// folder (two runs, two programs) never share a name, and answers its name. Raises like
// writeFileBytes, leaving no partial file.
std::string createUniqueFile(const std::string& fileName, std::string_view bytes);

} // namespace pollinet
