/*
 * Checks the helpers that turn Qt's idea of a locale and of a message into the forms used
 * elsewhere in the program. Date and time formats become strftime patterns, a QLocale becomes a
 * LocaleInfo whose separators are then used to format counts, and an error message gets its final
 * punctuation. Two of the tests are tables of input and expected text.
 */
#include "GuiTestRegistry.h"

#include "gui/desktop/GeneralErrorBox.h"
#include "gui/desktop/LocaleConversion.h"

#include <QTest>

using namespace pollinet::gui;
using namespace pollinet::test;

namespace {

class LocaleConversionTest : public QObject {
    Q_OBJECT
private slots:
    void qt_formats_become_strftime_patterns_data()
    {
        QTest::addColumn<QString>("qt");
        QTest::addColumn<QString>("strftime");
        // The number of letters decides the padding: M gives %-m, so May is 5, while MM in the
        // next row gives %m, so May is 05.
        QTest::newRow("US short date") << "M/d/yy"
                                       << "%-m/%-d/%y";
        QTest::newRow("German short date") << "dd.MM.yy"
                                           << "%d.%m.%y";
        QTest::newRow("ISO date") << "yyyy-MM-dd"
                                  << "%Y-%m-%d";
        QTest::newRow("names") << "dddd, d MMMM yyyy"
                               << "%A, %-d %B %Y";
        // AP turns h into the 12-hour %-I and itself into %p. The zone letter t is dropped
        // together with the blank before it, so the pattern does not end in a space.
        QTest::newRow("12-hour time with zone") << "h:mm:ss AP t"
                                                << "%-I:%M:%S %p";
        QTest::newRow("24-hour time with zone") << "HH:mm:ss t"
                                                << "%H:%M:%S";
        // Quotes only mark literal text and disappear. A literal percent sign is doubled, because
        // strftime would take a single one as the start of a field.
        QTest::newRow("quoted text and percent") << "HH 'Uhr' mm '%'"
                                                 << "%H Uhr %M %%";
        // Two quotes in a row stand for one real quote. Without AP, h means the 24-hour %-H.
        QTest::newRow("quoted quote") << "h''mm"
                                      << "%-H'%M";
    }
    void qt_formats_become_strftime_patterns()
    {
        QFETCH(QString, qt);
        QFETCH(QString, strftime);
        QCOMPARE(QString::fromStdString(strftimePattern(qt)), strftime);
    }

    void a_locale_gives_its_separators()
    {
        pollinet::LocaleInfo german = localeInfoOf(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(german.thousandsSeparator, std::string("."));
        QCOMPARE(german.decimalSeparator, std::string(","));
        // With a comma as decimal separator the list entries are parted by a semicolon; the
        // American locale below keeps the comma.
        QCOMPARE(german.listSeparator(), ';');
        pollinet::LocaleInfo american
            = localeInfoOf(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(american.thousandsSeparator, std::string(","));
        QCOMPARE(american.listSeparator(), ',');
        QCOMPARE(pollinet::formatCount(1001, american), std::string("1,001"));
        QCOMPARE(pollinet::formatCount(2500, german), std::string("2.500"));
    }

    void the_general_error_box_adds_a_full_stop_after_letters_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Unable to create directory"
                                << "Unable to create directory.";
        QTest::newRow("full stop") << "Disk full."
                                   << "Disk full.";
        QTest::newRow("question mark") << "Why?"
                                       << "Why?.";
        QTest::newRow("exclamation mark") << "Stop!"
                                          << "Stop!";
        QTest::newRow("closing bracket") << "Failed (code 5)"
                                         << "Failed (code 5)";
        QTest::newRow("comma") << "one,"
                               << "one,";
        // An empty message has no last character to look at and must stay empty.
        QTest::newRow("empty") << ""
                               << "";
        // Cyrillic letters count as letters too, so a test for A to Z alone would fail this row.
        QTest::newRow("non-Latin letter")
            << QString::fromUtf8("Ошибка") << QString::fromUtf8("Ошибка.");
    }
    void the_general_error_box_adds_a_full_stop_after_letters()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(generalErrorText(message), shown);
    }
};

// Registers the class during static initialisation, before main() runs.
const bool registered = registerGuiTest<LocaleConversionTest>("LocaleConversion");

} // namespace

#include "LocaleConversionTest.moc"
