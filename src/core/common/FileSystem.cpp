#include "core/common/FileSystem.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/common/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pollinet {

std::string withTrailingSlash(const std::string& directory)
{
    if (!directory.empty() && directory.back() == '/')
        return directory;
    return directory + '/';
}

bool isDirectoryWritable(const std::string& directory)
{
    std::string probe = withTrailingSlash(directory) + "chk.tmp";
    FileDescriptor file(::open(probe.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600));
    if (!file.isOpen())
        return false;
    ::unlink(probe.c_str());
    return true;
}

std::string parentDirectory(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return "";
    // "/usr" has the root as parent; the substr below would give "" for it.
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool isDirectory(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool createDirectories(const std::string& directory)
{
    if (directory.empty())
        throw Error(errorkind::InOut, "Unable to create directory");
    std::string path = directory;
    // Trailing slashes go first, since the parent of "a/b/" would otherwise be "a/b" itself.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (isDirectory(path))
        return true;
    std::string parent = parentDirectory(path);
    if (!parent.empty() && parent != path && !createDirectories(parent))
        return false;
    // EEXIST counts as success when a directory is there: another process may have made it since
    // the check above.
    return ::mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && isDirectory(path));
}

} // namespace pollinet
