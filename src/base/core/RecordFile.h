#pragma once

#include "base/core/GridModel.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// Record files: one table row a line, fields joined by ";", Windows-1252, CR LF.
namespace RecordFile {

struct ColumnSpec {
    QString key;
    QString caption;
    int widthTwips;
};

void addColumns(GridModel& grid, const QList<ColumnSpec>& columns);

// Appends one row per line of the file (";" and TAB separate the cells, a lone CR becomes a blank). The date cell
// (dateKey, may be empty) is re-formatted to dd.MM.yyyy; perRow runs for each new row. Throws AppError. The file is
// marked not savable before it is read and stays so after any failure (a read error too),
// so an empty or partial table never overwrites it; only a missing file (53) leaves nothing
// marked. A complete load takes the mark away.
void load(GridModel& grid, const QString& path, const QString& dateKey,
          const std::function<void(int row)>& perRow = {});

// Writes the whole table atomically; refuses (55) while the last load was incomplete or the
// last read failed, and (5, naming row and field) a row with a ";" in a cell before the last
// or a line break in any cell: the old file then stays as it was.
void save(const GridModel& grid, const QString& path);

// The loader cuts a line into fields at ";" and at TAB alike (the table keeps TAB between its
// cells, and a TAB in a field of an older file splits it there too).
constexpr bool isFieldSeparator(char c)
{
    return c == ';' || c == '\t';
}
// The fields a line loads as; the index of the first separator at or after from (or the size).
int fieldCount(QByteArrayView line);
qsizetype fieldEnd(QByteArrayView line, qsizetype from = 0);

// A date cell in dd.MM.yyyy: fast path for cells that already are.
QString normaliseDate(const QString& cell);
bool isPlainDate(QByteArrayView cell);

namespace Testing {
// The writer copies rows 16 bytes a step where the processor has no 32-byte vectors; this makes
// it do so everywhere, so tests cover both.
void setNarrowRowCopy(bool narrow);
} // namespace Testing

} // namespace RecordFile
