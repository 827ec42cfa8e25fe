#pragma once

#include "base/core/GridModel.h"

#include <QString>
#include <QStringList>

// The list of further medications: five text fields a row, joined by ";" in weitere_medis.dat.
namespace WeitereMedis {

constexpr int FieldCount = 5;

const QStringList& keys(); // mehrMedikament, mehrArzneiform, mehrMorgens, mehrMittags, mehrAbends
QString path();

// The 21 dosage forms offered in the column "Arzneiform"; a cell may hold any other text too.
const QStringList& arzneiformen();

// Characters no cell may hold: they separate the fields in the file.
QString refusedCharacters();

void addColumns(GridModel& grid);
// Appends the file's rows in file order. A missing file is an empty list, not a failure.
// Throws AppError when the file exists but cannot be read; the file is then not written back
// in this run.
void load(GridModel& grid, const QString& path);
// Writes the whole table atomically; throws AppError (55 while the last load failed).
void save(const GridModel& grid, const QString& path);

} // namespace WeitereMedis
