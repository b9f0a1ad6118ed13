// Feeds arbitrary bytes to the transport's readers of what a server sends and of what a redirect
// does to a request. Input: one byte for the body limit (in KiB, 0: none), one for the content
// coding, then the body; the same bytes read as text lines are two URLs and header lines.
// Besides sanitizer findings it checks that a decoded body never exceeds its limit, that no
// credential line survives a redirect to another origin, and that no field the request check
// passes could end a header line.
#include "FuzzCheck.h"

#include "core/common/Error.h"
#include "core/common/Text.h"
#include "core/transport/ContentDecoder.h"
#include "core/transport/RedirectCredentials.h"
#include "core/transport/RequestFieldCheck.h"

#include <cstdint>
#include <string>
#include <string_view>

using namespace pollinet;

namespace {

constexpr const char* Codings[] = { "gzip", "deflate", "identity", "x-gzip", "gzip, br", "" };

void decodeBody(std::uint8_t limitKib, std::uint8_t coding, std::string_view body)
{
    const size_t limit = static_cast<size_t>(limitKib) * 1024;
    ContentDecoder decoder(Codings[coding % std::size(Codings)]);
    std::string out;
    try {
        bool fitted = true;
        for (size_t at = 0; at < body.size() && fitted; at += 509) // chunks of odd size
            fitted = decoder.feed(body.substr(at, 509), out, limit);
        check(limit == 0 || out.size() <= limit, "decoded body within its limit");
        if (fitted)
            decoder.finish();
    } catch (const Error&) {
        check(limit == 0 || out.size() <= limit, "decoded body within its limit on failure");
    }
}

bool isCredentialLine(const std::string& line)
{
    std::string name = asciiLower(trimmed(std::string_view(line).substr(0, line.find(':'))));
    return name == "authorization" || name == "proxy-authorization" || name == "cookie";
}

void redirect(const std::vector<std::string>& lines)
{
    if (lines.size() < 2)
        return;
    const std::string& from = lines[0];
    const std::string& to = lines[1];
    std::vector<std::string> headers(lines.begin() + 2, lines.end());
    check(sameOrigin(from, to) == sameOrigin(to, from), "same origin both ways");
    std::vector<std::string> kept = withoutCredentialLines(headers);
    size_t next = 0;
    for (const auto& line : kept) {
        check(!isCredentialLine(line), "no credential line kept");
        while (next < headers.size() && headers[next] != line)
            ++next;
        check(next < headers.size(), "kept lines are the request's own, in order");
        ++next;
    }

    RequestOptions options;
    options.userAgent = to;
    options.headerLines = headers;
    options.cookieLines = headers;
    try {
        checkRequestFields(from, options);
        for (std::string_view field : { std::string_view(from), std::string_view(to) })
            check(field.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos,
                "a passed field holds no line break or NUL");
    } catch (const Error&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    std::string_view body(reinterpret_cast<const char*>(data) + 2, size - 2);
    decodeBody(data[0], data[1], body);
    redirect(splitAt(body, '\n'));
    return 0;
}
