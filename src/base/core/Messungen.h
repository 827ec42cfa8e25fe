#pragma once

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

// The three colours for glucose values above, below and between the limits; an unset
// colour counts as black.
struct Grenzwertfarben {
    std::optional<quint32> hoch;
    std::optional<quint32> niedrig;
    std::optional<quint32> normal;
};

// Limits from settings lines 7 and 8; a line that is no number leaves its limit unset.
struct Limits {
    std::optional<double> hoechster;
    std::optional<double> niedrigster;
    static Limits fromSettings();
};

// The 38 columns; the captions of the glucose columns are the given five names.
void addColumns(GridModel& grid, const QStringList& names);

// Colours the five glucose cells of a row: strictly above the upper limit, strictly below
// the lower one, or in range. Cells that are empty or no number stay uncoloured, and
// nothing is coloured unless both limits are numbers.
void colourRow(GridModel& grid, int row, const Limits& limits, const Grenzwertfarben& colours);

// Appends the file's rows, re-formats their dates and colours them. Throws AppError.
void load(GridModel& grid, const QString& path, const Limits& limits, const Grenzwertfarben& colours);
void save(const GridModel& grid, const QString& path);

} // namespace Messungen
