#pragma once

#include <string>
#include <vector>

namespace pollinet {

// Posts the "name=value" lines as an application/x-www-form-urlencoded form (UTF-8) and returns
// the response body; for the program's own messages, not a run's requests.
// - "https://" URLs (in any case): with "Connection: close", the peer's certificate verified,
//   3000 ms to connect and 3000 ms of silence allowed while the answer comes; the body is returned
//   whatever the status.
// - Any other URL: plain HTTP with the same time-outs; a status from 400 up raises.
// Network failures and time-outs raise Error.
std::string postForm(const std::string& url, const std::vector<std::string>& fields);

} // namespace pollinet
