#pragma once

#include "core/response/ReportError.h"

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
    // "Error in regular expression at offset N: reason") once there is a line to match. A search
    // that ends in an engine error (a match or depth limit) ends the matching of its line only:
    // the other matches are kept, and logError hears of it once per text.
    std::string reduce(
        const std::string& text, const std::string& appendToMatch, const LogError& logError) const;

    // Why the pattern did not compile, in the words reduce() would raise; empty when it did.
    const std::string& compileError() const noexcept { return compileError_; }

private:
    std::unique_ptr<Regex> regex_;
    std::string compileError_;
};

} // namespace pollinet
