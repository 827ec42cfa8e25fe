/*
 * Checks how a glucose reading is classed against an upper and a lower limit, which colour each
 * class gets, and how a grid switches between a reduced and a full set of columns. The
 * classification is driven by a data table: each row holds the raw texts and two expected classes,
 * one for each way of treating a value that equals a limit. The other two slots build their own
 * colours or grid, so no state passes between the slots.
 */
#include "TestMain.h"

#include "base/core/GlucoseRules.h"
#include "base/util/AppError.h"

#include <QTest>

using namespace GlucoseRules;

class GlucoseRulesTest : public QObject {
    Q_OBJECT
private slots:
    void einstufen_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<int>("strict");
        QTest::addColumn<int>("inclusive");
        // The classes travel through the data table as int, matching the int columns above and the
        // casts in einstufen().
        const int keine = int(Einstufung::Keine), hoch = int(Einstufung::Hoch), niedrig = int(Einstufung::Niedrig),
                  normal = int(Einstufung::Normal);
        QTest::newRow("in range") << "100"
                                  << "180"
                                  << "70" << normal << normal;
        // Equality is the one place where the two modes differ: 180 against a limit of 180 is
        // Normal in strict mode and Hoch in inclusive mode.
        QTest::newRow("on the upper limit") << "180"
                                            << "180"
                                            << "70" << normal << hoch;
        QTest::newRow("on the lower limit") << "70"
                                            << "180"
                                            << "70" << normal << niedrig;
        // Rounded to one decimal, 180,04 would become 180,0 and pass as Normal in strict mode.
        // Hoch shows that the unrounded number is compared.
        QTest::newRow("just above, unrounded") << "180,04"
                                               << "180"
                                               << "70" << hoch << hoch;
        QTest::newRow("just below, unrounded") << "69,96"
                                               << "180"
                                               << "70" << niedrig << niedrig;
        QTest::newRow("empty") << ""
                               << "180"
                               << "70" << keine << keine;
        QTest::newRow("not a number") << "hoch"
                                      << "180"
                                      << "70" << keine << keine;
        // Both limits must be readable. Without an upper limit even 300 gets no class, although it
        // lies well above the lower limit of 70.
        QTest::newRow("upper limit not a number") << "300"
                                                  << "viel"
                                                  << "70" << keine << keine;
        QTest::newRow("lower limit empty") << "30"
                                           << "180"
                                           << "" << keine << keine;
    }
    void einstufen()
    {
        QFETCH(QString, value);
        QFETCH(QString, upper);
        QFETCH(QString, lower);
        QFETCH(int, strict);
        QFETCH(int, inclusive);
        // Turns a limit text into a number, taking a comma as the decimal sign. Text that does not
        // parse, the empty text included, becomes nullopt and so a missing limit.
        auto number = [](const QString& s) -> std::optional<double> {
            bool ok = false;
            const double d = QString(s).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            return ok ? std::optional<double>(d) : std::nullopt;
        };
        const Limits limits{number(upper), number(lower)};
        QCOMPARE(int(GlucoseRules::einstufen(value, limits, Grenzen::Streng)), strict);
        QCOMPARE(int(GlucoseRules::einstufen(value, limits, Grenzen::Einschliesslich)), inclusive);
    }

    void farbeOfEachClass()
    {
        // The words are given in the order high, low, normal. The resulting numbers carry red in
        // the lowest byte, so "rot" is 0x0000FF and "blau" is 0xFF0000.
        const Grenzwertfarben f =
            Grenzwertfarben::fromWords(QStringLiteral("rot"), QStringLiteral("blau"), QStringLiteral("kein Wort"));
        QCOMPARE(farbe(Einstufung::Hoch, f), std::optional<quint32>(0x0000FF));
        QCOMPARE(farbe(Einstufung::Niedrig, f), std::optional<quint32>(0xFF0000));
        QCOMPARE(farbe(Einstufung::Normal, f), std::optional<quint32>(0)); // unknown word: black
        // A reading without a class has no colour at all, which differs from black, the value 0.
        QCOMPARE(farbe(Einstufung::Keine, f), std::optional<quint32>());
    }

    void spaltenBothWays()
    {
        GridModel grid;
        for (int i = 1; i <= 8; ++i)
            grid.AddColumn(QStringLiteral("c%1").arg(i), QString(), 100);
        // Hidden columns get a width too: 3 and 5 are invisible here but still measure 1500 and
        // 1700.
        spaltenSetzen(grid, true);
        QVERIFY(!grid.ColumnVisible(3) && !grid.ColumnVisible(5));
        QVERIFY(grid.ColumnVisible(2) && grid.ColumnVisible(4) && grid.ColumnVisible(6));
        const int drei[] = {2900, 1500, 1500, 1500, 1700, 1715};
        for (int col = 1; col <= 6; ++col)
            QCOMPARE(grid.columnWidth(col), drei[col - 1]);
        // Switching back on the same grid shows that the full layout undoes the reduced one,
        // widths included.
        spaltenSetzen(grid, false);
        QVERIFY(grid.ColumnVisible(3) && grid.ColumnVisible(5));
        const int alle[] = {2350, 1000, 1000, 1000, 1000, 1000, 1700, 1715};
        for (int col = 1; col <= 8; ++col)
            QCOMPARE(grid.columnWidth(col), alle[col - 1]);

        // The setting is a number in text form, and blanks around it do not matter. A word such as
        // "ja" throws instead of counting as false.
        QVERIFY(dreiSpalten(QStringLiteral(" 1 ")));
        QVERIFY(!dreiSpalten(QStringLiteral(" 0 ")));
        QVERIFY_THROWS_EXCEPTION(AppError, dreiSpalten(QStringLiteral("ja")));
    }
};

GLYCORA_TEST(GlucoseRulesTest)
#include "GlucoseRulesTest.moc"
