#include "GuiTestRegistry.h"

#include "gui/mainwindow/WindowDispatcher.h"

#include "core/engine/RunGate.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using pollinet::RunGate;
using pollinet::gui::WindowDispatcher;
using namespace pollinet::test;

namespace {

class WindowDispatcherTest : public QObject {
    Q_OBJECT
private slots:
    void sent_and_posted_steps_run_on_the_window_thread_in_order()
    {
        std::vector<std::exception_ptr> postedErrors;
        WindowDispatcher dispatcher([&](std::exception_ptr e) { postedErrors.push_back(e); });
        // What waits for its step goes through a gate, as a run's workers do.
        RunGate gate(dispatcher);
        QVERIFY(dispatcher.onUiThread());
        std::vector<int> order; // touched on the window's thread only
        std::vector<bool> onUi;
        bool workerDone = false;
        std::thread worker([&] {
            for (int i = 0; i < 50; ++i) {
                if (i % 5 == 4)
                    gate.send([&, i] {
                        order.push_back(i);
                        onUi.push_back(dispatcher.onUiThread());
                    });
                else
                    dispatcher.post([&, i] {
                        order.push_back(i);
                        onUi.push_back(dispatcher.onUiThread());
                    });
            }
            gate.send([&] { workerDone = true; });
        });
        QTRY_VERIFY(workerDone);
        worker.join();
        std::vector<int> expected(50);
        for (int i = 0; i < 50; ++i)
            expected[i] = i;
        QCOMPARE(order, expected);
        QVERIFY(std::all_of(onUi.begin(), onUi.end(), [](bool on) { return on; }));
        QVERIFY(postedErrors.empty());
    }

    // A step that runs an event loop of its own (a message box, a delay) lets the steps after it
    // run inside that loop, in order, those posted before it and while it runs.
    void steps_after_one_that_runs_an_event_loop_run_inside_it_in_order()
    {
        WindowDispatcher dispatcher([](std::exception_ptr) {});
        std::vector<std::string> order; // touched on the window's thread only
        dispatcher.post([&] {
            order.push_back("box opens");
            dispatcher.post([&] { order.push_back("posted while open"); });
            QEventLoop box;
            QTimer::singleShot(200, &box, &QEventLoop::quit);
            box.exec();
            order.push_back("box closed");
        });
        dispatcher.post([&] { order.push_back("queued behind the box"); });
        QTRY_COMPARE(order.size(), size_t(4));
        QCOMPARE(order,
            (std::vector<std::string> {
                "box opens", "queued behind the box", "posted while open", "box closed" }));
    }

    void a_sent_step_rethrows_on_the_sender_and_a_posted_one_reports()
    {
        std::vector<std::string> posted;
        WindowDispatcher dispatcher([&](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& error) {
                posted.push_back(error.what());
            }
        });
        RunGate gate(dispatcher);
        std::string caught;
        bool done = false;
        std::thread worker([&] {
            try {
                gate.send([] { throw std::runtime_error("sent failure"); });
            } catch (const std::exception& error) {
                caught = error.what();
            }
            dispatcher.post([] { throw std::runtime_error("posted failure"); });
            gate.send([&] { done = true; });
        });
        QTRY_VERIFY(done);
        worker.join();
        QCOMPARE(caught, std::string("sent failure"));
        QCOMPARE(posted, std::vector<std::string> { "posted failure" });
    }

    void a_step_sent_on_the_window_thread_runs_at_once()
    {
        WindowDispatcher dispatcher([](std::exception_ptr) {});
        RunGate gate(dispatcher);
        bool ran = false;
        gate.send([&] { ran = true; });
        QVERIFY(ran);
    }
};

const bool registered = registerGuiTest<WindowDispatcherTest>("WindowDispatcher");

} // namespace

#include "WindowDispatcherTest.moc"
