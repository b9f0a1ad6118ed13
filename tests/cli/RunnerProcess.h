#pragma once

#include "support/TempDir.h"

#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pollinet::test {

// Where the runner's standard output goes.
enum class RunnerOutput {
    File, // a file the test reads back
    FullDisk, // /dev/full: every write fails
    Closed, // no descriptor at all
};

// pollinet-run started as a user would start it, with its output caught in files.
class RunnerProcess {
public:
    // The runner did not start: only root can limit the threads of a process of its own.
    static constexpr int CannotLimitThreads = 77;

    // Starts the runner with these arguments, in workDirectory, under the C.UTF-8 locale. With
    // moreThreads, the runner may start only that many threads beyond its first: it runs under an
    // account of its own (RLIMIT_NPROC does not bind root), so workDirectory and its files must be
    // readable by others; the runner itself is copied where that account can reach it.
    RunnerProcess(const std::vector<std::string>& arguments, const std::string& workDirectory,
        RunnerOutput output = RunnerOutput::File, std::optional<int> moreThreads = std::nullopt);
    ~RunnerProcess(); // kills a runner still going

    pid_t pid() const { return pid_; }
    void interrupt(); // Ctrl+C
    void kill(); // SIGKILL, as a crash or a scheduler would end it
    void sendSignal(int signal);
    // Waits (at most a minute) and answers the exit status.
    int wait();

    std::string out() const; // standard output so far
    std::string err() const; // standard error, after wait()

private:
    std::unique_ptr<TempDir> programCopy_; // the runner an account of its own can reach
    pid_t pid_ = -1;
    std::string outFile_;
    std::string errFile_;
};

// Runs the runner to its end: exit status, standard output, standard error.
struct RunnerResult {
    int status;
    std::string out;
    std::string err;
};
RunnerResult runRunner(const std::vector<std::string>& arguments, const std::string& workDirectory,
    RunnerOutput output = RunnerOutput::File);

} // namespace pollinet::test
