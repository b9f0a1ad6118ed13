#include "CannotRunHere.h"
#include "ScaleRunnerFixture.h"
#include "SshServer.h"
#include "support/ShellCommand.h"

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

using namespace pollinet::test;

TEST_F(ScaleRunner, gnu_parallel_form_run_here_brings_back_every_position_once)
{
    // The ssh form with this machine as its one host: three runners at once on loopback.
    constexpr int Items = 20;
    server.route("/page", [](const RecordedRequest&) { return FixtureResponse::withText("ok"); });
    numberedList("/page", Items);
    const char* source = std::getenv("POLLINET_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string command = "cd '" + dir.path() + "' && LC_ALL=C.UTF-8 RUNNER='"
        + POLLINET_RUNNER + "' SHARDS=3 JOBS_PER_HOST=3 SETTINGS='" + dir.file("settings.ini")
        + "' bash '" + source
        + "/deploy/parallel/run-shards.sh' list.csv out --threads 2 >script.log 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << readFile(dir.file("script.log"));

    std::vector<std::string> expected;
    for (int n = 0; n < Items; ++n)
        expected.push_back(std::to_string(n));
    EXPECT_EQ(pythonJsonLines(dir.file("out/merged.jsonl"), "o['position']"), expected);
    size_t shardLines = 0;
    for (int shard = 0; shard < 3; ++shard)
        shardLines += pythonJsonLines(
            dir.file("out/shard-" + std::to_string(shard) + ".jsonl"), "o['position']")
                          .size();
    EXPECT_EQ(shardLines, static_cast<size_t>(Items));
    auto counts = targetCounts();
    EXPECT_EQ(counts.size(), static_cast<size_t>(Items));
    for (const auto& [target, count] : counts)
        EXPECT_EQ(count, 1) << target;
}

TEST_F(ScaleRunner, gnu_parallel_over_ssh_sends_the_list_out_and_brings_the_shards_back)
{
    if (auto reason = SshServer::unavailableReason())
        return cannotRunHere(*reason);
    constexpr int Items = 20;
    constexpr int Shards = 3;
    server.route("/page", [](const RecordedRequest&) { return FixtureResponse::withText("ok"); });
    numberedList("/page", Items);
    const char* source = std::getenv("POLLINET_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    SshServer ssh;
    auto ran = runShellCommand("cd " + shellQuoted(dir.path())
        + " && LC_ALL=C.UTF-8 PARALLEL_SSH=" + shellQuoted("ssh -F " + ssh.clientConfig())
        + " HOSTS=" + SshServer::HostAlias + " SHARDS=" + std::to_string(Shards)
        + " JOBS_PER_HOST=3 RUNNER=" + shellQuoted(POLLINET_RUNNER) + " SETTINGS=settings.ini bash "
        + shellQuoted(std::string(source) + "/deploy/parallel/run-shards.sh")
        + " list.csv out --threads 2");
    EXPECT_EQ(ran.status, 0) << ran.output;
    EXPECT_GE(ssh.sessions(), Shards) << "the shards did not run over ssh";
    EXPECT_TRUE(std::filesystem::is_empty(ssh.homeFolder())) << "left behind on the machine";

    std::vector<std::string> expected;
    for (int n = 0; n < Items; ++n)
        expected.push_back(std::to_string(n));
    EXPECT_EQ(pythonJsonLines(dir.file("out/merged.jsonl"), "o['position']"), expected);
    for (int shard = 0; shard < Shards; ++shard)
        EXPECT_FALSE(pythonJsonLines(
            dir.file("out/shard-" + std::to_string(shard) + ".jsonl"), "o['position']")
                         .empty())
            << shard;
    auto counts = targetCounts();
    EXPECT_EQ(counts.size(), static_cast<size_t>(Items));
    for (const auto& [target, count] : counts)
        EXPECT_EQ(count, 1) << target;
}
