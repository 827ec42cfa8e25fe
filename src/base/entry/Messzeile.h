#pragma once

#include "base/core/GridModel.h"
#include "base/core/Messungen.h"

#include <QString>
#include <QStringList>

// One day of the diary as the day dialog builds it: 38 text fields, joined by TAB in the
// table and by ";" in messungen.dat, with no quoting. Everything that keeps a field from
// breaking that layout lives here, away from the widgets.
namespace Messzeile {

constexpr int FieldCount = Messungen::FieldCount;
constexpr int NoteField = 8;

// The day dialog's box names in field order (mess_Datum ... messBE5).
const QStringList& boxNames();
// 1-based; empty outside 1..38.
QString boxName(int field);

// Characters no field may hold: they separate the fields in the table and in the file.
QString refusedCharacters();

// The stored form of a line break in the note.
inline constexpr char16_t Zeilenumbruch[] = u"<ZEILENUMBRUCH>";

// The note's text as it is stored: every line break (CR LF, lone CR, lone LF, U+2028, U+2029)
// becomes "<ZEILENUMBRUCH>", so the field stays on one line of the file.
QString noteToField(const QString& note);
// The stored note back as editor text: "<ZEILENUMBRUCH>" becomes "\n".
QString fieldToNote(const QString& field);

// A table cell (1-based field) as its box shows it, for a row layout with its note in noteField:
// the note as editor text, in the last field the row's surplus fields joined by ";" as the file
// has them; a field the table has no column for is empty.
QString boxText(const GridModel& table, int row, int field, int noteField = NoteField, int lastField = FieldCount);

// A box's text as it goes into a field: line breaks and TAB become blanks, ";" becomes ","
// (typing and pasting refuse them; this catches what the program put into a box). The last
// field keeps ";": there it joins a row's surplus fields as the file has them.
QString toField(const QString& text, bool lastField);

// The 38 fields joined by TAB (37 TABs); missing fields are empty.
QString join(const QStringList& fields);

} // namespace Messzeile
