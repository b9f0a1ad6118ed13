#pragma once

#include <memory>
#include <string>

namespace pollinet {

class Regex;

// A reduction pattern compiled once and shared read-only between threads.
class ReductionRegex {
public:
    // Never throws: a pattern that does not compile keeps its error for reduce() to raise.
    ReductionRegex(const std::string& pattern, bool caseSensitive);
    ~ReductionRegex();
    ReductionRegex(ReductionRegex&&) noexcept;
    ReductionRegex& operator=(ReductionRegex&&) noexcept;

    // Every match of every line (lines split at CR LF, CR or LF), each on its own line followed by
    // CR LF; with appendToMatch non-empty, it follows each match. No match gives the empty text.
    // A pattern that did not compile raises Error(ERegularExpressionError,
    // "Error in regular expression at offset N: reason") once there is a line to match.
    std::string reduce(const std::string& text, const std::string& appendToMatch) const;

private:
    std::unique_ptr<Regex> regex_;
    std::string compileError_;
};

} // namespace pollinet
