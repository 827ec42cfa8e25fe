#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The stored copy of a sent mail: daten/emails/"yyyyMMdd hhmmss.eml", the exact bytes the
// server accepted.
namespace Mailkopie {

// The copy's name for a send at that local time.
QString path(const QDateTime& when);

// Writes the copy whole (synced, then put in place under its name in one step) and returns
// the path written. An earlier copy is never replaced: a second send within the same second
// goes to "... (2).eml", then "(3)", and so on. The folder is made when it is missing, since
// the mail has already gone out. Throws AppError when nothing could be stored.
QString speichern(const QString& path, const QByteArray& bytes);

} // namespace Mailkopie
