#pragma once

#include "core/common/Regex.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace pollinet {

// Cuts HTML text into tokens, each a tag with the text after it up to the next "<", by the token
// pattern (searched case-insensitively, "." matching line breaks):
//   (<PLAINTEXT>.*?</PLAINTEXT>[^<]*)|(<title>.*?</title>[^<]*)|(<xmp>.*?</xmp>[^<]*)|
//   (<script.*?</script>[^<]*)|(<textarea.*?</textarea>[^<]*)|(<!--.+?-->[^<]*)|(<[^>]+>[^<]*)
// The first six alternatives need a closing text ahead ("</script>", "-->", ...). Once that text
// no longer occurs after the search position, the alternative cannot match anywhere, and the
// search leaves it out: the tokens stay the same, but a page full of unclosed script tags no
// longer costs a scan to the end of the text at every one of them.
class TokenSearch {
public:
    explicit TokenSearch(std::string_view text);

    // The leftmost token starting at or after start: the whole match only (its groups are not
    // numbered as in the pattern).
    bool next(std::size_t start, RegexMatch& token);

    // The token pattern with all its alternatives, as written.
    static const Regex& pattern();

private:
    static constexpr std::size_t ClosingAlternativeCount
        = 6; // alternatives that need a closing text

    std::string_view text_;
    // Per closing text: where it next occurs at or after the position last asked about.
    std::array<std::size_t, ClosingAlternativeCount> closingAt_;
};

} // namespace pollinet
