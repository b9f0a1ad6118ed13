#include "EngineFixtures.h"

#include "core/common/Error.h"
#include "core/engine/RunGate.h"
#include "core/engine/SerialExecutor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <set>
#include <thread>
#include <vector>

using namespace pollinet;
using pollinet::test::drain;

// Sent through a gate, which waits for them; a sent step may run on its caller when the executor
// is idle, the posted ones on the executor's thread.
TEST(SerialExecutor, sent_and_posted_steps_run_in_posting_order_on_one_thread)
{
    SerialExecutor ui;
    RunGate gate(ui);
    std::vector<int> order; // touched by one step at a time
    std::set<std::thread::id> postedOn;
    bool sentOnUiThread = true;
    for (int i = 0; i < 100; ++i) {
        if (i % 3 == 0)
            gate.send([&, i] {
                order.push_back(i);
                sentOnUiThread = sentOnUiThread && ui.onUiThread();
            });
        else
            ui.post([&, i] {
                order.push_back(i);
                postedOn.insert(std::this_thread::get_id());
            });
    }
    drain(ui);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[static_cast<size_t>(i)], i);
    EXPECT_TRUE(sentOnUiThread);
    ASSERT_EQ(postedOn.size(), 1u);
    EXPECT_NE(*postedOn.begin(), std::this_thread::get_id());
}

// What a posted step throws reaches the handler, never a later send, which may run on a worker.
TEST(SerialExecutor, errors_of_posted_steps_run_before_a_send_reach_the_handler_not_the_sender)
{
    std::vector<std::string> errors;
    std::vector<int> order;
    {
        SerialExecutor ui([&](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                errors.push_back(ex.what());
            }
        });
        RunGate gate(ui);
        for (int i = 0; i < 50; ++i) {
            ui.post([&, i] {
                order.push_back(i);
                throw Error("EKind", "posted " + std::to_string(i));
            });
            EXPECT_NO_THROW(gate.send([&, i] { order.push_back(100 + i); }));
        }
        drain(ui);
    }
    ASSERT_EQ(errors.size(), 50u);
    EXPECT_EQ(errors.front(), "posted 0");
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(order[2 * static_cast<size_t>(i)], i);
        EXPECT_EQ(order[2 * static_cast<size_t>(i) + 1], 100 + i);
    }
}

TEST(SerialExecutor, errors_of_posted_steps_reach_the_handler)
{
    std::vector<std::string> errors;
    {
        SerialExecutor ui([&](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                errors.push_back(ex.what());
            }
        });
        ui.post([] { throw Error("EKind", "lost otherwise"); });
        drain(ui);
    }
    EXPECT_EQ(errors, (std::vector<std::string> { "lost otherwise" }));
}

// A worker runs its own step only while the executor has nothing queued or running, so the
// steps still run one at a time and in the order handed in.
TEST(SerialExecutor, runs_a_step_on_its_caller_only_when_nothing_is_queued_or_running)
{
    SerialExecutor ui;
    std::thread::id ranOn;
    EXPECT_TRUE(ui.runHereIfIdle([&] {
        ranOn = std::this_thread::get_id();
        EXPECT_TRUE(ui.onUiThread()); // a send from within runs at once
    }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_FALSE(ui.onUiThread());

    std::promise<void> release;
    std::promise<void> holding;
    ui.post([&] {
        holding.set_value();
        release.get_future().wait();
    });
    holding.get_future().wait();
    bool ran = false;
    EXPECT_FALSE(ui.runHereIfIdle([&] { ran = true; })); // the thread runs a step
    std::vector<int> order; // touched by whoever runs a step, one at a time
    ui.post([&] { order.push_back(1); });
    release.set_value();
    for (int i = 0; i < 1000 && !ui.runHereIfIdle([&] { order.push_back(2); }); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1)); // the post queued before it
    drain(ui);
    EXPECT_FALSE(ran);
    EXPECT_EQ(order, (std::vector<int> { 1, 2 }));
}
