#include "core/response/ResultReducer.h"

#include "core/response/XPathExtraction.h"

namespace pollinet {

ResultReducer::ResultReducer(ReductionOptions options)
    : options_(std::move(options))
    , globalRegex_(options_.GlobalRegex, options_.RegexCaseSensitive)
{
}

std::string ResultReducer::reduce(std::string result, const std::string& itemRegex,
    const std::string& url, bool showErrors, const ShowErrorBox& showErrorBox) const
{
    const std::string urlSuffix = std::string(1, options_.ListSeparator) + url;
    if (!options_.XPathExpr.empty()) {
        result = extractXPath(
            result, options_.XPathExpr, options_.XPathMode, showErrors, showErrorBox);
        if (!result.empty() && options_.XPathIncludeUrl)
            result += urlSuffix;
    }
    const std::string& appendToMatch = options_.RegexIncludeUrl ? urlSuffix : std::string();
    if (!itemRegex.empty())
        return ReductionRegex(itemRegex, options_.RegexCaseSensitive).reduce(result, appendToMatch);
    if (!options_.GlobalRegex.empty())
        return globalRegex_.reduce(result, appendToMatch);
    return result;
}

} // namespace pollinet
