/*
 * Runs the runner's merge command on small JSON lines files and checks the merged lines on
 * standard output, the report on standard error and the exit status. The tests write the shard
 * files into the fixture's folder and start the runner there, so the arguments and messages can
 * use bare file names. No test here sends a request to the fixture's server.
 */
#include "ScaleRunnerFixture.h"

#include <filesystem>

using namespace pollinet::test;

namespace {

// Ends with its own line feed, so that joined calls form a whole shard file, and also the exact
// output expected of a merge.
std::string line(int position, const std::string& status)
{
    return "{\"position\":" + std::to_string(position) + ",\"status\":\"" + status + "\"}\n";
}

} // namespace

TEST_F(ScaleRunner, merge_puts_lines_in_list_order_and_tells_missing_and_duplicated_positions)
{
    // Position 2 stands in both a.jsonl (FAILED) and b.jsonl (OK), so the order of the arguments
    // decides which one is kept. The third line of b.jsonl is cut short, and position 3 is in
    // c.jsonl alone.
    writeFile(dir.file("a.jsonl"), line(4, "OK") + line(0, "OK") + line(2, "FAILED"));
    writeFile(
        dir.file("b.jsonl"), line(1, "OK") + line(2, "OK") + "{\"position\":\n" + line(5, "OK"));
    writeFile(dir.file("c.jsonl"), line(3, "OK"));
    // Positions 0 to 7. The shards reach only 5, so 6 and 7 count as missing only when the list is
    // given; without it the highest position found is the end.
    auto list8 = numberedList("/page", 8);
    struct Case {
        std::vector<std::string> arguments;
        int status;
        // Left empty where standard output is not checked.
        std::string out;
        // Pieces of text that must each occur somewhere on standard error.
        std::vector<std::string> told;
    } cases[] = {
        { { "merge", "a.jsonl", "b.jsonl" }, 1,
            line(0, "OK") + line(1, "OK") + line(2, "OK") + line(4, "OK") + line(5, "OK"),
            { "b.jsonl:3: not a JSON line with a position", "5 positions from 2 files",
                "1 duplicated, the last line of each kept: 2", "1 missing: 3" } },
        { { "merge", "b.jsonl", "a.jsonl", "c.jsonl" }, 0,
            line(0, "OK") + line(1, "OK") + line(2, "FAILED") + line(3, "OK") + line(4, "OK")
                + line(5, "OK"),
            { "6 positions from 3 files" } },
        { { "merge", "--list", list8, "a.jsonl", "b.jsonl", "c.jsonl" }, 1,
            line(0, "OK") + line(1, "OK") + line(2, "OK") + line(3, "OK") + line(4, "OK")
                + line(5, "OK"),
            { "2 missing: 6-7" } },
        { { "merge", "--list", list8, "a.jsonl", "b.jsonl" }, 1, {}, { "3 missing: 3, 6-7" } },
        { { "merge" }, 2, "", { "merge: no JSON lines file given" } },
        { { "merge", "--count", "a.jsonl" }, 2, "", { "merge: unknown option --count" } },
        { { "merge", "gone.jsonl" }, 2, "", { "Cannot open file \"gone.jsonl\"" } },
    };
    // Status 1 stands for missing positions and 2 for a merge that could not be done. The second
    // case ends with 0 although position 2 is duplicated and one line is unreadable: neither fails
    // a merge that has no gap.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        auto result = runRunner(c.arguments, dir.path());
        EXPECT_EQ(result.status, c.status) << result.err;
        if (!c.out.empty()) {
            EXPECT_EQ(result.out, c.out);
        }
        for (const auto& told : c.told)
            EXPECT_NE(result.err.find(told), std::string::npos) << told << "\n" << result.err;
    }
}

