/*
 * Sends one form POST through performExchange and turns the outcome into a body or an Error. The
 * scheme test at the start decides both whether a Connection header is added and whether an HTTP
 * error status raises.
 */
#include "core/transport/FormPost.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/common/PercentEncoding.h"
#include "core/common/Text.h"
#include "core/transport/CurlExchange.h"

namespace pollinet {

namespace {

constexpr long ConnectTimeoutMs = 3000;
constexpr long AnswerTimeoutMs = 3000;

[[noreturn]] void raiseFailure(const ExchangeResult& result)
{
    // The idle flag is tested before the libcurl code, so silence is reported as a read time-out
    // whatever code came with it. A libcurl time-out that gets past this test is reported as a
    // connect time-out.
    if (result.idleTimedOut)
        throw Error(errorkind::ReadTimeout, "Read timed out.");
    if (result.code == CURLE_OPERATION_TIMEDOUT)
        throw Error(errorkind::ConnectTimeout, "Connect timed out.");
    throw Error(errorkind::Socket, result.errorText);
}

} // namespace

std::string postForm(const std::string& url, const std::vector<std::string>& fields)
{
    const bool secure = asciiLower(url).starts_with("https://");

    ExchangeRequest request;
    request.method = HttpMethod::Post;
    request.url = url;
    if (secure)
        request.headerLines.push_back("Connection: close");
    request.body = encodeFormBody(fields); // libcurl labels it application/x-www-form-urlencoded
    request.connectTimeoutMs = ConnectTimeoutMs;
    request.idle.milliseconds = AnswerTimeoutMs;

    ExchangeResult response = performExchange(request);
    if (response.failed())
        raiseFailure(response);
    if (!secure && response.status >= 400)
        throw Error(errorkind::HttpProtocol, response.statusLine);
    return std::move(response.body);
}

} // namespace pollinet
