/*
 * Builds IPv4 loopback addresses and probes ports with short-lived TCP sockets. Both probes use
 * the same address builder and close their socket before they report, so no descriptor outlives a
 * call.
 */
#include "support/LoopbackPorts.h"

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace pollinet::test {

sockaddr_in loopbackAddress(int port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

int unusedLoopbackPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 makes bind pick a port; getsockname then overwrites this address with the one picked,
    // which is what the return statement reads.
    sockaddr_in address = loopbackAddress(0);
    socklen_t size = sizeof address;
    const bool bound = fd >= 0
        && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
    if (fd >= 0)
        ::close(fd);
    // Thrown only after the close, so a failed bind leaves no descriptor behind.
    if (!bound)
        throw std::runtime_error("no loopback port is free");
    return ntohs(address.sin_port);
}

bool loopbackPortAnswers(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopbackAddress(port);
    const bool connected
        = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return connected;
}

} // namespace pollinet::test
