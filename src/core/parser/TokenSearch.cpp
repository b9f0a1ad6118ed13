#include "core/parser/TokenSearch.h"

#include <memory>
#include <mutex>
#include <string>

namespace pollinet {

namespace {

constexpr std::uint32_t kOptions = PCRE2_CASELESS | PCRE2_MULTILINE | PCRE2_DOTALL;

constexpr std::array<std::string_view, 7> kAlternatives = {
    "(<PLAINTEXT>.*?</PLAINTEXT>[^<]*)",
    "(<title>.*?</title>[^<]*)",
    "(<xmp>.*?</xmp>[^<]*)",
    "(<script.*?</script>[^<]*)",
    "(<textarea.*?</textarea>[^<]*)",
    "(<!--.+?-->[^<]*)",
    "(<[^>]+>[^<]*)",
};

constexpr std::array<std::string_view, 6> kClosingTexts
    = { "</PLAINTEXT>", "</title>", "</xmp>", "</script>", "</textarea>", "-->" };

constexpr std::size_t kVariants = std::size_t(1) << kClosingTexts.size();
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The token pattern with the closed alternatives of mask, in their order, and the last one.
// Compiled on first use; all six present is the pattern itself.
const pcre::Regex& tokenPattern(std::size_t mask)
{
    static std::array<std::unique_ptr<pcre::Regex>, kVariants> variants;
    static std::array<std::once_flag, kVariants> built;
    std::call_once(built[mask], [mask] {
        std::string pattern;
        for (std::size_t i = 0; i < kClosingTexts.size(); ++i)
            if (mask & (std::size_t(1) << i))
                pattern.append(kAlternatives[i]).append("|");
        pattern.append(kAlternatives.back());
        variants[mask] = std::make_unique<pcre::Regex>(pattern, kOptions);
    });
    return *variants[mask];
}

const pcre::Regex& closingText(std::size_t i)
{
    static const std::array<pcre::Regex, 6> patterns = {
        pcre::Regex(kClosingTexts[0], kOptions),
        pcre::Regex(kClosingTexts[1], kOptions),
        pcre::Regex(kClosingTexts[2], kOptions),
        pcre::Regex(kClosingTexts[3], kOptions),
        pcre::Regex(kClosingTexts[4], kOptions),
        pcre::Regex(kClosingTexts[5], kOptions),
    };
    return patterns[i];
}

} // namespace

const pcre::Regex& TokenSearch::pattern()
{
    return tokenPattern(kVariants - 1);
}

TokenSearch::TokenSearch(std::string_view text)
    : text_(text)
{
    for (std::size_t i = 0; i < kClosed; ++i) {
        pcre::Match found;
        closingAt_[i] = closingText(i).search(text_, 0, found) ? found.begin() : kNone;
    }
}

bool TokenSearch::next(std::size_t start, pcre::Match& token)
{
    std::size_t mask = 0;
    for (std::size_t i = 0; i < kClosed; ++i) {
        // Positions only grow, so each closing text is searched through the text about once.
        if (closingAt_[i] != kNone && closingAt_[i] < start) {
            pcre::Match found;
            closingAt_[i] = closingText(i).search(text_, start, found) ? found.begin() : kNone;
        }
        if (closingAt_[i] != kNone)
            mask |= std::size_t(1) << i;
    }
    return tokenPattern(mask).search(text_, start, token);
}

} // namespace pollinet
