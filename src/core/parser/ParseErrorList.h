#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace pollinet {

// The parser's diagnostic lines, in the order written. Lines are kept as views of texts the tree
// keeps and composed when read: the line of a repeated attribute name quotes the tag's whole
// attribute text, so a tag with thousands of repeated names would otherwise hold thousands of
// copies of it, memory quadratic in the page.
class ParseErrorList {
public:
    std::size_t size() const noexcept { return lines_.size(); }
    bool empty() const noexcept { return lines_.empty(); }
    // The line at index, composed; raises Error(errorkind::ListIndex, ...) outside 0 .. size() - 1.
    std::string at(std::size_t index) const;
    // Every line, composed.
    std::vector<std::string> lines() const;

    // For the parser; the views must live as long as the list (texts the tree keeps).
    void add(std::string_view line) { lines_.push_back({ line, 0, 0 }); }
    // The line for a name repeated in attributesText; nameGroup, a view into it, is the name as
    // the attribute pattern matched it (never empty). attributesText is a node's, so its size
    // fits 32 bits.
    void addRepeatedAttribute(std::string_view attributesText, std::string_view nameGroup)
    {
        lines_.push_back(
            { attributesText, static_cast<std::uint32_t>(nameGroup.data() - attributesText.data()),
                static_cast<std::uint32_t>(nameGroup.size()) });
    }

private:
    // Small, and in a deque, which grows without copying them: a hostile tag adds one per
    // attribute.
    struct Line {
        std::string_view text; // the whole line, or the attribute text it quotes
        std::uint32_t nameOffset; // of the repeated name in text
        std::uint32_t nameSize; // 0: text is the whole line
    };

    std::deque<Line> lines_;
};

} // namespace pollinet
