#pragma once

#include "base/core/GridModel.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The three exports of the diary into a new workbook (.xlsx): glucose with the day's weight,
// the weight list, and blood pressure. Row 1 is the header, table row i is sheet row i + 1.
namespace ExcelExport {

// A sheet as the export reads it: shared copies of the table's stored rows, taken in a moment
// on the UI thread, so the workbook may be written elsewhere while the window keeps its model.
struct Blatt {
    QString name; // the sheet's German name
    QStringList kopf;
    QList<QByteArray> zeilen; // stored rows, in the table's order
    std::vector<int> spalten; // 1-based columns, one a sheet column
    bool blutdruck = false;   // after the date, "sys / dia Puls: puls" from each three columns
    int anzahl() const { return int(zeilen.size()); }
    // The sheet's cells of table row (1-based) as text.
    QStringList zeile(int row) const;
};

// names: the five measuring times (settings lines 1 to 5).
Blatt blutzucker(const GridModel& messungen, const QStringList& names);
// The weight list's table (kgDatum, kgGewicht).
Blatt gewicht(const GridModel& gewichte);
// "sys / dia Puls: puls" per measuring time.
Blatt blutdruck(const GridModel& messungen, const QStringList& names);

// The three exports, as the export window offers them.
enum class Art { Blutzucker, Gewicht, Blutdruck };
// The sheet of an export from the tables: the diary for glucose and blood pressure, the weight
// list (asked for only here) for the weights; a weight list that cannot be given is an empty
// sheet. names: the five measuring times (settings lines 1 to 5).
Blatt blatt(Art art, const GridModel& messungen, const std::function<const GridModel*()>& gewichte,
            const QStringList& names);

// What a stored cell (Windows-1252 bytes) becomes in the sheet: an empty cell stays empty (an
// empty text would be a cell of its own), a German date a date, a German number a number,
// anything else text (never a formula).
struct Zelle {
    enum class Art { Leer, Datum, Zahl, Text };
    Art art = Art::Leer;
    QDate datum;
    double zahl = 0;
    QString text; // the cell decoded; its buffer is reused from cell to cell
};
void zelle(QByteArrayView stored, Zelle& out);

// Called after each row with the row and the row count; it may throw to cancel the export,
// which then leaves no file.
using Fortschritt = std::function<void(int row, int rows)>;

// Writes the sheet as a new workbook at path, through the atomic writer: the file appears
// whole or not at all. A cell that reads as a German date is stored as a date, one that reads
// as a number as a number, anything else as text (never a formula). An empty table fails with
// 11, as the export of nothing; a failed write with its errno's number (61 for a full disk),
// else 75.
void schreiben(const QString& path, const Blatt& blatt, const Fortschritt& fortschritt = {});

// A new private folder for an export's workbook, and the file's path in it. Throws AppError
// with its errno's number (61 for a full disk, 70 on a read-only file system).
QString neueDatei(const QString& name);

} // namespace ExcelExport
