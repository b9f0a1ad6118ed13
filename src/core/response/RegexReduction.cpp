#include "core/response/RegexReduction.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/common/Regex.h"
#include "core/common/Text.h"

namespace pollinet {

ReductionRegex::ReductionRegex(const std::string& pattern, bool caseSensitive)
{
    // Lines are split before matching; \d \w \s stay ASCII (no UCP) and '.' stops at a newline.
    try {
        regex_ = std::make_unique<Regex>(pattern, caseSensitive ? 0 : PCRE2_CASELESS, true);
    } catch (const RegexCompileError& error) {
        compileError_ = "Error in regular expression at offset " + std::to_string(error.offset())
            + ": " + error.reason();
    }
}

ReductionRegex::~ReductionRegex() = default;
ReductionRegex::ReductionRegex(ReductionRegex&&) noexcept = default;
ReductionRegex& ReductionRegex::operator=(ReductionRegex&&) noexcept = default;

namespace {

// Length of the UTF-8 character starting at text[at], at least 1.
size_t characterLength(const std::string& text, size_t at)
{
    size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end - at;
}

} // namespace

std::string ReductionRegex::reduce(const std::string& text, const std::string& appendToMatch) const
{
    std::vector<std::string> lines = splitLines(text);
    if (lines.empty())
        return "";
    if (!regex_)
        throw Error(errorkind::RegularExpression, compileError_);

    RegexMatch match;
    std::string out;
    for (const std::string& line : lines) {
        size_t start = 0;
        uint32_t flags = 0;
        while (start <= line.size()) {
            bool found = false;
            try {
                found = regex_->search(line, start, match, flags);
            } catch (const Error&) {
                break;
            }
            if (!found && flags != 0) {
                // No non-empty match where an empty one stood: move on by one character.
                if (start >= line.size())
                    break;
                start += characterLength(line, start);
                flags = 0;
                continue;
            }
            if (!found)
                break;
            size_t matchStart = match.begin();
            size_t matchEnd = match.end();
            out.append(line, matchStart, matchEnd - matchStart);
            out += appendToMatch;
            out += CRLF;
            start = matchEnd;
            flags = matchStart == matchEnd ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
        }
    }
    return out;
}

} // namespace pollinet
