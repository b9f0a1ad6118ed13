#include "CannotRunHere.h"
#include "RefusedRun.h"
#include "ScaleRunnerFixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

using namespace pollinet::test;

namespace {

// A disk that fills up: no more than this many bytes.
constexpr long FullDiskBytes = 64 * 1024;

class State : public ScaleRunner {
protected:
    // A run under these limits; nothing when they cannot be had here.
    std::optional<RunnerResult> runOnFullDisk(
        std::vector<std::string> arguments, const RunnerLimits& limits)
    {
        RunnerProcess runner(
            withSettings(std::move(arguments)), dir.path(), RunnerOutput::File, limits);
        const int status = runner.wait();
        if (status == RunnerProcess::CannotLimitFiles) {
            cannotRunHere("no full disk to be had here: neither RLIMIT_FSIZE nor a tmpfs in a "
                          "mount namespace of the runner's own");
            return std::nullopt;
        }
        return RunnerResult { status, runner.out(), runner.err() };
    }

    State()
    {
        server.route(
            "/page", [](const RecordedRequest&) { return FixtureResponse::withText("ok"); });
        server.route("/slow", [](const RecordedRequest&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            return FixtureResponse::withText("slow");
        });
        // 30 KB each, named by the position: two fit the full disk, not three.
        server.route("/large", [](const RecordedRequest& request) {
            return FixtureResponse::withText(largeResult(request.target));
        });
    }

    static std::string largeResult(const std::string& target)
    {
        return "item " + target.substr(target.find("n=") + 2) + " " + std::string(30000, 'x');
    }
};

} // namespace

TEST_F(State, run_killed_midway_and_started_again_requests_each_item_once_but_those_in_flight)
{
    constexpr int Items = 40;
    constexpr int Threads = 4;
    auto file = numberedList("/slow", Items);
    // Both runs get these same arguments, since a journal is accepted only for the list and shard
    // it was written for.
    const std::vector<std::string> arguments = withSettings({ "--threads", std::to_string(Threads),
        "--state", dir.file("run.state"), "--jsonl", dir.file("out.jsonl"), file });
    {
        RunnerProcess runner(arguments, dir.path());
        for (int i = 0; i < 1000 && server.requestCount() < 12; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The kill gives the runner no chance to write anything on its way out, so what the second
        // run skips must have been on file already. The wait above gives up after about ten
        // seconds.
        runner.kill();
        EXPECT_EQ(runner.wait(), 128 + 9);
    }
    const size_t beforeRestart = server.requestCount();
    // With all 40 requested there would be nothing left to resume, and the checks below would
    // prove little; the test ends here in that case.
    ASSERT_LT(beforeRestart, static_cast<size_t>(Items)) << "the run ended before the kill";

    auto again = runRunner(arguments, dir.path());
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.err.find("are skipped; requesting "), std::string::npos) << again.err;

    auto counts = targetCounts();
    int twice = 0;
    for (int n = 0; n < Items; ++n) {
        // A target that was never requested reads as 0 here and fails the lower bound.
        int count = counts["/slow?n=" + std::to_string(n)];
        EXPECT_GE(count, 1) << n;
        EXPECT_LE(count, 2) << n;
        twice += count == 2;
    }
    // Each thread has at most one item under way when the kill comes, so no more than 4 may be
    // missing from the journal and be sent twice. If 3 are, the server has seen 40 + 3 = 43
    // requests.
    EXPECT_LE(twice, Threads);
    EXPECT_EQ(server.requestCount(), static_cast<size_t>(Items + twice));

    // The lines of both runs together hold every position; merge gives each exactly once.
    auto merged = runRunner({ "merge", "--list", file, dir.file("out.jsonl") }, dir.path());
    EXPECT_EQ(merged.status, 0) << merged.err;
    writeFile(dir.file("merged.jsonl"), merged.out);
    auto positions = pythonJsonLines(dir.file("merged.jsonl"), "o['position'], o['status']");
    ASSERT_EQ(positions.size(), static_cast<size_t>(Items));
    // The merged lines come in list order, whatever order the threads finished in, so the line at
    // index n must hold position n.
    for (int n = 0; n < Items; ++n)
        EXPECT_EQ(positions[static_cast<size_t>(n)], "(" + std::to_string(n) + ", 'OK')");
}

