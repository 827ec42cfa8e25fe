/*
 * Checks the calculators for calories, bread and carbohydrate units, blood sugar and HbA1c by
 * comparing the text they produce. A table of examples names a calculation, its typed input and
 * the expected output; rechne turns the name into the matching call and flattens the result into
 * one string. Two further tests cover what the table cannot: that a written number reads back as
 * the same text, and what happens when a result leaves the number range. Decimals use a comma in
 * the output, while typed input may use a comma or a dot.
 */
#include "TestMain.h"
#include "base/entry/Rechner.h"
#include "base/util/AppError.h"
#include "base/util/Numbers.h"

#include <QTest>

namespace {

// One calculation by name, its output as the window shows it; "-" when nothing changes.
// The linked unit boxes give "other box|result".
QString rechne(const QString& was, const QString& eingabe)
{
    // An unset result means the box is left as it is, while a set but empty text clears it. "-"
    // keeps the two apart in the table.
    const auto opt = [](const std::optional<QString>& s) { return s ? *s : QStringLiteral("-"); };
    // Shows the box that was not typed into: calories when grams were entered, grams when calories
    // were. 24 g as BE gives "96|2,0 BE".
    const auto einheiten = [](const std::optional<Rechner::Einheiten>& e, bool ausGramm) {
        if (!e)
            return QStringLiteral("-");
        return (ausGramm ? e->kalorien : e->gramm) + QLatin1Char('|') + e->ergebnis;
    };
    if (was == QLatin1String("kcal w") || was == QLatin1String("kcal m")) {
        // The last letter of the name picks the factor. The examples fit 21,6 kcal per kg for "w"
        // and 24 for "m": 70 kg give 1512 and 1680.
        const double faktor = was.endsWith(QLatin1Char('w')) ? Rechner::FaktorWeiblich : Rechner::FaktorMaennlich;
        const auto kcal = Rechner::kalorienbedarf(eingabe, faktor);
        return kcal ? Rechner::kalorienText(*kcal) : QStringLiteral("-");
    }
    if (was == QLatin1String("BE kcal"))
        return einheiten(Rechner::ausKalorien(eingabe, Rechner::BE), false);
    if (was == QLatin1String("BE g"))
        return einheiten(Rechner::ausGramm(eingabe, Rechner::BE), true);
    if (was == QLatin1String("KE kcal"))
        return einheiten(Rechner::ausKalorien(eingabe, Rechner::KE), false);
    if (was == QLatin1String("KE g"))
        return einheiten(Rechner::ausGramm(eingabe, Rechner::KE), true);
    if (was == QLatin1String("mg->mmol"))
        return opt(Rechner::mgZuMmol(eingabe));
    if (was == QLatin1String("mmol->mg"))
        return opt(Rechner::mmolZuMg(eingabe));
    if (was == QLatin1String("HbA1c"))
        return opt(Rechner::hba1cAusMittelwert(eingabe));
    if (was == QLatin1String("Mittelwert"))
        return opt(Rechner::mittlerePlasmaglucose(eingabe));
    if (was == QLatin1String("Zahltext"))
        return Rechner::zahlText(Numbers::toDouble(eingabe));
    // a number pattern: "format #.##" and so on
    return Numbers::format(Numbers::toDouble(eingabe), was.mid(7));
}

} // namespace

