#pragma once

#include <netinet/in.h>

namespace pollinet::test {

// 127.0.0.1 at this port (0: the system's pick when bound).
sockaddr_in loopbackAddress(int port);

// A port of 127.0.0.1 that nothing listens on at the moment of the call (the system's pick): a
// connection to it is refused at once, and a server a test starts can listen on it.
int unusedLoopbackPort();

// Whether something accepts connections on this port of 127.0.0.1.
bool loopbackPortAnswers(int port);

} // namespace pollinet::test
