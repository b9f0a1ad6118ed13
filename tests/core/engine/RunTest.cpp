#include "EngineFixtures.h"

#include "core/common/ErrorKinds.h"
#include "core/engine/RequestItem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace pollinet;
using namespace pollinet::test;

namespace {

// Sets the delay in every case, so that tests which want no wait do not depend on the default of
// RunOptions.
RunOptions singleThreaded(std::int32_t delayMs = 0)
{
    RunOptions options;
    options.delayMs = delayMs;
    return options;
}

// Keeps the order of the calls, which means something only in a serial run. A parallel test has to
// sort the result before comparing it.
std::vector<std::string> urlsOf(const std::vector<TransportCall>& calls)
{
    std::vector<std::string> urls;
    for (const auto& call : calls)
        urls.push_back(call.url);
    return urls;
}

} // namespace

TEST(Run, single_threaded_requests_every_item_in_order_with_progress_and_ends_idle)
{
    EngineHarness e;
    e.host.items.append({ item("http://a.example/x"), item("http://b.example/y?a=1") });
    UrlItem withKeys = item("http://c.example/");
    withKeys.keys[0] = "q";
    withKeys.values[0] = "apple pie";
    e.host.items.append(withKeys);
    e.host.items.setStatusById(e.host.items.idAt(0), ItemStatus::Failed); // reset by START
    // The first reading is the start and each later one is 2234, so the run seems to take 2234 -
    // 1000 = 1234 ms, shown as "1.234 sec".
    e.tick = [n = 0u]() mutable { return n++ == 0 ? 1000u : 2234u; };

    e.run(singleThreaded());

    // The "?" is added whether or not there are keys, and even after a query already in the URL,
    // which gives "y?a=1?".
    EXPECT_EQ(urlsOf(e.transport.calls()),
        (std::vector<std::string> {
            "http://a.example/x?", "http://b.example/y?a=1?", "http://c.example/?q=apple+pie" }));
    EXPECT_EQ(e.host.statuses(), (std::vector<std::string> { "OK", "OK", "OK" }));
    // Each item shows its request and then clears the text. The end of the run clears it once more
    // before the elapsed time, hence the two empty texts in a row.
    EXPECT_EQ(e.host.statusTexts,
        (std::vector<std::string> { "(1 / 3) Requesting http://a.example/x...", "",
            "(2 / 3) Requesting http://b.example/y?a=1...", "",
            "(3 / 3) Requesting http://c.example/...", "", "", "Elapsed Time: 1.234 sec" }));
    EXPECT_EQ(e.host.beeps, 1);
    EXPECT_EQ(e.host.buttonRestores, 1);
    EXPECT_EQ(e.controller->counters().finishedCount, 3);
    EXPECT_EQ(e.controller->counters().totalCount, 3);
    EXPECT_FALSE(e.controller->isRunning());
}

TEST(Run, delay_comes_between_requests_only)
{
    // A wait stands between two items, so three items give two waits and a single item gives none.
    // A zero or negative delay means no wait at all.
    struct Case {
        std::int32_t delay;
        size_t items;
        std::vector<int> waits;
    } cases[] = {
        { 1000, 3, { 1000, 1000 } },
        { 0, 3, {} },
        { -5, 3, {} },
        { 250, 1, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay);
        EngineHarness e;
        for (size_t i = 0; i < c.items; ++i)
            e.host.items.append(item("http://h.example/" + std::to_string(i)));
        e.run(singleThreaded(c.delay));
        EXPECT_EQ(e.host.waits, c.waits);
        // The text must appear once for each wait, so a delay of zero may not flash it either.
        auto delaying = std::count(
            e.host.statusTexts.begin(), e.host.statusTexts.end(), std::string("Delaying..."));
        EXPECT_EQ(static_cast<size_t>(delaying), c.waits.size());
    }
}

TEST(Run, blank_url_is_shown_and_delayed_but_not_requested)
{
    EngineHarness e;
    e.host.items.append({ item(" \t"), item("http://h.example/") });
    e.run(singleThreaded(500));
    EXPECT_EQ(e.transport.calls().size(), 1u);
    EXPECT_EQ(e.host.statuses(), (std::vector<std::string> { "NEW", "OK" }));
    // The blank item keeps its place in the count, and its URL is shown untrimmed, with the space
    // and the tab.
    EXPECT_EQ(e.host.statusTexts.at(0), "(1 / 2) Requesting  \t...");
    EXPECT_EQ(e.host.waits, (std::vector<int> { 500 }));
}