TEST_F(ScaleRunner, merge_refuses_lines_that_cannot_belong_to_the_list_and_never_builds_a_claim)
{
    std::vector<std::string> urls;
    std::string ours;
    // Line n + 1 holds position n with the URL the list has there, so a line number in a message
    // is one more than its position.
    for (int n = 0; n < 10; ++n) {
        urls.push_back("http://a.example/" + std::to_string(n));
        ours += "{\"position\":" + std::to_string(n) + ",\"status\":\"OK\",\"url\":\"" + urls.back()
            + "\"}\n";
    }
    auto listA = list(urls, "a.csv");
    writeFile(dir.file("ours.jsonl"), ours);
    std::string other = ours;
    other.replace(other.find("a.example/3"), 1, "b");
    writeFile(dir.file("other.jsonl"), other);
    writeFile(dir.file("beyond.jsonl"), ours + line(50, "OK"));
    writeFile(dir.file("huge.jsonl"), line(0, "OK") + "{\"position\":9000000000000000000}\n");
    // Past the signed range: never taken for a negative position, that is for no position.
    writeFile(dir.file("unsigned.jsonl"), "{\"position\":18446744073709551615}\n");
    // Given after a shard that is in order, so the empty output also shows that merge reads its
    // inputs before it writes a line.
    std::filesystem::create_directory(dir.file("folder"));
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        { { "merge", "--list", listA, "other.jsonl" },
            "other.jsonl:4: the URL at position 3 is not the list's: the shard was made from "
            "another list" },
        { { "merge", "--list", listA, "beyond.jsonl" },
            "beyond.jsonl:11: position 50 is beyond the end of the list (10 items)" },
        { { "merge", "huge.jsonl" },
            "huge.jsonl:2: position 9000000000000000000 is beyond the largest merge takes "
            "without --list (999999999): give the list with --list" },
        { { "merge", "unsigned.jsonl" },
            "unsigned.jsonl:1: position 18446744073709551615 is beyond the largest merge takes "
            "without --list (999999999)" },
        { { "merge", "--list", listA, "ours.jsonl", "folder" },
            "Cannot read file \"folder\": it is a directory" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto result = runRunner(c.arguments, dir.path());
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }

    // The counterpart of the refusals: the same list accepts its own shard, and lines already in
    // order come out unchanged, byte for byte.
    auto fine = runRunner({ "merge", "--list", listA, "ours.jsonl" }, dir.path());
    EXPECT_EQ(fine.status, 0) << fine.err;
    EXPECT_EQ(fine.out, ours);
}

TEST_F(ScaleRunner, merge_tells_missing_positions_as_ranges_without_building_them)
{
    // The highest position merge takes without a list: a billion positions missing below it.
    writeFile(dir.file("far.jsonl"), line(999999999, "OK"));
    // The report must come from the gap between positions, as a range: a list of the 999999999
    // missing numbers, or an array up to the highest one, would cost gigabytes.
    auto far = runRunner({ "merge", "far.jsonl" }, dir.path());
    EXPECT_EQ(far.status, 1);
    EXPECT_EQ(far.out, line(999999999, "OK"));
    EXPECT_NE(far.err.find("999999999 missing: 0-999999998\n"), std::string::npos) << far.err;

    // The even positions from 0 to 400, 201 lines, leave the 200 odd ones from 1 to 399 missing,
    // each a range of its own.
    std::string everyOther;
    for (int n = 0; n <= 400; n += 2)
        everyOther += line(n, "OK");
    writeFile(dir.file("holes.jsonl"), everyOther);
    // Giving the file twice makes every position in it a duplicate, hence 201.
    auto holes = runRunner({ "merge", "holes.jsonl", "holes.jsonl" }, dir.path());
    EXPECT_EQ(holes.status, 1);
    EXPECT_NE(
        holes.err.find("201 duplicated, the last line of each kept: 0, 2, 4, "), std::string::npos)
        << holes.err;
    EXPECT_NE(holes.err.find("200 missing: 1, 3, 5, "), std::string::npos) << holes.err;
    // The report stops after 100 ranges: 1, 3, 5 and so on up to 199 are the first hundred, and
    // the other 100 are only counted.
    EXPECT_NE(holes.err.find(", 199 and 100 more ranges\n"), std::string::npos) << holes.err;
}
