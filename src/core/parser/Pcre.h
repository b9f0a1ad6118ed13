#pragma once

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pollinet::pcre {

// Offsets of one match. Group 0 is the whole match; an unset group has begin == Unset.
struct Match {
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

// The patterns joined by "|", in order.
template <std::size_t N> std::string alternatives(const std::array<std::string_view, N>& patterns)
{
    std::string joined;
    for (std::string_view p : patterns) {
        if (!joined.empty())
            joined += '|';
        joined += p;
    }
    return joined;
}

class Regex {
public:
    Regex(std::string_view pattern, std::uint32_t options);
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // Leftmost match starting at or after start. Returns false when there is none; raises
    // DomError("ERegularExpressionError", ...) when the engine fails (a match limit, for example).
    bool search(std::string_view subject, std::size_t start, Match& match) const;

private:
    pcre2_code* code_ = nullptr;
    std::uint32_t groups_ = 0;
    bool jitted_ = false;
};

} // namespace pollinet::pcre
