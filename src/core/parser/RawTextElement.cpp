#include "core/parser/RawTextElement.h"

#include "core/common/Utf8.h"
#include "core/parser/Utf8Case.h"

#include <cctype>
#include <string>
#include <unordered_map>

namespace pollinet {

namespace {

constexpr std::uint32_t PatternOptions = PCRE2_CASELESS | PCRE2_MULTILINE | PCRE2_DOTALL;
constexpr std::string_view ElementPattern = R"(<([A-Z][A-Z0-9]*)\b([^>]*?)>(.*)<(/\1)>)";
constexpr std::string_view NamePattern = R"(<([A-Z][A-Z0-9]*)\b)";

const Regex& elementAt()
{
    static const Regex regex(ElementPattern, PatternOptions | PCRE2_ANCHORED);
    return regex;
}

const Regex& nameAt()
{
    static const Regex regex(NamePattern, PatternOptions | PCRE2_ANCHORED);
    return regex;
}

// The character as the case-insensitive back reference compares it, for the characters a name
// can hold: ASCII letters and digits, and the two that match a letter without being ASCII (long
// s, Kelvin sign). 0 for any other.
char folded(char32_t c)
{
    if (c < 0x80 && std::isalnum(static_cast<int>(c)))
        return static_cast<char>(std::tolower(static_cast<int>(c)));
    if (c == 0x17F)
        return 's';
    if (c == 0x212A)
        return 'k';
    return 0;
}

bool isWordChar(char32_t c)
{
    return c < 0x80 && (std::isalnum(static_cast<int>(c)) || c == '_');
}

// Where the last closing tag "</name>" of each name starts.
std::unordered_map<std::string, std::size_t> lastClosingTags(std::string_view token)
{
    std::unordered_map<std::string, std::size_t> last;
    std::string key;
    for (std::size_t p = token.find("</"); p != std::string_view::npos;
         p = token.find("</", p + 1)) {
        const std::size_t close = token.find('>', p + 2);
        if (close == std::string_view::npos)
            break;
        key.clear();
        for (std::size_t i = p + 2; i < close;) {
            const Utf8Char d = decodeUtf8At(token, i);
            const char f = folded(d.code);
            if (!f) {
                key.clear();
                break;
            }
            key += f;
            i += d.length;
        }
        if (!key.empty())
            last[key] = p;
    }
    return last;
}

} // namespace

const Regex& rawTextElementPattern()
{
    static const Regex regex(ElementPattern, PatternOptions);
    return regex;
}

bool findRawTextElement(std::string_view token, RegexMatch& match)
{
    const auto lastClosing = lastClosingTags(token);
    RegexMatch head;
    std::string key;
    std::size_t greaterThan = 0; // the first ">" at or after q: where the start tag ends
    for (std::size_t q = token.find('<'); q != std::string_view::npos; q = token.find('<', q + 1)) {
        if (greaterThan <= q && (greaterThan = token.find('>', q)) == std::string_view::npos)
            return false;
        if (!nameAt().search(token, q, head))
            continue;
        // The name may end wherever a word boundary falls inside it (a long s or a Kelvin sign is
        // a letter to the name but not a word character): each such end is a possible name, the
        // longest first, and each needs its closing tag after the start tag.
        const std::string_view name = head.group(token, 1);
        bool possible = false;
        key.clear();
        for (std::size_t i = 0; i < name.size() && !possible;) {
            const Utf8Char d = decodeUtf8At(name, i);
            key += folded(d.code);
            i += d.length;
            const bool boundary
                = i == name.size() || isWordChar(d.code) != isWordChar(decodeUtf8At(name, i).code);
            if (!boundary)
                continue;
            const auto found = lastClosing.find(key);
            possible = found != lastClosing.end() && found->second > greaterThan;
        }
        if (possible && elementAt().search(token, q, match))
            return true;
    }
    return false;
}

} // namespace pollinet
