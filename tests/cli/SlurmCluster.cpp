/*
 * Starts munged, slurmctld and slurmd one after the other and waits for each to answer before the
 * next, since each relies on the one before. The constructor writes the key and slurm.conf into
 * the temporary folder; command() points Slurm's clients at that configuration, and waitForState()
 * and the destructor work through it. A daemon that does not come up raises an error that carries
 * the logs. The destructor empties the queue, then stops the daemons in reverse order.
 */
#include "SlurmCluster.h"

#include "support/LoopbackPorts.h"

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace pollinet::test {

namespace {

using namespace std::chrono_literals;

// Applies to each daemon on its own, so a start may take up to three times this long.
constexpr auto StartLimit = 30s;
// Stands in the configuration and in slurmd's -N option; the two must agree for slurmd to find its
// own entry.
constexpr const char* NodeName = "pollinetnode";

// The short host name, as Slurm's daemons compare it with their configuration.
std::string hostName()
{
    // Zeroed and one byte longer than the size passed on, so the name ends with a null even if it
    // is cut short.
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    const std::string full = name;
    // "node7.example.org" gives "node7". Without a dot, find returns npos and substr keeps the
    // whole name.
    return full.substr(0, full.find('.'));
}

// Lets a client's output be compared with a bare word: "idle\n" becomes "idle", and an output of
// blanks and line feeds alone becomes empty.
std::string trimmedOutput(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

} // namespace

std::optional<std::string> SlurmCluster::unavailableReason()
{
    if (::geteuid() != 0)
        return "a Slurm cluster of its own needs root: slurmd runs each job as its user";
    for (const char* program :
        { "munged", "munge", "slurmctld", "slurmd", "sbatch", "scontrol", "squeue", "scancel" })
        if (installedProgram(program).empty())
            return std::string(program)
                + " is not installed (scripts/install-deps.sh test installs it)";
    return std::nullopt;
}

SlurmCluster::SlurmCluster()
{
    const std::string& dir = folder_.path();
    // Made before the daemons start, as the configuration names them for slurmctld's saved state
    // and slurmd's spool.
    for (const char* sub : { "state", "spool" })
        ::mkdir(folder_.file(sub).c_str(), 0700);

    // munge: a key of this cluster's own, the daemon on a socket in the folder.
    std::string key(1024, '\0');
    std::ifstream("/dev/urandom", std::ios::binary).read(key.data(), 1024);
    writeFile(folder_.file("munge.key"), key);
    ::chmod(folder_.file("munge.key").c_str(), 0400);
    // The one path that munged, the munge client below and AuthInfo in slurm.conf must share.
    const std::string socket = folder_.file("munge.socket");
    munged_ = std::make_unique<DaemonProcess>(
        std::vector<std::string> { installedProgram("munged"), "--foreground", "--force",
            "--socket=" + socket, "--key-file=" + folder_.file("munge.key"),
            "--log-file=" + folder_.file("munged.log"), "--pid-file=" + folder_.file("munged.pid"),
            "--seed-file=" + folder_.file("munged.seed") },
        folder_.file("munged.out"));
    // Makes a credential without a payload through the socket; this succeeds only once munged
    // answers there, which the mere existence of the socket would not prove.
    if (!munged_->waitUntil(
            [&] { return runShellCommand("munge -n -S " + socket + " >/dev/null").status == 0; },
            StartLimit))
        throw std::runtime_error("munged did not start:\n" + logs());

    const std::string host = hostName();
    config_ = folder_.file("slurm.conf");
    writeFile(config_,
        "ClusterName=pollinettest\n"
        "SlurmctldHost="
            + host + "(127.0.0.1)\n" + "SlurmctldPort=" + std::to_string(unusedLoopbackPort())
            + "\n" + "SlurmdPort=" + std::to_string(unusedLoopbackPort()) + "\n"
            + "SlurmUser=root\nSlurmdUser=root\n"
              "AuthType=auth/munge\nCredType=cred/munge\n"
              "AuthInfo=socket="
            + socket + "\n" + "StateSaveLocation=" + dir + "/state\n" + "SlurmdSpoolDir=" + dir
            + "/spool\n" + "SlurmctldPidFile=" + dir + "/slurmctld.pid\n" + "SlurmdPidFile=" + dir
            + "/slurmd.pid\n" + "SlurmctldLogFile=" + dir + "/slurmctld.log\n"
            + "SlurmdLogFile=" + dir
            + "/slurmd.log\n"
              "ProctrackType=proctrack/linuxproc\nTaskPlugin=task/none\n"
              "JobAcctGatherType=jobacct_gather/none\n"
              "AccountingStorageType=accounting_storage/none\nJobCompType=jobcomp/none\n"
              "SchedulerType=sched/builtin\nSelectType=select/cons_tres\n"
              "SelectTypeParameters=CR_CPU\n"
              // The node's CPUs as configured, not as counted: four tasks of two CPUs run at once.
              "SlurmdParameters=config_overrides\n"
              "ReturnToService=2\nMpiDefault=none\nSwitchType=switch/none\n"
              // A requeued task's runner gets SIGTERM, then SIGKILL a second later.
              "KillWait=1\nMinJobAge=300\nJobRequeue=1\n"
              "NodeName="
            + NodeName + " NodeHostname=" + host
            + " NodeAddr=127.0.0.1 CPUs=8 RealMemory=1000 State=UNKNOWN\n"
              "PartitionName=test Nodes="
            + NodeName + " Default=YES MaxTime=INFINITE State=UP\n");

    // -D keeps the daemon in the foreground, as a child that DaemonProcess can watch and stop.
    controller_ = std::make_unique<DaemonProcess>(
        std::vector<std::string> { installedProgram("slurmctld"), "-D", "-i", "-f", config_ },
        folder_.file("slurmctld.out"));
    if (!controller_->waitUntil(
            [&] { return command("scontrol ping", dir).output.find("is UP") != std::string::npos; },
            StartLimit))
        throw std::runtime_error("slurmctld did not start:\n" + logs());
    node_ = std::make_unique<DaemonProcess>(std::vector<std::string> { installedProgram("slurmd"),
                                                "-D", "-f", config_, "-N", NodeName },
        folder_.file("slurmd.out"));
    // The node starts as UNKNOWN and turns idle once slurmd has registered with the controller.
    // The comparison is with the whole word, so "idle*", Slurm's mark for a node that does not
    // respond, is still waited out.
    if (!node_->waitUntil(
            [&] { return trimmedOutput(command("sinfo -h -o %T", dir).output) == "idle"; },
            StartLimit))
        throw std::runtime_error("slurmd did not start:\n" + logs());
}

SlurmCluster::~SlurmCluster()
{
    // Only a running controller can cancel jobs. The queue then gets about 100 × 100 ms, or 10
    // seconds plus the time of the calls, to empty while slurmd is still there to end the jobs'
    // processes.
    if (controller_ && controller_->running()) {
        command("scancel --user=root", folder_.path());
        for (int i = 0;
             i < 100 && !trimmedOutput(command("squeue -h", folder_.path()).output).empty(); ++i)
            std::this_thread::sleep_for(100ms);
    }
    // munged goes last because the other two authenticate their messages through it.
    node_.reset();
    controller_.reset();
    munged_.reset();
}

// The directory and the configuration path are quoted, but the command line goes to the shell as
// it is, so callers quote their own arguments. The SLURM_CONF assignment covers the first command
// of the line only, not one after a pipe or &&.
CommandOutcome SlurmCluster::command(
    const std::string& commandLine, const std::string& directory) const
{
    return runShellCommand("cd " + shellQuoted(directory) + " && SLURM_CONF=" + shellQuoted(config_)
        + " " + commandLine);
}

bool SlurmCluster::waitForState(const std::string& job, const std::string& state, int seconds) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // Asks about every 100 ms. The whole output is compared, so a job number for which squeue
    // prints several lines matches no single state. With zero seconds the answer is false without
    // asking.
    while (std::chrono::steady_clock::now() < until) {
        // Jobs that have ended stay known for a while: only these states are still in the queue.
        if (trimmedOutput(
                command("squeue -h -o %T -t PD,CF,R,S,CG -j " + job, folder_.path()).output)
            == state)
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

std::string SlurmCluster::logs() const
{
    std::string text;
    for (const char* log : { "munged.log", "slurmctld.log", "slurmd.log", "slurmctld.out" }) {
        // readFile runs before anything is appended, so a log that cannot be read, such as that of
        // a daemon not yet started, drops out with its heading and the others are still told.
        try {
            text += std::string("--- ") + log + "\n" + readFile(folder_.file(log));
        } catch (const std::exception&) {
        }
    }
    return text;
}

} // namespace pollinet::test
