/*
 * Checks how a diary table of glucose texts is evaluated. Most tests fill a GridModel, let zaehlen
 * reduce it to counts and means in an Ergebnis, and some pass that on to anzeige for the texts and
 * bar lengths. Others set an Ergebnis by hand to try units and extreme values alone. Failures are
 * expected as AppError, while a cancelled run gives an empty optional.
 */
#include "TestMain.h"

#include "base/core/Messungen.h"
#include "base/evaluation/Auswertung.h"
#include "base/util/AppError.h"

#include <QTest>

using namespace Auswertung;

namespace {

// A diary table from rows of five glucose texts, newest first.
void fill(GridModel& grid, const QList<QStringList>& rows)
{
    Messungen::addColumns(grid, {QStringLiteral("M"), QStringLiteral("V"), QStringLiteral("Mi"), QStringLiteral("N"),
                                 QStringLiteral("A")});
    // Each row is one tab-separated text with the date in front, so a list needs all five texts
    // even when they are empty. The rows share one date, yet each counts as a day of its own.
    for (const QStringList& g : rows)
        grid.AddRow(QStringLiteral("01.01.2026\t") + g.join(QLatin1Char('\t')));
}

int errorOf(const GridModel& grid)
{
    try {
        zaehlen(grid);
    } catch (const AppError& e) {
        return e.number();
    }
    return 0;
}

} // namespace

// Qt Test calls the private slots; a slot ending in _data supplies the rows for the test of the
// same name, which runs once per row.
class AuswertungTest : public QObject {
    Q_OBJECT
private slots:
    void threeDays()
    {
        GridModel grid;
        fill(grid, {{"100", "", "", "120", ""}, {"", "", "", "", ""}, {"130", "", "", "", "140"}});
        const auto e = zaehlen(grid);
        QVERIFY(e);
        QCOMPARE(e->tage, 3);
        // Three rows of five fields make 15; 100, 120, 130 and 140 are filled.
        QCOMPARE(e->leer, 11);
        QCOMPARE(e->gefuellt, 4);
        QCOMPARE(e->anzahl, (std::array<int, 5>{2, 0, 0, 1, 1}));
        using M = std::optional<double>;
        QCOMPARE(e->mittel, (std::array<M, 5>{M(115), M(), M(), M(120), M(140)}));
        // Mean of the four values, 490 / 4, and not of the three column means, which would be 125.
        QCOMPARE(e->gesamt, M(122.5));
        const Anzeige a = anzeige(*e, QStringLiteral("mg/dl"));
        QVERIFY(a.mitMitteln);
        // 122.5 becomes 123 here, so the shown mean rounds the half up, unlike the HbA1c below.
        QCOMPARE(a.gesamtMittel, QStringLiteral("123"));
        QCOMPARE(a.mittel[1], QStringLiteral("n/v")); // no value: no average, not 0
        QCOMPARE(a.balken[1], 0);
        // A mg/dl bar has 20 units per mg/dl: 115 * 20 = 2300.
        QCOMPARE(a.balken[0], 2300);
        QCOMPARE(a.hba1c, QStringLiteral("6,25%")); // 208.5 rounds to the even 208
        QCOMPARE(a.gesamtAnzahl, QStringLiteral("4"));
        QCOMPARE(a.hinweis, QStringLiteral("(ergibt sich aus allen Messungen)"));
    }

    void hba1c_data()
    {
        QTest::addColumn<double>("mean");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("text");
        // 120.5 + 86 = 206.5 lies halfway; going up to 207 would give 6,22 instead.
        QTest::newRow("120.5 to the even 206") << 120.5 << "mg/dl"
                                               << "6,19%";
        // 247 + 86 = 333, and 333 / 33.3 is exactly 10, so no digits follow the comma.
        QTest::newRow("whole number keeps the comma") << 247.0 << "mg/dl"
                                                      << "10,%";
        QTest::newRow("mmol converted first") << 7.5 << "mmol/dl"
                                              << "6,64%"; // 7.5*18.0182+86 = 221.1 -> 221
        QTest::newRow("shipped mmol/l too") << 7.5 << "mmol/l"
                                            << "6,64%";
        // Units are matched case-sensitively: this one is not recognised, and the mean is used
        // without conversion.
        QTest::newRow("other unit as mg/dl") << 120.5 << "MG/DL"
                                             << "6,19%";
    }
    void hba1c()
    {
        QFETCH(double, mean);
        QFETCH(QString, unit);
        QFETCH(QString, text);
        // The namespace must be written out, because the slot of the same name hides the function.
        QCOMPARE(Auswertung::hba1c(mean, einheit(unit)), text);
    }

