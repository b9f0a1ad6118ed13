#include "core/engine/RequestItem.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/common/Text.h"
#include "core/engine/ErrorLogLine.h"
#include "core/engine/RequestParameters.h"
#include "core/transport/HostHeader.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

namespace pollinet {

std::string errorText(const std::string& kind, const std::string& message)
{
    if (message.empty())
        return kind;
    return kind + CR + message;
}

namespace {

using Clock = std::chrono::steady_clock;

// A STOP is noticed this soon during a pause of the run's own making.
constexpr auto StopCheckInterval = std::chrono::milliseconds(50);

struct Failure {
    std::string kind;
    std::string message;
};

std::string callTransport(RunContext& run, const std::string& url,
    const RequestParameters& parameters, const ProxyFields& proxy, CallRecord& record)
{
    CallSettings settings { run.options.request, run.switches.transport, &record };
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

// Waits until `until`; answers false, early, once the run is stopped.
bool waitUnlessStopped(const RunContext& run, Clock::time_point until)
{
    for (;;) {
        if (run.stopRequested)
            return false;
        Clock::time_point now = Clock::now();
        if (now >= until)
            return true;
        std::this_thread::sleep_for(std::min<Clock::duration>(until - now, StopCheckInterval));
    }
}

double jitter()
{
    thread_local std::minstd_rand generator { std::random_device {}() };
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

// The failure step, on the UI thread: the item is marked, the error logged and, when asked, shown.
void failureStep(RunContext& run, ItemId id, const std::string& url,
    const std::string& encodedParameters, const Failure& failure, const std::string& failureText)
{
    run.counters.requestingCount--;
    run.counters.errorCount++;
    run.events.itemStatusChanged(id, ItemStatus::Failed);
    run.events.errorLogged(errorLogLine(run.locale, url, encodedParameters, failure.message));
    if (run.switches.showErrors)
        run.events.errorToShow(url + CR + CR + failureText);
}

std::string retryLogLine(const RunContext& run, const RunItem& entry,
    const std::string& encodedParameters, const Failure& failure, int retry)
{
    return errorLogLine(run.locale, std::string(entry.item.url()), encodedParameters,
        failure.message,
        "Retry " + std::to_string(retry) + " of " + std::to_string(run.options.retry.retries));
}

// What an item's requests came to: the last one's text or failure, and how they went.
struct Sending {
    std::string text;
    std::optional<Failure> failure;
    CallRecord record;
    ProxyFields proxy;
    int retries = 0;
    std::int64_t elapsedMs = 0;
};

// Sends the item's request, and again while the retry policy allows, each one started at its
// host's pace with the next proxy. Nothing when the run was stopped before the first was sent.
std::optional<Sending> sendRequests(
    RunContext& run, const RunItem& entry, const RequestParameters& parameters)
{
    const std::string url(entry.item.url());
    const std::string host = run.hostRate.limits() ? hostHeaderValue(url).value_or("") : "";
    Sending sent;
    Clock::time_point begin;
    for (int retry = 0;; ++retry) {
        if (run.hostRate.limits() && !waitUnlessStopped(run, run.hostRate.reserve(host))) {
            if (retry == 0)
                return std::nullopt;
            break;
        }
        std::optional<Failure> proxyFailure;
        if (run.options.proxyListInUse) {
            try {
                run.ui.send([&] {
                    sent.proxy
                        = run.proxies.pick([&](std::int32_t i) { return run.events.proxyLine(i); });
                });
            } catch (const ProxyLineError& e) { // this request fails; the rotation goes on
                proxyFailure = Failure { e.kind(), e.message() };
            }
        }
        if (retry == 0) {
            run.counters.requestingCount++;
            begin = Clock::now();
        }
        sent.record = CallRecord();
        sent.failure = proxyFailure;
        try {
            if (!sent.failure)
                sent.text = callTransport(run, url, parameters, sent.proxy, sent.record);
        } catch (const Error& e) {
            sent.failure = Failure { e.kind(), e.message() };
        } catch (const std::exception& e) {
            sent.failure = Failure { errorkind::General, e.what() };
        }
        if (!sent.failure || run.stopRequested
            || !run.options.retry.allowsRetry(sent.record, retry, run.options.method))
            break;
        sent.retries = retry + 1;
        run.ui.post([&events = run.events,
                        line = retryLogLine(run, entry, parameters.encoded, *sent.failure,
                            sent.retries)] { events.errorLogged(line); });
        if (!waitUnlessStopped(run,
                Clock::now() + run.options.retry.pauseAfter(sent.record, sent.retries, jitter())))
            break;
    }
    sent.elapsedMs
        = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin).count();
    return sent;
}

} // namespace

RunGate::Ticket requestItem(RunContext& run, std::int64_t position)
{
    const RunItem entry = run.items.at(static_cast<size_t>(position));
    const std::string url(entry.item.url()); // what the transport and the output take
    ItemReport report;
    report.position = position;
    report.id = entry.id;
    if (isBlank(url)) {
        if (run.options.reportItems)
            run.ui.send([&] { run.events.itemReported(report); });
        return {};
    }
    const RequestParameters parameters = buildRequestParameters(entry.item);

    std::optional<Sending> sent = sendRequests(run, entry, parameters);
    if (!sent)
        return {}; // stopped before anything was sent: the item stays as it is
    std::string& text = sent->text;
    std::optional<Failure> failure = sent->failure;
    const ProxyFields& proxy = sent->proxy;
    report.httpStatus = sent->record.httpStatus;
    report.bytesReceived = sent->record.bodyBytes;
    report.bytesOnWire = sent->record.wireBytes;
    report.finalUrl = std::move(sent->record.finalUrl);
    report.redirects = sent->record.redirects;
    report.contentType = std::move(sent->record.contentType);
    report.connectMs = sent->record.connectMs;
    report.firstByteMs = sent->record.firstByteMs;
    report.retries = sent->retries;
    report.elapsedMs = sent->elapsedMs;
    report.proxy = proxy;
    report.proxy.password.clear();

    ReportError reportError = [&run](const std::string& message) {
        run.ui.send([&] { run.events.errorToShow(message); });
    };
    // Failures the run goes on after are still written to the error log, with the item.
    auto logError = [&](const std::string& message) {
        run.ui.send([&] {
            run.events.errorLogged(errorLogLine(run.locale, url, parameters.encoded, message));
        });
    };
    auto reduce = [&](std::string result) {
        return run.reducer.reduce(std::move(result), std::string(entry.item.regex()), url,
            run.switches.showErrors, reportError, logError);
    };

    auto succeed = [&] {
        report.status = ItemStatus::Ok;
        run.counters.requestingCount--;
        run.counters.finishedCount++;
    };
    if (!failure) {
        // Reduced before the item is marked, so that a limit the reduction reaches fails it; an
        // error that ends the run leaves it OK, as its request went well.
        try {
            text = reduce(std::move(text));
        } catch (const ItemFailure& e) {
            failure = Failure { e.kind(), e.message() };
        } catch (...) {
            succeed();
            run.ui.post([&events = run.events, id = entry.id] {
                events.itemStatusChanged(id, ItemStatus::Ok);
            });
            throw;
        }
    }
    if (!failure) {
        succeed();
    } else {
        report.status = ItemStatus::Failed;
        report.errorKind = failure->kind;
        report.errorMessage = failure->message;
        text = errorText(failure->kind, failure->message);
        run.ui.send([&] { failureStep(run, entry.id, url, parameters.encoded, *failure, text); });
        text = reduce(std::move(text));
    }

    OutputResult result { std::move(text), url, parameters.encoded,
        proxyLabel(run.options.proxyListInUse, proxy) };
    // A success is marked in the output's own step: one step instead of two halves what the UI
    // thread does per item.
    return run.ui.sendAhead(
        [&run, id = entry.id, report = std::move(report), result = std::move(result)]() mutable {
            if (report.status == ItemStatus::Ok)
                run.events.itemStatusChanged(id, ItemStatus::Ok);
            const OutputChoice choice = run.events.outputChoice();
            auto reportOutput = [&](const std::optional<Error>& failed) {
                if (!run.options.reportItems)
                    return;
                report.output = failed                    ? OutputOutcome::Failed
                    : choice.action == OutputAction::None ? OutputOutcome::None
                                                          : OutputOutcome::Saved;
                if (failed)
                    report.outputError = failed->message();
                if (run.options.reportResults)
                    report.result = std::move(result.text);
                run.events.itemReported(report);
            };
            std::optional<Error> failed;
            try {
                failed = runOutputStep(choice, result, run.switches.showErrors, run.events);
            } catch (const Error& error) {
                // A save that ends the run (a full disk) still tells what became of this result.
                reportOutput(error);
                throw;
            }
            if (failed)
                run.events.errorLogged(
                    errorLogLine(run.locale, result.url, result.parameters, failed->message()));
            reportOutput(failed);
        });
}

} // namespace pollinet