TEST_F(State, failed_items_are_requested_again_unless_retry_failed_is_off)
{
    // The third line repeats the first URL with a pair of fields after it. Items are told apart by
    // position, so the two count separately.
    auto file = list({ server.url("/page"), server.url("/missing"), server.url("/page") + ",a,b" });
    auto first = run({ "--state", dir.file("run.state"), "--show-errors", "off", file });
    EXPECT_EQ(first.status, 1) << first.err;
    EXPECT_EQ(server.requestCount(), 3u);

    auto second = run({ "--state", dir.file("run.state"), "--show-errors", "off", file });
    EXPECT_EQ(second.status, 1);
    // Only the failed item is requested and gets a status line; the skipped ones are not reported
    // again. That makes 3 + 1 = 4 requests.
    EXPECT_EQ(second.out, "FAILED\t" + server.url("/missing") + "\n");
    EXPECT_NE(second.err.find("2 items finished in \"" + dir.file("run.state")
                  + "\" are skipped; requesting 1"),
        std::string::npos)
        << second.err;
    EXPECT_EQ(server.requestCount(), 4u);

    auto third = run({ "--state", dir.file("run.state"), "--retry-failed", "off", file });
    // With retry-failed off a journalled failure counts as finished, so nothing is left to do: no
    // request, no status line and exit status 0.
    EXPECT_EQ(third.status, 0) << third.err;
    EXPECT_EQ(third.out, "");
    EXPECT_EQ(server.requestCount(), 4u);

    std::string journal = readFile(dir.file("run.state"));
    // The text after the first line break is the journal without its identity line. Runs append
    // and do not rewrite: position 1 has one FAILED from the first run and one from the second,
    // and the third added nothing.
    EXPECT_EQ(journal.substr(journal.find('\n') + 1), "0\tOK\n1\tFAILED\n2\tOK\n1\tFAILED\n");
}

TEST_F(State, file_of_another_list_or_shard_or_no_state_file_is_refused)
{
    auto file = numberedList("/page", 4);
    auto other = numberedList("/page", 5, "other.csv");
    auto first = run({ "--state", dir.file("run.state"), "--shard", "0/2", file });
    ASSERT_EQ(first.status, 0) << first.err;
    const size_t requested = server.requestCount();
    const std::string journal = readFile(dir.file("run.state"));

    writeFile(dir.file("not.state"), "OK\thttp://h.example/\n");
    writeFile(
        dir.file("damaged.state"), journal.substr(0, journal.find('\n') + 1) + "0\tOK\nzero\tOK\n");
    // The journal belongs to shard 0/2 of the first list. Another list, the other half and the
    // whole list without --shard must each be turned away, as the positions on file would not
    // cover the same items.
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        { { "--state", dir.file("run.state"), "--shard", "0/2", other },
            "was written for another list or shard" },
        { { "--state", dir.file("run.state"), "--shard", "1/2", file },
            "was written for another list or shard" },
        { { "--state", dir.file("run.state"), file }, "was written for another list or shard" },
        { { "--state", dir.file("not.state"), file }, "is not a state file of pollinet-run" },
        { { "--state", dir.file("damaged.state"), "--shard", "0/2", file },
            "is damaged at line 3" },
        { { "--retry-failed", "off", file }, "--retry-failed needs --state" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        expectRefused(run(c.arguments), c.message);
    }
    EXPECT_EQ(server.requestCount(), requested);
    // A refused run must not touch the journal either, or the right run could no longer be resumed
    // from it.
    EXPECT_EQ(readFile(dir.file("run.state")), journal);
}

