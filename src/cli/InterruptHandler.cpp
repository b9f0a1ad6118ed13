/*
 * Turns the stop signals into plain calls on a detached thread that waits in sigwait, so onStop
 * runs as ordinary code, free of the limits of a signal handler.
 */
#include "cli/InterruptHandler.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace pollinet::cli {

void handleInterrupts(std::function<void()> onStop)
{
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal : { SIGINT, SIGTERM, SIGHUP })
        sigaddset(&stops, signal);
    // Threads started later inherit this mask, which leaves the signals pending until sigwait
    // takes them.
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    std::thread([stops, onStop = std::move(onStop)] {
        for (int seen = 0;; ++seen) {
            int signal = 0;
            if (sigwait(&stops, &signal) != 0)
                return;
            // _exit runs no destructors and flushes no buffers; SIGINT, signal 2, gives status
            // 130.
            if (seen > 0)
                _exit(128 + signal);
            std::fprintf(stderr,
                signal == SIGINT
                    ? "\nStopping: requests in flight finish; Ctrl+C again quits.\n"
                    : "\nStopping: requests in flight finish; a second signal quits at once.\n");
            onStop();
        }
    }).detach();
}

} // namespace pollinet::cli
