/*
 * Finds markup tokens in a text while leaving out regex alternatives whose closing text no longer
 * lies ahead. The constructor records where each closing text first occurs; next() refreshes the
 * positions that start has passed, turns them into a bit mask and searches with the pattern built
 * for that mask. The start passed to next() must not decrease between calls, because a position is
 * not looked up again further back. The object holds a view, so the text must outlive it.
 */
#include "core/parser/TokenSearch.h"

#include <memory>
#include <mutex>
#include <string>

namespace pollinet {

namespace {

constexpr std::uint32_t PatternOptions = PCRE2_CASELESS | PCRE2_MULTILINE | PCRE2_DOTALL;

constexpr std::array<std::string_view, 7> TokenAlternatives = {
    "(<PLAINTEXT>.*?</PLAINTEXT>[^<]*)",
    "(<title>.*?</title>[^<]*)",
    "(<xmp>.*?</xmp>[^<]*)",
    "(<script.*?</script>[^<]*)",
    "(<textarea.*?</textarea>[^<]*)",
    "(<!--.+?-->[^<]*)",
    "(<[^>]+>[^<]*)",
};

// Entry i closes entry i of TokenAlternatives; the shared index is also the bit number in the
// mask, so both lists must keep one order.
constexpr std::array<std::string_view, 6> ClosingTexts
    = { "</PLAINTEXT>", "</title>", "</xmp>", "</script>", "</textarea>", "-->" };

constexpr std::size_t VariantCount = std::size_t(1) << ClosingTexts.size();
constexpr std::size_t NoPosition = static_cast<std::size_t>(-1);

// The token pattern with the closed alternatives of mask, in their order, and the last one.
// Compiled on first use; all six present is the pattern itself.
const Regex& tokenPattern(std::size_t mask)
{
    static std::array<std::unique_ptr<Regex>, VariantCount> variants;
    static std::array<std::once_flag, VariantCount> built;
    // One flag per slot lets threads build different variants independently, while two asking for
    // the same mask get one build.
    std::call_once(built[mask], [mask] {
        std::string pattern;
        for (std::size_t i = 0; i < ClosingTexts.size(); ++i)
            if (mask & (std::size_t(1) << i))
                pattern.append(TokenAlternatives[i]).append("|");
        // Added for every mask, so mask 0 still gives a usable pattern. With script and comment
        // closings ahead the mask is 8 + 32 = 40.
        pattern.append(TokenAlternatives.back());
        variants[mask] = std::make_unique<Regex>(pattern, PatternOptions);
    });
    return *variants[mask];
}

const Regex& closingText(std::size_t i)
{
    static const std::array<Regex, 6> patterns = {
        Regex(ClosingTexts[0], PatternOptions),
        Regex(ClosingTexts[1], PatternOptions),
        Regex(ClosingTexts[2], PatternOptions),
        Regex(ClosingTexts[3], PatternOptions),
        Regex(ClosingTexts[4], PatternOptions),
        Regex(ClosingTexts[5], PatternOptions),
    };
    return patterns[i];
}

} // namespace

const Regex& TokenSearch::pattern()
{
    return tokenPattern(VariantCount - 1);
}

TokenSearch::TokenSearch(std::string_view text)
    : text_(text)
{
    for (std::size_t i = 0; i < ClosingAlternativeCount; ++i) {
        RegexMatch found;
        closingAt_[i] = closingText(i).search(text_, 0, found) ? found.begin() : NoPosition;
    }
}

bool TokenSearch::next(std::size_t start, RegexMatch& token)
{
    std::size_t mask = 0;
    for (std::size_t i = 0; i < ClosingAlternativeCount; ++i) {
        // Positions only grow, so each closing text is searched through the text about once.
        if (closingAt_[i] != NoPosition && closingAt_[i] < start) {
            RegexMatch found;
            // Once this yields NoPosition the closing text is not searched for again.
            closingAt_[i] = closingText(i).search(text_, start, found) ? found.begin() : NoPosition;
        }
        if (closingAt_[i] != NoPosition)
            mask |= std::size_t(1) << i;
    }
    return tokenPattern(mask).search(text_, start, token);
}

} // namespace pollinet
