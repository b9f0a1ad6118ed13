#include "EngineFixtures.h"

#include "core/common/Error.h"
#include "core/engine/RunController.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace pollinet;
using namespace pollinet::test;

TEST(StartChecks, result_directory_is_created_and_probed)
{
    TempDir dir;
    OutputChoice choice;
    choice.action = OutputAction::SaveToDirectory;
    choice.resultDir = dir.file("a/b/c");
    EXPECT_EQ(checkOutputDirectory(choice), std::nullopt);
    struct stat st { };
    EXPECT_EQ(::stat(choice.resultDir.c_str(), &st), 0);
    EXPECT_FALSE(::stat(dir.file("a/b/c/chk.tmp").c_str(), &st) == 0); // the probe is gone
}

TEST(StartChecks, leftover_probe_file_makes_the_directory_not_writable)
{
    TempDir dir;
    writeFile(dir.file("chk.tmp"), "");
    OutputChoice choice;
    choice.action = OutputAction::SaveToDirectory;
    choice.resultDir = dir.path();
    EXPECT_EQ(
        checkOutputDirectory(choice), std::string("Directory is not writable!\r\r") + dir.path());
}

TEST(StartChecks, result_file_directory_is_the_one_checked)
{
    TempDir dir;
    OutputChoice choice;
    choice.action = OutputAction::AppendToFile;
    choice.resultFile = dir.file("sub/out.txt");
    EXPECT_EQ(checkOutputDirectory(choice), std::nullopt);
    writeFile(dir.file("sub/chk.tmp"), "");
    EXPECT_EQ(checkOutputDirectory(choice),
        std::string("Directory is not writable!\r\r") + dir.file("sub"));
}

TEST(StartChecks, missing_directory_part_cannot_be_created)
{
    OutputChoice choice;
    choice.action = OutputAction::AppendToFile;
    choice.resultFile = "out.txt";
    try {
        checkOutputDirectory(choice);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "Unable to create directory");
    }
    choice.action = OutputAction::SaveToDirectory;
    choice.resultDir = "";
    EXPECT_THROW(checkOutputDirectory(choice), Error);
}

TEST(StartChecks, show_and_none_need_no_directory)
{
    for (auto action : { OutputAction::ShowResults, OutputAction::None }) {
        OutputChoice choice;
        choice.action = action;
        EXPECT_EQ(checkOutputDirectory(choice), std::nullopt);
    }
}

// Found out at START, not item by item as connections fail: nothing is sent and no status moves.
TEST(StartChecks, threads_the_open_file_limit_cannot_carry_are_refused_before_the_run)
{
    EngineHarness e;
    for (int i = 0; i < 100; ++i)
        e.host.items.append(item("http://h.example/" + std::to_string(i)));
    e.host.items.setAllStatuses(ItemStatus::Ok);
    rlimit saved {};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    rlimit low = saved;
    low.rlim_cur = 200;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    RunOptions options;
    options.multiThreaded = true;
    for (int threads : { 64, 20 }) {
        SCOPED_TRACE(threads);
        options.threadCount = threads;
        std::optional<Error> refused;
        e.ui.send([&] {
            try {
                e.controller->start(e.host.items, {}, options);
            } catch (const Error& error) {
                refused = error;
            }
        });
        if (threads == 64) {
            ASSERT_TRUE(refused);
            EXPECT_EQ(refused->kind(), "EThreadError");
            EXPECT_TRUE(refused->message().starts_with("64 threads need up to "))
                << refused->message();
            EXPECT_FALSE(e.controller->isRunning());
            EXPECT_EQ(e.host.statuses(), std::vector<std::string>(100, "OK"));
        } else {
            EXPECT_FALSE(refused) << refused->message();
            e.finish();
            EXPECT_EQ(e.host.statuses(), std::vector<std::string>(100, "OK"));
        }
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(e.transport.calls().size(), 100u); // the second run's only
}
