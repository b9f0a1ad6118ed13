#pragma once

#include "core/engine/ItemReport.h"
#include "core/urllist/UrlItem.h"

#include <cstdint>
#include <string>

namespace pollinet::cli {

// One item's report as one line of JSON (no line break at its end): its position in the list
// file, status word, URL and parameters as stored, then what its request gave. Always valid
// UTF-8: each ill-formed byte sequence becomes U+FFFD.
std::string itemJsonLine(std::int64_t position, UrlItemView item, const ItemReport& report);

} // namespace pollinet::cli
