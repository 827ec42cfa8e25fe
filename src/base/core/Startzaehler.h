#pragma once

#include <QString>

// The number of finished program runs, kept in zaehler.dat.
namespace Startzaehler {

QString path();
// Line 1 as a count; a missing, empty or unreadable file, or one whose line is no whole
// number in 0..32767, counts as 0.
qint16 lesen(const QString& path);
// The count a line 1 holds, by the same rule.
qint16 ausZeile(const QString& line1);
// The count after this run: one more, but never past 32767.
qint16 naechster(qint16 count);
// Writes the count as number text and CR LF, atomically; throws AppError.
void schreiben(const QString& path, qint16 count);
// The welcome page's reminder for a count; empty for counts without one.
QString Hinweis(qint16 count);

} // namespace Startzaehler
