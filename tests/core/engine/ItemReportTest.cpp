/*
 * Runs small lists through the engine harness and checks the report the host receives for each
 * item: its position and id, and what it says of the request, the reduction and the output action.
 * The fake transport's respond function scripts the answers, and an Error thrown from it makes a
 * request fail. Reports are read after the run has ended, when the UI thread has finished adding
 * to them.
 */
#include "EngineFixtures.h"

#include "core/common/ErrorKinds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace pollinet;
using namespace pollinet::test;

TEST(ItemReports, tell_each_item_once_with_its_run_position_and_only_when_asked)
{
    struct Case {
        bool reportItems;
        bool reportResults;
        bool multiThreaded;
    } cases[] = {
        { false, false, false },
        { true, false, false },
        { true, true, false },
        { true, true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.reportItems) + std::to_string(c.reportResults)
            + std::to_string(c.multiThreaded));
        EngineHarness e;
        // The blank URL stands between a good and a failing item to show that it keeps its
        // position, 1, and gets a report although it is passed over.
        e.host.items.append(
            { item("http://h.example/ok"), item(" "), item("http://h.example/bad") });
        e.host.proxyEditor = { "socks5://p.example:1080:alice:secret" };
        e.transport.respond = [](const TransportCall& call) -> std::string {
            if (call.url.find("bad") != std::string::npos)
                throw Error(errorkind::HttpProtocol, "HTTP/1.1 404 Not Found");
            return "body of " + call.url;
        };
        RunOptions options;
        options.delayMs = 0;
        options.multiThreaded = c.multiThreaded;
        options.reportItems = c.reportItems;
        options.reportResults = c.reportResults;
        e.host.output.action = OutputAction::None;
        e.run(options);

        if (!c.reportItems) {
            EXPECT_TRUE(e.host.reports.empty());
            continue;
        }
        auto reports = e.host.reports;
        // Several workers may report in any order; sorted by position, the reports can be checked
        // by index in both modes.
        std::sort(reports.begin(), reports.end(),
            [](const ItemReport& a, const ItemReport& b) { return a.position < b.position; });
        // Stops the test on a wrong count, since the lines below index into the vector.
        ASSERT_EQ(reports.size(), 3u);
        EXPECT_EQ(reports[0].status, ItemStatus::Ok);
        EXPECT_EQ(reports[1].status, ItemStatus::New); // blank URL, passed over
        EXPECT_EQ(reports[2].status, ItemStatus::Failed);
        // The run covers the whole list, so a position equals the row whose id is expected.
        for (std::int64_t p = 0; p < 3; ++p) {
            EXPECT_EQ(reports[p].position, p);
            EXPECT_EQ(reports[p].id, e.host.items.idAt(static_cast<size_t>(p)));
        }
        EXPECT_EQ(reports[2].errorKind, "EIdHTTPProtocolException");
        EXPECT_EQ(reports[2].errorMessage, "HTTP/1.1 404 Not Found");
        EXPECT_EQ(reports[0].proxy.host, "p.example");
        EXPECT_EQ(reports[0].proxy.user, "alice");
        EXPECT_EQ(reports[0].proxy.password, ""); // a record keeper never sees it
        EXPECT_EQ(reports[1].proxy.host, "");
        if (c.reportResults) {
            // The fake echoes the URL it was called with, so the trailing "?" belongs to the
            // address the engine requested, not to the item's own URL.
            EXPECT_EQ(reports[0].result, "body of http://h.example/ok?");
            // A failed item's result is its error kind and message, joined by a carriage return.
            EXPECT_EQ(reports[2].result, "EIdHTTPProtocolException\rHTTP/1.1 404 Not Found");
        } else {
            // Absent, not empty: an empty body can thus be told from a result that was not asked
            // for.
            EXPECT_FALSE(reports[0].result.has_value());
        }
    }
}