TEST(Run, empty_list_ends_at_once_with_one_beep_and_the_elapsed_time)
{
    // With no items there is no last request to bring the run to its end, so both modes must get
    // there by themselves.
    for (bool multi : { false, true }) {
        SCOPED_TRACE(multi);
        EngineHarness e;
        RunOptions options;
        options.multiThreaded = multi;
        e.run(options);
        EXPECT_EQ(e.host.beeps, 1);
        ASSERT_FALSE(e.host.statusTexts.empty());
        EXPECT_EQ(e.host.statusTexts.back().rfind("Elapsed Time: ", 0), 0u);
        // Only a parallel run starts the timer, but the stop is made in both modes, so a host must
        // accept a stop without a start.
        EXPECT_EQ(e.host.timerStarts, multi ? 1 : 0);
        EXPECT_EQ(e.host.timerStops, 1);
    }
}

TEST(Run, elapsed_time_is_right_across_a_tick_wrap)
{
    EngineHarness e;
    // The start lies 500 ticks before the 32-bit counter wraps to zero, and the end 1000 after it.
    // Unsigned subtraction gives 1500 across the wrap, where a signed or wider difference would
    // come out negative.
    e.tick = [n = 0u]() mutable { return n++ == 0 ? 0xFFFFFFFFu - 499u : 1000u; };
    e.run(singleThreaded());
    EXPECT_EQ(e.host.statusTexts.back(), "Elapsed Time: 1.500 sec");
}

TEST(Run, failed_request_marks_logs_shows_and_outputs_the_error_text)
{
    EngineHarness e;
    UrlItem failing = item("http://down.example/p");
    failing.keys[0] = "k";
    failing.values[0] = "v w";
    e.host.items.append({ failing, item("http://up.example/") });
    e.host.output.action = OutputAction::ShowResults;
    e.transport.respond = [](const TransportCall& call) -> std::string {
        if (call.url.find("down") != std::string::npos)
            throw Error("EIdSocketError", "Socket Error # 10061\r\nConnection refused.");
        return "";
    };
    // These formats reduce the time stamp to a four-digit year and a fixed "T". Cutting off the
    // first four characters then leaves a line that can be compared exactly in any year.
    e.locale.shortDateFormat = "%Y";
    e.locale.longTimeFormat = "T";

    e.run(singleThreaded());

    EXPECT_EQ(e.host.statuses(), (std::vector<std::string> { "FAILED", "OK" }));
    EXPECT_EQ(e.controller->counters().errorCount, 1);
    EXPECT_EQ(e.controller->counters().finishedCount, 1);
    EXPECT_EQ(e.controller->counters().requestingCount, 0);
    ASSERT_EQ(e.host.errorLog.size(), 1u);
    const std::string& line = e.host.errorLog[0];
    // The item's parameters follow the URL in encoded form, and the line break inside the message
    // is kept as it came.
    EXPECT_EQ(line.substr(4),
        " T (Error) http://down.example/p k=v+w Socket Error # 10061\r\n"
        "Connection refused.");
    // The same text, kind and message joined by "\r", serves both the error box and the result
    // window. The box puts the URL and two "\r" before it.
    const std::string errorText = "EIdSocketError\rSocket Error # 10061\r\nConnection refused.";
    EXPECT_EQ(
        e.host.errorBoxes, (std::vector<std::string> { "http://down.example/p\r\r" + errorText }));
    // A failed item goes through the output action like any other, so there are two windows, in
    // the order of the items.
    ASSERT_EQ(e.host.resultsWindows.size(), 2u);
    EXPECT_EQ(e.host.resultsWindows[0].text, errorText);
    EXPECT_EQ(e.host.resultsWindows[0].url, "http://down.example/p");
    EXPECT_EQ(e.host.resultsWindows[0].proxy, "Proxy: None");
    EXPECT_EQ(e.host.resultsWindows[1].text, ""); // an empty body is still a result
}

