#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace pollinet {

// The parts of the user's regional settings the core shows or writes. Front ends fill it from their
// own notion of the locale; tests pass explicit values.
struct LocaleInfo {
    std::string thousandsSeparator = ",";
    std::string decimalSeparator = ".";
    std::string shortDateFormat = "%m/%d/%Y"; // strftime patterns
    std::string longTimeFormat = "%H:%M:%S";

    // The list separator of the list files: ';' where the decimal separator is ',', else ','.
    char listSeparator() const { return decimalSeparator == "," ? ';' : ','; }

    // The C library's locale as the environment (LC_ALL, LC_NUMERIC, LANG...) names it; the
    // defaults above where it says nothing (the "C" locale has no thousands separator).
    static LocaleInfo fromEnvironment();
};

// A count with the locale's thousands separator and no decimals: 1234567 -> "1,234,567".
std::string formatCount(std::int64_t value, const LocaleInfo& locale);

// Milliseconds as seconds with three decimals and the locale's decimal separator: 1234 -> "1.234".
std::string formatElapsedSeconds(std::uint32_t milliseconds, const LocaleInfo& locale);

// The locale's short date, one space, its long time.
std::string formatDateTime(std::chrono::system_clock::time_point when, const LocaleInfo& locale);

} // namespace pollinet
