#pragma once

#include "core/common/Error.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pollinet {

// The tool's one wrapper of PCRE2, for the parser's patterns and the users' expressions alike.
// Subjects are UTF-8; an ill-formed sequence never matches anything and never fails a search.

// Offsets of one match. Group 0 is the whole match; an unset group has begin == Unset.
struct RegexMatch {
    static constexpr std::size_t MaxGroups = 40;
    static constexpr std::size_t Unset = static_cast<std::size_t>(-1);

    std::size_t groupCount = 0; // groups up to the last one set, group 0 included
    std::array<std::size_t, 2 * MaxGroups> offsets; // only the first 2 * groupCount are set

    std::size_t begin(std::size_t group = 0) const
    {
        return group < groupCount ? offsets[2 * group] : Unset;
    }
    std::size_t end(std::size_t group = 0) const
    {
        return group < groupCount ? offsets[2 * group + 1] : Unset;
    }
    bool isSet(std::size_t group) const { return begin(group) != Unset; }
    // The text of a group in the subject that was searched; empty when the group is unset.
    std::string_view group(std::string_view subject, std::size_t n) const
    {
        return isSet(n) ? subject.substr(begin(n), end(n) - begin(n)) : std::string_view();
    }
};

// A pattern that does not compile: the compiler's reason and the offset in the pattern.
class RegexCompileError : public Error {
public:
    RegexCompileError(std::string reason, std::size_t offset);
    const std::string& reason() const noexcept { return reason_; }
    std::size_t offset() const noexcept { return offset_; }

private:
    std::string reason_;
    std::size_t offset_;
};

// The patterns joined by "|", in order.
template <std::size_t N>
std::string regexAlternatives(const std::array<std::string_view, N>& patterns)
{
    std::string joined;
    for (std::string_view p : patterns) {
        if (!joined.empty())
            joined += '|';
        joined += p;
    }
    return joined;
}

// A compiled pattern, shared read-only between threads; each thread matches with its own data.
class Regex {
public:
    // options: PCRE2 compile options (UTF is always on). anyCrLfNewline: CR, LF and CR LF each end
    // a line, for ^, $ and the dot. Raises RegexCompileError.
    Regex(std::string_view pattern, std::uint32_t options, bool anyCrLfNewline = false);
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // Leftmost match starting at or after start, with PCRE2 match options (PCRE2_NOTEMPTY_ATSTART
    // and the like). Returns false when there is none; raises Error(ERegularExpressionError) when
    // the engine fails (a match limit, for example).
    bool search(std::string_view subject, std::size_t start, RegexMatch& match,
        std::uint32_t matchOptions = 0) const;

private:
    pcre2_code* code_ = nullptr;
    bool jitted_ = false;
};

} // namespace pollinet
