#pragma once

#include "base/core/RecordFile.h"

#include <QStringList>

// The lab value rows (15 fields) and laborwerte.dat.
namespace Laborwerte {

constexpr int FieldCount = 15;

const QStringList& keys();
QString path();

void addColumns(GridModel& grid);
// Appends the file's rows and re-formats their dates. Throws AppError.
void load(GridModel& grid, const QString& path);
void save(const GridModel& grid, const QString& path);

} // namespace Laborwerte
