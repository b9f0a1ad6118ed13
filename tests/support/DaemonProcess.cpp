/*
 * Runs a server program as a child process for a test, watches it and ends it with its process
 * group. The child leads that group, so a signal sent to the negative pid reaches all its members.
 * The methods share pid_ as their state: positive until the child is reaped, then -1, after which
 * running() and stop() have nothing left to do.
 */
#include "support/DaemonProcess.h"

#include "support/TempDir.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace pollinet::test {

namespace {

using namespace std::chrono_literals;

constexpr auto StopLimit = 5s;
constexpr auto Poll = 20ms;

} // namespace

DaemonProcess::DaemonProcess(const std::vector<std::string>& command, std::string logFile)
    : logFile_(std::move(logFile))
{
    // execvp wants writable strings and a closing null pointer. argv points into these copies, so
    // they must not change once it is filled.
    std::vector<std::string> arguments = command;
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ < 0)
        throw std::runtime_error(command.front() + ": fork failed");
    if (pid_ == 0) {
        ::setpgid(0, 0);
        // O_APPEND keeps what an earlier run wrote to the same log. A program that cannot be
        // started shows only as a child that soon ends, since fork itself succeeded.
        int log = ::open(logFile_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        int null = ::open("/dev/null", O_RDONLY);
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        ::dup2(null, STDIN_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::setpgid(pid_, pid_); // also from here, so the group exists before any kill
}

DaemonProcess::~DaemonProcess()
{
    stop();
}

bool DaemonProcess::running()
{
    if (pid_ <= 0)
        return false;
    // waitpid gives 0 while the child runs and its pid once it has ended. That second answer also
    // reaps it and comes only once.
    if (::waitpid(pid_, nullptr, WNOHANG) != pid_)
        return true;
    ::kill(-pid_, SIGKILL); // what it left behind in its group
    // The system may give a reaped pid to another process, so it must not be signalled again.
    pid_ = -1;
    return false;
}

bool DaemonProcess::waitUntil(const std::function<bool()>& condition, std::chrono::seconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        // Asked before running(), so a condition that already holds counts even if the program has
        // ended.
        if (condition())
            return true;
        if (!running())
            return false;
        std::this_thread::sleep_for(Poll);
    }
    // One last look, for a condition that came true during the final sleep; a limit of 0 still
    // asks once.
    return condition();
}

void DaemonProcess::stop()
{
    if (pid_ <= 0)
        return;
    ::kill(-pid_, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + StopLimit;
    while (running() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(Poll);
    // running() sets pid_ to -1 when it reaps the child, so a positive value here means SIGTERM
    // was not enough in time.
    if (pid_ > 0) {
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

std::string installedProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = std::string(path ? path : "") + ":/usr/local/sbin:/usr/sbin:/sbin";
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        // An empty entry, as between the colons of "/a::/b", has end equal to start and is
        // skipped.
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

std::string DaemonProcess::log() const
{
    try {
        return readFile(logFile_);
    } catch (const std::exception&) {
        // A log that cannot be read, such as one the child has not created yet, counts as empty.
        return {};
    }
}

} // namespace pollinet::test
