#include "core/response/RegexReduction.h"

#include "core/common/Error.h"
#include "core/common/Text.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace pollinet {

struct ReductionRegex::Code {
    pcre2_code* code = nullptr;
    ~Code() { pcre2_code_free(code); }
};

ReductionRegex::ReductionRegex(const std::string& pattern, bool caseSensitive)
{
    // Lines are split before matching; \d \w \s stay ASCII (no UCP) and '.' stops at a newline.
    uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    if (!caseSensitive)
        options |= PCRE2_CASELESS;
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
        options, &errorCode, &errorOffset, context);
    pcre2_compile_context_free(context);
    if (code == nullptr) {
        PCRE2_UCHAR reason[256];
        pcre2_get_error_message(errorCode, reason, sizeof reason);
        char text[400];
        std::snprintf(text, sizeof text, "Error in regular expression at offset %d: %s",
            static_cast<int>(errorOffset), reinterpret_cast<const char*>(reason));
        compileError_ = text;
        return;
    }
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE); // falls back to the interpreter when it fails
    code_ = std::make_unique<Code>();
    code_->code = code;
}

ReductionRegex::~ReductionRegex() = default;

namespace {

struct MatchData {
    pcre2_match_data* data;
    explicit MatchData(const pcre2_code* code)
        : data(pcre2_match_data_create_from_pattern(code, nullptr))
    {
    }
    ~MatchData() { pcre2_match_data_free(data); }
};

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
    if (!code_)
        throw Error("ERegularExpressionError", compileError_);

    MatchData match(code_->code);
    std::string out;
    for (const std::string& line : lines) {
        auto subject = reinterpret_cast<PCRE2_SPTR>(line.data());
        size_t start = 0;
        uint32_t flags = 0;
        while (start <= line.size()) {
            int rc
                = pcre2_match(code_->code, subject, line.size(), start, flags, match.data, nullptr);
            if (rc == PCRE2_ERROR_NOMATCH && flags != 0) {
                // No non-empty match where an empty one stood: move on by one character.
                if (start >= line.size())
                    break;
                start += characterLength(line, start);
                flags = 0;
                continue;
            }
            if (rc < 0)
                break;
            PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match.data);
            size_t matchStart = ovector[0];
            size_t matchEnd = ovector[1];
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
