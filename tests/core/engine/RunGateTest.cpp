#include "EngineFixtures.h"

#include "core/engine/RunGate.h"
#include "core/engine/SerialExecutor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <thread>

using namespace pollinet;
using namespace pollinet::test;

TEST(RunGate, passes_steps_in_order_while_open_and_drops_them_once_closed)
{
    SerialExecutor ui;
    RunGate gate(ui);
    std::vector<int> ran; // touched on the executor thread only
    std::thread worker([&] {
        gate.post([&] { ran.push_back(1); });
        gate.send([&] { ran.push_back(2); });
    });
    worker.join();
    std::promise<void> unblock;
    ui.post([&] { // holds the UI thread while steps queue up, then closes the gate
        unblock.get_future().wait();
        gate.close();
    });
    gate.post([&] { ran.push_back(3); });
    std::thread waiting([&] { EXPECT_THROW(gate.send([&] { ran.push_back(4); }), RunCancelled); });
    unblock.set_value();
    waiting.join();
    drain(ui);
    EXPECT_EQ(ran, (std::vector<int> { 1, 2 }));
    EXPECT_THROW(RunGate(ui).send([&] { gate.send([] {}); }), RunCancelled);
}

TEST(RunGate, send_rethrows_what_the_step_threw_and_runs_inline_on_the_ui_thread)
{
    SerialExecutor ui;
    RunGate gate(ui);
    EXPECT_THROW(gate.send([] { throw Error("EKind", "message"); }), Error);
    bool inner = false;
    gate.send([&] { gate.send([&] { inner = true; }); }); // would deadlock if queued
    EXPECT_TRUE(inner);
    bool innerOnItsThread = false; // the executor's own thread, not a caller running a step
    ui.post([&] { gate.send([&] { innerOnItsThread = true; }); });
    drain(ui);
    EXPECT_TRUE(innerOnItsThread);
}

TEST(RunGate, an_error_of_a_sent_step_reaches_the_sender)
{
    SerialExecutor ui;
    RunGate gate(ui);
    std::thread worker(
        [&] { EXPECT_THROW(gate.send([] { throw Error("E", "step failed"); }), Error); });
    worker.join();
}

// Closing a window mid-run: its controller goes on the UI thread while workers are inside their
// requests and will want the UI thread next. Nothing may wait forever and nothing of the run may
// reach the front end afterwards.
TEST(RunController, destroying_it_mid_run_ends_cleanly_and_drops_the_runs_steps)
{
    for (bool multi : { false, true }) {
        SCOPED_TRACE(multi);
        EngineHarness e;
        for (int i = 0; i < 20; ++i)
            e.host.items.append(item("http://h.example/" + std::to_string(i)));
        std::atomic<int> inside { 0 };
        std::atomic<bool> closing { false };
        e.transport.respond = [&](const TransportCall&) {
            ++inside;
            while (!closing)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return std::string("late");
        };
        RunOptions options;
        options.multiThreaded = multi;
        options.threadCount = 4;
        e.start(options);
        while (inside < (multi ? 4 : 1))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        e.gate.send([&] {
            closing = true; // the requests in flight end while the controller is being destroyed
            e.controller.reset();
        });
        drain(e.ui);
        EXPECT_EQ(e.host.buttonRestores, 0);
        EXPECT_EQ(e.host.statuses(), std::vector<std::string>(20, "NEW"));
        EXPECT_LE(e.transport.calls().size(), multi ? 4u : 1u);
    }
}

// Many workers at once: each gets its own step's outcome back, never another's.
TEST(RunGate, every_worker_gets_back_its_own_steps_outcome)
{
    SerialExecutor ui;
    RunGate gate(ui);
    constexpr int Workers = 64;
    constexpr int Steps = 200;
    std::vector<long> sums(Workers, 0);
    std::vector<std::thread> workers;
    for (int w = 0; w < Workers; ++w)
        workers.emplace_back([&, w] {
            for (int s = 0; s < Steps; ++s) {
                int got = -1;
                if (s % 10 == 9) {
                    try {
                        gate.send([&] { throw Error("E", std::to_string(w * Steps + s)); });
                    } catch (const Error& error) {
                        got = std::stoi(error.message());
                    }
                } else {
                    gate.send([&] { got = w * Steps + s; });
                }
                sums[static_cast<size_t>(w)] += got;
            }
        });
    for (auto& worker : workers)
        worker.join();
    for (int w = 0; w < Workers; ++w)
        EXPECT_EQ(sums[static_cast<size_t>(w)],
            static_cast<long>(w) * Steps * Steps + Steps * (Steps - 1) / 2);
}

