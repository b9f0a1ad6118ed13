#include "core/engine/ErrorLogLine.h"

#include <chrono>

namespace pollinet {

std::string errorLogLine(const LocaleInfo& locale, const std::string& url,
    const std::string& encodedParameters, const std::string& message)
{
    return formatDateTime(std::chrono::system_clock::now(), locale) + " (Error) " + url + " "
        + encodedParameters + " " + message;
}

} // namespace pollinet
