/*
 * Sets up an OpenSSH server that a test can reach without a prompt, and counts the logins it
 * accepts. The constructor makes the keys first, then the server's and the client's files, which
 * must agree on port, user and keys, and last starts sshd and waits for its port. The destructor
 * stops the daemon and removes the privilege folder if this object made it.
 */
#include "SshServer.h"

#include "support/LoopbackPorts.h"
#include "support/ShellCommand.h"
#include "support/TextCount.h"

#include <chrono>
#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace pollinet::test {

namespace {

using namespace std::chrono_literals;

// Where sshd started by root drops its privileges; the distribution's service makes it at boot.
constexpr const char* PrivilegeFolder = "/run/sshd";

// Taken from the effective user id, not from the environment. The server's AllowUsers and the
// client's User both use it.
std::string userName()
{
    const passwd* entry = ::getpwuid(::geteuid());
    if (entry == nullptr)
        throw std::runtime_error("the current user has no name");
    return entry->pw_name;
}

// Writes the private key to the file and the public one beside it with ".pub" added. The empty
// passphrase matters because the client runs in batch mode, where ssh cannot ask for one.
void makeKey(const std::string& file)
{
    auto made = runShellCommand(
        "ssh-keygen -q -t ed25519 -N '' -C pollinet-test -f " + shellQuoted(file));
    if (made.status != 0)
        throw std::runtime_error("ssh-keygen failed: " + made.output);
}

} // namespace

std::optional<std::string> SshServer::unavailableReason()
{
    for (const char* program : { "sshd", "ssh", "ssh-keygen", "rsync" })
        if (installedProgram(program).empty())
            return std::string(program)
                + " is not installed (scripts/install-deps.sh test installs it)";
    return std::nullopt;
}

SshServer::SshServer()
{
    makeKey(folder_.file("host_key"));
    makeKey(folder_.file("client_key"));
    writeFile(folder_.file("authorized_keys"), readFile(folder_.file("client_key.pub")));
    ::mkdir(folder_.file("home").c_str(), 0700);
    // Needed only as root. The flag records whether mkdir succeeded here, so that the destructor
    // leaves alone a folder that was already there.
    if (::geteuid() == 0 && ::access(PrivilegeFolder, F_OK) != 0)
        madePrivilegeFolder_ = ::mkdir(PrivilegeFolder, 0755) == 0;

    const int port = unusedLoopbackPort();
    const std::string user = userName();
    writeFile(folder_.file("sshd_config"),
        "Port " + std::to_string(port) + "\nListenAddress 127.0.0.1\n" + "HostKey "
            + folder_.file("host_key") + "\nPidFile " + folder_.file("sshd.pid")
            + "\nAuthorizedKeysFile " + folder_.file("authorized_keys") + "\nAllowUsers " + user
            + "\nPubkeyAuthentication yes\nPasswordAuthentication no\n"
              "KbdInteractiveAuthentication no\nPermitRootLogin prohibit-password\nUsePAM no\n"
              // The temporary folder lies under the world-writable /tmp.
              "StrictModes no\n"
              "SetEnv HOME="
            + folder_.file("home") + "\n");
    writeFile(folder_.file("known_hosts"),
        "[127.0.0.1]:" + std::to_string(port) + " " + readFile(folder_.file("host_key.pub")));
    clientConfig_ = folder_.file("ssh_config");
    writeFile(clientConfig_,
        std::string("Host ") + HostAlias + "\n  HostName 127.0.0.1\n  Port " + std::to_string(port)
            + "\n  User " + user + "\n  IdentityFile " + folder_.file("client_key")
            + "\n  IdentitiesOnly yes\n  UserKnownHostsFile " + folder_.file("known_hosts")
            + "\n  StrictHostKeyChecking yes\n  BatchMode yes\n");

    // -D keeps sshd in the foreground and -e sends its log to standard error instead of the system
    // log; sessions() counts in that output.
    daemon_ = std::make_unique<DaemonProcess>(std::vector<std::string> { installedProgram("sshd"),
                                                  "-D", "-e", "-f", folder_.file("sshd_config") },
        folder_.file("sshd.log"));
    if (!daemon_->waitUntil([port] { return loopbackPortAnswers(port); }, 10s))
        throw std::runtime_error("sshd did not start:\n" + daemon_->log());
}

SshServer::~SshServer()
{
    // The daemon stops first, as it may still need the folder removed next.
    daemon_.reset();
    if (madePrivilegeFolder_)
        ::rmdir(PrivilegeFolder);
}

int SshServer::sessions() const
{
    // sshd logs this text once for each login by key, so several sessions sharing one connection
    // count as one, and a bare connection, such as the constructor's probe of the port, does not
    // count.
    return static_cast<int>(countOf(daemon_->log(), "Accepted publickey for "));
}

} // namespace pollinet::test
