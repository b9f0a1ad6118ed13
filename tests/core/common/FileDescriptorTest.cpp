#include "core/common/FileDescriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace pollinet;

namespace {

// A pipe whose reading end tells whether every writing end is closed; the test holds the reading
// end, the descriptor under test the writing one.
class Pipe {
public:
    Pipe()
    {
        int ends[2];
        EXPECT_EQ(::pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
        reading_ = ends[0];
        writing_ = ends[1];
    }
    ~Pipe() { ::close(reading_); }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int writingEnd() const { return writing_; }
    // The writing end under another number, one a test has seen closed: so a stale owner that
    // closed it again would close this pipe's.
    void moveWritingEndTo(int number)
    {
        EXPECT_EQ(::dup2(writing_, number), number);
        ::close(writing_);
        writing_ = number;
    }
    // An end of file for the reader: the writing end is closed. While it is open, a read of the
    // empty pipe would wait instead.
    bool writingEndClosed() const
    {
        char byte;
        return ::read(reading_, &byte, 1) == 0;
    }

private:
    int reading_ = -1;
    int writing_ = -1;
};

TEST(FileDescriptor, closes_its_descriptor_when_it_goes)
{
    Pipe pipe;
    {
        FileDescriptor owner(pipe.writingEnd());
        EXPECT_TRUE(owner.isOpen());
        EXPECT_EQ(owner.get(), pipe.writingEnd());
        EXPECT_FALSE(pipe.writingEndClosed());
    }
    EXPECT_TRUE(pipe.writingEndClosed());
}

TEST(FileDescriptor, a_moved_descriptor_is_closed_by_its_new_owner_alone)
{
    Pipe pipe;
    FileDescriptor first(pipe.writingEnd());
    {
        FileDescriptor second(std::move(first));
        EXPECT_FALSE(first.isOpen());
        EXPECT_EQ(second.get(), pipe.writingEnd());
    }
    EXPECT_TRUE(pipe.writingEndClosed());
    // The number is free again and taken by another descriptor: the first owner, going now, must
    // leave that one alone.
    Pipe next;
    next.moveWritingEndTo(pipe.writingEnd());
    {
        FileDescriptor gone(std::move(first));
    }
    EXPECT_FALSE(next.writingEndClosed());
    ::close(next.writingEnd());
}

TEST(FileDescriptor, assigning_closes_the_descriptor_held_before)
{
    Pipe before;
    Pipe after;
    {
        FileDescriptor owner(before.writingEnd());
        owner = FileDescriptor(after.writingEnd());
        EXPECT_TRUE(before.writingEndClosed());
        EXPECT_FALSE(after.writingEndClosed());
        EXPECT_EQ(owner.get(), after.writingEnd());
    }
    EXPECT_TRUE(after.writingEndClosed());
}

TEST(FileDescriptor, close_answers_whether_it_closed_and_leaves_nothing_to_close_again)
{
    Pipe pipe;
    {
        FileDescriptor owner(pipe.writingEnd());
        EXPECT_TRUE(owner.close());
        EXPECT_FALSE(owner.isOpen());
        EXPECT_TRUE(pipe.writingEndClosed());
        EXPECT_FALSE(owner.close());
        Pipe next;
        next.moveWritingEndTo(pipe.writingEnd()); // the number the owner held
        {
            FileDescriptor gone(std::move(owner));
        }
        EXPECT_FALSE(next.writingEndClosed());
        ::close(next.writingEnd());
    }
}

TEST(FileDescriptor, a_failed_open_holds_nothing)
{
    FileDescriptor failed(::open("/nonexistent-folder/file", O_RDONLY | O_CLOEXEC));
    EXPECT_FALSE(failed.isOpen());
    EXPECT_FALSE(FileDescriptor().isOpen());
}

} // namespace