TEST(Run, no_error_box_when_show_errors_is_off_and_kind_alone_when_message_is_empty)
{
    EngineHarness e;
    e.switches.showErrors = false;
    e.host.items.append(item("http://h.example/"));
    e.host.output.action = OutputAction::ShowResults;
    e.transport.respond = [](const TransportCall&) -> std::string { throw Error("EAbort", ""); };
    e.run(singleThreaded());
    EXPECT_TRUE(e.host.errorBoxes.empty());
    ASSERT_EQ(e.host.resultsWindows.size(), 1u);
    // With an empty message the kind stands alone, without the "\r" that would otherwise follow
    // it.
    EXPECT_EQ(e.host.resultsWindows[0].text, "EAbort");
    EXPECT_EQ(errorText("EAbort", ""), "EAbort");
}

TEST(Run, post_sends_unencoded_form_fields_to_the_stored_url_and_head_builds_the_get_url)
{
    // Each method gets a harness of its own, so calls[0] is the only call and belongs to that
    // method.
    for (HttpMethod method : { HttpMethod::Post, HttpMethod::Head }) {
        EngineHarness e;
        UrlItem record = item("http://h.example/form?x=1");
        record.keys[0] = "q";
        record.values[0] = "apple pie";
        record.keys[1] = "lang";
        record.values[1] = "en/us";
        e.host.items.append(record);
        RunOptions options = singleThreaded();
        options.method = method;
        options.request.userAgent = "Agent/1";
        e.run(options);
        auto calls = e.transport.calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].userAgent, "Agent/1");
        if (method == HttpMethod::Post) {
            EXPECT_EQ(calls[0].method, Verb::Post);
            // A POST leaves the stored URL as it is and carries the parameters as plain form
            // fields.
            EXPECT_EQ(calls[0].url, "http://h.example/form?x=1");
            EXPECT_EQ(
                calls[0].formFields, (std::vector<std::string> { "q=apple pie", "lang=en/us" }));
        } else {
            EXPECT_EQ(calls[0].method, Verb::Head);
            // A HEAD puts the encoded parameters into the URL, again after a "?" of its own
            // although the URL already has one.
            EXPECT_EQ(calls[0].url, "http://h.example/form?x=1?q=apple+pie&lang=en%2Fus");
        }
    }
}

TEST(Run, proxies_rotate_line_by_line_and_blank_urls_take_none)
{
    EngineHarness e;
    // Seven items on three usable lines go around twice and start a third time, which shows that
    // the rotation wraps.
    for (int i = 0; i < 7; ++i)
        e.host.items.append(item("http://h.example/" + std::to_string(i)));
    e.host.items.append(item("")); // takes no proxy
    // The blank line takes no turn in the rotation. The first line names its own type, while the
    // other two get the default type set below.
    e.host.proxyEditor = { "socks5://one:1", "  ", "two:2:u:p", "three:3" };
    e.host.output.action = OutputAction::ShowResults;
    RunOptions options = singleThreaded();
    options.defaultProxyType = ProxyType::Socks4A;
    e.run(options);
    std::string hosts;
    for (const auto& call : e.transport.calls())
        hosts += call.proxy.host + ",";
    EXPECT_EQ(hosts, "one,two,three,one,two,three,one,");
    // The second call went through "two:2:u:p", a line without a scheme, so it shows both the
    // default type and the user read from the line.
    auto calls = e.transport.calls();
    EXPECT_EQ(calls[1].proxy.type, ProxyType::Socks4A);
    EXPECT_EQ(calls[1].proxy.user, "u");
    EXPECT_EQ(e.host.resultsWindows.at(0).proxy, "Proxy: socks5://one:1");
    EXPECT_EQ(e.host.resultsWindows.at(2).proxy, "Proxy: socks4a://three:3");
}

