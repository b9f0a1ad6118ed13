#pragma once

#include <cstdint>

namespace pollinet {

// What one call learnt about its request besides the text it returns or the error it raises, for
// callers that keep a record of each request or decide whether to send it again.
struct CallRecord {
    long httpStatus = 0; // of the last response; 0 when none came whole
    std::uint64_t bodyBytes = 0; // the last response's body, content coding undone
    // The call failed on the way rather than by an answer: the connection could not be made or
    // was reset, a time-out ran out, or the proxy failed.
    bool networkFailure = false;
};

} // namespace pollinet
