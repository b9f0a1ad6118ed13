#include "core/common/FileDescriptor.h"

#include <unistd.h>

namespace pollinet {

FileDescriptor::~FileDescriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool FileDescriptor::close()
{
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
}

} // namespace pollinet
