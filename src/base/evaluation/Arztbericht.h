#pragma once

#include "base/core/GridModel.h"
#include "base/core/Records.h"
#include "base/core/TableSources.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class RecordSet;

// The report for the doctor: four HTML tables from the diary and the lists, and the template
// filled with the patient's, the doctor's and the emergency contact's data.
namespace Arztbericht {

// Data values inside generated HTML: "<", ">", "&" and quotes as entities.
QString html(const QString& value);

// The four tables of the report.
enum class Art { Messwerte, Medis, Blutdruck, Gewicht };

// A table as a run reads it: shared copies of the stored rows, taken on the UI thread in a
// moment, so the run may go on elsewhere while the window keeps its model; and the columns it
// shows. A table taken from no model writes nothing.
struct Tabelle {
    Art art = Art::Messwerte;
    QList<QByteArray> zeilen; // the stored rows, in the table's order
    std::vector<int> spalten; // 1-based column numbers
    QStringList namen;        // the five measuring times (glucose and blood pressure)
};

// names: the five measuring times (settings lines 1 to 5). Error 9 for a missing column.
Tabelle tabelle(Art art, const GridModel& grid, const QStringList& names = {});

// The tables as HTML fragments, rows in the table's order; every cell value escaped.
QString tabelleMesswerte(const GridModel& messungen, const QStringList& names);
QString tabelleMedis(const GridModel& medis);
QString tabelleBlutdruck(const GridModel& messungen, const QStringList& names);
QString tabelleGewicht(const GridModel& gewichte);
QString tabelleHtml(const Tabelle& tabelle);

// The placeholder "&lt;name&gt;" as the template holds it.
QString platzhalter(const QString& name);

// Replaces every placeholder of the template whose name is in values, in one pass over the
// template: inserted text is never searched again, placeholders not listed stay as they are.
QString ausfuellen(const QString& vorlage, const QList<QPair<QString, QString>>& values);

// What the report is filled with; the texts are plain, they are escaped on the way in.
struct Daten {
    PersonRecord patient; // the personal-data tab as it stands, saved or not
    DoctorRecord arzt;
    EmergencyContactRecord notfall;
    Tabelle messwerte{Art::Messwerte, {}, {}, {}}, medis{Art::Medis, {}, {}, {}};
    Tabelle blutdruck{Art::Blutdruck, {}, {}, {}}, gewicht{Art::Gewicht, {}, {}, {}};
};

// Everything a run shows, taken now on the UI thread: the records (the patient as the tab
// shows it), and the tables' rows shared, not copied, so the report may be written from them on
// its own thread; a list that cannot be given writes no rows. zeitNamen are settings lines 1 to
// 5. Error 9 for a table that lacks a column.
Daten daten(const TableSources& tables, const RecordSet& records, const QStringList& zeitNamen);

// The text placeholders' names and values in their order, every value escaped.
QList<QPair<QString, QString>> werte(const Daten& daten);

// The placeholders of the four tables, in the order of the table files.
inline constexpr const char* TabellenPlatzhalter[4] = {"MESSWERTE", "MEDIS", "BLUTDRUCKTABELLE", "GEWICHT"};

// "ddMMyyyy_hhmmss".
QString stempel(const QDateTime& when);

// The table files beside the reports, rewritten on every run.
inline constexpr const char* TabellenDateien[4] = {"werte_.html", "medis_.html", "blutdruck_.html", "gewicht_.html"};

// One run: reads the template (UTF-8, or Windows-1252 for a template that is not valid UTF-8),
// writes the four table files and the report "<stamp>.html" into the folder in the template's
// encoding, and returns the report's path. The files are written as the tables are made, never
// whole in memory, and replace the old ones only when all of them are written: a run that fails
// or is cancelled leaves no file of its own behind. progress gets 25 after the template, then
// climbs with the rows written to 100; it may throw to cancel the run. Throws AppError (53 for
// a missing template).
QString erstellen(const Daten& daten, const QString& vorlagePfad, const QString& anlagenOrdner, const QDateTime& jetzt,
                  const std::function<void(int)>& progress = {});

} // namespace Arztbericht
