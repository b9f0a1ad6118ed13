/*
 * Translates a QLocale's separators and its date and time formats into the strings of a
 * LocaleInfo. localeInfoOf() passes each format through strftimePattern(), which walks it once
 * from left to right, copying literal text and replacing each run of one format letter with the
 * conversion conversionOf() picks for the run's length.
 */
#include "gui/desktop/LocaleConversion.h"

namespace pollinet::gui {

namespace {

// The strftime conversion of a run of one Qt format letter; empty when strftime has none.
std::string conversionOf(QChar letter, qsizetype count, bool twelveHour)
{
    // The "-" flag, a glibc extension, drops the leading zero: "d" writes 5 where "dd" writes 05.
    switch (letter.unicode()) {
    case 'd':
        return count == 1 ? "%-d" : count == 2 ? "%d" : count == 3 ? "%a" : "%A";
    case 'M':
        return count == 1 ? "%-m" : count == 2 ? "%m" : count == 3 ? "%b" : "%B";
    case 'y':
        return count >= 4 ? "%Y" : "%y";
    case 'h':
        if (twelveHour)
            return count == 1 ? "%-I" : "%I";
        return count == 1 ? "%-H" : "%H";
    case 'H':
        return count == 1 ? "%-H" : "%H";
    case 'm':
        return count == 1 ? "%-M" : "%M";
    case 's':
        return count == 1 ? "%-S" : "%S";
    case 'A':
    case 'a':
        return "%p";
    default:
        return {};
    }
}

bool isFormatLetter(QChar c)
{
    return QStringLiteral("dMyhHmsAatz").contains(c);
}

} // namespace

std::string strftimePattern(const QString& format)
{
    // In Qt, "h" counts to 12 only when the format has an AM/PM marker, so this must be known
    // before the first hour is translated.
    const bool twelveHour = format.contains(QLatin1Char('A')) || format.contains(QLatin1Char('a'));
    std::string pattern;
    qsizetype i = 0;
    while (i < format.size()) {
        QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            qsizetype end = format.indexOf(QLatin1Char('\''), i + 1);
            if (end == i + 1) {
                pattern += '\''; // '' is a quote
                i += 2;
                continue;
            }
            // A quote that is never closed makes the rest of the format literal.
            if (end < 0)
                end = format.size();
            // strftime reads "%" as the start of a conversion, so a literal one is doubled.
            pattern += format.mid(i + 1, end - i - 1)
                           .replace(QLatin1Char('%'), QStringLiteral("%%"))
                           .toStdString();
            i = end + 1;
            continue;
        }
        if (!isFormatLetter(c)) {
            pattern += c == QLatin1Char('%') ? std::string("%%") : QString(c).toStdString();
            ++i;
            continue;
        }
        qsizetype count = 1;
        while (i + count < format.size() && format[i + count] == c)
            ++count;
        // "AP" and "ap" are one marker, as is a lone "A" or "a".
        if ((c == QLatin1Char('A') || c == QLatin1Char('a')) && i + 1 < format.size()
            && format[i + 1].toLower() == QLatin1Char('p'))
            count = 2;
        std::string conversion = conversionOf(c, count, twelveHour);
        // The letters "t" and "z" have no conversion here. In "h:mm:ss AP t" the pattern stands at
        // "%-I:%M:%S %p " when "t" is reached, and the trailing space goes with it.
        if (conversion.empty()) {
            while (!pattern.empty() && pattern.back() == ' ')
                pattern.pop_back();
        }
        pattern += conversion;
        i += count;
    }
    while (!pattern.empty() && pattern.back() == ' ')
        pattern.pop_back();
    return pattern;
}

LocaleInfo localeInfoOf(const QLocale& locale)
{
    LocaleInfo info;
    info.thousandsSeparator = locale.groupSeparator().toStdString();
    info.decimalSeparator = locale.decimalPoint().toStdString();
    info.shortDateFormat = strftimePattern(locale.dateFormat(QLocale::ShortFormat));
    info.longTimeFormat = strftimePattern(locale.timeFormat(QLocale::LongFormat));
    return info;
}

} // namespace pollinet::gui
