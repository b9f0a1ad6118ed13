#pragma once

#include "FuzzCheck.h"

#include "core/common/FileContent.h"
#include "core/common/FileDescriptor.h"

#include <string>
#include <string_view>
#include <sys/mman.h>

// A file of the given bytes that never touches a disk, for readers that take a file's name: it is
// named by its descriptor ("/proc/self/fd/N"), and each opening of that name starts at its start.
class MemoryFile {
public:
    explicit MemoryFile(std::string_view bytes)
        : file_(::memfd_create("fuzz-input", MFD_CLOEXEC))
        , name_("/proc/self/fd/" + std::to_string(file_.get()))
    {
        check(file_.isOpen(), "a memory file can be made");
        pollinet::writeOpenFile(file_.get(), bytes, name_);
    }

    const std::string& name() const { return name_; }
    std::string bytes() const { return pollinet::readFileBytes(name_); }

private:
    pollinet::FileDescriptor file_;
    std::string name_;
};