TEST(Run, a_proxy_line_without_a_host_fails_its_request_instead_of_going_direct)
{
    EngineHarness e;
    for (int i = 0; i < 4; ++i)
        e.host.items.append(item("http://h.example/" + std::to_string(i)));
    // The second line has a port, a user and a password but no host. Its turn falls to the second
    // item, which must fail, and the rotation then goes on with "two" and back to "one".
    e.host.proxyEditor = { "one:1", "socks5://:1080:user:hunter2", "two:2" };
    e.host.output.action = OutputAction::ShowResults;
    e.run(singleThreaded());

    std::string hosts;
    for (const auto& call : e.transport.calls())
        hosts += call.proxy.host + ",";
    EXPECT_EQ(hosts, "one,two,one,"); // nothing was sent without its proxy
    EXPECT_EQ(e.host.statuses(), (std::vector<std::string> { "OK", "FAILED", "OK", "OK" }));
    EXPECT_EQ(e.controller->counters().errorCount, 1);
    EXPECT_EQ(e.controller->counters().requestingCount, 0);
    ASSERT_EQ(e.host.errorLog.size(), 1u);
    EXPECT_TRUE(e.host.errorLog[0].ends_with(
        " (Error) http://h.example/1  Proxy line 2 has an empty host (host:port expected)"))
        << e.host.errorLog[0];
    // The failed item still gives a result in its place, with the error as its text, although
    // nothing was sent for it.
    EXPECT_EQ(e.host.resultsWindows.at(1).text,
        "EProxyError\rProxy line 2 has an empty host (host:port expected)");
    // An error box may name the line by its number but must not show the password typed in it.
    for (const auto& box : e.host.errorBoxes)
        EXPECT_EQ(box.find("hunter2"), std::string::npos);
}

TEST(Run, failures_the_run_goes_on_after_are_logged_with_their_item)
{
    TempDir dir;
    EngineHarness e;
    e.switches.showErrors = false;
    UrlItem searched = item("http://h.example/a");
    // The 40 letters can be split into a and aa in a vast number of ways, and the "!" makes each
    // of them fail at the "$", so the search runs into its limit. The first line, "aa", matches at
    // once.
    searched.regex = "(a|aa)+$"; // exceeds the match limit on the second line
    e.host.items.append({ searched, item("http://h.example/b") });
    e.transport.respond
        = [](const TransportCall&) { return "aa\r\n" + std::string(40, 'a') + "!"; };
    e.host.output.action = OutputAction::AppendToFile;
    e.host.output.resultFile = dir.path(); // a folder: every append fails
    e.run(singleThreaded());

    // The requests succeeded, so neither the failed search nor the failed append changes a status.
    EXPECT_EQ(e.host.statuses(), (std::vector<std::string> { "OK", "OK" }));
    EXPECT_TRUE(e.host.errorBoxes.empty());
    // The reduction comes before the output, so the first item logs its search failure and then
    // its append failure. The second has no pattern and logs only the append.
    ASSERT_EQ(e.host.errorLog.size(), 3u);
    EXPECT_TRUE(e.host.errorLog[0].ends_with(" (Error) http://h.example/a  Regular expression "
                                             "search failed on 1 line: match limit exceeded"))
        << e.host.errorLog[0];
    const std::string appendFailed = "Cannot open file \"" + dir.path() + "\". Is a directory";
    EXPECT_TRUE(e.host.errorLog[1].ends_with(" (Error) http://h.example/a  " + appendFailed))
        << e.host.errorLog[1];
    EXPECT_TRUE(e.host.errorLog[2].ends_with(" (Error) http://h.example/b  " + appendFailed))
        << e.host.errorLog[2];
}

TEST(Run, without_proxy_lines_requests_go_direct)
{
    EngineHarness e;
    e.host.items.append(item("http://h.example/"));
    // An editor with nothing but blank lines counts as empty, so the run has no rotation and no
    // line to fail on.
    e.host.proxyEditor = { " ", "" };
    e.run(singleThreaded());
    auto calls = e.transport.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].proxy.host, "");
    EXPECT_EQ(calls[0].proxy.port, "0");
}

TEST(Run, stop_lets_the_current_item_finish_and_leaves_the_rest_new)
{
    EngineHarness e;
    for (int i = 0; i < 5; ++i)
        e.host.items.append(item("http://h.example/" + std::to_string(i)));
    e.transport.respond = [&](const TransportCall& call) {
        // The URL compared is the one sent, with its added "?". Without it the condition would
        // never hold and the run would not stop.
        if (call.url == "http://h.example/1?")
            e.controller->stop(); // as if STOP was clicked while item 2 was in flight
        return std::string("ok");
    };
    e.run(singleThreaded(10));
    // The second item was in flight when the stop came and still ends OK. Only items not yet begun
    // stay NEW.
    EXPECT_EQ(e.host.statuses(), (std::vector<std::string> { "OK", "OK", "NEW", "NEW", "NEW" }));
    EXPECT_EQ(e.host.beeps, 1);
    EXPECT_EQ(e.host.statusTexts.back().rfind("Elapsed Time: ", 0), 0u);
    EXPECT_EQ(e.host.waits.size(), 2u); // the stopped item still has its delay
    EXPECT_TRUE(e.controller->stopRequested()); // kept until the next START
}

