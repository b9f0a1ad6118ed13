#pragma once

#include "support/DaemonProcess.h"
#include "support/TempDir.h"

#include <memory>
#include <optional>
#include <string>

namespace pollinet::test {

// OpenSSH's server on a loopback port of its own, with a host key, a configuration and one
// authorised client key made for it in a temporary folder, letting in the current user alone (by
// that key only); and a client configuration that reaches it by the name HostAlias with that
// key, checking its host key. Sessions get a home folder of their own in the temporary folder.
class SshServer {
public:
    static constexpr const char* HostAlias = "pollinet-shards";

    // Why no server can be started here (a program missing); nothing when one can.
    static std::optional<std::string> unavailableReason();

    // Raises std::runtime_error, with its log, when the server does not come up in time.
    SshServer();
    ~SshServer();
    SshServer(const SshServer&) = delete;
    SshServer& operator=(const SshServer&) = delete;

    // For ssh -F: the client configuration naming HostAlias.
    const std::string& clientConfig() const { return clientConfig_; }
    // The home folder of every session.
    std::string homeFolder() const { return folder_.file("home"); }
    // Sessions accepted so far.
    int sessions() const;

private:
    TempDir folder_;
    std::string clientConfig_;
    bool madePrivilegeFolder_ = false;
    std::unique_ptr<DaemonProcess> daemon_;
};

} // namespace pollinet::test
