#pragma once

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

// The 38 fields joined by TAB (37 TABs); missing fields are empty.
QString join(const QStringList& fields);

// How a glucose value is marked in the dialog. The dialog counts a value on a limit as out of
// range (>= upper: high, <= lower: low). Values are compared as typed, with their decimals.
// A value or a limit that is not a number gets no mark, nor does an empty box.
enum class Einstufung { Keine, Hoch, Niedrig, Normal };
Einstufung einstufen(const QString& value, const Messungen::Limits& limits);

// The three colour words (settings lines 9, 10, 11) as colours; a word that is not in the
// colour table (exact, case-sensitive) leaves its colour unset, which shows as black.
Messungen::Grenzwertfarben farben(const QString& hoch, const QString& niedrig, const QString& normal);

// The colour for a mark, as &H00BBGGRR; nullopt for Keine (the box keeps its own colour).
std::optional<quint32> farbe(Einstufung einstufung, const Messungen::Grenzwertfarben& farben);

} // namespace Messzeile
