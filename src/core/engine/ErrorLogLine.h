#pragma once

#include "core/common/LocaleInfo.h"

#include <string>

namespace pollinet {

// A line of the error log about one item: the local date and time now, " (Error) ", the item's
// URL, a space, its encoded parameters, a space and the message.
std::string errorLogLine(const LocaleInfo& locale, const std::string& url,
    const std::string& encodedParameters, const std::string& message);

} // namespace pollinet