TEST(ItemReports, a_reduction_past_its_limit_fails_the_item_as_a_failed_request_does)
{
    std::string deep; // every span once for each span above it: past the XPath node limit
    for (int i = 0; i < 4500; ++i)
        deep += "<span>";
    // The switch matters only to the error box; the statuses, counters, log and reports must be
    // the same with either setting.
    for (bool showErrors : { true, false }) {
        SCOPED_TRACE(showErrors);
        EngineHarness e;
        e.switches.showErrors = showErrors;
        e.host.items.append({ item("http://h.example/deep"), item("http://h.example/flat") });
        e.transport.respond = [&](const TransportCall& call) -> std::string {
            return call.url.find("deep") != std::string::npos ? deep : "<b>x</b>";
        };
        RunOptions options;
        options.delayMs = 0;
        options.reportItems = true;
        options.reportResults = true;
        options.reduction.xpathExpression = "//*//*";
        options.reduction.xpathOutput = XPathOutput::Tag;
        e.run(options);

        // The second item still succeeds: a reduction that fails costs its own item, not the run.
        EXPECT_EQ(e.host.statuses(), (std::vector<std::string> { "FAILED", "OK" }));
        EXPECT_EQ(e.controller->counters().errorCount, 1);
        EXPECT_EQ(e.controller->counters().finishedCount, 1);
        // Back at 0, so the failing path also takes its item out of the requests in progress.
        EXPECT_EQ(e.controller->counters().requestingCount, 0);
        ASSERT_EQ(e.host.errorLog.size(), 1u);
        EXPECT_NE(e.host.errorLog[0].find(" (Error) http://h.example/deep  The XPath expression "
                                          "selects more than 10000000 nodes"),
            std::string::npos)
            << e.host.errorLog[0];
        if (showErrors) {
            ASSERT_FALSE(e.host.errorBoxes.empty());
            // Searching backwards from position 0 can match only at the very beginning, so this
            // tests for a prefix and leaves the rest of the text open.
            EXPECT_EQ(
                e.host.errorBoxes[0].rfind("http://h.example/deep\r\rEXPathNodeLimitError\r", 0),
                0u)
                << e.host.errorBoxes[0];
        }
        ASSERT_EQ(e.host.reports.size(), 2u);
        // Chosen by position, so the check does not rely on the order in which the two reports
        // came.
        const ItemReport& failed
            = e.host.reports[0].position == 0 ? e.host.reports[0] : e.host.reports[1];
        EXPECT_EQ(failed.status, ItemStatus::Failed);
        EXPECT_EQ(failed.errorKind, errorkind::XPathNodeLimit);
        EXPECT_EQ(failed.httpStatus, 0); // the fake transport records none
    }
}

