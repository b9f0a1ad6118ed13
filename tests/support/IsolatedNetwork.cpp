/*
 * Sets the namespace up in steps, each returning its reason as soon as it fails; nullopt means all
 * of them worked.
 */
#include "support/IsolatedNetwork.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace pollinet::test {

std::optional<std::string> enterIsolatedNetwork()
{
    if (::geteuid() != 0)
        return "a network namespace of its own needs root";
    if (::unshare(CLONE_NEWNET) != 0)
        return std::string("no network namespace of its own: ") + std::strerror(errno);
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq loopback {};
    std::strncpy(loopback.ifr_name, "lo", IFNAMSIZ - 1);
    // A new namespace starts with loopback down; reading its flags first keeps the others when two
    // are added.
    bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &loopback) == 0;
    loopback.ifr_flags |= IFF_UP | IFF_RUNNING;
    up = up && ::ioctl(fd, SIOCSIFFLAGS, &loopback) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!up)
        return std::string("loopback of the new namespace did not come up: ")
            + std::strerror(errno);
    // Must follow unshare: before it, this path would change the setting of the namespace being
    // left.
    std::ofstream reuse("/proc/sys/net/ipv4/tcp_tw_reuse");
    // Flushing makes a refused write show here, as a failed open does.
    if (!(reuse << "0\n" << std::flush))
        return "tcp_tw_reuse of the new namespace could not be set";
    return std::nullopt;
}

} // namespace pollinet::test