// Each slot ending in _data fills the table for the slot of the same name; outOfRange has none and
// runs once.
class RechnerTest : public QObject {
    Q_OBJECT
private slots:
    // Every worked example of the calculators, and what they do with text that is no number.
    void beispiele_data()
    {
        QTest::addColumn<QString>("was");
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QString>("ergebnis");
        // daily calories
        QTest::newRow("kcal at opening") << "kcal w"
                                         << "0"
                                         << " kcal";
        QTest::newRow("kcal 70 female") << "kcal w"
                                        << "70"
                                        << "1.512 kcal";
        QTest::newRow("kcal 70 male") << "kcal m"
                                      << "70"
                                      << "1.680 kcal";
        // 55,5 times 21,6 is 1198,8, shown rounded to a whole number.
        QTest::newRow("kcal 55,5 female") << "kcal w"
                                          << "55,5"
                                          << "1.199 kcal";
        // Empty input changes nothing, whereas a typed 0 gives " kcal" with no digits, because the
        // pattern writes nothing for zero.
        QTest::newRow("kcal empty") << "kcal w"
                                    << ""
                                    << "-";
        QTest::newRow("kcal junk") << "kcal m"
                                   << "siebzig"
                                   << "-";
        // Read whole, as typed: "55.5" is 55,5 kg, never 55 or 555; what is not wholly a
        // number computes nothing.
        QTest::newRow("kcal 55.5 typed with a dot") << "kcal w"
                                                    << "55.5"
                                                    << "1.199 kcal";
        // With a comma after it the dot is a grouping mark: 1000,5 times 24 is 24012.
        QTest::newRow("kcal grouped") << "kcal m"
                                      << "1.000,5"
                                      << "24.012 kcal";
        // Two dots fit neither reading, as a decimal point or as grouping, so the text is refused
        // as a whole.
        QTest::newRow("kcal two dots") << "kcal w"
                                       << "55.5.5"
                                       << "-";
        QTest::newRow("kcal dot after comma") << "kcal w"
                                              << "55,5.5"
                                              << "-";
        // The leading 55 is not used on its own: one character too many and nothing is computed.
        QTest::newRow("kcal number then junk") << "kcal w"
                                               << "55kg"
                                               << "-";
        // 2,5 g times 4 are 10 kcal; 2,5 divided by 12 is 0,208, shown with one decimal.
        QTest::newRow("BE grams typed with a dot") << "BE g"
                                                   << "2.5"
                                                   << "10|0,2 BE";
        // 10,5 kcal divided by 4 are 2,625 g, written in full; only the units are rounded, from
        // 0,2625 to 0,3.
        QTest::newRow("KE kcal typed with a dot") << "KE kcal"
                                                  << "10.5"
                                                  << "2,625|0,3 KE/KHE";
        QTest::newRow("mg/dl typed with a dot") << "mg->mmol"
                                                << "100.5"
                                                << "5,58";
        QTest::newRow("mmol/l typed with a dot") << "mmol->mg"
                                                 << "5.5"
                                                 << "99";
        QTest::newRow("HbA1c mean typed with a dot") << "HbA1c"
                                                     << "100.5"
                                                     << "5,59% HbA1c";
        QTest::newRow("HbA1c typed with a dot") << "Mittelwert"
                                                << "6.5"
                                                << "154,1 mg/dl";
        // bread and carbohydrate units
        QTest::newRow("BE at opening") << "BE g"
                                       << "0"
                                       << "0|0,0 BE";
        // 100 kcal are 25 g, and 25 divided by 12 is 2,083. The KE row with the same calories
        // divides by 10 and gets 2,5.
        QTest::newRow("BE 100 kcal") << "BE kcal"
                                     << "100"
                                     << "25|2,1 BE";
        QTest::newRow("BE 24 g") << "BE g"
                                 << "24"
                                 << "96|2,0 BE";
        QTest::newRow("KE 100 kcal") << "KE kcal"
                                     << "100"
                                     << "25|2,5 KE/KHE";
        QTest::newRow("KE 12 g") << "KE g"
                                 << "12"
                                 << "48|1,2 KE/KHE";
        // 33 divided by 4 is 8,25 and 8,25 divided by 12 is 0,6875, so the units come to 0,7.
        QTest::newRow("BE 33 kcal") << "BE kcal"
                                    << "33"
                                    << "8,25|0,7 BE";
        QTest::newRow("BE 10 kcal") << "BE kcal"
                                    << "10"
                                    << "2,5|0,2 BE";
        QTest::newRow("BE decimal typed") << "BE g"
                                          << "2,5"
                                          << "10|0,2 BE";
        // A leading zero does not matter: the result is that of 100.
        QTest::newRow("BE typed 0100") << "BE kcal"
                                       << "0100"
                                       << "25|2,1 BE";
        QTest::newRow("BE kcal cleared") << "BE kcal"
                                         << ""
                                         << "-";
        QTest::newRow("KE grams junk") << "KE g"
                                       << "12g"
                                       << "-";
        // A lone comma, as it stands while somebody is still typing, is no number and must not
        // count as 0.
        QTest::newRow("BE half a comma") << "BE g"
                                         << ","
                                         << "-";
        // converter
        QTest::newRow("100 mg/dl") << "mg->mmol"
                                   << "100"
                                   << "5,55";
        // The results fit a factor of 0,0555: 180 gives 9,99, where dividing by 18 would give 10.
        QTest::newRow("180 mg/dl") << "mg->mmol"
                                   << "180"
                                   << "9,99";
        QTest::newRow("5,5 mmol/l") << "mmol->mg"
                                    << "5,5"
                                    << "99";
        // The result is set but empty, so the other box is cleared; the empty input in the next
        // row leaves it alone.
        QTest::newRow("0 mmol/l writes nothing") << "mmol->mg"
                                                 << "0"
                                                 << "";
        QTest::newRow("mg/dl empty") << "mg->mmol"
                                     << ""
                                     << "-";
        // The HbA1c results fit (mean + 86) / 33,3: 236 / 33,3 is 7,087.
        QTest::newRow("HbA1c 150") << "HbA1c"
                                   << "150"
                                   << "7,09% HbA1c";
        // 333 / 33,3 is exactly 10. The pattern drops the zeros but keeps the comma, hence "10,%".
        QTest::newRow("HbA1c 247") << "HbA1c"
                                   << "247"
                                   << "10,% HbA1c";
        // The mean is first rounded to a whole number, a half going to the even one: 100,5 becomes
        // 100 and 186 / 33,3 gives 5,59. Rounded up to 101 it would be 5,62.
        QTest::newRow("HbA1c 100,5 half to even down") << "HbA1c"
                                                       << "100,5"
                                                       << "5,59% HbA1c";
        // Here the even neighbour lies above: 101,5 becomes 102 and 188 / 33,3 gives 5,65.
        QTest::newRow("HbA1c 101,5 half to even up") << "HbA1c"
                                                     << "101,5"
                                                     << "5,65% HbA1c";
        QTest::newRow("HbA1c junk") << "HbA1c"
                                    << "viel"
                                    << "-";
        // The results fit HbA1c times 35,6 less 77,3: 213,6 - 77,3 is 136,3. This is not the
        // reverse of the HbA1c rows above, so going there and back does not return the same mean.
        QTest::newRow("mean from HbA1c 6") << "Mittelwert"
                                           << "6"
                                           << "136,3 mg/dl";
        QTest::newRow("mean from HbA1c 8") << "Mittelwert"
                                           << "8"
                                           << "207,5 mg/dl";
        QTest::newRow("mean from empty") << "Mittelwert"
                                         << " "
                                         << "-";
        // the number patterns and the plain text as the calculators write them
        QTest::newRow("#.## 10") << "format #.##"
                                 << "10"
                                 << "10,";
        QTest::newRow("#.## 11,1") << "format #.##"
                                   << "11,1"
                                   << "11,1";
        // "#" writes no zero in front of the comma, whereas "0" in the pattern below always writes
        // its digit.
        QTest::newRow("#.## 0,5") << "format #.##"
                                  << "0,5"
                                  << ",5";
        QTest::newRow("# 0") << "format #"
                             << "0"
                             << "";
        QTest::newRow("0.0 2,0833") << "format 0.0"
                                    << "2,0833"
                                    << "2,1";
        // In the pattern the comma stands for grouping and the dot for decimals; the output has
        // them the other way round.
        QTest::newRow("###,## 1512") << "format ###,##"
                                     << "1512"
                                     << "1.512";
        QTest::newRow("###,## 0") << "format ###,##"
                                  << "0"
                                  << "";
        QTest::newRow("plain 25") << "Zahltext"
                                  << "25"
                                  << "25";
        QTest::newRow("plain 2,5") << "Zahltext"
                                   << "2,5"
                                   << "2,5";
        QTest::newRow("plain 8,25") << "Zahltext"
                                    << "8,25"
                                    << "8,25";
        QTest::newRow("plain no grouping") << "Zahltext"
                                           << "1.234.567,5"
                                           << "1234567,5";
        QTest::newRow("plain negative") << "Zahltext"
                                        << "-0,25"
                                        << "-0,25";
        // Fifteen significant digits are written, so the sixteenth, a 6, rounds the last 5 up to
        // 6.
        QTest::newRow("plain 15 digits") << "Zahltext"
                                         << "0,1234567890123456"
                                         << "0,123456789012346";
        QTest::newRow("plain small") << "Zahltext"
                                     << "0,0001"
                                     << "0,0001";
        // One place smaller than the row above, the text changes to an exponent, which has at
        // least two digits.
        QTest::newRow("plain smaller") << "Zahltext"
                                       << "0,00001"
                                       << "1E-05";
        QTest::newRow("plain large") << "Zahltext"
                                     << "999999999999999"
                                     << "999999999999999";
        // Sixteen digits before the comma no longer fit the fifteen, so the exponent form starts
        // here.
        QTest::newRow("plain larger") << "Zahltext"
                                      << "1000000000000000"
                                      << "1E+15";
        QTest::newRow("plain larger still") << "Zahltext"
                                            << "2500000000000000"
                                            << "2,5E+15";
    }
    void beispiele()
    {
        QFETCH(QString, was);
        QFETCH(QString, eingabe);
        QFETCH(QString, ergebnis);
        QCOMPARE(rechne(was, eingabe), ergebnis);
    }

