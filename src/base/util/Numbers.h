#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

// German numbers, dates and times, whatever the system locale says: decimal comma,
// "." grouping, "dd.MM.yyyy", "hh:mm". Every conversion between text and number in the
// program goes through here, so a data folder reads the same on every machine.
namespace Numbers {

// A number typed or stored as text: blanks around it ignored, "," decimal comma, "."
// thousands grouping (in groups of three: "1.234,5"), optional leading sign, ",5" and "10,"
// accepted (the "#.##" pattern writes both). With acceptDotDecimal a single "." and no ","
// is read as a decimal point ("1.5"), for values people type the English way.
// Empty text, junk and values beyond the double range give nullopt.
std::optional<double> parse(const QString& text, bool acceptDotDecimal = false);
std::optional<double> parse(QStringView text, bool acceptDotDecimal = false);

// parse(), or error 13 (type mismatch) for text that is no number.
double toDouble(const QString& text, bool acceptDotDecimal = false);

// A whole number stored as number text (" 1 ", "1", "-3 "): blanks around the digits allowed,
// nothing else. nullopt for anything else, an empty line included.
std::optional<qint64> parseWhole(const QString& text);

// Conversion to 16/32-bit whole numbers: rounds half to even (2.5 -> 2, 3.5 -> 4),
// error 6 (overflow) when the rounded value lies outside the type, or for NaN.
qint16 toInt16(double v);
qint32 toInt32(double v);
// The same from text read the German way; error 13 when the text is no number.
qint16 toInt16(const QString& text);
qint32 toInt32(const QString& text);

// Writes value with one of the number patterns "0.00", "0.0", "0", "#.##", "#", "###,##"
// ("0" a digit always written, "#" one written only when significant, "." the decimal comma,
// "," between digit places "." grouping). The value is first taken to 15 significant decimal
// digits, then rounded half away from zero, so 2.675 gives "2,68". "#.##" always writes the
// comma (10 -> "10,", 0.5 -> ",5"); "#" and "###,##" write nothing for 0. A negative value gets
// "-" unless it rounds to zero. Error 5 for another pattern, error 6 for infinity or NaN.
QString format(double value, const QString& pattern);

// " n ": the number text of line files (see TextFile::numberText).
QString numberText(qint64 n);

// "dd.MM.yyyy"; "" for no date.
QString formatDate(const QDate& date);
// "Samstag, den 07.03.2026": the weekday and the date as a German letter writes them; "" for no
// date.
QString formatLongDate(const QDate& date);
// "hh:mm".
QString formatTime(const QTime& time);
// The date and time as the date boxes take them: "dd.MM.yyyy hh:mm:ss", at exactly midnight
// the date alone.
QString formatDateTime(const QDateTime& when);

// A German date: d.M.yyyy, dd.MM.yyyy or d.M.yy (years 00-29 are 20xx, 30-99 are 19xx), each
// optionally followed by blanks and a time of day h:mm or h:mm:ss. Blanks around are ignored.
// nullopt for an impossible date (31.02.2014), an impossible time, or any other text.
std::optional<QDate> parseDate(const QString& text);
// A table cell that reads as a date becomes "dd.MM.yyyy" (a time of day is dropped); any other
// cell, the empty one included, stays as it is.
QString reformatDate(const QString& cell);

} // namespace Numbers