// A UI thread the test is: posted steps wait in a list until the test runs them.
class StepByStepDispatcher final : public UiDispatcher {
public:
    void post(std::function<void()> step) override
    {
        std::lock_guard lock(mutex_);
        steps_.push_back(std::move(step));
    }
    bool onUiThread() const override { return std::this_thread::get_id() == uiThread_; }

    size_t queued()
    {
        std::lock_guard lock(mutex_);
        return steps_.size();
    }
    // Runs the oldest queued step.
    void runOne()
    {
        std::function<void()> step;
        {
            std::lock_guard lock(mutex_);
            step = std::move(steps_.front());
            steps_.erase(steps_.begin());
        }
        step();
    }

private:
    std::thread::id uiThread_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::vector<std::function<void()>> steps_; // guarded by mutex_
};

// A worker that sends steps ahead goes on at once; each ticket brings back its step's outcome once
// the step ran, and RunCancelled for a step the closed gate dropped.
TEST(RunGate, a_step_sent_ahead_lets_its_worker_go_on_and_its_ticket_brings_back_the_outcome)
{
    StepByStepDispatcher ui;
    RunGate gate(ui);
    std::vector<int> ran; // by the steps, all run on this thread
    std::promise<void> handed;
    struct Outcomes {
        bool firstDone = false;
        std::string failure;
        bool droppedCancelled = false;
    };
    auto worker = std::async(std::launch::async, [&] {
        Outcomes outcomes;
        RunGate::Ticket first = gate.sendAhead([&] { ran.push_back(1); });
        RunGate::Ticket failing = gate.sendAhead([&] {
            ran.push_back(2);
            throw Error("E", "save failed");
        });
        RunGate::Ticket dropped = gate.sendAhead([&] { ran.push_back(3); });
        std::optional<RunGate::Ticket> unwaited = gate.sendAhead([&] { ran.push_back(4); });
        handed.set_value();
        first.wait();
        outcomes.firstDone = true;
        try {
            failing.wait();
        } catch (const Error& error) {
            outcomes.failure = error.message();
        }
        try {
            dropped.wait();
        } catch (const RunCancelled&) {
            outcomes.droppedCancelled = true;
        }
        unwaited.reset(); // waits, and drops what came of it
        return outcomes;
    });
    handed.get_future().wait();
    EXPECT_EQ(ui.queued(), 4u);
    EXPECT_TRUE(ran.empty());
    ui.runOne();
    ui.runOne();
    gate.close();
    while (ui.queued() > 0)
        ui.runOne();
    ASSERT_EQ(worker.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const Outcomes outcomes = worker.get();
    EXPECT_TRUE(outcomes.firstDone);
    EXPECT_EQ(outcomes.failure, "save failed");
    EXPECT_TRUE(outcomes.droppedCancelled);
    EXPECT_EQ(ran, (std::vector<int> { 1, 2 }));
}

// The workers whose steps ran are woken after a run of steps; a gate closed in between must wake
// them itself, since what would have woken them no longer runs.
TEST(RunGate, closing_releases_the_workers_whose_steps_ran_but_who_were_not_yet_woken)
{
    StepByStepDispatcher ui;
    RunGate gate(ui);
    constexpr size_t Workers = 8;
    std::vector<std::future<void>> sends;
    for (size_t i = 0; i < Workers; ++i)
        sends.push_back(std::async(std::launch::async, [&] { gate.send([] {}); }));
    for (int i = 0; i < 1000 && ui.queued() < Workers; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(ui.queued(), Workers);
    for (size_t i = 0; i < Workers; ++i)
        ui.runOne();
    ASSERT_GT(ui.queued(), 0u); // the waking, queued after the steps
    gate.close();
    for (auto& send : sends) {
        ASSERT_EQ(send.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_NO_THROW(send.get()); // their steps ran: they are not cancelled
    }
    while (ui.queued() > 0)
        ui.runOne();
}