    // What zahlText writes, zahl reads back unchanged: the linked boxes never drift.
    void plainTextReadsBack_data()
    {
        QTest::addColumn<double>("value");
        // 1/3 and 0,1 + 0,2 have more digits than the text can hold; the others reach from zero to
        // near the upper end of double.
        for (double v : {0.0, 25.0, 2.5, 1.0 / 3, -7.125, 1e-5, 3.5e-12, 1e15, 6.02e23, 1.7e308, 0.1 + 0.2})
            QTest::newRow(qPrintable(QString::number(v))) << v;
    }
    void plainTextReadsBack()
    {
        QFETCH(double, value);
        const QString text = Rechner::zahlText(value);
        const auto back = Rechner::zahl(text);
        QVERIFY2(back.has_value(), qPrintable(text));
        // The text must be the same exactly when written a second time, which keeps two linked
        // boxes from changing each other again and again.
        QCOMPARE(Rechner::zahlText(*back), text);
        // The value itself is not the measure, since the text holds only fifteen digits. Format
        // 'e' with 14 decimals rounds it to the same fifteen: 0,1 + 0,2 becomes 0,3.
        QCOMPARE(*back, std::stod(QString::number(value, 'e', 14).toStdString()));
    }

    // Values at the edge of the number range: nothing changes in the live windows, the
    // converter reports an overflow.
    void outOfRange()
    {
        const QString huge = QStringLiteral("1E+308");
        // The text must be readable as a number first; otherwise the two refusals below could come
        // from the reading instead of the range.
        QVERIFY(Rechner::zahl(huge));
        QVERIFY(!Rechner::kalorienbedarf(huge, Rechner::FaktorMaennlich));
        // Four times this value lies above the largest double, about 1,8E+308.
        QVERIFY(!Rechner::ausGramm(huge, Rechner::BE));
        QVERIFY(Rechner::ausKalorien(huge, Rechner::KE)); // a quarter of it still is a number
        // Returns the number of the AppError thrown, or 0 when nothing was thrown, so a missing
        // overflow shows up as 0 against the expected 6.
        const auto overflow = [](auto f) {
            try {
                f();
            } catch (const AppError& e) {
                return e.number();
            }
            return 0;
        };
        // The sum of mean and 86 has to fit a signed 16-bit number: 32682 + 86 is 32768, one too
        // many.
        QCOMPARE(overflow([] { Rechner::hba1cAusMittelwert(QStringLiteral("32682")); }), 6);
        // The lower end: -32855 + 86 is -32769, one below the smallest 16-bit number.
        QCOMPARE(overflow([] { Rechner::hba1cAusMittelwert(QStringLiteral("-32855")); }), 6);
        // The largest mean that still works: 32681 + 86 is 32767, and divided by 33,3 that is
        // 983,99.
        QCOMPARE(*Rechner::hba1cAusMittelwert(QStringLiteral("32681")), QStringLiteral("983,99% HbA1c"));
        // These two calculate in double, so it takes a value near the end of that range to
        // overflow them.
        QCOMPARE(overflow([&] { Rechner::mmolZuMg(huge); }), 6);
        QCOMPARE(overflow([&] { Rechner::mittlerePlasmaglucose(huge); }), 6);
    }
};

GLYCORA_TEST(RechnerTest)
#include "RechnerTest.moc"