    void unitsAndBars()
    {
        Ergebnis e;
        e.tage = 1;
        e.gefuellt = 1;
        e.anzahl = {1, 0, 0, 0, 0};
        e.mittel = {7.5, {}, {}, {}, {}};
        e.gesamt = 7.5;
        const Anzeige mmol = anzeige(e, QStringLiteral("mmol/dl"));
        // In mmol a bar has 200 units per mmol: 7.5 * 200 = 1500.
        QCOMPARE(mmol.gesamtBalken, 1500);
        QCOMPARE(mmol.gesamtMittel, QStringLiteral("7,50"));
        QCOMPARE(mmol.einheit, QStringLiteral("mmol/dl"));
        // For an unknown unit the means are left out, but the HbA1c is still worked out.
        for (const char* other : {"mg/DL", "", "mmol"}) {
            const Anzeige a = anzeige(e, QString::fromLatin1(other));
            QVERIFY(!a.mitMitteln);
            QVERIFY(a.gesamtMittel.isEmpty());
            QVERIFY(!a.hba1c.isEmpty());
        }
    }

    void tablesWithoutValues()
    {
        GridModel empty;
        fill(empty, {});
        GridModel blank;
        fill(blank, {{"", "", "", "", ""}});
        // No rows at all and a single blank day must both give a result without an overall mean,
        // not an empty optional.
        for (const GridModel* grid : {&empty, &blank}) {
            const auto e = zaehlen(*grid);
            QVERIFY(e && !e->gesamt);
            const Anzeige a = anzeige(*e, QStringLiteral("mg/dl"));
            QCOMPARE(a.hba1c, QStringLiteral("n/v"));
            QCOMPARE(a.gesamtMittel, QStringLiteral("n/v"));
            QCOMPARE(a.gesamtBalken, 0);
        }
    }

    void failures()
    {
        GridModel blanks; // a text of blanks is filled, and no number
        fill(blanks, {{"100", " ", "", "", ""}});
        QCOMPARE(errorOf(blanks), int(AppError::TypeMismatch));
        Ergebnis huge;
        huge.gesamt = 40000;
        QVERIFY_THROWS_EXCEPTION(AppError, anzeige(huge, QStringLiteral("mg/dl")));
    }

    // A cell that is no number fails the run with 13 and says on which day and in which column.
    void notANumberNamesDayAndColumn_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("where");
        QTest::newRow("point as decimal")
            << 2 << 1 << QStringLiteral("112.5") << QStringLiteral("vom 02.01.2026 in der Spalte \"V\"");
        QTest::newRow("word") << 3 << 4 << QStringLiteral("hoch")
                              << QStringLiteral("vom 03.01.2026 in der Spalte \"A\"");
        QTest::newRow("blank") << 1 << 0 << QStringLiteral(" ") << QStringLiteral("vom 01.01.2026 in der Spalte \"M\"");
    }
    void notANumberNamesDayAndColumn()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, where);
        GridModel grid;
        Messungen::addColumns(grid, {QStringLiteral("M"), QStringLiteral("V"), QStringLiteral("Mi"),
                                     QStringLiteral("N"), QStringLiteral("A")});
        for (int r = 1; r <= 3; ++r) {
            // The dot ends the %1 marker, so r = 2 gives 02.01.2026. Each row has its own date,
            // which lets the message be checked for the right day.
            QStringList cells{QStringLiteral("0%1.01.2026").arg(r), "100", "110", "", "", "120"};
            // Index 0 holds the date, so glucose column 1 (V) is cells[2]. The other filled cells
            // stay valid numbers, and only this one can fail.
            if (r == row)
                cells[column + 1] = text;
            grid.AddRow(cells.join(QLatin1Char('\t')));
        }
        try {
            zaehlen(grid);
            QFAIL("no error");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), int(AppError::TypeMismatch));
            QVERIFY2(e.description().startsWith(QStringLiteral("Typen unverträglich. Der Wert \"")),
                     qPrintable(e.description()));
            QVERIFY2(e.description().contains(where), qPrintable(e.description()));
            QVERIFY2(e.description().contains(QLatin1Char('"') + text + QLatin1Char('"')), qPrintable(e.description()));
        }
    }

    void cancelStopsAtTheRow()
    {
        GridModel grid;
        fill(grid, {{"100", "", "", "", ""}, {"110", "", "", "", ""}, {"120", "", "", "", ""}});
        // Checked after the run: a failed check inside the callback would not end the test.
        QList<QList<int>> calls; // row, rows, empty fields, filled fields
        // The callback gets running totals that include the current row: after row 2 there are 10
        // fields, 8 empty and 2 filled. Returning false there ends the run, so row 3 is never
        // reported.
        const auto e = zaehlen(grid, [&](int row, int rows, int leer, int gefuellt) {
            calls.append({row, rows, leer, gefuellt});
            return row < 2;
        });
        QVERIFY(!e);
        QCOMPARE(calls, (QList<QList<int>>{{1, 3, 4, 1}, {2, 3, 8, 2}}));
    }
};

GLYCORA_TEST(AuswertungTest)
#include "AuswertungTest.moc"
