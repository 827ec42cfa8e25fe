/*
 * Pins down how numbers and dates are read from text and written back in German notation, with a
 * comma before the decimals and dots between groups of three. Most tests are table driven: Qt Test
 * runs a slot ending in _data first, then calls its partner once per row, which fetches the
 * columns by name. The parse functions answer unusable text with an empty optional, while the
 * number formatting and whole-number conversions throw an AppError whose number is compared. The
 * class holds no data, so slots share nothing but Qt's default locale, and the two that change it
 * put it back before comparing.
 */
#include "TestMain.h"
#include "base/core/GridModel.h"
#include "base/util/AppError.h"
#include "base/util/Numbers.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <limits>

using OptDouble = std::optional<double>;

class NumbersTest : public QObject {
    Q_OBJECT
private slots:
    // The flag decides what a dot means. Without it a dot only groups: "1.234" is 1234 and "1.5"
    // is refused. With it a single dot and no comma is the decimal point: "1.234" is 1.234. Rows
    // with valid = false carry 0.0 as filler, which parse() does not compare.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("dot");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("decimal comma") << "1,5" << false << true << 1.5;
        QTest::newRow("blanks around") << "  72,5 " << false << true << 72.5;
        QTest::newRow("grouped") << "1.234,5" << false << true << 1234.5;
        QTest::newRow("grouped twice") << "1.234.567,89" << false << true << 1234567.89;
        QTest::newRow("dot is grouping") << "1.234" << false << true << 1234.0;
        QTest::newRow("dot not in groups of three") << "1.5" << false << false << 0.0;
        QTest::newRow("group too long") << "1.2345" << false << false << 0.0;
        // The first group holds one to three digits: "1234.567" is no number, not 1234567.
        QTest::newRow("first group of four") << "1234.567" << false << false << 0.0;
        QTest::newRow("first group of four, decimals") << "1234.567,5" << false << false << 0.0;
        // Two dots cannot both be decimal points, so even with the flag they group, and then the
        // four-digit first group is refused.
        QTest::newRow("first group of four, typed") << "1234.567.890" << true << false << 0.0;
        QTest::newRow("first group empty") << ".234,5" << false << false << 0.0;
        QTest::newRow("grouped negative") << "-12.345,5" << false << true << -12345.5;
        QTest::newRow("typed dot decimal") << "1.5" << true << true << 1.5;
        QTest::newRow("typed single dot is decimal") << "1.234" << true << true << 1.234;
        QTest::newRow("typed two dots group") << "1.234.567" << true << true << 1234567.0;
        // A comma settles the matter even with the flag: it marks the decimals, so the dot before
        // it groups.
        QTest::newRow("typed comma wins") << "1.234,5" << true << true << 1234.5;
        // After the decimal comma a dot can be neither grouping nor a second decimal mark.
        QTest::newRow("typed dot after comma") << "12,345.6" << true << false << 0.0;
        QTest::newRow("minus") << "-3" << false << true << -3.0;
        QTest::newRow("plus") << "+2,5" << false << true << 2.5;
        // Either side of the comma may be empty, as here and in "10,", but not both: "," alone is
        // refused below.
        QTest::newRow("no whole part") << ",5" << false << true << 0.5;
        QTest::newRow("no decimals") << "10," << false << true << 10.0;
        // The mantissa uses the decimal comma too: 1.5 times 10 to the power of -2 is 0.015.
        QTest::newRow("exponent") << "1,5E-2" << false << true << 0.015;
        QTest::newRow("empty") << "" << false << false << 0.0;
        QTest::newRow("blanks") << "   " << false << false << 0.0;
        QTest::newRow("sign alone") << "-" << false << false << 0.0;
        QTest::newRow("comma alone") << "," << false << false << 0.0;
        QTest::newRow("two commas") << "1,2,3" << false << false << 0.0;
        QTest::newRow("trailing junk") << "12a" << false << false << 0.0;
        QTest::newRow("n/v") << "n/v" << false << false << 0.0;
        QTest::newRow("inner blank") << "1 000" << false << false << 0.0;
        // Too large for a double, so the result is empty and not infinity.
        QTest::newRow("beyond double") << "1e999" << false << false << 0.0;
        // Unicode counts these characters as digits and QChar::isDigit accepts them; the parser
        // must take 0 to 9 only.
        QTest::newRow("arabic digits") << QString::fromUtf8("\u0661\u0662") << false << false << 0.0;
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, dot);
        QFETCH(bool, valid);
        QFETCH(double, value);
        const OptDouble got = Numbers::parse(text, dot);
        QCOMPARE(got.has_value(), valid);
        // QCOMPARE leaves the slot when it fails, so the optional is only dereferenced once it is
        // known to hold a value.
        if (valid)
            QCOMPARE(*got, value);
    }

    void parseWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // Qt Test checks at run time that each value has exactly its column's type, hence the
        // qint64(...) around the plain literals in the rows.
        QTest::addColumn<qint64>("value");
        QTest::newRow("number text") << " 1 " << true << qint64(1);
        QTest::newRow("bare") << "1" << true << qint64(1);
        QTest::newRow("negative") << "-3 " << true << qint64(-3);
        QTest::newRow("unticked flag") << " 0" << true << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        // Refused although its value is whole: decimals are not accepted here, not even zero ones.
        QTest::newRow("decimal") << "1,0" << false << qint64(0);
        QTest::newRow("word") << "x" << false << qint64(0);
        // Twenty digits; the largest qint64 has nineteen, so this must come back empty and not
        // wrapped around.
        QTest::newRow("too long") << "99999999999999999999" << false << qint64(0);
    }
    void parseWhole()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, value);
        const auto got = Numbers::parseWhole(text);
        QCOMPARE(got.has_value(), valid);
        if (valid)
            QCOMPARE(*got, value);
    }

    // In a pattern, 0 always shows a digit and # shows one only when it is needed. The decimal
    // comma of "#.##" stays even with nothing after it, so 10 becomes "10,". In "###,##" the comma
    // asks for grouping, not decimals: the result is a whole number with dots, as in "1.512".
    void format_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        // Halfway cases that binary doubles hold just below the half: printf rounds them down.
        QTest::newRow("2.675") << 2.675 << "0.00"
                               << "2,68";
        QTest::newRow("1.005") << 1.005 << "0.00"
                               << "1,01";
        QTest::newRow("0.35 one place") << 0.35 << "0.0"
                                        << "0,4";
        QTest::newRow("1.45 one place") << 1.45 << "0.0"
                                        << "1,5";
        // 0.125 is exact in binary, so this is a true tie: away from zero gives ,13 where rounding
        // to even would give ,12.
        QTest::newRow("0.125 #.##") << 0.125 << "#.##"
                                    << ",13";
        // Rounding comes before dropping zeros: 0.995 becomes 1.00, then both zeros go and the
        // comma remains.
        QTest::newRow("0.995 #.##") << 0.995 << "#.##"
                                    << "1,";
        QTest::newRow("half away, not even") << 2.5 << "#"
                                             << "3";
        QTest::newRow("3.5") << 3.5 << "#"
                             << "4";
        QTest::newRow("-2.5") << -2.5 << "#"
                              << "-3";
        QTest::newRow("0.25 one place") << 0.25 << "0.0"
                                        << "0,3";
        // The carry runs through every digit and adds one in front: 99.995 becomes 100.00.
        QTest::newRow("carry") << 99.995 << "0.00"
                               << "100,00";
        QTest::newRow("zero 0.00") << 0.0 << "0.00"
                                   << "0,00";
        // Neither side has a digit to show, so only the comma is left.
        QTest::newRow("zero #.##") << 0.0 << "#.##"
                                   << ",";
        QTest::newRow("zero #") << 0.0 << "#"
                                << "";
        // 0.4 rounds to zero first, and "#" shows zero as an empty string; the pattern "0" turns
        // the same value into "0" below.
        QTest::newRow("below half #") << 0.4 << "#"
                                      << "";
        QTest::newRow("zero 0") << 0.0 << "0"
                                << "0";
        QTest::newRow("below half 0") << 0.4 << "0"
                                      << "0";
        QTest::newRow("half away 0") << 122.5 << "0"
                                     << "123";
        QTest::newRow("zero ###,##") << 0.0 << "###,##"
                                     << "";
        QTest::newRow("10 #.##") << 10.0 << "#.##"
                                 << "10,";
        QTest::newRow("11.1 #.##") << 11.1 << "#.##"
                                   << "11,1";
        QTest::newRow("0.5 #.##") << 0.5 << "#.##"
                                  << ",5";
        QTest::newRow("-0.5 #.##") << -0.5 << "#.##"
                                   << "-,5";
        // The sign depends on the rounded value, not the input, so there is no "-0,00". By
        // contrast -0.5 above keeps its minus because a digit other than zero remains.
        QTest::newRow("rounds to zero has no sign") << -0.004 << "0.00"
                                                    << "0,00";
        QTest::newRow("2.0833 0.0") << 100.0 / 4 / 12 << "0.0"
                                    << "2,1";
        QTest::newRow("1512 grouped") << 24 * (70 * 0.9) << "###,##"
                                      << "1.512";
        // 55.5 * 0.9 is 49.95, times 24 is 1198.8, which rounds up to 1199 before the dot is set.
        QTest::newRow("1198.8 grouped") << 24 * (55.5 * 0.9) << "###,##"
                                        << "1.199";
        // Grouping has to follow rounding: 999.5 has three whole digits and needs no dot, 1000
        // does.
        QTest::newRow("999.5 grouped") << 999.5 << "###,##"
                                       << "1.000";
        QTest::newRow("millions grouped") << 1234567.5 << "###,##"
                                          << "1.234.568";
        QTest::newRow("negative grouped") << -1234.0 << "###,##"
                                          << "-1.234";
        // 175 * 175 / 10000 is 3.0625, and 72.5 / 3.0625 is about 23.673.
        QTest::newRow("bmi") << 72.5 / (175.0 * 175.0 / 10000) << "0.00"
                             << "23,67";
        QTest::newRow("mg/dl to mmol/l") << 100 * 0.0555 << "#.##"
                                         << "5,55";
        QTest::newRow("180 mg/dl") << 180 * 0.0555 << "#.##"
                                   << "9,99";
        QTest::newRow("mmol/l to mg/dl") << 5.5 * 18.0182 << "#"
                                         << "99";
        QTest::newRow("HbA1c 10,") << 333 / 33.3 << "#.##"
                                   << "10,";
        // 186 / 33.3 is about 5.586, so both optional places are filled, unlike the exact 10 in
        // the row before.
        QTest::newRow("HbA1c 186") << 186 / 33.3 << "#.##"
                                   << "5,59";
        // 213.6 - 77.3 is 136.3; the second place is zero and is dropped, and any binary residue
        // of the calculation must not show.
        QTest::newRow("mean glucose") << 6 * 35.6 - 77.3 << "#.##"
                                      << "136,3";
        // 1e20 lies beyond qint64, whose limit is about 9.2e18, so the digits cannot be taken from
        // a 64-bit integer.
        QTest::newRow("large whole") << 1e20 << "#"
                                     << "100000000000000000000";
    }
    void format()
    {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(Numbers::format(value, pattern), expected);
    }

    void formatIgnoresSystemLocale()
    {
        // A default-constructed QLocale copies the current default and is not affected by
        // setDefault() afterwards, so it can restore it.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString formatted = Numbers::format(1234.5, "0.00");
        const auto parsed = Numbers::parse("1.234,5");
        const QString date = Numbers::formatDate(QDate(2012, 11, 25));
        // Restored before the comparisons: a failing QCOMPARE returns at once and would leave the
        // US locale to the slots that follow.
        QLocale::setDefault(before);
        QCOMPARE(formatted, QStringLiteral("1234,50"));
        // An empty result turns into 0 here and fails the comparison instead of being
        // dereferenced.
        QCOMPARE(parsed.value_or(0), 1234.5);
        QCOMPARE(date, QStringLiteral("25.11.2012"));
    }

    void formatErrors()
    {
        try {
            Numbers::format(1, "0.000");
            // Reached only if nothing was thrown. An unsupported pattern has to raise error 5, not
            // fall back to another format.
            QFAIL("unknown pattern accepted");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), 5);
        }
        try {
            Numbers::format(std::numeric_limits<double>::infinity(), "0.00");
            QFAIL("infinity formatted");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), 6);
        }
    }

    // Ties go to the even neighbour here, unlike in format(): 2.5 becomes 2, while format() with
    // "#" gives 3. The range is checked on the rounded value, which is why the rows sit right at
    // the limits.
    void toWhole_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("sixteen");
        QTest::addColumn<int>("error");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("2.5 to even") << 2.5 << true << 0 << qint64(2);
        QTest::newRow("3.5 to even") << 3.5 << true << 0 << qint64(4);
        QTest::newRow("-2.5") << -2.5 << true << 0 << qint64(-2);
        QTest::newRow("-3.5") << -3.5 << true << 0 << qint64(-4);
        QTest::newRow("186.5") << 186.5 << true << 0 << qint64(186);
        QTest::newRow("187.5") << 187.5 << true << 0 << qint64(188);
        QTest::newRow("2.51") << 2.51 << true << 0 << qint64(3);
        QTest::newRow("top 16") << 32767.4 << true << 0 << qint64(32767);
        // The tie goes to the even 32768, one past the largest qint16, so it overflows; 32767.4
        // still rounds down into range.
        QTest::newRow("past top 16") << 32767.5 << true << 6 << qint64(0);
        // The even neighbour of -32768.5 is -32768, which just fits, though the input itself lies
        // below the range.
        QTest::newRow("bottom 16 even") << -32768.5 << true << 0 << qint64(-32768);
        QTest::newRow("past bottom 16") << -32768.6 << true << 6 << qint64(0);
        QTest::newRow("huge 16") << 1e10 << true << 6 << qint64(0);
        // NaN compares false with every limit, so a test for "too small or too large" would let it
        // through, and converting it to an integer is undefined.
        QTest::newRow("nan 16") << std::nan("") << true << 6 << qint64(0);
        QTest::newRow("0.5 32") << 0.5 << false << 0 << qint64(0);
        QTest::newRow("1.5 32") << 1.5 << false << 0 << qint64(2);
        QTest::newRow("past 16 fits 32") << 40000.0 << false << 0 << qint64(40000);
        QTest::newRow("past top 32") << 2147483647.5 << false << 6 << qint64(0);
        QTest::newRow("bottom 32 even") << -2147483648.5 << false << 0 << qint64(-2147483648LL);
    }
    void toWhole()
    {
        QFETCH(double, value);
        QFETCH(bool, sixteen);
        QFETCH(int, error);
        QFETCH(qint64, expected);
        try {
            // Both results are widened to qint64 so that one column can serve both widths.
            const qint64 got = sixteen ? qint64(Numbers::toInt16(value)) : qint64(Numbers::toInt32(value));
            // Getting here means nothing was thrown, so a row that expects error 6 fails on this
            // line; a throw in a row with error 0 fails in the catch below.
            QCOMPARE(error, 0);
            QCOMPARE(got, expected);
        } catch (const AppError& e) {
            QCOMPARE(e.number(), error);
        }
    }

    void toWholeFromText()
    {
        QCOMPARE(Numbers::toInt16(QStringLiteral("186,5")), qint16(186));
        // Grouping, decimals and outer blanks are read as in parse(), then the tie 1234.5 goes to
        // the even 1234.
        QCOMPARE(Numbers::toInt32(QStringLiteral(" 1.234,5 ")), qint32(1234));
        // Text that is no number raises 13. "1.5" belongs here because a dot only groups in this
        // conversion.
        for (const QString& text : {QStringLiteral(""), QStringLiteral("n/v"), QStringLiteral("1.5")}) {
            try {
                Numbers::toInt16(text);
                QFAIL(qPrintable("no error for " + text));
            } catch (const AppError& e) {
                QCOMPARE(e.number(), 13);
            }
        }
        // A readable number that does not fit raises 6, as it does for a double, so callers can
        // tell it from unreadable text.
        try {
            Numbers::toInt16(QStringLiteral("40000"));
            QFAIL("no overflow");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), 6);
        }
    }

    // Two-digit years turn at 30: 00 to 29 belong to 2000 and later, 30 to 99 to the 1900s. A time
    // after the date is dropped from the result but must be valid, so "25:00" makes the whole text
    // no date.
    void parseDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected"); // invalid: no date
        QTest::newRow("dd.MM.yyyy") << "25.11.2012" << QDate(2012, 11, 25);
        QTest::newRow("d.M.yyyy") << "1.2.2013" << QDate(2013, 2, 1);
        QTest::newRow("dd.MM.yy") << "01.02.13" << QDate(2013, 2, 1);
        QTest::newRow("yy 29") << "1.2.29" << QDate(2029, 2, 1);
        QTest::newRow("yy 30") << "1.2.30" << QDate(1930, 2, 1);
        QTest::newRow("yy 00") << "1.2.00" << QDate(2000, 2, 1);
        QTest::newRow("yy 99") << "31.12.99" << QDate(1999, 12, 31);
        QTest::newRow("with seconds") << "25.11.2012 14:33:12" << QDate(2012, 11, 25);
        QTest::newRow("with minutes") << "25.11.2012 14:33" << QDate(2012, 11, 25);
        QTest::newRow("one-digit hour") << "25.11.2012 8:05" << QDate(2012, 11, 25);
        QTest::newRow("blanks around") << " 25.11.2012 " << QDate(2012, 11, 25);
        QTest::newRow("leap day") << "29.02.2012" << QDate(2012, 2, 29);
        // Impossible days are refused, not rolled over into March.
        QTest::newRow("31 February") << "31.02.2014" << QDate();
        QTest::newRow("no leap day") << "29.02.2013" << QDate();
        QTest::newRow("month 13") << "01.13.2013" << QDate();
        QTest::newRow("bad time") << "25.11.2012 25:00" << QDate();
        QTest::newRow("text after the date") << "25.11.2012 abends" << QDate();
        QTest::newRow("day 0") << "00.11.2012" << QDate();
        QTest::newRow("three-digit year") << "25.11.201" << QDate();
        QTest::newRow("iso") << "2012-11-25" << QDate();
        QTest::newRow("junk") << "Datum" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void parseDate()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        const auto got = Numbers::parseDate(text);
        QCOMPARE(got.has_value(), expected.isValid());
        if (got)
            QCOMPARE(*got, expected);
        // The table's date sort (weight list) reads the very same days.
        QCOMPARE(GridModel::dayNumber(text), expected.isValid() ? expected.toJulianDay() : 0);
    }

    // A readable date is brought into the form dd.MM.yyyy; anything else comes back unchanged, so
    // a cell's text is never lost by reformatting.
    void reformatDate_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short form") << "1.2.2013"
                                    << "01.02.2013";
        QTest::newRow("time dropped") << "25.11.2012 14:33:12"
                                      << "25.11.2012";
        QTest::newRow("two-digit year") << "5.6.98"
                                        << "05.06.1998";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("no date") << "kein Datum"
                                 << "kein Datum";
        QTest::newRow("impossible date kept") << "31.02.2014"
                                              << "31.02.2014";
    }
    void reformatDate()
    {
        QFETCH(QString, cell);
        QFETCH(QString, expected);
        QCOMPARE(Numbers::reformatDate(cell), expected);
    }

    // The long date has the German weekday whatever the system's language.
    void formatLongDate_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Montag") << QDate(2026, 3, 9) << "Montag, den 09.03.2026";
        QTest::newRow("Dienstag") << QDate(2026, 3, 10) << "Dienstag, den 10.03.2026";
        QTest::newRow("Mittwoch") << QDate(2026, 3, 11) << "Mittwoch, den 11.03.2026";
        QTest::newRow("Donnerstag") << QDate(2026, 3, 12) << "Donnerstag, den 12.03.2026";
        QTest::newRow("Freitag") << QDate(2026, 3, 13) << "Freitag, den 13.03.2026";
        QTest::newRow("Samstag") << QDate(2026, 3, 7) << "Samstag, den 07.03.2026";
        QTest::newRow("Sonntag, leap day") << QDate(2004, 2, 29) << "Sonntag, den 29.02.2004";
        QTest::newRow("no date") << QDate() << "";
    }
    void formatLongDate()
    {
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString got = Numbers::formatLongDate(date);
        QLocale::setDefault(before);
        QCOMPARE(got, expected);
        // The last ten characters are the plain date. For the invalid date the expected text is
        // empty and right(10) leaves it so, which means formatDate() must return an empty string
        // too.
        QCOMPARE(Numbers::formatDate(date), expected.right(10));
    }

    void formatDateAndTime()
    {
        QCOMPARE(Numbers::formatDate(QDate(2013, 2, 1)), QStringLiteral("01.02.2013"));
        // Seconds are cut off, not rounded: 08:05:59 stays 08:05.
        QCOMPARE(Numbers::formatTime(QTime(8, 5, 59)), QStringLiteral("08:05"));
        QCOMPARE(Numbers::formatDateTime(QDateTime(QDate(2012, 11, 25), QTime(14, 33, 12))),
                 QStringLiteral("25.11.2012 14:33:12"));
        QCOMPARE(Numbers::formatDateTime(QDateTime(QDate(2012, 11, 25), QTime(8, 5))),
                 QStringLiteral("25.11.2012 08:05:00"));
        // Exactly midnight is written as the date alone, whereas 08:05:00 above keeps its zero
        // seconds.
        QCOMPARE(Numbers::formatDateTime(QDateTime(QDate(2012, 11, 25), QTime(0, 0))), QStringLiteral("25.11.2012"));
        // The blanks on both sides are part of the result; parseWhole() accepts this very text.
        QCOMPARE(Numbers::numberText(1), QStringLiteral(" 1 "));
    }
};

// A Q_OBJECT class declared in a .cpp file needs its moc output included after the class, as done
// below; without it the meta-object code is missing when linking.
GLYCORA_TEST(NumbersTest)

#include "NumbersTest.moc"
