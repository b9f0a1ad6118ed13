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
    CURLUcode code = curl_url_get(url_.get(), which, &text, flags);
    // Freed whatever the answer: some libcurl versions leave a part behind on failure (a host
    // that fails its IDN conversion).
    std::optional<std::string> value;
    if (code == CURLUE_OK && text)
        value = text;
    curl_free(text);
    return value;
}

void ParsedUrl::clear(CURLUPart which)
{
    curl_url_set(url_.get(), which, nullptr, 0);
}

} // namespace pollinet
