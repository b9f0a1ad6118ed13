#include "core/services/FeedbackSender.h"

#include "core/common/Error.h"
#include "core/common/Text.h"
#include "core/transport/CurlExchange.h"
#include "core/transport/FormBody.h"

namespace pollinet {

namespace {

constexpr long ConnectTimeoutMs = 3000;
constexpr long AnswerTimeoutMs = 3000;

[[noreturn]] void raiseFailure(const ExchangeResult& result)
{
    if (result.IdleTimedOut)
        throw Error("EIdReadTimeout", "Read timed out.");
    if (result.Code == CURLE_OPERATION_TIMEDOUT)
        throw Error("EIdConnectTimeout", "Connect timed out.");
    throw Error("ESocketError", result.ErrorText);
}

} // namespace

std::string postForm(const std::string& url, const std::vector<std::string>& fields)
{
    const bool secure = asciiLower(url).starts_with("https://");

    ExchangeRequest request;
    request.Method = HttpMethod::Post;
    request.Url = url;
    if (secure)
        request.HeaderLines.push_back("Connection: close");
    request.Body = encodeFormBody(fields); // libcurl labels it application/x-www-form-urlencoded
    request.ConnectTimeoutMs = ConnectTimeoutMs;
    request.Idle.Milliseconds = AnswerTimeoutMs;

    ExchangeResult response = performExchange(request);
    if (response.failed())
        raiseFailure(response);
    if (!secure && response.Status >= 400)
        throw Error("EIdHTTPProtocolException", response.StatusLine);
    return std::move(response.Body);
}

std::string sendFeedback(const FeedbackEndpoints& endpoints, const std::vector<std::string>& fields)
{
    try {
        return postForm(endpoints.secureUrl, fields);
    } catch (const std::exception&) {
    }
    try {
        return postForm(endpoints.plainUrl, fields);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace pollinet
