#pragma once

#include "support/DaemonProcess.h"
#include "support/TempDir.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pollinet::test {

struct ProxyCredentials {
    std::string user;
    std::string password;
};

// A real proxy server from the distribution, started for a test on a free port of 127.0.0.1
// with a configuration file of its own, and stopped (with every process it forked) when the
// object goes. Its log shows which targets it connected to.
class ProxyServer {
public:
    ~ProxyServer();
    ProxyServer(const ProxyServer&) = delete;
    ProxyServer& operator=(const ProxyServer&) = delete;

    int port() const { return port_; }
    std::string log() const;
    // Waits a bounded time until the log holds the text; tells whether it came.
    bool waitForLog(std::string_view text) const;

    // tinyproxy as an HTTP proxy; with credentials it demands Basic authorization.
    static std::unique_ptr<ProxyServer> tinyproxy(std::optional<ProxyCredentials> credentials = {});
    // microsocks as a SOCKS 5 proxy; with credentials it demands user/password authentication.
    static std::unique_ptr<ProxyServer> microsocks(
        std::optional<ProxyCredentials> credentials = {});
    // dante as a SOCKS 4 (and 5) proxy without authentication. It does not speak SOCKS 4A: it
    // takes the 4A form as a request for the address 0.0.0.x and fails it.
    static std::unique_ptr<ProxyServer> dante();
    // A SOCKS 4 proxy that also takes the 4A form (host names resolved by the proxy), built on
    // the distribution's IO::Socket::Socks server.
    static std::unique_ptr<ProxyServer> socks4a();

private:
    ProxyServer() = default;
    // Starts the command (with {port} replaced in its arguments and in configText, which goes
    // to configFile in the proxy's directory) and waits until the port answers.
    static std::unique_ptr<ProxyServer> start(std::vector<std::string> command,
        const std::string& configFile, const std::string& configText);
    TempDir directory_;
    std::unique_ptr<DaemonProcess> process_;
    int port_ = 0;
    std::string logFile_;
};

} // namespace pollinet::test
