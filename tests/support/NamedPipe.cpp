#include "support/NamedPipe.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace pollinet::test {

NamedPipe::NamedPipe(std::string path)
    : path_(std::move(path))
{
    if (::mkfifo(path_.c_str(), 0600) != 0)
        throw std::runtime_error("mkfifo " + path_ + " failed");
}

NamedPipe::~NamedPipe()
{
    stopReleasingReaders();
    if (readingEnd_ >= 0)
        ::close(readingEnd_);
}

void NamedPipe::releaseReaders()
{
    {
        std::lock_guard lock(mutex_);
        releasing_ = true;
    }
    releaser_ = std::thread([this] {
        const auto start = std::chrono::steady_clock::now();
        std::unique_lock lock(mutex_);
        // Not before: a read that does not wait has the pipe open for a moment, and releasing
        // it then would take it for one that waited.
        if (stopped_.wait_until(
                lock, start + std::chrono::seconds(10), [this] { return !releasing_; }))
            return;
        while (releasing_ && std::chrono::steady_clock::now() < start + std::chrono::minutes(1)) {
            // Opening the writing end without waiting succeeds only while a reader has it open.
            int end = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (end >= 0) {
                released_ = true;
                ::close(end);
            }
            stopped_.wait_for(lock, std::chrono::milliseconds(5));
        }
    });
}

bool NamedPipe::stopReleasingReaders()
{
    {
        std::lock_guard lock(mutex_);
        releasing_ = false;
    }
    stopped_.notify_all();
    if (releaser_.joinable())
        releaser_.join();
    return released_;
}

void NamedPipe::holdReadingEnd()
{
    readingEnd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (readingEnd_ < 0)
        throw std::runtime_error("cannot open the reading end of " + path_);
}

std::string NamedPipe::written() const
{
    std::string bytes;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(readingEnd_, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<size_t>(n));
    return bytes;
}

} // namespace pollinet::test