TEST_F(State, unfinished_last_line_of_a_killed_run_is_dropped)
{
    auto file = numberedList("/page", 3);
    ASSERT_EQ(run({ "--state", dir.file("run.state"), file }).status, 0);
    std::string journal = readFile(dir.file("run.state"));
    std::string identity = journal.substr(0, journal.find('\n') + 1);
    // Keeps the true identity line so that the file is accepted, then ends in the middle of the
    // entry for position 1, without a line break.
    writeFile(dir.file("run.state"), identity + "0\tOK\n1\tO");
    auto again = run({ "--state", dir.file("run.state"), file });
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "OK\t" + server.url("/page") + "\nOK\t" + server.url("/page") + "\n");
    // The fragment is removed before new entries are added, otherwise the file would hold 1, tab,
    // O run together with the next entry. Position 1 counts as unfinished, so items 1 and 2 are
    // requested, which gives the two status lines above.
    EXPECT_EQ(readFile(dir.file("run.state")), identity + "0\tOK\n1\tOK\n2\tOK\n");
}

TEST_F(State, json_lines_of_a_resumed_run_follow_an_unfinished_line_on_a_line_of_their_own)
{
    auto file = numberedList("/page", 2);
    ASSERT_EQ(
        run({ "--state", dir.file("run.state"), "--jsonl", dir.file("out.jsonl"), file }).status,
        0);
    std::string journal = readFile(dir.file("run.state"));
    // Takes position 1 out of the journal, so the second run has one item to request and one JSON
    // line to add.
    writeFile(dir.file("run.state"), journal.substr(0, journal.find("1\tOK")));
    std::string lines = readFile(dir.file("out.jsonl"));
    writeFile(dir.file("out.jsonl"), lines.substr(0, lines.size() - 10)); // killed mid-line
    auto again = run({ "--state", dir.file("run.state"), "--jsonl", dir.file("out.jsonl"), file });
    EXPECT_EQ(again.status, 0) << again.err;
    auto merged = runRunner({ "merge", "--list", file, "out.jsonl" }, dir.path());
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_NE(merged.err.find("out.jsonl:2: not a JSON line with a position"), std::string::npos)
        << merged.err;
    // One line is from the first run and one from the second.
    EXPECT_EQ(std::count(merged.out.begin(), merged.out.end(), '\n'), 2);
}

TEST_F(State, an_item_whose_output_failed_is_not_journalled_and_a_run_started_again_requests_it)
{
    auto file = numberedList("/page", 3);
    const std::vector<std::string> common { "--state", dir.file("run.state"), "--jsonl",
        dir.file("out.jsonl"), "--show-errors", "off", "--action", "file" };
    // The two runs differ in nothing but the result file, so the second is a true resumption of
    // the first.
    auto withFile = [&](const std::string& resultFile) {
        std::vector<std::string> arguments = common;
        arguments.insert(arguments.end(), { "--file", resultFile, file });
        return arguments;
    };
    auto first = run(withFile("/dev/full"));
    EXPECT_EQ(first.status, 1) << first.err;
    std::string journal = readFile(dir.file("run.state"));
    // All three requests went well, but a journal entry would make the next run skip items whose
    // results were never kept.
    EXPECT_EQ(journal.substr(journal.find('\n') + 1), "") << "a result that was not kept";
    EXPECT_EQ(pythonJsonLines(dir.file("out.jsonl"), "o['status'], o['output'], o['output_error']"),
        std::vector<std::string>(
            3, "('OK', 'failed', 'Cannot write file \"/dev/full\". No space left on device')"));

    auto second = run(withFile(dir.file("results/out.txt")));
    EXPECT_EQ(second.status, 0) << second.err;
    // All three items are requested again: 3 + 3 = 6.
    EXPECT_EQ(server.requestCount(), 6u);
    EXPECT_EQ(readFile(dir.file("results/out.txt")), "ok\r\nok\r\nok\r\n");
    journal = readFile(dir.file("run.state"));
    EXPECT_EQ(journal.substr(journal.find('\n') + 1), "0\tOK\n1\tOK\n2\tOK\n");
    auto outputs = pythonJsonLines(dir.file("out.jsonl"), "o['output']");
    // A resumed run adds to the JSON lines: three lines with a failed output, then three saved
    // ones, of which index 5 is the last.
    ASSERT_EQ(outputs.size(), 6u);
    EXPECT_EQ(outputs[5], "'saved'");

    auto none = run({ "--jsonl", dir.file("none.jsonl"), "--action", "none", file });
    EXPECT_EQ(none.status, 0) << none.err;
    // An item with no output asked for is told apart from one whose output was saved.
    EXPECT_EQ(pythonJsonLines(dir.file("none.jsonl"), "o['output']"),
        std::vector<std::string>(3, "'none'"));
}

