/*
 * Narrows a text in up to two stages: what the XPath selects becomes the input of one regular
 * expression. With neither set, the text comes back unchanged.
 */
#include "core/response/ResultReducer.h"

#include "core/response/XPathExtraction.h"

namespace pollinet {

// options_ is declared before globalRegex_ and so is filled when the pattern is read from it; keep
// that member order.
ResultReducer::ResultReducer(ReductionOptions options)
    : options_(std::move(options))
    , globalRegex_(options_.globalRegex, options_.regexCaseSensitive)
{
}

std::string ResultReducer::reduce(std::string result, const std::string& itemRegex,
    const std::string& url, bool showErrors, const ReportError& reportError,
    const LogError& logError) const
{
    const std::string urlSuffix = std::string(1, options_.listSeparator) + url;
    if (!options_.xpathExpression.empty()) {
        result = extractXPath(
            result, options_.xpathExpression, options_.xpathOutput, showErrors, reportError);
        // Added before the regular expression runs, so a pattern can match inside the URL too.
        if (!result.empty() && options_.xpathIncludeUrl)
            result += urlSuffix;
    }
    const std::string& appendToMatch = options_.regexIncludeUrl ? urlSuffix : std::string();
    // The item's pattern replaces the run's and is compiled anew on each call.
    if (!itemRegex.empty())
        return ReductionRegex(itemRegex, options_.regexCaseSensitive)
            .reduce(result, appendToMatch, logError);
    if (!options_.globalRegex.empty())
        return globalRegex_.reduce(result, appendToMatch, logError);
    return result;
}

} // namespace pollinet
