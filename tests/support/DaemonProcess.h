#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pollinet::test {

// A server program from the distribution run for a test in the foreground, in a process group of
// its own, with standard output and error in a log file; stopped with every process of its group
// (SIGTERM, then SIGKILL after a bounded wait) and reaped when the object goes, so no test leaves
// a daemon or a zombie behind.
class DaemonProcess {
public:
    // Runs the command (found on PATH, or named with its full path).
    DaemonProcess(const std::vector<std::string>& command, std::string logFile);
    ~DaemonProcess();
    DaemonProcess(const DaemonProcess&) = delete;
    DaemonProcess& operator=(const DaemonProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Whether it is still running (an ended one is reaped).
    bool running();
    // Waits until the condition holds (true), the program ends or the time is up (false).
    bool waitUntil(const std::function<bool()>& condition, std::chrono::seconds limit);
    void stop();
    std::string log() const;

private:
    pid_t pid_ = -1;
    std::string logFile_;
};

// The full path of an installed program: on PATH, or in the system's sbin folders (where daemons
// live, often outside a user's PATH). Empty when it is not installed.
std::string installedProgram(const std::string& name);

} // namespace pollinet::test
