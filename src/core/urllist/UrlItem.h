#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pollinet {

// Where an item stands: not requested yet (or reset by a new run), or the outcome of its last
// request.
enum class ItemStatus : std::uint8_t { New, Ok, Failed };

// The words a status is shown and printed as: "NEW", "OK", "FAILED".
std::string_view statusWord(ItemStatus status) noexcept;
// The status a word stands for, compared exactly; any other word reads as not requested.
ItemStatus statusFromWord(std::string_view word) noexcept;

inline constexpr int KeySlotCount = 10;
// The fields of an item in list and file order: the URL, key 1, value 1 ... key 10, value 10, and
// the item's own regular expression.
inline constexpr int ItemFieldCount = 2 + 2 * KeySlotCount;

// One URL item: a URL with up to ten key/value parameters in fixed slots (an empty slot may stand
// between used ones) and an optional regular expression of its own.
struct UrlItem {
    ItemStatus status = ItemStatus::New;
    std::string url;
    std::array<std::string, KeySlotCount> keys; // slot 1 at index 0
    std::array<std::string, KeySlotCount> values;
    std::string regex;

    // Field i of the item in list and file order (0 = url ... 21 = regex).
    std::string& field(int i);
    const std::string& field(int i) const { return const_cast<UrlItem*>(this)->field(i); }

    bool operator==(const UrlItem&) const = default;
};

} // namespace pollinet