TEST_F(State, a_second_runner_on_the_same_state_file_is_refused_naming_the_file_and_its_holder)
{
    // What a replaced pod or a requeued task overlapping its predecessor does. The first run's
    // requests are held (at most a minute) until the second run has been refused.
    constexpr int Items = 60;
    // Shared with the handler because a failed ASSERT leaves the test at once, while requests may
    // still be waiting on the flag.
    auto released = std::make_shared<std::atomic<bool>>(false);
    server.route("/held", [released](const RecordedRequest&) {
        for (int i = 0; i < 6000 && !*released; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return FixtureResponse::withText("held");
    });
    auto file = numberedList("/held", Items);
    const std::vector<std::string> arguments = withSettings({ "--threads", "4", "--state",
        dir.file("run.state"), "--jsonl", dir.file("out.jsonl"), file });
    RunnerProcess first(arguments, dir.path());
    // Four requests at the server mean that all four threads are held, so the first run is surely
    // at work and has items left when the second one starts.
    for (int i = 0; i < 1000 && server.requestCount() < 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GE(server.requestCount(), 4u);

    // A separate working directory leaves the state file, named by the same path in both runs, as
    // the thing they clash over.
    const std::string otherDirectory = dir.file("second");
    std::filesystem::create_directory(otherDirectory);
    auto second = runRunner(arguments, otherDirectory);
    *released = true;
    expectRefused(second,
        "The state file \"" + dir.file("run.state") + "\" is in use by another run (process "
            + std::to_string(first.pid()) + ")");

    EXPECT_EQ(first.wait(), 0) << first.err();
    // Exactly one request for each item: the refused run sent none, and the first was not
    // disturbed.
    EXPECT_EQ(server.requestCount(), static_cast<size_t>(Items));
    auto positions = pythonJsonLines(dir.file("out.jsonl"), "o['position']");
    // Four threads finish in no fixed order. The positions are sorted as numbers, since as text 10
    // would come before 9.
    std::sort(positions.begin(), positions.end(),
        [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); });
    ASSERT_EQ(positions.size(), static_cast<size_t>(Items));
    for (int n = 0; n < Items; ++n)
        EXPECT_EQ(positions[static_cast<size_t>(n)], std::to_string(n));
}

TEST_F(State, only_a_new_or_empty_file_or_a_journal_is_taken_and_anything_else_is_left_untouched)
{
    auto file = list({ server.url("/page") });
    writeFile(dir.file("one.csv"), server.url("/page")); // a list without a line break
    // The words that a journal's identity line begins with, cut short. Even this must not pass for
    // the remains of a journal and be overwritten.
    writeFile(dir.file("notes.txt"), "pollinet-run");
    ASSERT_EQ(run({ "--jsonl", dir.file("out.jsonl"), file }).status, 0);
    std::filesystem::create_directory(dir.file("folder"));
    // The run that made the JSON lines file has already sent a request, so the refusals are
    // measured from here.
    const std::size_t requested = server.requestCount();
    // The plain names are relative to the directory the runner works in. The same file must be
    // recognised under two spellings, as with new.state and ./new.state, even though it does not
    // exist yet, and devices and folders are refused as well as files with other content.
    struct Case {
        std::vector<std::string> arguments;
        std::string untouched; // a file that must keep its bytes
        std::string message;
    } cases[] = {
        { { "--state", "one.csv", "one.csv" }, "one.csv",
            "the state file \"one.csv\" is also the list file" },
        { { "--state", "one.csv", file }, "one.csv", "\"one.csv\" is not a state file" },
        { { "--state", "notes.txt", file }, "notes.txt", "\"notes.txt\" is not a state file" },
        { { "--state", "out.jsonl", file }, "out.jsonl", "\"out.jsonl\" is not a state file" },
        { { "--state", "out.jsonl", "--jsonl", dir.file("out.jsonl"), file }, "out.jsonl",
            "the state file \"out.jsonl\" is also the JSON lines file" },
        { { "--state", "new.state", "--jsonl", "./new.state", file }, "",
            "the state file \"new.state\" is also the JSON lines file" },
        { { "--state", "folder", file }, "", "The state file \"folder\" is not a regular file" },
        { { "--state", "/dev/full", file }, "",
            "The state file \"/dev/full\" is not a regular file" },
        { { "--state", "/dev/zero", file }, "",
            "The state file \"/dev/zero\" is not a regular file" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string before = c.untouched.empty() ? "" : readFile(dir.file(c.untouched));
        expectRefused(run(c.arguments), c.message);
        if (!c.untouched.empty()) {
            EXPECT_EQ(readFile(dir.file(c.untouched)), before);
        }
    }
    EXPECT_EQ(server.requestCount(), requested);
    // The clash is found before either output is opened, so no empty file is left behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.state")));

    writeFile(dir.file("empty.state"), "");
    EXPECT_EQ(run({ "--state", "empty.state", file }).status, 0);
    EXPECT_EQ(run({ "--state", "missing.state", file }).status, 0);
    // An empty file and a missing one both become journals. rfind with position 0 looks at the
    // start of the text only, so 0 means that the file begins with this prefix.
    for (const char* journal : { "empty.state", "missing.state" })
        EXPECT_EQ(readFile(dir.file(journal)).rfind("pollinet-run state ", 0), 0u) << journal;
}

TEST_F(State, journal_records_how_the_list_was_read_and_a_resume_reading_it_otherwise_is_refused)
{
    // Read with ';', the quote opens a field over two lines: two items. Read with ',', three.
    const std::string url = server.url("/page");
    // The way of reading shifts the positions: with ';' position 1 is the line with c, with ',' it
    // is the line with b. A journal used under the other separator would skip the wrong items.
    auto file = list({ url + ";a;\"1", url + ";b;2\"", url + ";c;3" });
    ASSERT_EQ(run({ "--separator", ";", "--state", "run.state", file }).status, 0);
    const std::string journal = readFile(dir.file("run.state"));
    const std::string first = journal.substr(0, journal.find('\n'));
    EXPECT_EQ(first.rfind("pollinet-run state 2 list-sha256=", 0), 0u) << first;
    EXPECT_NE(first.find(" encoding=UTF-8 separator=U+003B shard=0/1"), std::string::npos) << first;
    const std::size_t requested = server.requestCount();

    expectRefused(run({ "--separator", ",", "--state", "run.state", file }),
        "The state file \"run.state\" was written for the list read with the separator ';' "
        "(U+003B), not ',' (U+002C): give that --separator, or start with a new state file");
    // Refused without a byte changed, so the resumption below can still succeed with the right
    // separator.
    EXPECT_EQ(readFile(dir.file("run.state")), journal);
    EXPECT_EQ(server.requestCount(), requested);

    auto again = run({ "--separator", ";", "--state", "run.state", file });
    EXPECT_EQ(again.status, 0) << again.err;
    // Both items are finished, so there is nothing to request and the run still ends with status
    // 0.
    EXPECT_NE(again.err.find("2 items finished in \"run.state\" are skipped; requesting 0"),
        std::string::npos)
        << again.err;
}

TEST_F(State, journal_of_the_first_version_is_resumed_once_the_separator_is_given)
{
    auto file = numberedList("/page", 3);
    ASSERT_EQ(run({ "--state", "new.state", file }).status, 0);
    const std::string current = readFile(dir.file("new.state"));
    const size_t digest = current.find("list-sha256=");
    // Cuts the label and the digest together, up to the next blank. Taking them from a real
    // journal makes the older line below fit this very list, so it differs in format alone.
    const std::string sha = current.substr(digest, current.find(' ', digest) - digest);
    const std::string earlier = "pollinet-run state 1 " + sha + " shard=0/1\n0\tOK\n";
    writeFile(dir.file("run.state"), earlier);
    const std::size_t requested = server.requestCount();

    // The list would read the same with the default separator, but the older journal cannot vouch
    // for that, so the user has to state it.
    expectRefused(run({ "--state", "run.state", file }),
        "The state file \"run.state\" was written by an earlier pollinet-run, which did not "
        "record the list's separator: to resume it, give the --separator it was made with");
    EXPECT_EQ(readFile(dir.file("run.state")), earlier);
    EXPECT_EQ(server.requestCount(), requested);

    auto resumed = run({ "--separator", ",", "--state", "run.state", file });
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_NE(resumed.err.find("1 items finished in \"run.state\" are skipped; requesting 2"),
        std::string::npos)
        << resumed.err;
    // The older identity line is kept as it was and the new entries go below it. With position 0
    // on file, the 3 - 1 = 2 others are requested.
    EXPECT_EQ(readFile(dir.file("run.state")), earlier + "1\tOK\n2\tOK\n");
}

// No file of the runner may grow past FullDiskBytes (RLIMIT_FSIZE): a write past it takes what
// fits, then fails, as on a disk that fills up, and the file stays for the resumed run.
TEST_F(
    State, an_append_cut_short_by_a_full_disk_leaves_nothing_and_the_resumed_run_appends_it_whole)
{
    auto file = numberedList("/large", 3);
    const std::vector<std::string> arguments { "--state", "run.state", "--action", "file", "--file",
        "results.txt", "--show-errors", "off", "--delay", "0", file };
    auto full = runOnFullDisk(arguments, { .largestFileBytes = FullDiskBytes });
    if (!full)
        return;
    EXPECT_EQ(full->status, 1) << full->err;
    EXPECT_NE(
        full->err.find("Cannot write file \"./results.txt\". File too large"), std::string::npos)
        << full->err;
    std::string journal = readFile(dir.file("run.state"));
    EXPECT_EQ(journal.substr(journal.find('\n') + 1), "0\tOK\n1\tOK\n");

    auto resumed = run(arguments);
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(server.requestCount(), 4u);
    std::string expected;
    for (int n = 0; n < 3; ++n)
        expected += largeResult("/large?n=" + std::to_string(n)) + "\r\n";
    EXPECT_EQ(readFile(dir.file("results.txt")), expected);
}

// The result folder alone is on a full disk (a small tmpfs the runner sees in a mount namespace of
// its own; what it saves there is gone with it), the JSON lines and the journal are not.
TEST_F(State, a_save_to_a_folder_on_a_full_disk_is_reported_failed_and_not_journalled)
{
    server.route("/larger", [](const RecordedRequest&) {
        return FixtureResponse::withText(std::string(FullDiskBytes, 'y'));
    });
    auto file = list({ server.url("/page"), server.url("/larger"), server.url("/page") });
    std::filesystem::create_directory(dir.file("results"));
    const std::vector<std::string> arguments { "--state", "run.state", "--jsonl", "out.jsonl",
        "--action", "dir", "--dir", "results", "--show-errors", "off", "--delay", "0", file };
    auto full = runOnFullDisk(
        arguments, { .smallFileSystem = SmallFileSystem { dir.file("results"), FullDiskBytes } });
    if (!full)
        return;
    // The save that failed ends the run; the item's request itself went well.
    EXPECT_EQ(full->status, 1) << full->err;
    EXPECT_EQ(full->out,
        "OK\t" + server.url("/page") + "\nOK\t" + server.url("/larger") + "\nNEW\t"
            + server.url("/page") + "\n");
    const std::string refusal
        = "Cannot write file \"results/result (2).txt\". No space left on device";
    EXPECT_NE(full->err.find("ERROR: " + refusal), std::string::npos) << full->err;
    EXPECT_EQ(
        pythonJsonLines(dir.file("out.jsonl"), "o['position'], o['output'], o.get('output_error')"),
        (std::vector<std::string> { "(0, 'saved', None)", "(1, 'failed', '" + refusal + "')" }));
    std::string journal = readFile(dir.file("run.state"));
    EXPECT_EQ(journal.substr(journal.find('\n') + 1), "0\tOK\n");

    auto resumed = run(arguments);
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(server.requestCount(), 4u);
    EXPECT_EQ(readFile(dir.file("results/result.txt")), std::string(FullDiskBytes, 'y') + "\r\n");
    EXPECT_EQ(readFile(dir.file("results/result (2).txt")), "ok\r\n");
    journal = readFile(dir.file("run.state"));
    EXPECT_EQ(journal.substr(journal.find('\n') + 1), "0\tOK\n1\tOK\n2\tOK\n");
}
