#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace pollinet::test {

// A named pipe (FIFO) made for a test, and what it takes to see code open it without a test that
// waits for ever: opening one end of a pipe waits until the other end is opened.
class NamedPipe {
public:
    explicit NamedPipe(std::string path); // makes it
    ~NamedPipe();
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    const std::string& path() const { return path_; }

    // From ten seconds from now until stopReleasingReaders (at most a minute): whoever has the
    // pipe open to read, or waits to, is released, its writing end opened and closed, so it reads
    // nothing and goes on. A read that does not wait for a writer is over long before: one that
    // is released waited.
    void releaseReaders();
    // Answers whether a reader was released.
    bool stopReleasingReaders();

    // Holds the reading end open, so that whoever opens the pipe to write is not kept waiting;
    // answers what was written to it since (the pipe's buffer, 64 KiB, is enough for a test).
    void holdReadingEnd();
    std::string written() const;

private:
    std::string path_;
    int readingEnd_ = -1;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool releasing_ = false; // guarded by mutex_
    std::atomic<bool> released_ { false };
    std::thread releaser_;
};

} // namespace pollinet::test
