/*
 * Carries one item from its URL to its output on the calling thread. Parameters are built first,
 * then a proxy is picked, the call is made, and the text is reduced and output. Front end and
 * proxy rotation are reached only through run.ui: send where the result or order matters, post
 * where the worker need not wait. A failed call does not leave early; its error text takes the
 * place of the response.
 */
#include "core/engine/RequestNow.h"

#include "core/common/Error.h"
#include "core/common/Text.h"
#include "core/engine/RequestParameters.h"

#include <chrono>

namespace pollinet {

std::string errorText(const std::string& kind, const std::string& message)
{
    if (message.empty())
        return kind;
    return kind + CR + message;
}

namespace {

struct Failure {
    std::string kind;
    std::string message;
};

std::string callTransport(RunContext& run, const std::string& url,
    const RequestParameters& parameters, const ProxyFields& proxy)
{
    CallSettings settings { run.request, run.switches };
    // Post passes the unencoded form fields and leaves the URL as it is; Head and Get carry the
    // encoded parameters in the query.
    switch (run.options.method) {
    case RequestMethod::Post:
        return run.http.httpPost(url, proxy, parameters.formFields, settings);
    case RequestMethod::Head:
        return run.http.httpHead(url + "?" + parameters.encoded, proxy, settings);
    case RequestMethod::Get:
        break;
    }
    return run.http.httpGet(url + "?" + parameters.encoded, proxy, settings);
}

// The failure step, on the UI thread: the item is marked, the error logged and, when asked, shown.
void failureStep(RunContext& run, const RunItem& item, const std::string& encodedParameters,
    const Failure& failure, const std::string& failureText)
{
    run.counters.requestingCount--;
    run.counters.errorCount++;
    run.host.setItemStatus(item.id, ItemStatus::Failed);
    run.host.appendErrorLog(formatDateTime(std::chrono::system_clock::now(), run.locale)
        + " (Error) " + item.item.url + " " + encodedParameters + " " + failure.message);
    if (run.switches.showErrors)
        run.host.showErrorBox(item.item.url + CR + CR + failureText);
}

} // namespace

void requestItem(RunContext& run, std::int64_t urlIndex)
{
    const RunItem& item = run.items.at(static_cast<size_t>(urlIndex));
    const std::string& url = item.item.url;
    // Leaves before any counter changes, so a blank item stays in the total but never counts as
    // finished or failed.
    if (isBlank(url))
        return;
    const RequestParameters parameters = buildRequestParameters(item.item);

    ProxyFields proxy;
    if (run.options.proxyListInUse) {
        // Waits for the step, so capturing the local proxy by reference is sound. An error here
        // escapes before requestingCount is raised.
        run.ui.send([&] {
            proxy = run.proxies.pick([&](std::int32_t i) { return run.host.proxyLine(i); });
        });
    }

    std::string text;
    std::optional<Failure> failure;
    run.counters.requestingCount++;
    try {
        text = callTransport(run, url, parameters, proxy);
    } catch (const Error& e) {
        failure = Failure { e.kind(), e.message() };
    } catch (const std::exception& e) {
        failure = Failure { "Exception", e.what() };
    }

    if (!failure) {
        run.counters.requestingCount--;
        run.counters.finishedCount++;
        // Posted steps may run after this function returns, so the id is copied rather than
        // reached through a local.
        run.ui.post([&host = run.host, id = item.id] { host.setItemStatus(id, ItemStatus::Ok); });
    } else {
        // Set before the step below, which shows this same text in the error box.
        text = errorText(failure->kind, failure->message);
        run.ui.send([&] { failureStep(run, item, parameters.encoded, *failure, text); });
    }

    ShowErrorBox showErrorBox = [&run](const std::string& message) {
        run.ui.send([&] { run.host.showErrorBox(message); });
    };
    text = run.reducer.reduce(
        std::move(text), item.item.regex, url, run.switches.showErrors, showErrorBox);

    OutputResult result { std::move(text), url, parameters.encoded,
        proxyLabel(run.options.proxyListInUse, proxy) };
    // The choice is read inside the step, so a changed action applies from the next result on.
    run.ui.send([&] {
        runOutputStep(run.host.currentOutputChoice(), result, run.switches.showErrors, run.host);
    });
}

} // namespace pollinet