TEST(Run, continue_requests_only_the_items_still_new_and_keeps_the_other_statuses)
{
    for (bool multiThreaded : { false, true }) {
        SCOPED_TRACE(multiThreaded);
        EngineHarness e;
        for (int i = 0; i < 5; ++i)
            e.host.items.append(item("http://h.example/" + std::to_string(i)));
        e.host.items.append(item(" ")); // never requested: NEW whatever is continued
        e.transport.respond = [&](const TransportCall& call) -> std::string {
            if (call.url == "http://h.example/1?")
                throw Error(errorkind::HttpProtocol, "HTTP/1.1 500 Internal Server Error");
            return "ok";
        };
        RunOptions options = singleThreaded();
        options.reportItems = true;
        options.multiThreaded = multiThreaded;
        options.threadCount = 1; // in list order, so STOP after item 2 leaves 3 to 5 NEW
        e.transport.respond = [&, first = e.transport.respond](const TransportCall& call) {
            std::string text = first(call);
            if (call.url == "http://h.example/2?")
                e.controller->stop();
            return text;
        };
        e.run(options);
        ASSERT_EQ(e.host.statuses(),
            (std::vector<std::string> { "OK", "FAILED", "OK", "NEW", "NEW", "NEW" }));

        e.host.reports.clear();
        e.transport.respond = [](const TransportCall&) { return std::string("ok"); };
        e.start(options, RunScope::StillNew);
        e.finish();
        EXPECT_EQ(e.host.statuses(),
            (std::vector<std::string> { "OK", "FAILED", "OK", "OK", "OK", "NEW" }));
        auto calls = e.transport.calls();
        ASSERT_EQ(calls.size(), 5u); // three the first time, two now
        EXPECT_EQ(calls[3].url, "http://h.example/3?");
        EXPECT_EQ(calls[4].url, "http://h.example/4?");
        // The run's positions are those of its own items: the three still NEW.
        ASSERT_EQ(e.host.reports.size(), 3u);
        EXPECT_EQ(e.host.reports[0].position, 0);
        EXPECT_EQ(e.host.reports[0].id, e.host.items.idAt(3));
        EXPECT_EQ(e.host.reports[2].id, e.host.items.idAt(5));
        EXPECT_EQ(e.controller->counters().totalCount, 3);
    }
}

TEST(Run, a_vanished_proxy_line_ends_the_run_with_an_error_box)
{
    EngineHarness e;
    for (int i = 0; i < 4; ++i)
        e.host.items.append(item("http://h.example/" + std::to_string(i)));
    e.host.proxyEditor = { "a:1", "b:2" };
    e.transport.respond = [&](const TransportCall&) {
        e.host.proxyEditor.resize(1); // the user shortened the editor during the run
        return std::string();
    };
    e.run(singleThreaded());
    EXPECT_EQ(e.transport.calls().size(), 1u);
    // The second item stays NEW, not FAILED: a vanished line ends the whole run, while a malformed
    // one fails only its own item.
    EXPECT_EQ(e.host.statuses(), (std::vector<std::string> { "OK", "NEW", "NEW", "NEW" }));
    ASSERT_EQ(e.host.errorBoxes.size(), 1u);
    EXPECT_EQ(e.host.beeps, 0); // the normal end-of-run steps are skipped
    // The buttons must come back even when the run ends by an error, or the user could not start
    // another.
    EXPECT_EQ(e.host.buttonRestores, 1);
}

