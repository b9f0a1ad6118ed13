/*
 * Runs steps through the executor's two entrances, send, which returns once the step has run, and
 * post, which queues it, and checks order, thread and error handling. The tests read what posted
 * steps wrote only after drain, because until then a step may still be waiting.
 */
#include "core/engine/SerialExecutor.h"
#include "core/common/Error.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace pollinet;

TEST(SerialExecutor, sent_and_posted_steps_run_in_posting_order_on_one_thread)
{
    SerialExecutor ui;
    std::vector<int> order; // touched on the executor thread only
    std::thread::id seen;
    // Steps 0, 3, 6 and so on are sent and the rest posted, so a send that overtook the queue
    // would put 3 before 1.
    for (int i = 0; i < 100; ++i) {
        if (i % 3 == 0)
            ui.send([&, i] {
                order.push_back(i);
                seen = std::this_thread::get_id();
            });
        else
            ui.post([&, i] { order.push_back(i); });
    }
    ui.drain();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[static_cast<size_t>(i)], i);
    EXPECT_NE(seen, std::this_thread::get_id());
}

TEST(SerialExecutor, send_rethrows_what_the_step_threw_and_runs_inline_on_its_own_thread)
{
    SerialExecutor ui;
    EXPECT_THROW(ui.send([] { throw Error("EKind", "message"); }), Error);
    bool inner = false;
    ui.send([&] { ui.send([&] { inner = true; }); }); // would deadlock if queued
    EXPECT_TRUE(inner);
}

TEST(SerialExecutor, errors_of_posted_steps_reach_the_handler)
{
    // Declared outside the block so that it outlives the executor, whose handler holds a reference
    // to it.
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
        ui.drain();
    }
    EXPECT_EQ(errors, (std::vector<std::string> { "lost otherwise" }));
}
