#include "core/common/FileContent.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/common/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pollinet {

namespace {

// The error number is passed by value, so building the message cannot change errno before it is
// read.
[[noreturn]] void raiseFileError(
    const char* kind, const char* what, const std::string& fileName, int error)
{
    throw Error(kind, std::string(what) + " \"" + fileName + "\". " + std::strerror(error));
}

[[noreturn]] void raiseTooLarge(const std::string& fileName, std::size_t maxBytes)
{
    throw Error(errorkind::Read,
        "Cannot read file \"" + fileName + "\". It is larger than the limit of "
            + std::to_string(maxBytes >> 20) + " MB");
}

// Why a file of this mode cannot be read or written as a regular file.
std::string notRegularReason(mode_t mode)
{
    if (S_ISDIR(mode))
        return std::strerror(EISDIR);
    if (S_ISFIFO(mode))
        return "It is a named pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "It is a device, not a regular file";
    if (S_ISSOCK(mode))
        return "It is a socket, not a regular file";
    return "It is not a regular file";
}

// Writes until every byte is taken or the system refuses the rest; answers how many it took,
// errno telling why when that is fewer.
size_t writeAsMuchAsTaken(int fd, std::string_view bytes)
{
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        written += static_cast<size_t>(n);
    }
    return written;
}

void closeChecked(FileDescriptor& file, const std::string& fileName)
{
    if (!file.close())
        raiseFileError(errorkind::Write, "Cannot write file", fileName, errno);
}

} // namespace

std::string readFileBytes(const std::string& fileName, FileKinds kinds)
{
    // Without O_NONBLOCK, opening a named pipe waits until something writes to it.
    const int wait = kinds == FileKinds::RegularOnly ? O_NONBLOCK : 0;
    FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | wait));
    if (!file.isOpen())
        raiseFileError(errorkind::FileOpen, "Cannot open file", fileName, errno);
    struct stat st { };
    if (::fstat(file.get(), &st) != 0)
        raiseFileError(errorkind::Read, "Cannot read file", fileName, errno);
    if (S_ISDIR(st.st_mode) || (kinds == FileKinds::RegularOnly && !S_ISREG(st.st_mode)))
        throw Error(errorkind::FileOpen,
            "Cannot open file \"" + fileName + "\". " + notRegularReason(st.st_mode));
    if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > LargestFileReadWhole)
        raiseTooLarge(fileName, LargestFileReadWhole);
    return readOpenFile(file.get(), fileName, LargestFileReadWhole);
}

void writeFileBytes(const std::string& fileName, std::string_view bytes, FileAccess access)
{
    mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
    struct stat st { };
    if (::stat(fileName.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throw Error(errorkind::FileCreate,
            "Cannot create file \"" + fileName + "\". " + notRegularReason(st.st_mode));
    // Overwritten in place and then cut to length: truncating to zero first makes ext4 flush the
    // file on close, which costs milliseconds on every settings change. O_NONBLOCK: a named pipe
    // put there since is not waited on.
    FileDescriptor file(
        ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, mode));
    if (!file.isOpen())
        raiseFileError(errorkind::FileCreate, "Cannot create file", fileName, errno);
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
        throw Error(errorkind::FileCreate,
            "Cannot create file \"" + fileName + "\". " + notRegularReason(st.st_mode));
    if (access == FileAccess::OwnerOnly && ::fchmod(file.get(), 0600) != 0)
        raiseFileError(errorkind::FileCreate, "Cannot create file", fileName, errno);
    writeOpenFile(file.get(), bytes, fileName);
    if (::ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0)
        raiseFileError(errorkind::Write, "Cannot write file", fileName, errno);
    closeChecked(file, fileName);
}

bool createFileExclusively(const std::string& fileName, std::string_view bytes)
{
    FileDescriptor file(::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.isOpen()) {
        if (errno == EEXIST)
            return false;
        raiseFileError(errorkind::FileCreate, "Cannot create file", fileName, errno);
    }
    try {
        writeOpenFile(file.get(), bytes, fileName);
        closeChecked(file, fileName);
    } catch (const Error&) {
        ::unlink(fileName.c_str());
        throw;
    }
    return true;
}

std::string readOpenFile(int fd, const std::string& fileName, std::size_t maxBytes)
{
    struct stat st { };
    std::string bytes;
    // The size is a hint only: the file may change while it is read, and /proc files report 0.
    const off_t at = std::max<off_t>(::lseek(fd, 0, SEEK_CUR), 0);
    if (::fstat(fd, &st) == 0 && st.st_size > at)
        bytes.resize(std::min(static_cast<std::uintmax_t>(st.st_size - at),
            static_cast<std::uintmax_t>(maxBytes) + 1));
    size_t used = 0;
    for (;;) {
        // Whether the file has grown is asked with a read of its own, not by doubling the buffer.
        char probe[65536];
        bool full = used == bytes.size();
        ssize_t n = full ? ::read(fd, probe, sizeof probe)
                         : ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            raiseFileError(errorkind::Read, "Cannot read file", fileName, errno);
        if (n == 0)
            break;
        // Refused before the buffer grows past the limit (a string grows by doubling).
        if (used + static_cast<size_t>(n) > maxBytes)
            raiseTooLarge(fileName, maxBytes);
        if (full)
            bytes.append(probe, static_cast<size_t>(n));
        used += static_cast<size_t>(n);
    }
    bytes.resize(used);
    return bytes;
}

void writeOpenFile(int fd, std::string_view bytes, const std::string& fileName)
{
    if (writeAsMuchAsTaken(fd, bytes) < bytes.size())
        raiseFileError(errorkind::Write, "Cannot write file", fileName, errno);
}

void appendFileBytes(const std::string& fileName, std::string_view bytes)
{
    FileDescriptor file(::open(fileName.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    if (!file.isOpen())
        raiseFileError(errorkind::FileOpen, "Cannot open file", fileName, errno);
    const size_t written = writeAsMuchAsTaken(file.get(), bytes);
    if (written < bytes.size()) {
        const int error = errno;
        // What was written ends where the descriptor stands (appending): cut back to its start,
        // so that a run started again appends the whole text after whole texts. A pipe cannot.
        const off_t end = written > 0 ? ::lseek(file.get(), 0, SEEK_CUR) : -1;
        if (end >= static_cast<off_t>(written)) {
            // The write's error is the one to tell, whether or not this succeeds.
            [[maybe_unused]] const int cut
                = ::ftruncate(file.get(), end - static_cast<off_t>(written));
        }
        raiseFileError(errorkind::Write, "Cannot write file", fileName, error);
    }
    closeChecked(file, fileName);
}

} // namespace pollinet
