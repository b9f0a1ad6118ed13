#include "core/engine/RequestItem.h"
#include "core/common/ErrorKinds.h"

#include "core/common/Error.h"
#include "core/common/Text.h"
#include "core/engine/ErrorLogLine.h"
#include "core/engine/RequestParameters.h"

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
    CallSettings settings { run.options.request, run.switches };
    switch (run.options.method) {
    case HttpMethod::Post:
        return run.http.httpPost(url, proxy, parameters.formFields, settings);
    case HttpMethod::Head:
        return run.http.httpHead(url + "?" + parameters.encoded, proxy, settings);
    case HttpMethod::Get:
        break;
    }
    return run.http.httpGet(url + "?" + parameters.encoded, proxy, settings);
}

// The failure step, on the UI thread: the item is marked, the error logged and, when asked, shown.
void failureStep(RunContext& run, const RunItem& entry, const std::string& encodedParameters,
    const Failure& failure, const std::string& failureText)
{
    run.counters.requestingCount--;
    run.counters.errorCount++;
    run.events.itemStatusChanged(entry.id, ItemStatus::Failed);
    run.events.errorLogged(
        errorLogLine(run.locale, entry.item.url, encodedParameters, failure.message));
    if (run.switches.showErrors)
        run.events.errorToShow(entry.item.url + CR + CR + failureText);
}

} // namespace

void requestItem(RunContext& run, std::int64_t position)
{
    const RunItem& entry = run.items.at(static_cast<size_t>(position));
    const std::string& url = entry.item.url;
    if (isBlank(url))
        return;
    const RequestParameters parameters = buildRequestParameters(entry.item);

    ProxyFields proxy;
    std::optional<Failure> failure;
    if (run.options.proxyListInUse) {
        try {
            run.ui.send([&] {
                proxy = run.proxies.pick([&](std::int32_t i) { return run.events.proxyLine(i); });
            });
        } catch (const ProxyLineError& e) {
            failure = Failure { e.kind(), e.message() };
        }
    }

    std::string text;
    run.counters.requestingCount++;
    try {
        if (!failure)
            text = callTransport(run, url, parameters, proxy);
    } catch (const Error& e) {
        failure = Failure { e.kind(), e.message() };
    } catch (const std::exception& e) {
        failure = Failure { errorkind::General, e.what() };
    }

    if (!failure) {
        run.counters.requestingCount--;
        run.counters.finishedCount++;
        run.ui.post([&events = run.events, id = entry.id] {
            events.itemStatusChanged(id, ItemStatus::Ok);
        });
    } else {
        text = errorText(failure->kind, failure->message);
        run.ui.send([&] { failureStep(run, entry, parameters.encoded, *failure, text); });
    }

    ReportError reportError = [&run](const std::string& message) {
        run.ui.send([&] { run.events.errorToShow(message); });
    };
    // Failures the run goes on after are still written to the error log, with the item.
    auto logError = [&](const std::string& message) {
        run.ui.send([&] {
            run.events.errorLogged(errorLogLine(run.locale, url, parameters.encoded, message));
        });
    };
    text = run.reducer.reduce(
        std::move(text), entry.item.regex, url, run.switches.showErrors, reportError, logError);

    OutputResult result { std::move(text), url, parameters.encoded,
        proxyLabel(run.options.proxyListInUse, proxy) };
    run.ui.send([&] {
        if (auto failed
            = runOutputStep(run.events.outputChoice(), result, run.switches.showErrors, run.events))
            run.events.errorLogged(
                errorLogLine(run.locale, url, parameters.encoded, failed->message()));
    });
}

} // namespace pollinet
