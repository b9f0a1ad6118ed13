/*
 * Reads and writes whole files through POSIX descriptors, turning each failed call into an Error
 * that names the file and the system's reason. The functions that take a file name open it, hold
 * it in a FileHandle and pass the descriptor to readOpenFile or writeOpenFile, which do the
 * transfer and leave it open. Writers close explicitly at the end, since the destructor cannot
 * report a failure.
 */
#include "core/common/FileContent.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pollinet {

namespace {

// Closes the descriptor on every path out.
class FileHandle {
public:
    explicit FileHandle(int fd)
        : fd_(fd)
    {
    }
    ~FileHandle()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int get() const { return fd_; }
    // Closes now, so that a failure to flush is reported rather than lost.
    bool close()
    {
        int fd = fd_;
        // Cleared before the close, so the destructor does not close the same number again, which
        // another thread may have been given by then.
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// The error number is passed by value, so building the message cannot change errno before it is
// read.
[[noreturn]] void raiseFileError(
    const char* kind, const char* what, const std::string& fileName, int error)
{
    throw Error(kind, std::string(what) + " \"" + fileName + "\". " + std::strerror(error));
}

void closeChecked(FileHandle& file, const std::string& fileName)
{
    if (!file.close())
        raiseFileError(errorkind::Write, "Cannot write file", fileName, errno);
}

} // namespace

std::string readFileBytes(const std::string& fileName)
{
    FileHandle file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        raiseFileError(errorkind::FileOpen, "Cannot open file", fileName, errno);
    struct stat st { };
    if (::fstat(file.get(), &st) != 0)
        raiseFileError(errorkind::Read, "Cannot read file", fileName, errno);
    // Opening a directory for reading succeeds on Linux and only the read fails, so it is reported
    // here as a file that cannot be opened.
    if (S_ISDIR(st.st_mode))
        raiseFileError(errorkind::FileOpen, "Cannot open file", fileName, EISDIR);
    return readOpenFile(file.get(), fileName);
}

void writeFileBytes(const std::string& fileName, std::string_view bytes, FileAccess access)
{
    mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
    // Overwritten in place and then cut to length: truncating to zero first makes ext4 flush the
    // file on close, which costs milliseconds on every settings change.
    FileHandle file(::open(fileName.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, mode));
    if (file.get() < 0)
        raiseFileError(errorkind::FileCreate, "Cannot create file", fileName, errno);
    // The mode given to open applies only to a file it creates; an existing one is narrowed here,
    // before the first byte is written.
    if (access == FileAccess::OwnerOnly && ::fchmod(file.get(), 0600) != 0)
        raiseFileError(errorkind::FileCreate, "Cannot create file", fileName, errno);
    writeOpenFile(file.get(), bytes, fileName);
    // Writing 10 bytes over a file of 25 would otherwise leave the last 15 old bytes behind the
    // new ones.
    if (::ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0)
        raiseFileError(errorkind::Write, "Cannot write file", fileName, errno);
    closeChecked(file, fileName);
}

bool createFileExclusively(const std::string& fileName, std::string_view bytes)
{
    // O_EXCL makes the check and the creation one step, so of two processes trying the same name
    // only one succeeds.
    FileHandle file(::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file.get() < 0) {
        if (errno == EEXIST)
            return false;
        raiseFileError(errorkind::FileCreate, "Cannot create file", fileName, errno);
    }
    try {
        // A failed write or close removes the file, so no partial content stays and a later
        // attempt does not find the name taken.
        writeOpenFile(file.get(), bytes, fileName);
        closeChecked(file, fileName);
    } catch (const Error&) {
        ::unlink(fileName.c_str());
        throw;
    }
    return true;
}

std::string readOpenFile(int fd, const std::string& fileName)
{
    struct stat st { };
    std::string bytes;
    // The size is a hint only: the file may change while it is read, and /proc files report 0.
    const off_t at = std::max<off_t>(::lseek(fd, 0, SEEK_CUR), 0);
    // Only the part after the current offset is expected; a descriptor that cannot seek, such as a
    // pipe, counts as being at 0.
    if (::fstat(fd, &st) == 0 && st.st_size > at)
        bytes.resize(static_cast<size_t>(st.st_size - at));
    size_t used = 0;
    for (;;) {
        // Whether the file has grown is asked with a small read, not by doubling the buffer.
        char probe[4096];
        // For an unchanged file of 10,000 bytes, reads fill the buffer, then one probe returns 0
        // and ends the loop. With a reported size of 0, every read goes through the probe.
        bool full = used == bytes.size();
        ssize_t n = full ? ::read(fd, probe, sizeof probe)
                         : ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            raiseFileError(errorkind::Read, "Cannot read file", fileName, errno);
        if (n == 0)
            break;
        // The buffer grows by exactly what was read, so it is full again and the next read probes
        // too.
        if (full)
            bytes.append(probe, static_cast<size_t>(n));
        used += static_cast<size_t>(n);
    }
    // Cuts off the unused tail when the file turned out shorter than its reported size.
    bytes.resize(used);
    return bytes;
}

void writeOpenFile(int fd, std::string_view bytes, const std::string& fileName)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            raiseFileError(errorkind::Write, "Cannot write file", fileName, errno);
        // A write may take only part of the bytes; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

void appendFileBytes(const std::string& fileName, std::string_view bytes)
{
    // With O_APPEND each write lands at the file's current end, even when another process has
    // added to it since the open.
    FileHandle file(::open(fileName.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    if (file.get() < 0)
        raiseFileError(errorkind::FileOpen, "Cannot open file", fileName, errno);
    writeOpenFile(file.get(), bytes, fileName);
    closeChecked(file, fileName);
}

} // namespace pollinet
