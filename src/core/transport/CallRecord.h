#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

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

    // Where the call ended up and how it went there: the last request's URL, the redirects
    // followed, and the last response's content type (empty when it named none).
    std::string finalUrl;
    int redirects = 0;
    std::string contentType;
    // Of the last request, from its start: until connected (-1 when no connection was made) and
    // until the answer's first byte (-1 when no answer came).
    std::int64_t connectMs = -1;
    std::int64_t firstByteMs = -1;
    // Every byte received for the call's requests, headers included, content coding not undone.
    std::uint64_t wireBytes = 0;
};

} // namespace pollinet
