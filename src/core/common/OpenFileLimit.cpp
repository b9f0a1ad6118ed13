/*
 * Lifts the process's soft descriptor limit in at most two attempts, and reports that limit and
 * the descriptors open now; the functions share no state, each asking the system afresh.
 */
#include "core/common/OpenFileLimit.h"

#include <sys/resource.h>

#include <filesystem>
#include <fstream>

namespace pollinet {

void raiseOpenFileLimit()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max)
        return;
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
        return;
    // An unlimited hard limit still stops at the kernel's most descriptors per process.
    std::uint64_t most = 0;
    // Only a value above the current soft limit is tried, so this second attempt cannot lower it;
    // if the file cannot be read, most stays 0 and nothing changes.
    if (std::ifstream("/proc/sys/fs/nr_open") >> most && most > limit.rlim_cur) {
        raised.rlim_cur = static_cast<rlim_t>(most);
        ::setrlimit(RLIMIT_NOFILE, &raised);
    }
}

std::optional<std::uint64_t> openFileLimit()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

std::uint64_t openFileCount()
{
    std::error_code error;
    std::uint64_t count = 0;
    for (std::filesystem::directory_iterator entry("/proc/self/fd", error), end;
         !error && entry != end; entry.increment(error))
        ++count;
    return count > 0 ? count - 1 : 0; // the listing's own descriptor
}

} // namespace pollinet
