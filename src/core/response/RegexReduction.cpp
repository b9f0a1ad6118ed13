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

std::string ReductionRegex::reduce(
    const std::string& text, const std::string& appendToMatch, const LogError& logError) const
{
    std::vector<std::string> lines = splitLines(text);
    if (lines.empty())
        return "";
    if (!regex_)
        throw Error(errorkind::RegularExpression, compileError_);

    RegexMatch match;
    std::string out;
    std::string searchError;
    size_t linesCut = 0;
    for (const std::string& line : lines) {
        size_t start = 0;
        uint32_t flags = 0;
        while (start <= line.size()) {
            try {
                if (!regex_->search(line, start, match, flags))
                    break;
            } catch (const Error& error) {
                searchError = error.message();
                ++linesCut;
                break;
            }
            size_t matchStart = match.begin();
            size_t matchEnd = match.end();
            out.append(line, matchStart, matchEnd - matchStart);
            out += appendToMatch;
            out += CRLF;
            // After an empty match the next may not be empty where it stood; the engine itself
            // then moves on by a character, so no search starts over from the same place and
            // every line is walked once.
            start = matchEnd;
            flags = matchStart == matchEnd ? PCRE2_NOTEMPTY_ATSTART : 0;
        }
    }
    if (linesCut > 0 && logError)
        logError("Regular expression search failed on " + std::to_string(linesCut)
            + (linesCut == 1 ? " line: " : " lines: ") + searchError);
    return out;
}

} // namespace pollinet
