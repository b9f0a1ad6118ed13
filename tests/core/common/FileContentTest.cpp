/*
 * Exercises whole-file reading, writing, appending and exclusive creation on a real temporary
 * directory, on named pipes and on devices, and checks both the bytes left behind and the errors
 * raised. Two small helpers turn a raised Error into a string, so that a test can compare its
 * kind, or its kind and message, in one line. The cases expect a Linux system with /proc and /dev.
 */
#include "core/common/FileContent.h"

#include "core/common/Error.h"
#include "support/FileSizeLimit.h"
#include "support/NamedPipe.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace pollinet;
using pollinet::test::exitStatusUnderFileSizeLimit;
using pollinet::test::NamedPipe;
using pollinet::test::permissionsOf;
using pollinet::test::readFile;
using pollinet::test::TempDir;
using pollinet::test::writeFile;

namespace {

// Gives the kind of the Error that the action raised, or "no error" if it returned. An exception
// of another type passes through and fails the test.
std::string kindOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& error) {
        return error.kind();
    }
    return "no error";
}

// As kindOf, but with the message after the kind, so that one comparison pins the exact wording
// too.
std::string messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& error) {
        return error.kind() + ": " + error.message();
    }
    return "no error";
}

} // namespace

TEST(FileContent, write_then_read_gives_the_same_bytes)
{
    TempDir dir;
    // The length of 6 is needed: built from the literal alone, the string would end at the
    // embedded NUL and hold just "a".
    std::string bytes("a\0b\r\n\xff", 6);
    writeFileBytes(dir.file("f"), bytes);
    EXPECT_EQ(readFileBytes(dir.file("f")), bytes);
    // Shorter than the six bytes before it, so a write that did not truncate would leave old bytes
    // behind.
    writeFileBytes(dir.file("f"), "x");
    EXPECT_EQ(readFileBytes(dir.file("f")), "x");
    appendFileBytes(dir.file("f"), "yz");
    EXPECT_EQ(readFileBytes(dir.file("f")), "xyz");
}

TEST(FileContent, owner_only_narrows_an_existing_file)
{
    TempDir dir;
    // The mode is then set by hand to 0644, so that the start does not depend on the umask and
    // 0600 afterwards proves the narrowing.
    writeFile(dir.file("f"), "old");
    ::chmod(dir.file("f").c_str(), 0644);
    writeFileBytes(dir.file("f"), "new", FileAccess::OwnerOnly);
    EXPECT_EQ(permissionsOf(dir.file("f")), 0600u);
    writeFileBytes(dir.file("g"), "new", FileAccess::OwnerOnly);
    EXPECT_EQ(permissionsOf(dir.file("g")), 0600u);
}

TEST(FileContent, failures_raise_with_the_file_name_and_system_message)
{
    TempDir dir;
    try {
        readFileBytes(dir.file("missing"));
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.kind(), "EFOpenError");
        EXPECT_EQ(error.message(),
            "Cannot open file \"" + dir.file("missing") + "\". No such file or directory");
    }
    // On Linux a directory can be opened for reading and fails only when read, yet it must be
    // reported as a failed open.
    EXPECT_EQ(kindOf([&] { readFileBytes(dir.path()); }), "EFOpenError");
    EXPECT_EQ(kindOf([&] { writeFileBytes(dir.file("none/f"), "x"); }), "EFCreateError");
    EXPECT_EQ(kindOf([&] { appendFileBytes(dir.file("none/f"), "x"); }), "EFOpenError");
}

TEST(FileContent, reads_files_that_report_no_size)
{
    // Files under /proc report a size of 0 although they have content, so a reader that relied on
    // the size would return nothing.
    EXPECT_FALSE(readFileBytes("/proc/self/status").empty());
}

