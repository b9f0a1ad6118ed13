#include "core/engine/OpenFileBudget.h"

#include "core/common/OpenFileLimit.h"
#include "core/transport/ConnectionBudget.h"

namespace pollinet {

namespace {

// Files the run opens besides its connections: result files, the journal, a results window's.
constexpr std::uint64_t ReservedForFiles = 16;

} // namespace

std::optional<std::string> openFileShortage(int requestThreads, bool reuseConnections)
{
    const std::optional<std::uint64_t> limit = openFileLimit();
    if (!limit)
        return std::nullopt;
    const std::uint64_t needed = openFileCount() + ReservedForFiles
        + static_cast<std::uint64_t>(requestThreads)
            * static_cast<std::uint64_t>(descriptorsPerRequestThread(reuseConnections));
    if (needed <= *limit)
        return std::nullopt;
    return std::to_string(requestThreads) + " threads need up to " + std::to_string(needed)
        + " open files, more than this process may have open (" + std::to_string(*limit)
        + "): choose fewer threads, or raise the limit (ulimit -n)";
}

} // namespace pollinet
