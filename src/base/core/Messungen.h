#pragma once

#include "base/core/GlucoseRules.h"
#include "base/core/RecordFile.h"

#include <QStringList>

#include <optional>

// The diary's day rows (38 fields) and messungen.dat.
namespace Messungen {

constexpr int FieldCount = 38;

// Column keys in field order.
const QStringList& keys();
// The five glucose columns, measuring times 1 to 5.
const QStringList& glucoseKeys();

QString path();

using Grenzwertfarben = GlucoseRules::Grenzwertfarben;
using Limits = GlucoseRules::Limits;

// The 38 columns; the captions of the glucose columns are the given five names.
void addColumns(GridModel& grid, const QStringList& names);

// Colours the five glucose cells of a row by the table's strict classification; cells that
// are empty or no number stay uncoloured, and nothing is coloured unless both limits are numbers.
void colourRow(GridModel& grid, int row, const Limits& limits, const Grenzwertfarben& colours);

// Appends the file's rows, re-formats their dates and colours them. Throws AppError.
void load(GridModel& grid, const QString& path, const Limits& limits, const Grenzwertfarben& colours);
void save(const GridModel& grid, const QString& path);

} // namespace Messungen
