/*
 * Checks whole-file reads, writes, appends and exclusive creation against real files in a
 * temporary folder that each test makes for itself. Failures are judged by the kind of the raised
 * Error, which kindOf turns into a plain string so that one line can check one failing call. The
 * expected results rest on Linux behaviour such as permission bits, symbolic links and /proc.
 */
#include "core/common/FileContent.h"

#include "core/common/Error.h"
#include "support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pollinet;
using pollinet::test::permissionsOf;
using pollinet::test::TempDir;
using pollinet::test::writeFile;

namespace {

// Only pollinet's Error is caught, so an exception of another type escapes and fails the test.
std::string kindOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& error) {
        return error.kind();
    }
    return "no error";
}

} // namespace

TEST(FileContent, write_then_read_gives_the_same_bytes)
{
    TempDir dir;
    // The length is given because the second byte is NUL, where a plain C string would end.
    std::string bytes("a\0b\r\n\xff", 6);
    writeFileBytes(dir.file("f"), bytes);
    EXPECT_EQ(readFileBytes(dir.file("f")), bytes);
    // One byte over six: leftovers of the old content would show if the file were not cut to its
    // new length.
    writeFileBytes(dir.file("f"), "x");
    EXPECT_EQ(readFileBytes(dir.file("f")), "x");
    appendFileBytes(dir.file("f"), "yz");
    EXPECT_EQ(readFileBytes(dir.file("f")), "xyz");
}

TEST(FileContent, owner_only_narrows_an_existing_file)
{
    TempDir dir;
    writeFile(dir.file("f"), "old");
    ::chmod(dir.file("f").c_str(), 0644);
    // A creation mode applies only to new files, so the 0644 set above stays unless the write
    // changes it explicitly.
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
    // A folder counts as a failed open. With a missing parent folder the kind depends on the
    // operation: writing reports a create error, appending an open error.
    EXPECT_EQ(kindOf([&] { readFileBytes(dir.path()); }), "EFOpenError");
    EXPECT_EQ(kindOf([&] { writeFileBytes(dir.file("none/f"), "x"); }), "EFCreateError");
    EXPECT_EQ(kindOf([&] { appendFileBytes(dir.file("none/f"), "x"); }), "EFOpenError");
}

TEST(FileContent, reads_files_that_report_no_size)
{
    // Files under /proc give their size as 0, so a reader that trusted the size would return
    // nothing.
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
    // The link's target does not exist, but its name is taken. That is answered with false, like
    // an existing file, while a missing parent folder raises.
    EXPECT_FALSE(createFileExclusively(dir.file("dangling"), "x"));
    EXPECT_EQ(kindOf([&] { createFileExclusively(dir.file("none/f"), "x"); }), "EFCreateError");
}
