#include "core/services/InstanceLock.h"

#include "core/common/FileSystem.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pollinet {

InstanceLock::InstanceLock(const std::string& folder, const std::string& name)
    : fileName_(withTrailingSlash(folder) + name + ".lock")
{
    // No symbolic link is followed: in a shared temporary folder another account could plant one.
    int fd = ::open(fileName_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0)
        ::close(fd_); // releases the lock; the file stays for the other instances
}

std::string InstanceLock::defaultFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        return runtime;
    const char* temporary = std::getenv("TMPDIR");
    return temporary && temporary[0] == '/' ? temporary : "/tmp";
}

} // namespace pollinet
