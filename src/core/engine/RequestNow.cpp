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
    std::string Kind;
    std::string Message;
};

std::string callTransport(RunContext& run, const std::string& url,
    const RequestParameters& parameters, const ProxyFields& proxy)
{
    CallSettings settings { run.Request, run.Switches };
    switch (run.Options.Method) {
    case RequestMethod::Post:
        return run.Http.HttpPost(url, proxy, parameters.FormFields, settings);
    case RequestMethod::Head:
        return run.Http.HttpHead(url + "?" + parameters.Encoded, proxy, settings);
    case RequestMethod::Get:
        break;
    }
    return run.Http.HttpGet(url + "?" + parameters.Encoded, proxy, settings);
}

// The failure step, on the UI thread: the item is marked, the error logged and, when asked, shown.
void failureStep(RunContext& run, const RunItem& item, const std::string& encodedParameters,
    const Failure& failure, const std::string& failureText)
{
    run.Counters.RequestingCount--;
    run.Counters.ErrorCount++;
    run.Host.setItemStatus(item.id, ItemStatus::Failed);
    run.Host.appendErrorLog(formatDateTime(std::chrono::system_clock::now(), run.Locale)
        + " (Error) " + item.item.url + " " + encodedParameters + " " + failure.Message);
    if (run.Switches.showErrors)
        run.Host.showErrorBox(item.item.url + CR + CR + failureText);
}

} // namespace

void requestItem(RunContext& run, std::int64_t urlIndex)
{
    const RunItem& item = run.Items.at(static_cast<size_t>(urlIndex));
    const std::string& url = item.item.url;
    if (isBlank(url))
        return;
    const RequestParameters parameters = buildRequestParameters(item.item);

    ProxyFields proxy;
    if (run.Options.ProxyListInUse) {
        run.Ui.send([&] {
            proxy = run.Proxies.pick([&](std::int32_t i) { return run.Host.proxyLine(i); });
        });
    }

    std::string text;
    std::optional<Failure> failure;
    run.Counters.RequestingCount++;
    try {
        text = callTransport(run, url, parameters, proxy);
    } catch (const Error& e) {
        failure = Failure { e.kind(), e.message() };
    } catch (const std::exception& e) {
        failure = Failure { "Exception", e.what() };
    }

    if (!failure) {
        run.Counters.RequestingCount--;
        run.Counters.FinishedCount++;
        run.Ui.post([&host = run.Host, id = item.id] { host.setItemStatus(id, ItemStatus::Ok); });
    } else {
        text = errorText(failure->Kind, failure->Message);
        run.Ui.send([&] { failureStep(run, item, parameters.Encoded, *failure, text); });
    }

    ShowErrorBox showErrorBox = [&run](const std::string& message) {
        run.Ui.send([&] { run.Host.showErrorBox(message); });
    };
    text = run.Reducer.reduce(
        std::move(text), item.item.regex, url, run.Switches.showErrors, showErrorBox);

    OutputResult result { std::move(text), url, parameters.Encoded,
        proxyLabel(run.Options.ProxyListInUse, proxy) };
    run.Ui.send([&] {
        runOutputStep(run.Host.currentOutputChoice(), result, run.Switches.showErrors, run.Host);
    });
}

} // namespace pollinet
