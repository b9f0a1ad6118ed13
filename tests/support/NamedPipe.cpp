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
    releasing_ = true;
    releaser_ = std::thread([this] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (releasing_ && std::chrono::steady_clock::now() < deadline) {
            // Opening the writing end without waiting succeeds only while a reader has it open.
            int end = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (end >= 0) {
                released_ = true;
                ::close(end);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
}

bool NamedPipe::stopReleasingReaders()
{
    releasing_ = false;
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
