/*
 * Checks number texts built from a LocaleInfo: grouped counts, elapsed seconds and the list
 * separator. A default LocaleInfo serves as the English case, and the German one is made by
 * swapping its separators, so the results do not depend on the machine's own locale.
 */
#include "core/common/LocaleInfo.h"

#include <gtest/gtest.h>

using namespace pollinet;

TEST(LocaleInfo, FormatCount_groups_thousands_with_the_locale_separator)
{
    LocaleInfo english;
    LocaleInfo german;
    german.thousandsSeparator = ".";
    german.decimalSeparator = ",";
    struct Case {
        std::int64_t value;
        const char* english;
        const char* german;
    } cases[] = {
        { 0, "0", "0" },
        { 999, "999", "999" },
        { 1001, "1,001", "1.001" },
        { 1234567, "1,234,567", "1.234.567" },
        { -2500, "-2,500", "-2.500" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(formatCount(c.value, english), c.english);
        EXPECT_EQ(formatCount(c.value, german), c.german);
    }
}

// The input is in milliseconds: 61005 becomes 61 seconds and 005, with the zeros kept, no minutes
// split off and no grouping.
TEST(LocaleInfo, seconds_have_three_decimals_and_the_locale_decimal_separator)
{
    LocaleInfo german;
    german.decimalSeparator = ",";
    EXPECT_EQ(formatElapsedSeconds(0, LocaleInfo {}), "0.000");
    EXPECT_EQ(formatElapsedSeconds(1234, LocaleInfo {}), "1.234");
    EXPECT_EQ(formatElapsedSeconds(61005, german), "61,005");
}

// A comma cannot both separate list entries and mark decimals, so the list separator moves to a
// semicolon when the decimal separator is a comma.
TEST(LocaleInfo, list_separator_follows_the_decimal_separator)
{
    LocaleInfo locale;
    EXPECT_EQ(locale.listSeparator(), ',');
    locale.decimalSeparator = ",";
    EXPECT_EQ(locale.listSeparator(), ';');
}
