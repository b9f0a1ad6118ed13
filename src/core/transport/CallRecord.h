#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace pollinet {

// What one call learnt about its request besides the text it returns or the error it raises, for
// callers that keep a record of each request or decide whether to send it again.
struct CallRecord {
    long httpStatus = 0; // of the last response; 0 when none came whole
    std::uint64_t bodyBytes = 0; // the last response's body, content coding undone
    // The call failed on the way rather than by an answer: the connection could not be made or
    // was reset, a time-out ran out, or the proxy failed.
    bool networkFailure = false;
    // A connection was made and the request handed to it, so the server may have acted on it:
    // only a failure before that (a refused connection, an unknown host, a proxy that failed)
    // is safe to repeat whatever the method.
    bool requestSent = false;
    // How long the last response asked the client to wait (Retry-After, in seconds or as an HTTP
    // date, counted from when it came); nothing when it did not say.
    std::optional<std::chrono::milliseconds> retryAfter;
};

} // namespace pollinet