TEST(FileContent, exclusive_creation_never_touches_a_file_that_exists)
{
    TempDir dir;
    EXPECT_TRUE(createFileExclusively(dir.file("new"), "bytes"));
    EXPECT_EQ(readFileBytes(dir.file("new")), "bytes");
    EXPECT_FALSE(createFileExclusively(dir.file("new"), "other"));
    EXPECT_EQ(readFileBytes(dir.file("new")), "bytes");
    ::symlink("nowhere", dir.file("dangling").c_str());
    // The link's target does not exist, but the link itself takes the name: creation must not
    // follow it and make the target.
    EXPECT_FALSE(createFileExclusively(dir.file("dangling"), "x"));
    EXPECT_EQ(kindOf([&] { createFileExclusively(dir.file("none/f"), "x"); }), "EFCreateError");
}

TEST(
    FileContent, a_file_beyond_the_limit_or_a_stream_without_end_is_refused_naming_it_and_the_limit)
{
    TempDir dir;
    // Sparse: refused by its size, before any of it is read.
    const std::string large = dir.file("large.csv");
    writeFile(large, "");
    ASSERT_EQ(::truncate(large.c_str(), static_cast<off_t>(LargestFileReadWhole) + 1), 0);
    // /dev/zero has no size to go by, so it can be refused only by counting the bytes as they
    // arrive.
    for (const std::string& name : { large, std::string("/dev/zero") }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(messageOf([&] { readFileBytes(name); }),
            "EReadError: Cannot read file \"" + name
                + "\". It is larger than the limit of 1024 MB");
    }
}

TEST(FileContent, a_pipe_is_read_to_its_end_and_refused_at_once_where_only_a_regular_file_will_do)
{
    TempDir dir;
    NamedPipe pipe(dir.file("pipe"));
    // Opening a pipe for writing blocks until a reader opens it, hence the thread. Closing this
    // end gives the reader its end of file.
    std::thread writer([&] {
        int end = ::open(pipe.path().c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(end, 0);
        EXPECT_EQ(::write(end, "a\r\nb", 4), 4);
        ::close(end);
    });
    EXPECT_EQ(readFileBytes(pipe.path()), "a\r\nb");
    writer.join();

    pipe.releaseReaders(); // a reader that waited would read nothing
    EXPECT_EQ(messageOf([&] { readFileBytes(pipe.path(), FileKinds::RegularOnly); }),
        "EFOpenError: Cannot open file \"" + pipe.path()
            + "\". It is a named pipe, not a regular file");
    EXPECT_FALSE(pipe.stopReleasingReaders());
    EXPECT_EQ(messageOf([&] { readFileBytes("/dev/null", FileKinds::RegularOnly); }),
        "EFOpenError: Cannot open file \"/dev/null\". It is a device, not a regular file");
    writeFile(dir.file("plain"), "text");
    EXPECT_EQ(readFileBytes(dir.file("plain"), FileKinds::RegularOnly), "text");
}

TEST(FileContent, a_file_is_replaced_only_where_a_regular_file_or_nothing_is)
{
    TempDir dir;
    NamedPipe pipe(dir.file("pipe"));
    pipe.holdReadingEnd(); // a writer would not wait
    EXPECT_EQ(messageOf([&] { writeFileBytes(pipe.path(), "list"); }),
        "EFCreateError: Cannot create file \"" + pipe.path()
            + "\". It is a named pipe, not a regular file");
    EXPECT_EQ(pipe.written(), "");
    // /dev/full can be opened and fails only when written to, so EFCreateError shows that the kind
    // of file was the reason.
    EXPECT_EQ(messageOf([&] { writeFileBytes("/dev/full", "list"); }),
        "EFCreateError: Cannot create file \"/dev/full\". It is a device, not a regular file");
}

// A child process whose files may not grow beyond 10 bytes (RLIMIT_FSIZE) appends 10 bytes to a
// file of 6: the system takes 4, then refuses the rest, as a disk that fills up does.
TEST(FileContent, an_append_that_fails_midway_leaves_the_file_as_it_was)
{
    TempDir dir;
    const std::string file = dir.file("results.txt");
    writeFile(file, "first\n");
    // The exit status carries the child's finding: 0 for the expected EWriteError, 2 for another
    // kind, 1 if the append returned normally.
    const int status = exitStatusUnderFileSizeLimit(10, [&] {
        try {
            appendFileBytes(file, "0123456789");
        } catch (const Error& error) {
            return error.kind() == "EWriteError" ? 0 : 2;
        }
        return 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(file), "first\n");
}
