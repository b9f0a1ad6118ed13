#pragma once

namespace pollinet::test {

// A port of 127.0.0.1 that nothing listens on at the moment of the call (the system's pick): a
// connection to it is refused at once, and a server a test starts can listen on it.
int unusedLoopbackPort();

// Whether something accepts connections on this port of 127.0.0.1.
bool loopbackPortAnswers(int port);

} // namespace pollinet::test