TEST(Run, invalid_regex_ends_the_run_at_the_first_item_with_a_line)
{
    EngineHarness e;
    // The first item gets an empty body and so has no line to search. The broken pattern therefore
    // does no harm until the second item.
    e.host.items.append(
        { item("http://empty.example/"), item("http://h.example/1"), item("http://h.example/2") });
    e.host.output.action = OutputAction::ShowResults;
    e.transport.respond = [](const TransportCall& call) {
        return call.url.find("empty") != std::string::npos ? std::string() : "some text";
    };
    RunOptions options = singleThreaded();
    // The group is never closed, which shows only at the end of the pattern, so the error is
    // placed at offset 3, the length of "(ab".
    options.reduction.globalRegex = "(ab";
    e.run(options);
    // The second item is already marked OK when its reduction fails, because its request had
    // succeeded.
    EXPECT_EQ(e.host.statuses(), (std::vector<std::string> { "OK", "OK", "NEW" }));
    EXPECT_EQ(e.host.resultsWindows.size(), 1u); // the failing item's result is not output
    ASSERT_EQ(e.host.errorBoxes.size(), 1u);
    EXPECT_EQ(e.host.errorBoxes[0].rfind("Error in regular expression at offset 3: ", 0), 0u);
    EXPECT_EQ(e.host.buttonRestores, 1);
    EXPECT_FALSE(e.controller->isRunning());
}

TEST(Run, regex_and_xpath_reduce_each_result_before_output)
{
    EngineHarness e;
    UrlItem own = item("http://own.example/");
    // An item's own pattern takes the place of the global one, so this item yields the numbers 12
    // and 3 and none of the words.
    own.regex = "[0-9]+";
    e.host.items.append({ item("http://global.example/"), own });
    e.host.output.action = OutputAction::ShowResults;
    e.transport.respond = [](const TransportCall&) { return std::string("ab 12 cd\r\nEF 3"); };
    RunOptions options = singleThreaded();
    options.reduction.globalRegex = "[a-z]+";
    options.reduction.regexIncludeUrl = true;
    e.locale.decimalSeparator = ","; // list separator ';'
    e.run(options);
    ASSERT_EQ(e.host.resultsWindows.size(), 2u);
    // The global pattern names only lowercase letters but also finds "EF", so case is ignored.
    // Each match gets a line of its own, with the URL after the list separator.
    EXPECT_EQ(e.host.resultsWindows[0].text,
        "ab;http://global.example/\r\ncd;http://global.example/\r\n"
        "EF;http://global.example/\r\n");
    EXPECT_EQ(e.host.resultsWindows[1].text, "12;http://own.example/\r\n3;http://own.example/\r\n");
}

TEST(Run, saving_to_a_directory_writes_one_file_per_result)
{
    TempDir dir;
    EngineHarness e;
    for (int i = 0; i < 3; ++i)
        e.host.items.append(item("http://h.example/" + std::to_string(i)));
    e.host.output.action = OutputAction::SaveToDirectory;
    // The test does not create this directory, so the run has to make it before the first file is
    // saved.
    e.host.output.resultDir = dir.file("out");
    e.run(singleThreaded());
    // The first file has the plain name and the third has the number 3, so results never overwrite
    // each other. Each body gets a line end added.
    EXPECT_EQ(readFile(dir.file("out/result.txt")), "body of http://h.example/0?\r\n");
    EXPECT_EQ(readFile(dir.file("out/result (3).txt")), "body of http://h.example/2?\r\n");
}

TEST(Run, emptying_the_list_mid_run_is_safe_and_drops_the_late_statuses)
{
    for (bool multi : { false, true }) {
        SCOPED_TRACE(multi);
        EngineHarness e;
        for (int i = 0; i < 40; ++i)
            e.host.items.append(item("http://h.example/" + std::to_string(i)));
        std::atomic<int> seen { 0 };
        std::atomic<bool> cleared { false };
        e.transport.respond = [&](const TransportCall&) {
            const int call = ++seen;
            if (call == 10) {
                e.gate.send([&] {
                    e.host.items.clear();
                    e.host.items.append(item("http://new.example/")); // pasted meanwhile
                });
                cleared = true;
                cleared.notify_all();
            } else if (call > 10) {
                cleared.wait(false); // later answers come only once the list is cleared
            }
            return std::string("x");
        };
        RunOptions options = singleThreaded();
        options.multiThreaded = multi;
        options.threadCount = 4;
        e.run(options);
        EXPECT_EQ(e.transport.calls().size(), 40u); // the run works on its own copy
        EXPECT_EQ(e.host.statuses(), (std::vector<std::string> { "NEW" }));
        // Every status after the clearing is dropped: at least those of the 10th item and after.
        // One after another, the first nine landed before it; in parallel some may land later.
        if (multi)
            EXPECT_GE(e.host.droppedStatuses, 31);
        else
            EXPECT_EQ(e.host.droppedStatuses, 31);
    }
}

