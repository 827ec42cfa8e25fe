#pragma once

#include "base/core/GridModel.h"

#include <QString>
#include <QStringList>

#include <functional>

// The three exports of the diary into a new workbook (.xlsx): glucose with the day's weight,
// the weight list, and blood pressure. Row 1 is the header, table row i is sheet row i + 1.
namespace ExcelExport {

struct Blatt {
    QStringList kopf;
    int zeilen = 0;
    std::function<QStringList(int row)> zeile; // 1-based table row
};

// names: the five measuring times (settings lines 1 to 5).
Blatt blutzucker(const GridModel& messungen, const QStringList& names);
// The weight list's table (kgDatum, kgGewicht).
Blatt gewicht(const GridModel& gewichte);
// "sys / dia Puls: puls" per measuring time.
Blatt blutdruck(const GridModel& messungen, const QStringList& names);

// Called after each row with the row and the row count.
using Fortschritt = std::function<void(int row, int rows)>;

// Writes the sheet as a new workbook at path. A cell that reads as a German date is stored as
// a date, one that reads as a number as a number, anything else as text (never a formula).
// An empty table fails with 11, as the export of nothing; a failed write with 75.
void schreiben(const QString& path, const Blatt& blatt, const Fortschritt& fortschritt = {});

// A new private folder for an export's workbook, and the file's path in it.
QString neueDatei(const QString& name);

} // namespace ExcelExport
