/*
 * Binds a listening socket to a loopback port the kernel picks, accepts nothing from it, and
 * connects to it until one attempt stalls. The constructor does all of this, so the port is ready
 * once it returns. The connected fillers and the listener stay open until the destructor closes
 * them.
 */
#include "support/UnansweredPort.h"

#include "support/LoopbackPorts.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace pollinet::test {

namespace {

// Starts a connect and tells whether it completed within a short wait.
bool connects(int fd, int port)
{
    sockaddr_in address = loopbackAddress(port);
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return true;
    pollfd watch { fd, POLLOUT, 0 };
    // A finished handshake makes the socket writable, so poll returns 1; when the request is
    // dropped nothing happens for 300 ms and it returns 0.
    return ::poll(&watch, 1, 300) > 0;
}

} // namespace

UnansweredPort::UnansweredPort()
{
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopbackAddress(0);
    socklen_t size = sizeof address;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listenFd_, 0) != 0
        || ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("unanswered port: cannot listen");
    }
    port_ = ntohs(address.sin_port);
    // Fill the accept queue until a connect no longer completes.
    while (fillerCount_ < static_cast<int>(sizeof fillers_ / sizeof fillers_[0])) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (!connects(fd, port_)) {
            ::close(fd);
            return;
        }
        fillers_[fillerCount_++] = fd;
    }
    // The destructor does not run when a constructor throws, so the sockets are closed here.
    for (int i = 0; i < fillerCount_; ++i)
        ::close(fillers_[i]);
    ::close(listenFd_);
    throw std::runtime_error("unanswered port: the accept queue does not fill");
}

UnansweredPort::~UnansweredPort()
{
    for (int i = 0; i < fillerCount_; ++i)
        ::close(fillers_[i]);
    ::close(listenFd_);
}

} // namespace pollinet::test
