/*
 * Finds a free loopback port by binding a socket to port 0, reading back the number the kernel
 * picked and closing the socket.
 */
#include "support/UnusedPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace pollinet::test {

int unusedLoopbackPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    const bool bound = fd >= 0
        && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
    // Closed before returning, so this socket does not hold the port and the number is not
    // reserved for the caller.
    if (fd >= 0)
        ::close(fd);
    if (!bound)
        throw std::runtime_error("no loopback port is free");
    return ntohs(address.sin_port);
}

} // namespace pollinet::test
