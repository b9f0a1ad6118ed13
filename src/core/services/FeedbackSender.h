#pragma once

#include "core/services/FeedbackMessage.h"

#include <string>
#include <vector>

namespace pollinet {

// Posts the "name=value" lines as an application/x-www-form-urlencoded form (UTF-8) and returns
// the response body.
// - "https://" URLs (in any case): with "Connection: close", the peer's certificate verified,
//   3000 ms to connect and 3000 ms of silence allowed while the answer comes; the body is returned
//   whatever the status.
// - Any other URL: plain HTTP with the same time-outs; a status from 400 up raises.
// Network failures and time-outs raise Error.
std::string postForm(const std::string& url, const std::vector<std::string>& fields);

// Posts the fields to the secure endpoint and, only when that raises, to the plain one. Returns the
// answer of the attempt that got one, or an empty text when both raised.
std::string sendFeedback(
    const FeedbackEndpoints& endpoints, const std::vector<std::string>& fields);

} // namespace pollinet