TEST(Run, deleting_an_earlier_item_mid_run_still_marks_the_right_ones)
{
    EngineHarness e;
    for (int i = 0; i < 4; ++i)
        e.host.items.append(item("http://h.example/" + std::to_string(i)));
    e.transport.respond = [&](const TransportCall& call) {
        if (call.url == "http://h.example/1?")
            e.gate.send([&] { e.host.items.deleteRow(0); });
        return std::string();
    };
    e.run(singleThreaded());
    ASSERT_EQ(e.host.items.size(), 3u);
    EXPECT_EQ(e.host.items[0].url(), "http://h.example/1");
    EXPECT_EQ(e.host.statuses(), (std::vector<std::string> { "OK", "OK", "OK" }));
}

TEST(Run, multi_thread_status_text_shows_the_four_counters_with_separators)
{
    EngineHarness e;
    // More than a thousand items are needed for the thousands separators to show in the text.
    for (int i = 0; i < 1500; ++i)
        e.host.items.append(item("http://h.example/" + std::to_string(i)));
    RunOptions options;
    options.multiThreaded = true;
    e.transport.respond = [](const TransportCall& call) -> std::string {
        if (call.url == "http://h.example/7?")
            throw Error("E", "m");
        return "";
    };
    e.switches.showErrors = false;
    e.run(options);
    // The failed item is counted under Error and not under Finished, so 1 + 1,499 makes up the
    // total.
    EXPECT_EQ(e.controller->multiThreadStatusText(),
        "Requesting: 0 Error: 1 Finished: 1,499 Total: 1,500");
    EXPECT_EQ(e.host.timerStarts, 1);
    EXPECT_EQ(e.host.timerStops, 1);
    EXPECT_TRUE(e.host.waits.empty()); // no delay in a parallel run
}

TEST(Run, stop_in_a_parallel_run_leaves_unstarted_items_new)
{
    EngineHarness e;
    for (int i = 0; i < 200; ++i)
        e.host.items.append(item("http://h.example/" + std::to_string(i)));
    std::atomic<int> seen { 0 };
    e.transport.respond = [&](const TransportCall&) {
        // Comparing with == lets exactly one worker call stop, however many requests come after
        // it.
        if (++seen == 20)
            e.controller->stop();
        return std::string();
    };
    RunOptions options;
    options.multiThreaded = true;
    options.threadCount = 4;
    e.run(options);
    auto statuses = e.host.statuses();
    auto ok = std::count(statuses.begin(), statuses.end(), std::string("OK"));
    auto fresh = std::count(statuses.begin(), statuses.end(), std::string("NEW"));
    // Each request that was made must end OK, so a stop cuts none short and none loses its status.
    EXPECT_EQ(ok, static_cast<long>(e.transport.calls().size()));
    EXPECT_LE(ok, 20 + 4); // at most the bodies already running when STOP came
    // The sum leaves no room for a third status: an item was either finished or never begun.
    EXPECT_EQ(ok + fresh, 200);
    EXPECT_EQ(e.host.beeps, 1);
}

TEST(Run, an_error_escaping_a_parallel_body_ends_the_run)
{
    EngineHarness e;
    for (int i = 0; i < 50; ++i)
        e.host.items.append(item("http://h.example/" + std::to_string(i)));
    e.host.output.action = OutputAction::SaveToDirectory;
    e.host.output.resultDir = ""; // emptied during the run: saving raises
    RunOptions options;
    options.multiThreaded = true;
    options.threadCount = 2;
    e.run(options);
    ASSERT_EQ(e.host.errorBoxes.size(), 1u);
    EXPECT_EQ(e.host.errorBoxes[0], "Unable to create directory");
    // A worker may have asked for its next item while its failing output was still on its way;
    // none asks for a third.
    EXPECT_LE(e.transport.calls().size(), 2u * options.threadCount);
    EXPECT_EQ(e.host.beeps, 0);
    EXPECT_EQ(e.host.buttonRestores, 1);
}

