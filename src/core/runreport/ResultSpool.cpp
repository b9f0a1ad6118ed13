#include "core/runreport/ResultSpool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace pollinet {

namespace {

// Writes every byte at the offset, going on after a short write.
bool writeAt(int fd, std::string_view bytes, std::uint64_t offset)
{
    while (!bytes.empty()) {
        ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
        offset += static_cast<std::uint64_t>(written);
    }
    return true;
}

} // namespace

ResultSpool::ResultSpool(const std::string& folder, std::uint64_t limitBytes)
    : limitBytes_(std::min(limitBytes, LargestLimitBytes))
{
    if (!folder.empty())
        file_ = FileDescriptor(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
}

ResultSpool::ResultSpool(ResultSpool&& other) noexcept
    : file_(std::move(other.file_))
    , limitBytes_(other.limitBytes_)
    , ends_(std::exchange(other.ends_, { 0 }))
    , pending_(std::exchange(other.pending_, {}))
    , pendingStart_(std::exchange(other.pendingStart_, 0))
    , pendingFirstEntry_(std::exchange(other.pendingFirstEntry_, 0))
{
}

ResultSpool& ResultSpool::operator=(ResultSpool&& other) noexcept
{
    if (this != &other) {
        file_ = std::move(other.file_);
        limitBytes_ = other.limitBytes_;
        ends_ = std::exchange(other.ends_, { 0 });
        pending_ = std::exchange(other.pending_, {});
        pendingStart_ = std::exchange(other.pendingStart_, 0);
        pendingFirstEntry_ = std::exchange(other.pendingFirstEntry_, 0);
    }
    return *this;
}

void ResultSpool::add(const std::optional<std::string>& result)
{
    // Every end stays below the limit, itself below NotKept.
    const std::uint32_t begin = ends_.back() & ~NotKept;
    const bool fits = result && file_.isOpen() && result->size() <= limitBytes_ - begin;
    if (!fits) {
        ends_.push_back(begin | NotKept);
        return;
    }
    if (pending_.empty()) {
        pendingStart_ = begin;
        pendingFirstEntry_ = size();
    }
    pending_ += *result;
    ends_.push_back(begin + static_cast<std::uint32_t>(result->size()));
    if (pending_.size() >= LargestPendingBytes)
        writePending();
}

void ResultSpool::writePending()
{
    if (!pending_.empty() && !writeAt(file_.get(), pending_, pendingStart_))
        for (size_t entry = pendingFirstEntry_; entry < size(); ++entry)
            ends_[entry + 1] |= NotKept;
    pending_.clear();
}

std::optional<std::string> ResultSpool::at(size_t entry) const
{
    if (entry + 1 >= ends_.size() || (ends_[entry + 1] & NotKept))
        return std::nullopt;
    const std::uint32_t begin = ends_[entry] & ~NotKept;
    if (!pending_.empty() && begin >= pendingStart_)
        return pending_.substr(begin - pendingStart_, (ends_[entry + 1] & ~NotKept) - begin);
    std::string text(static_cast<size_t>(ends_[entry + 1] - begin), '\0');
    size_t done = 0;
    while (done < text.size()) {
        ssize_t got = ::pread(
            file_.get(), text.data() + done, text.size() - done, static_cast<off_t>(begin + done));
        if (got <= 0)
            return std::nullopt;
        done += static_cast<size_t>(got);
    }
    return text;
}

} // namespace pollinet
