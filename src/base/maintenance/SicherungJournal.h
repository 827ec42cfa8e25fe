#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// Putting a restore's staged files in place, all or nothing even across a crash.
//
// The staging folder ".ruecksicherung-XXXXXX" inside the data folder holds "neu/<name>" (the
// container's files, synced) and receives "alt/<name>" (each replaced or removed data file). A
// journal ".ruecksicherung.journal" beside the data files names the staging folder and what
// happens to each listed file; it is synced with the staged files, folders included, before the
// first data file moves.
// Every step leaves names from which the state of each file can be told, so the next start can
// finish the restore or undo it from the journal alone.
namespace Sicherung {

enum class Aktion {
    Ersetzen,  // the data file exists and the container holds it
    Anlegen,   // the data file is missing and the container holds it
    Entfernen, // the data file exists and the container does not hold it
};

struct Austausch {
    QString Stagingordner; // its name inside the data folder
    QList<std::pair<QString, Aktion>> Dateien;
    bool Zurueck = false; // the restore failed: the old files go back
};

namespace Journal {

QString journalPfad(const QString& datenordner);
// The journal's bytes (Windows-1252, CR LF), ending in a line of its own so that a journal cut
// short does not read as a smaller set.
QByteArray inhalt(const Austausch& austausch);
// Written whole, synced, its folder synced (the one atomic writer). Throws AppError.
void schreiben(const QString& datenordner, const Austausch& austausch);

// Puts the staged files in place and moves the replaced ones aside; schritt runs after each
// file. Can be run again on a folder it stopped in. Throws AppError.
void vorwaerts(const QString& datenordner, const Austausch& austausch, const std::function<void()>& schritt = {});
// Puts every moved data file back and removes the ones that were added; false when one of them
// could not be put back.
bool zurueck(const QString& datenordner, const Austausch& austausch);
// Whether a data file has moved: from then on the staged files are known to be whole and the
// restore can be finished.
bool begonnen(const QString& datenordner, const Austausch& austausch);
// Once the folder holds one whole set: the folder synced, then the journal and the staging
// folder removed.
void aufraeumen(const QString& datenordner, const Austausch& austausch);

} // namespace Journal

// At the start, before anything is loaded: finishes a restore that a crash or a kill cut off
// once a data file had moved (or undoes it when it had failed or cannot be finished), drops one
// that had not moved any yet, and removes staging folders no journal names. Returns the German sentence that tells the user which it did; "" when there
// was nothing to do.
QString Ruecksicherung_vollenden(const QString& datenordner);

// The file-system calls of a restore, each asked first of the test hook.
namespace Datei {
enum class Schritt { Anlegen, Verknuepfen, Umbenennen, Loeschen, OrdnerSyncen };
// 0 or -1 with errno set, like the system calls they wrap.
int anlegen(const QByteArray& pfad, int flags, int mode);
// folgen: von is a link to follow (an unnamed file's /proc entry), not a name to link again.
int verknuepfen(const QByteArray& von, const QByteArray& nach, bool folgen = false);
int umbenennen(const QByteArray& von, const QByteArray& nach);
int loeschen(const QByteArray& pfad);
void ordnerSyncen(const QString& ordner);
} // namespace Datei

namespace Testing {
// Sees each file-system step of a restore just before it runs, with the path it runs on; a
// non-zero return fails the step with that errno. An empty function takes the hook away.
void setSchrittHook(std::function<int(Datei::Schritt schritt, const QString& pfad)> hook);
} // namespace Testing

} // namespace Sicherung
