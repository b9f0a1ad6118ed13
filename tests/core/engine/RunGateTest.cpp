#include "EngineFixtures.h"

#include "core/engine/RunGate.h"
#include "core/engine/SerialExecutor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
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
    ui.drain();
    EXPECT_EQ(ran, (std::vector<int> { 1, 2 }));
    EXPECT_THROW(ui.send([&] { gate.send([] {}); }), RunCancelled);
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
        e.ui.send([&] {
            closing = true; // the requests in flight end while the controller is being destroyed
            e.controller.reset();
        });
        e.ui.drain();
        EXPECT_EQ(e.host.buttonRestores, 0);
        EXPECT_EQ(e.host.statuses(), std::vector<std::string>(20, "NEW"));
        EXPECT_LE(e.transport.calls().size(), multi ? 4u : 1u);
    }
}
