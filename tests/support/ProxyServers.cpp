#include "support/ProxyServers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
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
constexpr auto StopLimit = 5s;
constexpr int StartAttempts = 3;

sockaddr_in loopback(int port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

// A port of 127.0.0.1 that was free a moment ago.
int freePort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

bool answers(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(port);
    bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

std::string replaced(std::string text, const std::string& marker, const std::string& value)
{
    for (size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + value.size()))
        text.replace(at, marker.size(), value);
    return text;
}

std::string currentUserName()
{
    const passwd* entry = ::getpwuid(::getuid());
    return entry ? entry->pw_name : "root";
}

bool exited(pid_t pid)
{
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

} // namespace

ProxyServer::~ProxyServer()
{
    stop();
}

void ProxyServer::stop()
{
    if (pid_ <= 0)
        return;
    ::kill(-pid_, SIGTERM); // the proxy's own process group: dante forks helpers
    auto until = std::chrono::steady_clock::now() + StopLimit;
    while (!exited(pid_) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(20ms);
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, WNOHANG);
    pid_ = -1;
}

std::string ProxyServer::log() const
{
    try {
        return readFile(logFile_);
    } catch (const std::exception&) {
        return {};
    }
}

bool ProxyServer::waitForLog(std::string_view text) const
{
    auto until = std::chrono::steady_clock::now() + 5s;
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
        std::unique_ptr<ProxyServer> server(new ProxyServer);
        server->port_ = freePort();
        server->logFile_ = server->directory_.file("proxy.log");
        const std::string port = std::to_string(server->port_);
        const std::string& dir = server->directory_.path();
        auto fill = [&](const std::string& text) {
            return replaced(replaced(replaced(text, "{port}", port), "{dir}", dir), "{user}",
                currentUserName());
        };
        if (!configFile.empty())
            writeFile(server->directory_.file(configFile), fill(configText));
        std::vector<std::string> arguments;
        for (const auto& argument : command)
            arguments.push_back(fill(argument));
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);

        pid_t pid = ::fork();
        if (pid < 0)
            throw std::runtime_error("proxy: fork failed");
        if (pid == 0) {
            ::setpgid(0, 0);
            int log = ::open(server->logFile_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            ::dup2(log, STDOUT_FILENO);
            ::dup2(log, STDERR_FILENO);
            int null = ::open("/dev/null", O_RDONLY);
            ::dup2(null, STDIN_FILENO);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::setpgid(pid, pid); // also from here, so the group exists before any kill
        server->pid_ = pid;
        auto until = std::chrono::steady_clock::now() + StartLimit;
        while (std::chrono::steady_clock::now() < until) {
            if (answers(server->port_))
                return server;
            if (exited(pid)) {
                server->pid_ = -1;
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
        failure = arguments.front() + " did not start: " + server->log();
    }
    throw std::runtime_error(failure);
}

std::unique_ptr<ProxyServer> ProxyServer::tinyproxy(std::optional<ProxyCredentials> credentials)
{
    std::string config = "Port {port}\n"
                         "Listen 127.0.0.1\n"
                         "Timeout 30\n"
                         "LogFile \"{dir}/proxy.log\"\n"
                         "LogLevel Info\n"
                         "MaxClients 20\n"
                         "Allow 127.0.0.1\n";
    if (credentials)
        config += "BasicAuth " + credentials->user + " " + credentials->password + "\n";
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
