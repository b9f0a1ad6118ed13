#include "ScaleRunnerFixture.h"

using namespace pollinet::test;

namespace {

std::string line(int position, const std::string& status)
{
    return "{\"position\":" + std::to_string(position) + ",\"status\":\"" + status + "\"}\n";
}

} // namespace

TEST_F(ScaleRunner, merge_puts_lines_in_list_order_and_tells_missing_and_duplicated_positions)
{
    writeFile(dir.file("a.jsonl"), line(4, "OK") + line(0, "OK") + line(2, "FAILED"));
    writeFile(
        dir.file("b.jsonl"), line(1, "OK") + line(2, "OK") + "{\"position\":\n" + line(5, "OK"));
    writeFile(dir.file("c.jsonl"), line(3, "OK"));
    auto list8 = numberedList("/page", 8);
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string out;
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
