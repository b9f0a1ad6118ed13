#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pollinet {

// Texts kept back to back in one buffer, each named by a 32-bit number, so that a record of a
// run holds a number where it would hold a string. A text seen lately is kept once: a run's
// content types, proxies and most error texts repeat from item to item.
class TextPool {
public:
    static constexpr std::uint32_t None = 0; // the empty text

    // The number of the text; None for an empty one.
    std::uint32_t add(std::string_view text);
    std::string_view at(std::uint32_t number) const noexcept;
    // The bytes the pool takes, its lookup of recent texts included.
    size_t memoryBytes() const noexcept;

private:
    // How many distinct texts the lookup remembers before it starts afresh: texts that differ
    // from item to item (an error naming its time) cost their bytes, not a lookup entry each.
    static constexpr size_t RecentTexts = 4096;

    std::vector<char> bytes_; // a vector: it grows to exactly what it is asked for
    std::vector<std::uint64_t> ends_ { 0 }; // text n is bytes_[ends_[n - 1], ends_[n])
    // Looked up by a view: no text is made to find one.
    struct ViewHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const noexcept
        {
            return std::hash<std::string_view> {}(text);
        }
    };
    std::unordered_map<std::string, std::uint32_t, ViewHash, std::equal_to<>> recent_;
};

} // namespace pollinet
