#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pollinet {

// Result files are named in series: "result.txt", "result (2).txt", "result (3).txt", ... and a
// result takes the first free name, so a name freed during a run (its file deleted or moved away)
// is taken again. What this process has seen taken in a series is remembered while the folder is
// watched (inotify tells of every file deleted or moved out of it), so naming the n-th file of a
// folder costs a few system calls instead of n probes. Where the folder cannot be watched, every
// name is probed from the first; a change a watch cannot see (another machine's, on a network
// file system) is found when a name is created, which is always done exclusively.

// Number n of the series of fileName: the name itself for 1, else "dir/stem (n).ext", split
// once at the last dot of the name's last part.
std::string nameInSeries(const std::string& fileName, unsigned long number);

// Which number of the series of fileName a file name (its last part, without a folder) has: 1
// for fileName's own, nothing for a name outside the series.
std::optional<unsigned long> numberInSeries(const std::string& fileName, std::string_view name);

// The name itself when no file has it, else the name of the series with the first free number.
std::string uniqueFileName(const std::string& fileName);

// Writes the bytes to a new file of the series, created exclusively so that two writers in one
// folder (two runs, two programs) never share a name, and answers its name. Raises like
// writeFileBytes, leaving no partial file.
std::string createUniqueFile(const std::string& fileName, std::string_view bytes);

} // namespace pollinet
