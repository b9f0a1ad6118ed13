/*
 * Starts real proxy programs as child processes for tests. Each factory function describes a
 * command line, and for some a configuration, with {port}, {dir} and {user} markers. It hands them
 * to start, which fills in the markers, launches the program and returns once its port accepts a
 * connection. The process object gets a log path in the server's own temporary directory, and log
 * and waitForLog ask that object for the text.
 */
#include "support/ProxyServers.h"

#include "support/LoopbackPorts.h"

#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#ifndef POLLINET_TEST_SUPPORT_DIR
#error "POLLINET_TEST_SUPPORT_DIR must name tests/support"
#endif

namespace pollinet::test {

namespace {

using namespace std::chrono_literals;

constexpr auto StartLimit = 10s;
// Each attempt picks a new port, which covers the case where another process takes the port
// between unusedLoopbackPort closing it and the proxy binding it.
constexpr int StartAttempts = 3;

// The search resumes behind the inserted value, so a value that contains the marker is not
// expanded again and the loop ends. The marker must not be empty, as an empty one is found at
// every position.
std::string replaced(std::string text, const std::string& marker, const std::string& value)
{
    for (size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + value.size()))
        text.replace(at, marker.size(), value);
    return text;
}

std::string currentUserName()
{
    // A user id without a passwd entry falls back to "root". The name is copied into the returned
    // string at once, because getpwuid's result may be overwritten by a later call.
    const passwd* entry = ::getpwuid(::getuid());
    return entry ? entry->pw_name : "root";
}

} // namespace

// Members are destroyed in reverse order of declaration, so process_ goes before directory_ and
// the folder outlives the process object that uses it.
ProxyServer::~ProxyServer() = default;

std::string ProxyServer::log() const
{
    return process_ ? process_->log() : std::string();
}

bool ProxyServer::waitForLog(std::string_view text) const
{
    auto until = std::chrono::steady_clock::now() + 5s;
    // The log is fetched afresh every 20 ms. The text is looked for before the deadline is
    // checked, so text already there is found without a wait.
    while (log().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::unique_ptr<ProxyServer> ProxyServer::start(
    std::vector<std::string> command, const std::string& configFile, const std::string& configText)
{
    std::string failure;
    for (int attempt = 0; attempt < StartAttempts; ++attempt) {
        // A failed attempt's server is destroyed at the end of its iteration, together with its
        // directory; that is why its log is copied into failure first.
        std::unique_ptr<ProxyServer> server(new ProxyServer);
        server->port_ = unusedLoopbackPort();
        server->logFile_ = server->directory_.file("proxy.log");
        const std::string port = std::to_string(server->port_);
        const std::string& dir = server->directory_.path();
        auto fill = [&](const std::string& text) {
            return replaced(replaced(replaced(text, "{port}", port), "{dir}", dir), "{user}",
                currentUserName());
        };
        // An empty name means that the program takes no configuration file, as with microsocks and
        // socks4a.
        if (!configFile.empty())
            writeFile(server->directory_.file(configFile), fill(configText));
        std::vector<std::string> arguments;
        for (const auto& argument : command)
            arguments.push_back(fill(argument));
        server->process_ = std::make_unique<DaemonProcess>(arguments, server->logFile_);
        const int listening = server->port_;
        if (server->process_->waitUntil(
                [listening] { return loopbackPortAnswers(listening); }, StartLimit))
            return server;
        server->process_->stop();
        failure = arguments.front() + " did not start: " + server->log();
    }
    // Carries the message of the last attempt only; earlier ones have been overwritten.
    throw std::runtime_error(failure);
}

std::unique_ptr<ProxyServer> ProxyServer::tinyproxy(std::optional<ProxyCredentials> credentials)
{
    // LogFile must stay the path that start stores in logFile_, since that is the one given to the
    // process object.
    std::string config = "Port {port}\n"
                         "Listen 127.0.0.1\n"
                         "Timeout 30\n"
                         "LogFile \"{dir}/proxy.log\"\n"
                         "LogLevel Info\n"
                         "MaxClients 20\n"
                         "Allow 127.0.0.1\n";
    if (credentials)
        config += "BasicAuth " + credentials->user + " " + credentials->password + "\n";
    // With -d tinyproxy stays in the foreground, so the started process is the proxy itself.
    return start({ "tinyproxy", "-d", "-c", "{dir}/tinyproxy.conf" }, "tinyproxy.conf", config);
}

std::unique_ptr<ProxyServer> ProxyServer::microsocks(std::optional<ProxyCredentials> credentials)
{
    std::vector<std::string> command = { "microsocks", "-i", "127.0.0.1", "-p", "{port}" };
    if (credentials)
        command.insert(command.end(), { "-u", credentials->user, "-P", credentials->password });
    return start(command, "", "");
}

std::unique_ptr<ProxyServer> ProxyServer::dante()
{
    // Both user settings name the account running the tests, so danted has no other account to
    // switch to. A request has to pass both rule blocks: "client pass" admits the TCP connection,
    // "socks pass" the SOCKS request, here connect only.
    std::string config = "logoutput: {dir}/proxy.log\n"
                         "internal: 127.0.0.1 port = {port}\n"
                         "external: 127.0.0.1\n"
                         "clientmethod: none\n"
                         "socksmethod: none\n"
                         "user.privileged: {user}\n"
                         "user.unprivileged: {user}\n"
                         "client pass {\n"
                         "  from: 127.0.0.0/8 to: 0.0.0.0/0\n"
                         "  log: connect error\n"
                         "}\n"
                         "socks pass {\n"
                         "  from: 127.0.0.0/8 to: 0.0.0.0/0\n"
                         "  command: connect\n"
                         "  log: connect error\n"
                         "}\n";
    return start({ "danted", "-f", "{dir}/danted.conf", "-p", "{dir}/danted.pid", "-N", "1" },
        "danted.conf", config);
}

std::unique_ptr<ProxyServer> ProxyServer::socks4a()
{
    return start({ "perl", POLLINET_TEST_SUPPORT_DIR "/socks4a_proxy.pl", "{port}" }, "", "");
}

} // namespace pollinet::test
