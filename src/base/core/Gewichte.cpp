/*
 * Connects the weight table to its file: columns, loading, sorting and saving. The reading and
 * writing of rows is left to RecordFile, while this code adds the date order and marks a file
 * whose load failed so that it is not overwritten.
 */
#include "base/core/Gewichte.h"

#include "base/core/RecordFile.h"
#include "base/util/AppError.h"
#include "base/util/AppPaths.h"
#include "base/util/TextFile.h"

#include <QFileInfo>

namespace Gewichte {

const QStringList& keys()
{
    static const QStringList k{QStringLiteral("kgDatum"), QStringLiteral("kgGewicht")};
    return k;
}

QString path()
{
    return AppPaths::dataFile(QStringLiteral("gewicht.dat"));
}

QString refusedCharacters()
{
    return QStringLiteral(";\t");
}

void addColumns(GridModel& grid)
{
    const QStringList& k = keys();
    // AddColumn ignores its fourth argument, the 2; the widths are in twips.
    grid.AddColumn(k.at(0), QStringLiteral("Datum"), 1800, 2, true, 1);
    grid.AddColumn(k.at(1), QStringLiteral("kg"), 1400, 2, true, 1);
    // Looks the key up, so it throws unless the column was added before.
    grid.setSortColumn(k.at(0), GridModel::SortKind::Date, Qt::DescendingOrder);
}

void load(GridModel& grid, const QString& filePath)
{
    if (!QFileInfo::exists(filePath)) {
        // No file means no unknown rows: a mark left by an earlier failed load is taken back.
        TextFile::setLoadIncomplete(filePath, false);
        return;
    }
    try {
        RecordFile::load(grid, filePath, keys().at(0));
    } catch (const AppError&) {
        // Also when the file could not be opened at all: its rows are unknown, so the
        // table must not be written over it.
        TextFile::setLoadIncomplete(filePath, true);
        // Rethrowing skips the sort, so rows read before the failure stay in the order they were
        // appended.
        throw;
    }
    sortieren(grid);
}

void sortieren(GridModel& grid)
{
    // Zero means no sort column is set; one that is already set is kept.
    if (grid.sortColumn() == 0)
        grid.setSortColumn(keys().at(0), GridModel::SortKind::Date, Qt::DescendingOrder);
    grid.Resort();
}

void save(const GridModel& grid, const QString& filePath)
{
    RecordFile::save(grid, filePath);
}

} // namespace Gewichte
