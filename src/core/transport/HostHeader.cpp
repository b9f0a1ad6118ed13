#include "core/transport/HostHeader.h"

#include "core/common/Text.h"

#include <curl/curl.h>
#include <memory>

namespace pollinet {

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct PartDeleter {
    void operator()(char* part) const { curl_free(part); }
};
using UrlPart = std::unique_ptr<char, PartDeleter>;

UrlPart part(CURLU* url, CURLUPart which, unsigned int flags = 0)
{
    char* text = nullptr;
    if (curl_url_get(url, which, &text, flags) != CURLUE_OK)
        return nullptr;
    return UrlPart(text);
}

} // namespace

std::optional<std::string> hostHeaderValue(const std::string& url)
{
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed
        || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_GUESS_SCHEME) != CURLUE_OK)
        return std::nullopt;
    UrlPart host = part(parsed.get(), CURLUPART_HOST, CURLU_PUNYCODE);
    UrlPart scheme = part(parsed.get(), CURLUPART_SCHEME);
    if (!host || !scheme)
        return std::nullopt;
    std::string value = host.get();
    if (UrlPart port = part(parsed.get(), CURLUPART_PORT)) { // only a port the URL names
        std::string defaultPort = asciiLower(scheme.get()) == "https" ? "443" : "80";
        if (port.get() != defaultPort)
            value.append(":").append(port.get());
    }
    return value;
}

} // namespace pollinet
