#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace pollinet {

// Where a URL stands in a text, in bytes.
struct TextSpan {
    size_t start = 0;
    size_t length = 0;

    bool operator==(const TextSpan&) const = default;
};

// Every URL of the text, in order: from "http://" or "https://" (in any case) up to the next
// character of code 32 or less, or the end. A scheme inside a URL already found starts nothing.
std::vector<TextSpan> findUrls(std::string_view text);

} // namespace pollinet
