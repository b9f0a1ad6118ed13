#pragma once

#include "core/response/RegexReduction.h"
#include "core/response/ReportError.h"
#include "core/response/XPathExtraction.h"

#include <string>

namespace pollinet {

// The reductions of one run, fixed at its start.
struct ReductionOptions {
    std::string xpathExpression;
    XPathOutput xpathOutput = XPathOutput::TagAndValue;
    bool xpathIncludeUrl = false;
    std::string globalRegex;
    bool regexCaseSensitive = false;
    bool regexIncludeUrl = false;
    char listSeparator = ','; // the list files' separator, also put before an added URL
};

// Reduces each result of a run: XPath first (with the URL after it when asked), then the item's
// regular expression, or the run's when the item has none. Shared by every worker of the run.
class ResultReducer {
public:
    explicit ResultReducer(ReductionOptions options);

    // Raises on an invalid regular expression (which ends the run); XPath errors are shown
    // through reportError when showErrors is set and leave an empty result, except a limit of the
    // evaluation, which raises ItemFailure (the item fails); a regular-expression search that
    // fails on a line goes to logError, the other matches staying.
    std::string reduce(std::string result, const std::string& itemRegex, const std::string& url,
        bool showErrors, const ReportError& reportError, const LogError& logError) const;

private:
    ReductionOptions options_;
    ReductionRegex globalRegex_; // compiled once per run
};

} // namespace pollinet
