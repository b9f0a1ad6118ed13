/*
 * Reads a whole text as a decimal int with std::from_chars.
 */
#include "core/common/IntegerText.h"

#include <charconv>

namespace pollinet {

std::optional<int> parseIntegerText(std::string_view text) noexcept
{
    // Looking at text[1] keeps "+-5" from passing as "-5".
    if (text.size() > 1 && text[0] == '+' && text[1] != '-')
        text.remove_prefix(1); // from_chars takes a minus sign only
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12a" stops at the 'a', short of the end.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace pollinet
