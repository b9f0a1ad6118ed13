// The Slurm recipe (deploy/slurm) for real, on a one-node cluster started here: a job array over
// a list whose server answers slowly, one task requeued midway, then merge.
#include "CannotRunHere.h"
#include "ScaleRunnerFixture.h"
#include "SlurmCluster.h"

#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>

using namespace pollinet::test;

TEST_F(ScaleRunner, slurm_array_task_requeued_midway_resumes_and_merge_holds_every_position_once)
{
    if (auto reason = SlurmCluster::unavailableReason())
        return cannotRunHere(*reason);
    const char* source = std::getenv("POLLINET_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    constexpr int Shards = 4;
    constexpr int PerShard = 64; // twice the recipe's 32 threads: some wait for a thread
    constexpr int Items = Shards * PerShard;
    // The first two items of each shard answer at once, the others after 4 s: a task has
    // journalled two items while 32 are in flight and 30 wait. A task requeued then is started
    // again by the next scheduling pass, before its first runner could have finished.
    server.route("/slow", [](const RecordedRequest& request) {
        const int n = std::stoi(request.target.substr(request.target.find("n=") + 2));
        if (n >= 2 * Shards)
            std::this_thread::sleep_for(std::chrono::seconds(4));
        return FixtureResponse::withText("ok");
    });
    auto file = numberedList("/slow", Items);
    const std::string runner = POLLINET_RUNNER;
    const std::string environment = "LC_ALL=C.UTF-8 RUNNER=" + shellQuoted(runner)
        + " SETTINGS=" + shellQuoted(dir.file("settings.ini")) + " ";

    SlurmCluster cluster;
    auto submitted = cluster.command(environment + "sbatch --parsable --array=0-3 "
            + shellQuoted(std::string(source) + "/deploy/slurm/pollinet-shards.sbatch")
            + " list.csv out",
        dir.path());
    ASSERT_EQ(submitted.status, 0) << submitted.output;
    const std::string job = submitted.output.substr(0, submitted.output.find_first_of(";\n"));

    // Task 1 is requeued once its first two items are journalled.
    const std::string journal = dir.file("out/shard-1.state");
    auto journalled = [&] {
        try {
            std::string text = readFile(journal);
            return static_cast<int>(std::count(text.begin(), text.end(), '\n')) - 1;
        } catch (const std::exception&) {
            return -1;
        }
    };
    for (int i = 0; i < 600 && journalled() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_GE(journalled(), 2) << cluster.logs();
    auto requeued = cluster.command("scontrol requeue " + job + "_1", dir.path());
    ASSERT_EQ(requeued.status, 0) << requeued.output;
    const int journalledBeforeRequeue = journalled();
    ASSERT_LT(journalledBeforeRequeue, PerShard) << "task 1 ended before its requeue";
    // A requeued task waits before it may start again; it may start now.
    ASSERT_TRUE(cluster.waitForState(job + "_1", "PENDING", 30)) << cluster.logs();
    auto now = cluster.command("scontrol update jobid=" + job + "_1 starttime=now", dir.path());
    ASSERT_EQ(now.status, 0) << now.output;

    auto merge = cluster.command("sbatch --parsable --dependency=afterany:" + job
            + " --output=merge.log --wrap "
            + shellQuoted(shellQuoted(runner) + " merge --list list.csv out/shard-*.jsonl"
                + " > out/all.jsonl"),
        dir.path());
    ASSERT_EQ(merge.status, 0) << merge.output;
    const std::string mergeJob = merge.output.substr(0, merge.output.find_first_of(";\n"));
    ASSERT_TRUE(cluster.waitForState(job, "", 60)) << cluster.logs();
    ASSERT_TRUE(cluster.waitForState(mergeJob, "", 30)) << cluster.logs();

    std::vector<std::string> expected;
    for (int n = 0; n < Items; ++n)
        expected.push_back("(" + std::to_string(n) + ", 'OK')");
    EXPECT_EQ(pythonJsonLines(dir.file("out/all.jsonl"), "o['position'], o['status']"), expected)
        << readFile(dir.file("merge.log"));
    EXPECT_NE(
        readFile(dir.file("merge.log")).find(std::to_string(Items) + " positions from 4 files"),
        std::string::npos);

    // The requeued task went on from its journal: what was journalled was not requested again,
    // what had not started was requested by the task started again, and each item at most twice
    // (those in flight when the first runner was ended).
    const std::string taskLog = readFile(dir.file("slurm-" + job + "_1.log"));
    const std::string resumed = "items finished in \"out/shard-1.state\" are skipped; requesting ";
    const size_t told = taskLog.find(resumed);
    ASSERT_NE(told, std::string::npos) << taskLog;
    EXPECT_GT(std::stoi(taskLog.substr(told + resumed.size())), 0) << taskLog;
    auto counts = targetCounts();
    for (int n = 0; n < Items; ++n) {
        SCOPED_TRACE(n);
        const int count = counts["/slow?n=" + std::to_string(n)];
        if (n % Shards != 1 || n < journalledBeforeRequeue * Shards) {
            EXPECT_EQ(count, 1);
        } else {
            EXPECT_GE(count, 1);
            EXPECT_LE(count, 2);
        }
    }
}
