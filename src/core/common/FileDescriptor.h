#pragma once

namespace pollinet {

// The owner of an open file descriptor: closes it when it goes, on every path out, and hands it
// on by move only, so that none is left open or closed twice.
class FileDescriptor {
public:
    FileDescriptor() = default; // holds none
    // Takes the descriptor over; a negative one (a failed open) is none.
    explicit FileDescriptor(int fd) noexcept
        : fd_(fd)
    {
    }
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept;
    // Closes the descriptor held before.
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const noexcept { return fd_; }
    bool isOpen() const noexcept { return fd_ >= 0; }
    // Closes now, so that a failure to flush is reported rather than lost: false (errno telling
    // why) when the system reports one, or when none was held.
    bool close();

private:
    int fd_ = -1;
};

} // namespace pollinet
