/*
 * Asks Linux for the running program's own path through the /proc/self/exe link.
 */
#include "core/services/ExecutableFileName.h"

#include "core/services/OSError.h"

#include <cerrno>
#include <climits>
#include <unistd.h>

namespace pollinet {

std::string executableFileName()
{
    std::string path(PATH_MAX, '\0');
    ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0)
        raiseOsError(errno);
    // readlink adds no terminator; its byte count cuts off the unused zeros.
    path.resize(static_cast<size_t>(length));
    return path;
}

} // namespace pollinet
