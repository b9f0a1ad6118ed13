#include "cli/InterruptHandler.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace pollinet::cli {

void handleInterrupts(std::function<void()> onStop)
{
    sigset_t interrupts;
    sigemptyset(&interrupts);
    sigaddset(&interrupts, SIGINT);
    pthread_sigmask(SIG_BLOCK, &interrupts, nullptr);
    std::thread([interrupts, onStop = std::move(onStop)] {
        for (int seen = 0;; ++seen) {
            int signal = 0;
            if (sigwait(&interrupts, &signal) != 0)
                return;
            if (seen > 0)
                _exit(130);
            std::fprintf(stderr, "\nStopping: requests in flight finish; Ctrl+C again quits.\n");
            onStop();
        }
    }).detach();
}

} // namespace pollinet::cli