TEST(ItemReports, tell_what_the_output_action_did_with_each_result)
{
    TempDir dir;
    // /dev/full can be opened but refuses each write for lack of space, which gives the failure of
    // a full disk without filling one.
    struct Case {
        OutputAction action;
        std::string file;
        OutputOutcome outcome;
        std::string error;
    } cases[] = {
        { OutputAction::None, "", OutputOutcome::None, "" },
        { OutputAction::AppendToFile, dir.file("out.txt"), OutputOutcome::Saved, "" },
        { OutputAction::AppendToFile, "/dev/full", OutputOutcome::Failed,
            "Cannot write file \"/dev/full\". No space left on device" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EngineHarness e;
        e.switches.showErrors = false;
        e.host.items.append(item("http://h.example/a"));
        e.host.output.action = c.action;
        e.host.output.resultFile = c.file;
        RunOptions options;
        options.reportItems = true;
        e.run(options);
        ASSERT_EQ(e.host.reports.size(), 1u);
        // The status speaks of the request alone: it stays Ok even where the append failed, which
        // the output fields tell separately.
        EXPECT_EQ(e.host.reports[0].status, ItemStatus::Ok);
        EXPECT_EQ(e.host.reports[0].output, c.outcome);
        EXPECT_EQ(e.host.reports[0].outputError, c.error);
    }
}

// A save that fails ends the run; the item is still reported, its result not kept, so that a
// journal does not mark it done.
TEST(ItemReports, tell_a_failed_save_that_ends_the_run)
{
    TempDir dir;
    // With a plain file under the folder's name, no path below it can be created, and the system
    // answers "Not a directory".
    writeFile(dir.file("taken"), "a file where the folder should be");
    EngineHarness e;
    e.switches.showErrors = false;
    e.host.items.append({ item("http://h.example/a"), item("http://h.example/b") });
    e.host.output.action = OutputAction::SaveToDirectory;
    e.host.output.resultDir = dir.file("taken");
    RunOptions options;
    options.delayMs = 0;
    options.reportItems = true;
    e.run(options);
    const std::string message
        = "Cannot create file \"" + dir.file("taken") + "/result.txt\". Not a directory";
    ASSERT_EQ(e.host.reports.size(), 1u);
    EXPECT_EQ(e.host.reports[0].position, 0);
    EXPECT_EQ(e.host.reports[0].output, OutputOutcome::Failed);
    EXPECT_EQ(e.host.reports[0].outputError, message);
    ASSERT_EQ(e.host.errorBoxes.size(), 1u);
    // The box is there although showErrors is off: that switch does not silence an error that ends
    // the run.
    EXPECT_EQ(e.host.errorBoxes[0], message);
    // One call for two items: the second was never requested.
    EXPECT_EQ(e.transport.calls().size(), 1u);
}

TEST(ItemReports, carry_what_the_transport_learnt_of_the_last_request)
{
    for (bool multiThreaded : { false, true }) {
        SCOPED_TRACE(multiThreaded);
        EngineHarness e;
        e.host.items.append({ item("http://h.example/moved"), item("http://h.example/down") });
        e.transport.respond = [](const TransportCall& call) -> std::string {
            // The record is the caller's and is filled in during the call, also before a throw, so
            // a failed item's report can carry what was learnt until then.
            CallRecord& record = *call.record;
            if (call.url.find("down") != std::string::npos) {
                record.connectMs = -1;
                throw Error(errorkind::HttpProtocol, "refused");
            }
            // The numbers all differ, so that a report which mixed up two fields, such as body
            // bytes (900) and wire bytes (400), would be caught.
            record.httpStatus = 200;
            record.bodyBytes = 900;
            record.wireBytes = 400;
            record.finalUrl = "http://h.example/new";
            record.redirects = 2;
            record.contentType = "text/html";
            record.connectMs = 3;
            record.firstByteMs = 7;
            return "page";
        };
        RunOptions options;
        options.delayMs = 0;
        options.multiThreaded = multiThreaded;
        options.reportItems = true;
        e.host.output.action = OutputAction::None;
        e.run(options);

        auto reports = e.host.reports;
        std::sort(reports.begin(), reports.end(),
            [](const ItemReport& a, const ItemReport& b) { return a.position < b.position; });
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_EQ(reports[0].finalUrl, "http://h.example/new");
        EXPECT_EQ(reports[0].redirects, 2);
        EXPECT_EQ(reports[0].contentType, "text/html");
        EXPECT_EQ(reports[0].connectMs, 3);
        EXPECT_EQ(reports[0].firstByteMs, 7);
        EXPECT_EQ(reports[0].bytesReceived, 900u);
        EXPECT_EQ(reports[0].bytesOnWire, 400u);
        EXPECT_EQ(reports[1].status, ItemStatus::Failed);
        EXPECT_EQ(reports[1].connectMs, -1);
        // The failing answer never set this field, so -1 is what a record starts with for a time
        // that was not measured. It also shows that the 7 of the first item was not carried over.
        EXPECT_EQ(reports[1].firstByteMs, -1);
        EXPECT_EQ(reports[1].finalUrl, "");
    }
}
