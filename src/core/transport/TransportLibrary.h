#pragma once

namespace pollinet {

// Sets up the HTTP library the transports run on. Call once at the start of every executable
// (tests: in a global environment) before the first request and before other threads start;
// later calls do nothing.
void initHttpTransports();

} // namespace pollinet
