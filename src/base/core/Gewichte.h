#pragma once

#include "base/core/GridModel.h"

#include <QString>
#include <QStringList>

// The weight list: date and weight in kg a row, joined by ";" in gewicht.dat. The list is kept
// newest weighing first; a date cell that reads as no date keeps its row, after the dated ones.
namespace Gewichte {

constexpr int FieldCount = 2;

const QStringList& keys(); // kgDatum, kgGewicht
QString path();

// Characters no cell may hold: they separate the fields in the file.
QString refusedCharacters();

// The two columns, and the date column as the one Resort orders by.
void addColumns(GridModel& grid);
// Appends the file's rows, each date cell that reads as a date re-formatted dd.mm.yyyy, and
// sorts the table. A missing file is an empty list, not a failure. Throws AppError when the
// file exists but cannot be read; the file is then not written back in this run.
void load(GridModel& grid, const QString& path);
// Newest date first, rows whose date is no date after them, empty dates last; rows of the same
// date keep their order.
void sortieren(GridModel& grid);
// Writes the whole table atomically in its order; throws AppError (55 while the last load failed).
void save(const GridModel& grid, const QString& path);

} // namespace Gewichte