// A worker of a parallel run asks for its next item while its last output still waits for the UI
// thread, and every output is still written, in order; a run of one item after another asks for
// the next only once the output is written.
TEST(Run, a_parallel_worker_requests_its_next_item_while_its_last_output_waits_for_the_ui_thread)
{
    for (bool multi : { true, false }) {
        SCOPED_TRACE(multi);
        EngineHarness e;
        for (int i = 0; i < 4; ++i)
            e.host.items.append(item("http://h.example/" + std::to_string(i)));
        std::atomic<bool> secondAsked { false };
        std::atomic<bool> overlapped { false };
        e.transport.respond = [&](const TransportCall& call) {
            if (call.url == "http://h.example/0?")
                // Busy until the next item is asked for (or half a second): the first item's
                // output has to queue behind this.
                e.ui.post([&] {
                    for (int i = 0; i < 100 && !secondAsked; ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    overlapped = secondAsked.load();
                });
            if (call.url == "http://h.example/1?")
                secondAsked = true;
            return "body of " + call.url;
        };
        RunOptions options = singleThreaded();
        options.multiThreaded = multi;
        options.threadCount = 1;
        options.reportItems = true;
        e.run(options);
        EXPECT_EQ(overlapped, multi);
        EXPECT_EQ(e.host.statuses(), (std::vector<std::string> { "OK", "OK", "OK", "OK" }));
        ASSERT_EQ(e.host.reports.size(), 4u);
        for (std::int64_t i = 0; i < 4; ++i)
            EXPECT_EQ(e.host.reports[static_cast<size_t>(i)].position, i);
        EXPECT_EQ(e.host.beeps, 1);
    }
}

TEST(Run, an_item_edited_mid_run_keeps_its_id_while_the_run_requests_what_it_was_given)
{
    EngineHarness e;
    for (int i = 0; i < 4; ++i)
        e.host.items.append(item("http://h.example/" + std::to_string(i)));
    e.transport.respond = [&](const TransportCall& call) {
        if (call.url == "http://h.example/0?")
            e.gate.send([&] {
                e.host.items.setField(1, 0, "http://edited.example/"); // in place: same item
                e.host.items.replace(2, item("http://replaced.example/")); // Add/Edit: same item
                e.host.items.deleteRow(3);
                e.host.items.append(item("http://h.example/3")); // the same URL, a new item
            });
        return std::string();
    };
    e.run(singleThreaded());
    EXPECT_EQ(urlsOf(e.transport.calls()),
        (std::vector<std::string> { "http://h.example/0?", "http://h.example/1?",
            "http://h.example/2?", "http://h.example/3?" }));
    EXPECT_EQ(e.host.items[1].url(), "http://edited.example/");
    EXPECT_EQ(e.host.items[2].url(), "http://replaced.example/");
    EXPECT_EQ(e.host.items[3].url(), "http://h.example/3");
    EXPECT_EQ(e.host.statuses(), (std::vector<std::string> { "OK", "OK", "OK", "NEW" }));
    EXPECT_EQ(e.host.droppedStatuses, 1);
}

TEST(Run, workers_read_only_what_they_were_given_while_the_list_is_reshaped)
{
    EngineHarness e;
    std::vector<std::string> expected;
    for (int i = 0; i < 300; ++i) {
        UrlItem record = item("http://h.example/" + std::to_string(i));
        record.keys[0] = "n";
        record.values[0] = std::to_string(i);
        e.host.items.append(record);
        expected.push_back(record.url + "?n=" + std::to_string(i));
    }
    std::atomic<int> seen { 0 };
    e.transport.respond = [&](const TransportCall&) {
        int n = ++seen;
        if (n % 20 == 0)
            e.gate.send([&] {
                UrlItemList& items = e.host.items;
                for (size_t row = 0; row < items.size(); ++row)
                    items.setField(row, 2, "changed");
                items.deleteRows({ 0, 2, 4, 6 });
                items.append(item("http://added.example/"));
            });
        return std::string();
    };
    RunOptions options;
    options.multiThreaded = true;
    options.threadCount = 4;
    e.run(options);
    std::vector<std::string> requested = urlsOf(e.transport.calls());
    std::sort(requested.begin(), requested.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(requested, expected);
}
