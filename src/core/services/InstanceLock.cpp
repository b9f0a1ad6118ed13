#include "core/services/InstanceLock.h"

#include "core/common/FileSystem.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace pollinet {

namespace {

// Whether the descriptor's file is the one the name now stands for.
bool isNamedBy(int fd, const std::string& fileName)
{
    struct stat opened { };
    struct stat named { };
    return ::fstat(fd, &opened) == 0 && ::lstat(fileName.c_str(), &named) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

InstanceLock::InstanceLock(const std::string& folder, const std::string& name)
    : fileName_(withTrailingSlash(folder) + name + ".lock")
{
    // The last instance removes the file while it holds it alone, and an instance ending holds it
    // so for a moment: a file that is locked but no longer named is left for the one named now,
    // and a lock that is briefly taken is waited for.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // No symbolic link is followed: in a shared temporary folder another account could plant
        // one.
        FileDescriptor file(
            ::open(fileName_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!file.isOpen())
            return;
        if (::flock(file.get(), LOCK_SH | LOCK_NB) == 0 && isNamedBy(file.get(), fileName_)) {
            file_ = std::move(file);
            return;
        }
        file.close(); // not held while waiting
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

InstanceLock::~InstanceLock()
{
    // Alone on it, the last instance takes the file away; otherwise it stays for the others.
    if (file_.isOpen() && ::flock(file_.get(), LOCK_EX | LOCK_NB) == 0
        && isNamedBy(file_.get(), fileName_))
        ::unlink(fileName_.c_str());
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
