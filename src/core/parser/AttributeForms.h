#pragma once

#include <array>
#include <string_view>

namespace pollinet {

// An attribute with its value in double quotes, in single quotes, or bare up to white space; each
// form has two groups, the name and the value (both with the white space around them). Shared by
// the attribute pattern of the parser and the predicate pattern of the queries.
inline constexpr std::array<std::string_view, 3> ValuedAttributeForms = {
    R"~(([^\s]*?[^\S]*)=([^\S]*".*?"[^\S]*))~",
    R"~(([^\s]*?[^\S]*)=([^\S]*'.*?'[^\S]*))~",
    R"~(([^\s]*?[^\S]*)=([^\S]*[^\s]+[^\S]*))~",
};

} // namespace pollinet
