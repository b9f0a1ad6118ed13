#pragma once

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>

namespace pollinet {

// A URL taken apart by libcurl's own parser, so that what we read from a URL is what libcurl
// will request. A URL without a scheme is read as libcurl reads it (http, or a scheme its host
// name suggests).
class ParsedUrl {
public:
    // Nothing when libcurl cannot read the text as a URL.
    static std::optional<ParsedUrl> parse(const std::string& url);

    // The part, with libcurl's flags (CURLU_PUNYCODE, CURLU_DEFAULT_PORT, ...); nothing when the
    // URL has none.
    std::optional<std::string> part(CURLUPart which, unsigned int flags = 0) const;
    // Leaves the URL without the part.
    void clear(CURLUPart which);

private:
    struct Deleter {
        void operator()(CURLU* url) const { curl_url_cleanup(url); }
    };
    explicit ParsedUrl(std::unique_ptr<CURLU, Deleter> url)
        : url_(std::move(url))
    {
    }

    std::unique_ptr<CURLU, Deleter> url_;
};

} // namespace pollinet
