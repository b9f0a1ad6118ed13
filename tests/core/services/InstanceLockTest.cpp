/*
 * Checks the lock file an instance holds while it runs, using a real flock probe in a temporary
 * folder. Instances share the lock with one another, but it keeps out anyone asking for exclusive
 * access.
 */
#include "core/services/InstanceLock.h"

#include "support/TempDir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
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

} // namespace

TEST(InstanceLock, is_held_for_the_life_of_the_object_and_the_file_stays)
{
    TempDir dir;
    std::string fileName = dir.file("KELPMAR_Pollinet.lock");
    {
        InstanceLock lock(dir.path(), "KELPMAR_Pollinet");
        EXPECT_TRUE(lock.isHeld());
        EXPECT_EQ(lock.fileName(), fileName);
        EXPECT_FALSE(exclusivelyLockable(fileName));
    }
    // True here proves two things: the lock was released, and the file was not deleted with it.
    EXPECT_TRUE(exclusivelyLockable(fileName));
}

TEST(InstanceLock, a_second_instance_holds_it_too_without_looking)
{
    TempDir dir;
    InstanceLock first(dir.path(), "KELPMAR_Pollinet");
    InstanceLock second(dir.path(), "KELPMAR_Pollinet");
    EXPECT_TRUE(first.isHeld());
    EXPECT_TRUE(second.isHeld());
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
