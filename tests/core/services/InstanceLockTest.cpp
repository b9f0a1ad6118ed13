#include "core/services/InstanceLock.h"

#include "support/TempDir.h"

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using namespace pollinet;
using pollinet::test::TempDir;

namespace {

// Whether another open of the file could take it exclusively, as an installer would ask.
bool exclusivelyLockable(const std::string& fileName)
{
    // Without O_CREAT a missing file makes the probe false. This open gets its own file
    // description, so flock conflicts with a lock held elsewhere in the same process.
    int fd = ::open(fileName.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    // Closing the descriptor has already dropped the probe's own lock, so asking does not change
    // the result of a later probe.
    return locked;
}

bool exists(const std::string& fileName)
{
    return ::access(fileName.c_str(), F_OK) == 0;
}

} // namespace

TEST(InstanceLock, is_held_for_the_life_of_the_object_and_the_last_one_removes_the_file)
{
    TempDir dir;
    std::string fileName = dir.file("KELPMAR_Pollinet.lock");
    {
        InstanceLock lock(dir.path(), "KELPMAR_Pollinet");
        EXPECT_TRUE(lock.isHeld());
        EXPECT_EQ(lock.fileName(), fileName);
        EXPECT_FALSE(exclusivelyLockable(fileName));
    }
    EXPECT_FALSE(exists(fileName));
}

TEST(InstanceLock, a_second_instance_holds_it_too_without_looking)
{
    TempDir dir;
    InstanceLock first(dir.path(), "KELPMAR_Pollinet");
    InstanceLock second(dir.path(), "KELPMAR_Pollinet");
    EXPECT_TRUE(first.isHeld());
    EXPECT_TRUE(second.isHeld());
}

TEST(InstanceLock, the_file_stays_while_another_instance_holds_it)
{
    TempDir dir;
    std::string fileName = dir.file("KELPMAR_Pollinet.lock");
    auto second = std::make_unique<InstanceLock>(dir.path(), "KELPMAR_Pollinet");
    {
        InstanceLock first(dir.path(), "KELPMAR_Pollinet");
    }
    EXPECT_TRUE(exists(fileName));
    EXPECT_FALSE(exclusivelyLockable(fileName));
    second.reset();
    EXPECT_FALSE(exists(fileName));
}

// A cleaner of the temporary folder took the file away: the next instance makes and holds a new
// one, which the first, ending, leaves in place.
TEST(InstanceLock, an_instance_ending_leaves_a_newer_file_of_the_same_name)
{
    TempDir dir;
    std::string fileName = dir.file("KELPMAR_Pollinet.lock");
    auto first = std::make_unique<InstanceLock>(dir.path(), "KELPMAR_Pollinet");
    ASSERT_EQ(::unlink(fileName.c_str()), 0);
    InstanceLock second(dir.path(), "KELPMAR_Pollinet");
    EXPECT_TRUE(second.isHeld());
    first.reset();
    EXPECT_TRUE(exists(fileName));
    EXPECT_FALSE(exclusivelyLockable(fileName));
}

// An instance ending holds the file alone for a moment, to remove it: one starting then waits.
TEST(InstanceLock, a_lock_held_alone_for_a_moment_is_waited_for)
{
    TempDir dir;
    std::string fileName = dir.file("KELPMAR_Pollinet.lock");
    int ending = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(ending, 0);
    ASSERT_EQ(::flock(ending, LOCK_EX | LOCK_NB), 0);
    std::thread release([ending] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::close(ending);
    });
    InstanceLock lock(dir.path(), "KELPMAR_Pollinet");
    release.join();
    EXPECT_TRUE(lock.isHeld());
    EXPECT_FALSE(exclusivelyLockable(fileName));
}

TEST(InstanceLock, a_folder_that_cannot_hold_the_file_leaves_the_program_running_unlocked)
{
    TempDir dir;
    InstanceLock lock(dir.file("missing"), "KELPMAR_Pollinet");
    EXPECT_FALSE(lock.isHeld());
}

TEST(InstanceLock, a_planted_symbolic_link_is_not_followed)
{
    TempDir dir;
    // The link's target does not exist, so an open that followed the link and created the file
    // would leave it behind for the check below.
    ASSERT_EQ(::symlink(dir.file("target").c_str(), dir.file("KELPMAR_Pollinet.lock").c_str()), 0);
    InstanceLock lock(dir.path(), "KELPMAR_Pollinet");
    EXPECT_FALSE(lock.isHeld());
    EXPECT_NE(::access(dir.file("target").c_str(), F_OK), 0);
}
