/*
 * Walks the diary table once, sums the glucose cells per measuring time and overall, and turns the
 * sums into averages, an HbA1c estimate and display texts. The work has two stages: zaehlen reads
 * the grid and yields plain numbers, and anzeige formats those numbers for the unit named in the
 * settings line, calling einheit and hba1c on the way. No state is kept between calls, so one
 * result can be formatted again for another unit without reading the table again.
 */
#include "base/evaluation/Auswertung.h"

#include "base/core/Messungen.h"
#include "base/util/AppError.h"
#include "base/util/Numbers.h"

#include <cmath>

namespace Auswertung {

namespace {

// Error 13 that says where: the day and the column, so the user finds the cell among years of rows.
AppError keineZahl(const GridModel& messungen, int row, int col, const QString& text)
{
    const int datum = messungen.columnNumber(QStringLiteral("messDatum"));
    // Without a date column the row number stands in for the day, so the message still points to a
    // row.
    const QString tag = datum ? messungen.CellText(row, datum) : QString::number(row);
    return AppError(AppError::TypeMismatch,
                    QStringLiteral("%1. Der Wert \"%2\" vom %3 in der Spalte \"%4\" ist keine Zahl.")
                        .arg(AppError::describe(AppError::TypeMismatch), text, tag, messungen.ColumnCaption(col)));
}

} // namespace

std::optional<Ergebnis> zaehlen(const GridModel& messungen, const Fortschritt& fortschritt)
{
    const int rows = messungen.RowCount();
    const QStringList& keys = Messungen::glucoseKeys();
    std::array<int, 5> columns{};
    // All columns are resolved before the first row is read, so a missing one fails even for an
    // empty table.
    for (int k = 0; k < 5; ++k)
        if ((columns[k] = messungen.columnNumber(keys.at(k))) == 0)
            throw AppError(AppError::OutOfRange);

    Ergebnis e;
    e.tage = rows;
    std::array<double, 5> summe{};
    double total = 0;
    for (int row = 1; row <= rows; ++row) {
        for (int k = 0; k < 5; ++k) {
            const QString text = messungen.CellText(row, columns[k]);
            if (text.isEmpty()) {
                ++e.leer;
                continue;
            }
            ++e.gefuellt;
            ++e.anzahl[k];
            const auto number = Numbers::parse(QStringView(text));
            if (!number)
                throw keineZahl(messungen, row, columns[k], text);
            const double value = *number;
            summe[k] += value;
            total += value;
        }
        if (fortschritt && !fortschritt(row, rows, e.leer, e.gefuellt))
            return std::nullopt;
    }
    // The overall average weighs every value equally and is not the mean of the five averages:
    // mornings 100 and 200 with a noon value of 300 give 200, not 225.
    if (e.gefuellt)
        e.gesamt = total / e.gefuellt;
    for (int k = 0; k < 5; ++k)
        if (e.anzahl[k])
            e.mittel[k] = summe[k] / e.anzahl[k];
    return e;
}

Einheit einheit(const QString& line15)
{
    if (line15 == QLatin1String("mg/dl"))
        return Einheit::MgDl;
    if (line15 == QLatin1String("mmol/dl") || line15 == QLatin1String("mmol/l"))
        return Einheit::Mmol;
    return Einheit::Andere;
}

QString hba1c(double gesamt, Einheit einheit)
{
    // Einheit::Andere is calculated like mg/dl, because anzeige asks for the estimate even when
    // the unit is unknown.
    const double mgdl = einheit == Einheit::Mmol ? gesamt * MmolFaktor : gesamt;
    // Rounding comes before the division: an average of 150 gives 236, and 236 / 33.3 is shown
    // with the digits 7.09.
    const qint16 v = Numbers::toInt16(mgdl + 86);
    return Numbers::format(v / 33.3, QStringLiteral("#.##")) + QLatin1Char('%');
}

Anzeige anzeige(const Ergebnis& e, const QString& line15)
{
    const Einheit unit = einheit(line15);
    Anzeige a;
    a.tage = QString::number(e.tage);
    a.leer = QString::number(e.leer);
    a.gefuellt = QString::number(e.gefuellt);
    a.gesamtAnzahl = a.gefuellt;
    for (int k = 0; k < 5; ++k)
        a.anzahl[k] = QString::number(e.anzahl[k]);
    const QString nv = QStringLiteral("n/v");
    // The test is for presence, not for zero, so an average of 0 still gets an estimate.
    a.hba1c = e.gesamt ? hba1c(*e.gesamt, unit) : nv;
    a.hinweis = QStringLiteral("(ergibt sich aus allen Messungen)");
    if (unit != Einheit::Andere) {
        const bool mmol = unit == Einheit::Mmol;
        const QString pattern = mmol ? QStringLiteral("0.00") : QStringLiteral("0");
        // Twips per unit: 150 mg/dl gives a bar of 3000, 8.3 mmol one of 1660.
        const double faktor = mmol ? 200 : 20;
        a.mitMitteln = true;
        a.einheit = line15;
        auto mittel = [&](const std::optional<double>& m) { return m ? Numbers::format(*m, pattern) : nv; };
        auto balken = [&](const std::optional<double>& m) { return m ? int(std::lround(*m * faktor)) : 0; };
        for (int k = 0; k < 5; ++k) {
            a.mittel[k] = mittel(e.mittel[k]);
            a.balken[k] = balken(e.mittel[k]);
        }
        a.gesamtMittel = mittel(e.gesamt);
        a.gesamtBalken = balken(e.gesamt);
    }
    return a;
}

} // namespace Auswertung
