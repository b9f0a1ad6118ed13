#pragma once

#include "support/DaemonProcess.h"
#include "support/ShellCommand.h"
#include "support/TempDir.h"

#include <memory>
#include <optional>
#include <string>

namespace pollinet::test {

// A Slurm cluster of one node made of the distribution's daemons (munged, slurmctld, slurmd),
// started for a test with a configuration, key, ports, state and logs of its own in a temporary
// folder; every job is cancelled and every daemon stopped when the object goes.
class SlurmCluster {
public:
    // Why no cluster can be started here (not root, a program missing); nothing when one can.
    static std::optional<std::string> unavailableReason();

    // Raises std::runtime_error, with the daemons' logs, when one does not come up in time.
    SlurmCluster();
    ~SlurmCluster();
    SlurmCluster(const SlurmCluster&) = delete;
    SlurmCluster& operator=(const SlurmCluster&) = delete;

    // Runs a command line of Slurm's clients (sbatch, scontrol, squeue ...) in the directory,
    // against this cluster.
    CommandOutcome command(const std::string& commandLine, const std::string& directory) const;
    // Waits (at most `seconds`) until the job, or the array task "JOB_TASK", is in this state
    // ("PENDING", "RUNNING"); an empty state waits until it has left the queue.
    bool waitForState(const std::string& job, const std::string& state, int seconds) const;
    // The daemons' logs, to tell why a job did not do what it should.
    std::string logs() const;

private:
    TempDir folder_;
    std::string config_;
    std::unique_ptr<DaemonProcess> munged_;
    std::unique_ptr<DaemonProcess> controller_;
    std::unique_ptr<DaemonProcess> node_;
};

} // namespace pollinet::test
