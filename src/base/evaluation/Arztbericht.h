#pragma once

#include "base/core/GridModel.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

// The report for the doctor: four HTML tables from the diary and the lists, and the template
// filled with the patient's, the doctor's and the emergency contact's data.
namespace Arztbericht {

// Data values inside generated HTML: "<", ">", "&" and quotes as entities.
QString html(const QString& value);

// The tables as HTML fragments, rows in the table's order; every cell value escaped.
// names: the five measuring times (settings lines 1 to 5).
QString tabelleMesswerte(const GridModel& messungen, const QStringList& names);
QString tabelleMedis(const GridModel& medis);
QString tabelleBlutdruck(const GridModel& messungen, const QStringList& names);
QString tabelleGewicht(const GridModel& gewichte);

// The placeholder "&lt;name&gt;" as the template holds it.
QString platzhalter(const QString& name);

// Replaces every placeholder of the template whose name is in values, in one pass over the
// template: inserted text is never searched again, placeholders not listed stay as they are.
QString ausfuellen(const QString& vorlage, const QList<QPair<QString, QString>>& values);

// What the report is filled with; the texts are plain, they are escaped on the way in.
struct Daten {
    QStringList patient;     // the 15 boxes Anrede .. Dosis in placeholder order
    QStringList arzt;        // hausarzt.dat lines 1 to 12
    QStringList notfall;     // notfallperson.dat lines 1 to 9
    QList<bool> begleit;     // the 13 accompanying diseases
    QString sonstige;        // other diseases
    QString messwerte, medis, blutdruck, gewicht; // the four tables (HTML)
};

// Placeholder names and values in their order; tables unescaped, every other value escaped.
QList<QPair<QString, QString>> werte(const Daten& daten);

// "ddMMyyyy_hhmmss".
QString stempel(const QDateTime& when);

// The table files beside the reports, rewritten on every run.
inline constexpr const char* TabellenDateien[4] = {"werte_.html", "medis_.html", "blutdruck_.html", "gewicht_.html"};

// One run: reads the template (UTF-8, or Windows-1252 for a template that is not valid UTF-8),
// writes the four table files and the report "<stamp>.html" into the folder in the template's
// encoding, and returns the report's path. progress gets 25 after the template, then 20 after
// each table and after the report. Throws AppError (53 for a missing template).
QString erstellen(const Daten& daten, const QString& vorlagePfad, const QString& anlagenOrdner,
                  const QDateTime& jetzt, const std::function<void(int)>& progress = {});

} // namespace Arztbericht
