// Sends one GET per line of a URL file through the transport, from a number of threads, and
// prints the rate. Used by transport_bench.sh; not a test.
//
//   transport_driver URL_FILE GENERATION THREADS

#include "core/common/Error.h"
#include "core/transport/DispatchingTransport.h"
#include "core/transport/TransportLibrary.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Peak resident memory of this process in KiB, from the kernel's own account.
long peakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The label is six characters long. stol skips the blanks after it and stops at the unit, so
    // "VmHWM:   5120 kB" gives 5120.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: transport_driver URL_FILE GENERATION THREADS\n";
        return 2;
    }
    std::vector<std::string> urls;
    std::ifstream file(argv[1]);
    for (std::string line; std::getline(file, line);)
        if (!line.empty())
            urls.push_back(line);
    pollinet::RequestOptions options;
    options.OpenSSLGeneration = std::stoi(argv[2]);
    const int threads = std::stoi(argv[3]);

    pollinet::initHttpTransports();
    pollinet::LiveSwitches switches;
    pollinet::DispatchingTransport transport;
    // Shared by all workers as the index of the next URL to send.
    std::atomic<size_t> next { 0 };
    std::atomic<long> failures { 0 };
    std::atomic<unsigned long long> bytes { 0 };
    std::mutex reportMutex;
    std::string firstFailure;

    auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i)
        workers.emplace_back([&] {
            // The atomic increment hands each index to one thread, so no URL is sent twice and
            // faster threads take more of them. With 3 URLs and 2 threads, indices 0 to 2 are
            // requests, and drawing 3 and 4 ends the two workers.
            for (size_t at; (at = next++) < urls.size();) {
                try {
                    bytes += transport.HttpGet(urls[at], {}, { options, switches }).size();
                } catch (const pollinet::Error& error) {
                    // The increment returns the old count, so just the thread that saw 0 writes
                    // the text. Later failures are counted and nothing more.
                    if (failures++ == 0) {
                        std::lock_guard lock(reportMutex);
                        firstFailure = error.kind() + ": " + error.message();
                    }
                }
            }
        });
    // Joining comes before the clock is read and before firstFailure is used: by then no worker is
    // left that could write to it.
    for (auto& worker : workers)
        worker.join();
    double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // The rate counts failed requests too, as it divides the number of URLs by the time. Read it
    // together with the failures figure.
    std::printf("requests=%zu failures=%ld seconds=%.3f rps=%.0f bytes=%llu peak_rss_kib=%ld\n",
        urls.size(), failures.load(), seconds, urls.size() / seconds, bytes.load(),
        peakResidentKiB());
    if (failures > 0) {
        std::fprintf(stderr, "first failure: %s\n", firstFailure.c_str());
        return 1;
    }
    return 0;
}
