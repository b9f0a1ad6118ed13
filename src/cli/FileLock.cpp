#include "cli/FileLock.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace pollinet::cli {

namespace {

// The process that holds a whole-file lock on the file, as /proc/locks tells it: only a process of
// this machine (and of this process's view of them) can be named.
std::optional<long> lockHolder(int fd)
{
    struct stat st { };
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    char device[64];
    std::snprintf(device, sizeof device, "%02x:%02x:%llu", ::major(st.st_dev), ::minor(st.st_dev),
        static_cast<unsigned long long>(st.st_ino));
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; waiting ones have "->" after the
        // number
        std::istringstream fields(line);
        std::string number, type, mode, access, file;
        long pid = 0;
        if (fields >> number >> type >> mode >> access >> pid >> file && type == "FLOCK"
            && file == device)
            return pid;
    }
    return std::nullopt;
}

} // namespace

void lockExclusively(int fd, const std::string& what)
{
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            throw Error(
                errorkind::InvalidOperation, what + " cannot be locked. " + std::strerror(errno));
        std::optional<long> holder = lockHolder(fd);
        throw Error(errorkind::InvalidOperation,
            what + " is in use by another run"
                + (holder ? " (process " + std::to_string(*holder) + ")" : std::string())
                + ": wait for it to end, or give this run files of its own");
    }
}

} // namespace pollinet::cli
