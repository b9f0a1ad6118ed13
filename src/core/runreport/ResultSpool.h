#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pollinet {

// The results of a run's items, one after another in an unnamed file of a temporary folder (it
// never has a name, and goes with the process), so that a report can show any item's result
// without holding them in memory: 4 bytes an item beside the file. Up to a limit (at most
// 2 GiB): results past it are not kept.
class ResultSpool {
public:
    static constexpr std::uint64_t DefaultLimitBytes = 1024ull * 1024 * 1024;

    // Keeps nothing when the folder cannot take an unnamed file.
    explicit ResultSpool(
        const std::string& folder = {}, std::uint64_t limitBytes = DefaultLimitBytes);
    ~ResultSpool();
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

    int fd_ = -1;
    std::uint64_t limitBytes_ = 0;
    std::vector<std::uint32_t> ends_ { 0 }; // entry n is [end of n - 1, end of n), flags aside
};

} // namespace pollinet
