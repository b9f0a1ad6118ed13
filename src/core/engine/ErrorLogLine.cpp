/*
 * Joins the current time, formatted for the given locale, with the label and the item's details;
 * it adds no line break.
 */
#include "core/engine/ErrorLogLine.h"

#include <chrono>

namespace pollinet {

std::string errorLogLine(const LocaleInfo& locale, const std::string& url,
    const std::string& encodedParameters, const std::string& message, std::string_view label)
{
    return formatDateTime(std::chrono::system_clock::now(), locale) + " (" + std::string(label)
        + ") " + url + " " + encodedParameters + " " + message;
}

} // namespace pollinet
