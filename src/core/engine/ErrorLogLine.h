#pragma once

#include "core/common/LocaleInfo.h"

#include <string>
#include <string_view>

namespace pollinet {

// A line of the error log about one item: the local date and time now, " (", the label, ") ", the
// item's URL, a space, its encoded parameters, a space and the message. The label of a failure is
// "Error"; a retry's is "Retry k of n".
std::string errorLogLine(const LocaleInfo& locale, const std::string& url,
    const std::string& encodedParameters, const std::string& message,
    std::string_view label = "Error");

} // namespace pollinet
