/*
 * Reads number and date conventions from the C library into a LocaleInfo and formats counts,
 * durations and times with the one passed in. fromEnvironment opens a locale object of its own, so
 * the process-wide locale stays as it was.
 */
#include "core/common/LocaleInfo.h"

#include <clocale>
#include <cmath>
#include <ctime>
#include <langinfo.h>
#include <locale.h>

namespace pollinet {

LocaleInfo LocaleInfo::fromEnvironment()
{
    LocaleInfo info;
    locale_t loc = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0))
        return info;
    // An item that is empty leaves that field's default standing.
    auto take = [&](nl_item item, std::string& into) {
        const char* value = nl_langinfo_l(item, loc);
        if (value != nullptr && *value != '\0')
            into = value;
    };
    take(THOUSEP, info.thousandsSeparator);
    take(RADIXCHAR, info.decimalSeparator);
    take(D_FMT, info.shortDateFormat);
    take(T_FMT, info.longTimeFormat);
    // The strings nl_langinfo_l returns belong to loc, so they are copied before it is freed.
    freelocale(loc);
    return info;
}

std::string formatCount(std::int64_t value, const LocaleInfo& locale)
{
    // The count goes through floating point, as the format it mirrors does.
    double rounded = std::round(static_cast<double>(value));
    bool negative = rounded < 0;
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.0f", std::fabs(rounded));
    std::string plain = digits;
    std::string out;
    if (negative)
        out += '-';
    for (size_t i = 0; i < plain.size(); ++i) {
        // A separator precedes a digit when the digits left are a multiple of three: in 1234567 at
        // i = 1 (six left) and i = 4 (three left).
        if (i > 0 && (plain.size() - i) % 3 == 0)
            out += locale.thousandsSeparator;
        out += plain[i];
    }
    return out;
}

std::string formatElapsedSeconds(std::uint32_t milliseconds, const LocaleInfo& locale)
{
    std::string out = std::to_string(milliseconds / 1000);
    char fraction[8];
    // The padding keeps the place value: 1005 gives "1.005".
    std::snprintf(fraction, sizeof fraction, "%03u", static_cast<unsigned>(milliseconds % 1000));
    return out + locale.decimalSeparator + fraction;
}

std::string formatDateTime(std::chrono::system_clock::time_point when, const LocaleInfo& locale)
{
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local {};
    localtime_r(&t, &local);
    std::string pattern = locale.shortDateFormat + " " + locale.longTimeFormat;
    char buffer[256];
    // strftime returns 0 when the text does not fit, which gives an empty string here.
    size_t n = std::strftime(buffer, sizeof buffer, pattern.c_str(), &local);
    return std::string(buffer, n);
}

} // namespace pollinet
