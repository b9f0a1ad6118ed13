#pragma once

#include "core/common/FileDescriptor.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pollinet {

// The results of a run's items, one after another in an unnamed file of a temporary folder (it
// never has a name, and goes with the process), so that a report can show any item's result
// without holding them in memory: 4 bytes an item beside the file, and the last results, up to
// a quarter of a megabyte, waiting to be written together (one write a result would cost the
// window's thread a system call an item). Up to a limit (at most 2 GiB): results past it are not
// kept.
class ResultSpool {
public:
    static constexpr std::uint64_t DefaultLimitBytes = 1024ull * 1024 * 1024;

    // Keeps nothing when the folder cannot take an unnamed file.
    explicit ResultSpool(
        const std::string& folder = {}, std::uint64_t limitBytes = DefaultLimitBytes);
    ResultSpool(ResultSpool&& other) noexcept;
    ResultSpool& operator=(ResultSpool&& other) noexcept;
    ResultSpool(const ResultSpool&) = delete;
    ResultSpool& operator=(const ResultSpool&) = delete;

    // The result of the next entry (entries are numbered from 0 in the order given); a result
    // that is not known is given as nothing.
    void add(const std::optional<std::string>& result);
    size_t size() const noexcept { return ends_.size() - 1; }
    // Nothing when the entry's result was not kept (none was given, the limit was reached, the
    // file could not be written or read).
    std::optional<std::string> at(size_t entry) const;

private:
    static constexpr std::uint32_t NotKept = 1u << 31; // flag on an entry's end
    static constexpr std::uint64_t LargestLimitBytes = NotKept - 1;

    static constexpr size_t LargestPendingBytes = 256 * 1024;

    // Writes what is pending; the entries in it are not kept when that fails.
    void writePending();

    FileDescriptor file_;
    std::uint64_t limitBytes_ = 0;
    std::vector<std::uint32_t> ends_ { 0 }; // entry n is [end of n - 1, end of n), flags aside
    std::string pending_; // the bytes from the offset pendingStart_ on, not yet written
    std::uint32_t pendingStart_ = 0;
    size_t pendingFirstEntry_ = 0; // the first entry whose result is in pending_
};

} // namespace pollinet
