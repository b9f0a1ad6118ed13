#pragma once

#include <string>
#include <string_view>

namespace pollinet {

// The host of a URL as a summary groups it: the part after "scheme://" (or from the start when
// there is none) up to the path, the query or the fragment, without user information, in lower
// case and with its port. Empty for a URL without one.
std::string urlHost(std::string_view url);

} // namespace pollinet
