#pragma once

#include "base/core/GridModel.h"
#include "base/core/Laborwerte.h"

#include <QString>
#include <QStringList>

// One set of lab values as the lab dialog builds it: 15 text fields, joined by TAB in the table
// and by ";" in laborwerte.dat, with no quoting.
namespace Laborzeile {

constexpr int FieldCount = Laborwerte::FieldCount;
constexpr int NoteField = 14;

// The lab dialog's box names in field order (labor_Datum ... labor_BZnuechtern).
const QStringList& boxNames();
QString boxName(int field); // 1-based; empty outside 1..15

// Characters no field may hold: they separate the fields in the table and in the file.
QString refusedCharacters();

// The note as it is stored, every line break "<ZEILENUMBRUCH>"; and back to editor text.
QString noteToField(const QString& note);
QString fieldToNote(const QString& field);

// A table cell as its box shows it: as Messzeile::boxText, for the lab layout.
QString boxText(const GridModel& table, int row, int field);

// A box's text as it goes into field (1-based): as Messzeile::toField, the last field keeping ";".
QString toField(const QString& text, int field);

// The 15 fields joined by TAB (14 TABs); missing fields are empty.
QString join(const QStringList& fields);

} // namespace Laborzeile
