/*
 * Fills a grid with one of two lists from its record file. Both loaders name their columns and
 * leave clearing, column setup and reading to laden(); the weight list is sorted afterwards.
 */
#include "base/print/Listen.h"

#include "base/core/GridModel.h"
#include "base/core/RecordFile.h"
#include "base/util/AppError.h"

#include <QFileInfo>

namespace Listen {

namespace {

void laden(GridModel& table, const QString& path, const QList<RecordFile::ColumnSpec>& columns, const QString& dateKey)
{
    // Cleared before the file is looked for, so a missing file leaves an empty list, not the rows
    // of an earlier load.
    table.clearRows();
    // A table that already has columns keeps them, so loading again adds none twice.
    if (table.ColumnCount() == 0)
        RecordFile::addColumns(table, columns);
    if (!QFileInfo::exists(path))
        return;
    try {
        RecordFile::load(table, path, dateKey);
    } catch (const AppError&) {
        table.clearRows();
        throw;
    }
}

} // namespace

void Gewichtsliste_laden(GridModel& table, const QString& path)
{
    laden(table, path,
          {{QStringLiteral("kgDatum"), QStringLiteral("Datum"), 1800}, {QStringLiteral("kgGewicht"), QStringLiteral("kg"), 1400}},
          QStringLiteral("kgDatum"));
    // Reached after a load that did not throw; a missing file gets here too, with no rows.
    table.setSortColumn(QStringLiteral("kgDatum"), GridModel::SortKind::Date, Qt::AscendingOrder);
    table.Resort();
}

void Medikamente_laden(GridModel& table, const QString& path)
{
    laden(table, path,
          {{QStringLiteral("mehrMedikament"), QStringLiteral("Medikament / Bezeichnung"), 3380},
           {QStringLiteral("mehrArzneiform"), QStringLiteral("Arzneiform"), 2000},
           {QStringLiteral("mehrMorgens"), QStringLiteral("Dosis Morgens"), 1150},
           {QStringLiteral("mehrMittags"), QStringLiteral("Dosis Mittags"), 1715},
           {QStringLiteral("mehrAbends"), QStringLiteral("Dosis Abends"), 1715}},
          QString());
}

} // namespace Listen
