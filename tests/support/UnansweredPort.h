#pragma once

namespace pollinet::test {

// A port of 127.0.0.1 where a connection is never made: its listening socket's accept queue is
// full, so the kernel drops further connection requests and a connect to it waits until the
// client gives up. For connect time-outs without leaving the machine.
class UnansweredPort {
public:
    UnansweredPort();
    ~UnansweredPort();
    UnansweredPort(const UnansweredPort&) = delete;
    UnansweredPort& operator=(const UnansweredPort&) = delete;

    int port() const { return port_; }

private:
    int listenFd_ = -1;
    int port_ = 0;
    int fillers_[8];
    int fillerCount_ = 0;
};

} // namespace pollinet::test
