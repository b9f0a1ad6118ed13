#include "core/transport/ParsedUrl.h"

namespace pollinet {

std::optional<ParsedUrl> ParsedUrl::parse(const std::string& url)
{
    std::unique_ptr<CURLU, Deleter> parsed(curl_url());
    if (!parsed
        || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_GUESS_SCHEME) != CURLUE_OK)
        return std::nullopt;
    return ParsedUrl(std::move(parsed));
}

std::optional<std::string> ParsedUrl::part(CURLUPart which, unsigned int flags) const
{
    char* text = nullptr;
    if (curl_url_get(url_.get(), which, &text, flags) != CURLUE_OK)
        return std::nullopt;
    std::string value = text;
    curl_free(text);
    return value;
}

} // namespace pollinet
