#pragma once

#include "core/transport/Transport.h"

#include <string>

namespace pollinet {

// Raises Error(ERequestFieldError) naming the first field of a request that holds a CR, LF or NUL
// character, which would end a header line (or cut the URL) on the wire: the URL, the user agent,
// a custom header line or a cookie line, each as it would be sent. Called before anything is sent.
void checkRequestFields(const std::string& url, const RequestOptions& options);

} // namespace pollinet
