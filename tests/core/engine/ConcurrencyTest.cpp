#include "EngineFixtures.h"

#include "core/engine/ParallelEngines.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace pollinet;
using namespace pollinet::test;

TEST(Concurrency, pool_sizes_follow_thread_count_and_processors)
{
    auto eight = WorkerDefaults::forProcessors(8);
    EXPECT_EQ(defaultEngineTaskCount(0, eight), 64);
    EXPECT_EQ(defaultEngineTaskCount(10, eight), 10);
    EXPECT_EQ(classicPoolMaximum(0, eight), 200);
    EXPECT_EQ(classicPoolMaximum(10, eight), 10);
    EXPECT_EQ(classicPoolMaximum(4, eight), 200); // below the minimum: refused
    EXPECT_EQ(classicEngineConcurrency(4, 1000, eight), 16);
    EXPECT_EQ(classicEngineConcurrency(10, 1000, eight), 10);
    EXPECT_EQ(classicEngineConcurrency(0, 3, eight), 3);
}

// The largest number of requests in flight at once, seen by the transport.
TEST(Concurrency, engines_never_exceed_their_limits_and_reach_them)
{
    struct Case {
        const char* name;
        bool classic;
        std::int32_t threadCount;
        int items;
        int expectedPeak;
    } cases[] = {
        { "default automatic, 8 processors", false, 0, 200, 64 },
        { "default custom 10", false, 10, 100, 10 },
        { "default custom 1", false, 1, 5, 1 },
        { "classic custom 10", true, 10, 100, 10 },
        { "classic custom 4 is refused: twice the processors", true, 4, 100, 16 },
        { "classic automatic", true, 0, 100, 16 },
        { "classic, three items", true, 0, 3, 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineHarness e(WorkerDefaults::forProcessors(8));
        for (int i = 0; i < c.items; ++i)
            e.host.items.append(item("http://h.example/" + std::to_string(i)));
        e.transport.holdUntilConcurrent = c.expectedPeak;
        RunOptions options;
        options.multiThreaded = true;
        options.classicEngine = c.classic;
        options.threadCount = c.threadCount;
        e.run(options);
        EXPECT_EQ(e.transport.peakConcurrency(), c.expectedPeak);
        EXPECT_EQ(e.transport.calls().size(), static_cast<size_t>(c.items));
        EXPECT_EQ(e.controller->counters().finishedCount, c.items);
    }
}

namespace {

constexpr int CannotLimitThreads = 77;

// The threads of this process now.
int threadsNow()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("Threads:"))
            return std::stoi(line.substr(8));
    return -1;
}

// Runs body in a child process and answers its exit status (128 + the signal that ended it, if
// one did). Body is given allowThreads(n): from then on the child may start only n more threads.
// RLIMIT_NPROC counts every task of an account and does not bind root, so the child first takes an
// account of its own, which only root can do.
int inChild(const std::function<int(const std::function<bool(int)>&)>& body)
{
    pid_t child = ::fork();
    if (child == 0) {
        auto allowThreads = [](int more) {
            if (::geteuid() != 0 || ::setuid(200000 + static_cast<uid_t>(::getpid() % 100000)) != 0)
                return false;
            rlimit limit { static_cast<rlim_t>(threadsNow() + more),
                static_cast<rlim_t>(threadsNow() + more) };
            return ::setrlimit(RLIMIT_NPROC, &limit) == 0;
        };
        int answer = 3;
        try {
            answer = body(allowThreads);
        } catch (...) {
        }
        ::_exit(answer);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

// Two workers start, the third cannot: the two finish, then the loop raises.
TEST(Concurrency, a_worker_that_cannot_be_started_ends_the_loop_with_an_error)
{
    int status = inChild([](const std::function<bool(int)>& allowThreads) {
        if (!allowThreads(2))
            return CannotLimitThreads;
        std::atomic<int> inside { 0 };
        try {
            parallelForEach(8, 4, [&](std::int64_t) {
                // Each worker stays until all four are in (at most a second), so the two that
                // started are still there when the third cannot.
                ++inside;
                for (int i = 0; i < 100 && inside < 4; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            });
        } catch (const Error& error) {
            return error.kind() == "EThreadError"
                    && error.message().starts_with("Cannot start a worker thread: ")
                ? 0
                : 2;
        }
        return 1;
    });
    if (status == CannotLimitThreads)
        GTEST_SKIP() << "only root can limit the threads of a child";
    EXPECT_EQ(status, 0); // not 134: std::terminate would abort the process
}

TEST(Concurrency, a_run_whose_threads_cannot_start_ends_with_a_clear_error)
{
    for (bool runThreadToo : { false, true }) {
        SCOPED_TRACE(runThreadToo ? "run thread" : "workers");
        int status = inChild([&](const std::function<bool(int)>& allowThreads) {
            SerialExecutor ui;
            RecordingHost host;
            FakeTransport transport;
            LiveSwitches switches;
            LocaleInfo locale;
            host.items.append({ item("http://a.example/"), item("http://b.example/") });
            RunController controller({ .ui = ui,
                .events = host,
                .http = transport,
                .switches = switches,
                .locale = locale,
                // Room to limit the threads once the run thread is there, before its workers.
                .startPause = std::chrono::milliseconds(runThreadToo ? 0 : 300) });
            RunOptions options;
            options.multiThreaded = true;
            if (runThreadToo && !allowThreads(0))
                return CannotLimitThreads;
            std::string startError;
            RunGate(ui).send([&] {
                try {
                    controller.start(host.items, {}, options);
                } catch (const Error& error) {
                    startError = error.kind() + ": " + error.message();
                }
            });
            if (runThreadToo)
                return startError.starts_with("EThreadError: Cannot start the run thread: ")
                        && !controller.isRunning()
                    ? 0
                    : 1;
            if (!allowThreads(0))
                return CannotLimitThreads;
            controller.waitForEnd();
            drain(ui);
            return host.errorBoxes.size() == 1
                    && host.errorBoxes[0].starts_with("Cannot start a worker thread: ")
                    && transport.calls().empty()
                ? 0
                : 1;
        });
        if (status == CannotLimitThreads)
            GTEST_SKIP() << "only root can limit the threads of a child";
        EXPECT_EQ(status, 0);
    }
}
