#include "RunnerProcess.h"

#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <sched.h>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace pollinet::test {

namespace {

bool writeProcFile(const char* name, const std::string& text)
{
    int fd = ::open(name, O_WRONLY | O_CLOEXEC);
    bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    if (fd >= 0)
        ::close(fd);
    return written;
}

// In the child, before exec: the folder becomes a tmpfs of that size in a mount namespace of the
// child's own; an unprivileged child takes a user namespace too, as itself inside it.
bool mountSmallFileSystem(const SmallFileSystem& system)
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0
            || !writeProcFile("/proc/self/setgroups", "deny")
            || !writeProcFile(
                "/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1")
            || !writeProcFile(
                "/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
            return false;
    }
    const std::string options = "size=" + std::to_string(system.bytes) + ",mode=0777";
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
        && ::mount("tmpfs", system.folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

} // namespace

RunnerProcess::RunnerProcess(const std::vector<std::string>& arguments,
    const std::string& workDirectory, RunnerOutput output, RunnerLimits limits)
    : outFile_(workDirectory + "/.runner-stdout")
    , errFile_(workDirectory + "/.runner-stderr")
{
    std::string program = POLLINET_RUNNER;
    if (limits.moreThreads) {
        // The account of its own may not reach the build tree (a clone in root's home, mode 700):
        // it runs a copy that any account can.
        namespace fs = std::filesystem;
        programCopy_ = std::make_unique<TempDir>();
        fs::permissions(programCopy_->path(),
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                | fs::perms::others_read | fs::perms::others_exec);
        program = programCopy_->file("pollinet-run");
        fs::copy_file(POLLINET_RUNNER, program);
    }
    std::vector<std::string> argv { program };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_ = ::fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        int out = output == RunnerOutput::FullDisk
            ? ::open("/dev/full", O_WRONLY)
            : ::open(outFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = ::open(errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int in = ::open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || in < 0 || ::chdir(workDirectory.c_str()) != 0)
            ::_exit(127);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (output == RunnerOutput::Closed)
            ::close(1);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        if (limits.openFiles) {
            rlimit files { static_cast<rlim_t>(*limits.openFiles),
                static_cast<rlim_t>(*limits.openFiles) };
            if (::setrlimit(RLIMIT_NOFILE, &files) != 0)
                ::_exit(127);
        }
        if (limits.largestFileBytes && !limitFileSizes(*limits.largestFileBytes))
            ::_exit(CannotLimitFiles);
        if (limits.smallFileSystem && !mountSmallFileSystem(*limits.smallFileSystem))
            ::_exit(CannotLimitFiles);
        if (limits.moreThreads) {
            const auto account = 200000 + static_cast<uid_t>(::getpid() % 100000);
            if (::geteuid() != 0 || ::setgroups(0, nullptr) != 0 || ::setgid(account) != 0
                || ::setuid(account) != 0)
                ::_exit(CannotLimitThreads);
            rlimit limit { static_cast<rlim_t>(1 + *limits.moreThreads),
                static_cast<rlim_t>(1 + *limits.moreThreads) };
            if (::setrlimit(RLIMIT_NPROC, &limit) != 0)
                ::_exit(CannotLimitThreads);
        }
        std::vector<char*> raw;
        for (auto& a : argv)
            raw.push_back(a.data());
        raw.push_back(nullptr);
        ::execv(program.c_str(), raw.data());
        ::_exit(127);
    }
}

RunnerProcess::~RunnerProcess()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

void RunnerProcess::interrupt()
{
    sendSignal(SIGINT);
}

void RunnerProcess::sendSignal(int signal)
{
    ::kill(pid_, signal);
}

void RunnerProcess::kill()
{
    ::kill(pid_, SIGKILL);
}

int RunnerProcess::wait()
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("pollinet-run did not end within a minute");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Tells the destructor that the child is reaped; the system may reuse its number, and a kill
    // could hit another process.
    pid_ = -1;
    // Follows the shell's convention: a runner ended by SIGKILL, signal 9, gives 137.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

std::string RunnerProcess::out() const
{
    return readFile(outFile_);
}
std::string RunnerProcess::err() const
{
    return readFile(errFile_);
}

RunnerResult runRunner(const std::vector<std::string>& arguments, const std::string& workDirectory,
    RunnerOutput output, RunnerLimits limits)
{
    RunnerProcess runner(arguments, workDirectory, output, limits);
    int status = runner.wait();
    return { status, output == RunnerOutput::File ? runner.out() : "", runner.err() };
}

} // namespace pollinet::test
