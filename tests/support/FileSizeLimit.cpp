#include "support/FileSizeLimit.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pollinet::test {

bool limitFileSizes(long bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit { static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes) };
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

int exitStatusUnderFileSizeLimit(long bytes, const std::function<int()>& body)
{
    pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0)
        ::_exit(limitFileSizes(bytes) ? body() : 127);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace pollinet::test
