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

// A folder that the runner alone sees as an empty file system of this size (a tmpfs in a mount
// namespace of its own): writes there fail as on a full disk, while its other files are written
// as usual. What it writes there is gone once it has ended.
struct SmallFileSystem {
    std::string folder; // must exist
    long bytes;
};

// What the runner may take of the system.
struct RunnerLimits {
    // Only that many threads beyond its first: it runs under an account of its own (RLIMIT_NPROC
    // does not bind root), so the work directory and its files must be readable by others.
    std::optional<int> moreThreads {};
    // No file it writes grows beyond this (RLIMIT_FSIZE, its standard output and error too): a
    // write past it takes what fits and then fails, as one on a disk that fills up does.
    std::optional<long> largestFileBytes {};
    std::optional<SmallFileSystem> smallFileSystem {};
    // The most files it may have open, its hard limit too.
    std::optional<int> openFiles {};
};

// pollinet-run started as a user would start it, with its output caught in files.
class RunnerProcess {
public:
    // The runner did not start: only root can limit the threads of a process of its own.
    static constexpr int CannotLimitThreads = 77;
    // The runner did not start: the size of its files could not be limited, or the small file
    // system could not be made (no mount namespace of its own to be had here).
    static constexpr int CannotLimitFiles = 78;

    // Starts the runner with these arguments, in workDirectory, under the C.UTF-8 locale. With
    // moreThreads the runner is copied where the account of its own can reach it.
    RunnerProcess(const std::vector<std::string>& arguments, const std::string& workDirectory,
        RunnerOutput output = RunnerOutput::File, RunnerLimits limits = {});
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
    RunnerOutput output = RunnerOutput::File, RunnerLimits limits = {});

} // namespace pollinet::test
