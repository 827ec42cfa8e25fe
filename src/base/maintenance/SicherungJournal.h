#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// Putting a restore's staged files in place, all or nothing even across a crash.
//
// The staging folder ".ruecksicherung-XXXXXX" inside the data folder holds "neu/<name>" (the
// container's files, synced) and, from just before the first data file moves, "alt/<name>" (each
// replaced or removed data file, set aside before the data folder changes) and "alt/.eingesetzt"
// (made before a staged file goes in place with no old one set aside): an empty or missing "alt"
// shows that no data file has moved. A journal ".ruecksicherung.journal" beside the data files names
// the staging folder, the way the restore is going and what happens to each listed file; it is
// synced with the staged files, folders included, before the first data file moves. Its last
// line carries a checksum of the lines before it, so a damaged or edited journal is never
// followed.
// Every step leaves names from which the state of each file can be told, so the next start can
// finish the restore or undo it from the journal. A change of way is written to the journal
// before it is acted on, and how the restore ended is written there before the staging folder
// goes; the journal itself goes only once the user has been told (Ruecksicherung_gemeldet).
namespace Sicherung {

enum class Aktion {
    Ersetzen,  // the data file exists and the container holds it
    Anlegen,   // the data file is missing and the container holds it
    Entfernen, // the data file exists and the container does not hold it
};

enum class Stand {
    Vor,           // the restore goes on: the staged files are to be put in place
    Zurueck,       // the restore failed: the old files go back
    Abgeschlossen, // the folder holds the container's files; only tidying and telling are left
    Rueckgaengig,  // the folder holds the old files again; only tidying and telling are left
};

struct Austausch {
    QString Stagingordner; // its name inside the data folder
    QList<std::pair<QString, Aktion>> Dateien;
    Stand Zustand = Stand::Vor;
};

namespace Journal {

QString journalPfad(const QString& datenordner);
// The journal's bytes (Windows-1252, CR LF), ending in a line of its own with a checksum of all
// before it, so that a journal cut short or changed does not read as another one.
QByteArray inhalt(const Austausch& austausch);
// Written whole, synced, its folder synced (the one atomic writer). Throws AppError.
void schreiben(const QString& datenordner, const Austausch& austausch);
// The journal as we wrote it; false when it is missing, unreadable, damaged or not ours.
bool lesen(const QString& datenordner, Austausch& austausch);

// Puts the staged files in place and moves the replaced ones aside; schritt runs after each
// file. Makes "alt" first, and each move leaves its entry there before the data folder changes,
// so the staging folder shows that data files may have moved. Can be run again on a folder it
// stopped in. Throws AppError.
void vorwaerts(const QString& datenordner, const Austausch& austausch, const std::function<void()>& schritt = {});
// Puts every moved data file back and removes the ones that were added (none without "alt");
// false when one of them could not be put back.
bool zurueck(const QString& datenordner, const Austausch& austausch);
// Whether a data file has moved, by what the disk shows (an entry in "alt", or an added file in
// place; never by what is missing, so without "alt" none has): from then on the staged files
// are known to be whole and the restore can be finished.
bool begonnen(const QString& datenordner, const Austausch& austausch);
// Once the folder holds one whole set: the folder synced, how the restore ended (Abgeschlossen
// or Rueckgaengig) written to the journal, then the staging folder removed. False, with nothing
// removed, when the journal could not be written: the next start then does it.
bool beenden(const QString& datenordner, Austausch& austausch, Stand ausgang);

} // namespace Journal

// At the start, before anything is loaded: finishes a restore that a crash or a kill cut off
// once a data file had moved (or undoes it when it had failed or cannot be finished), drops one
// that had not moved any yet (also when its journal cannot be read), and removes staging folders
// no journal names and what a cut-off write of a safety container, or of a backup, left beside
// the data folder. A restore whose journal cannot be read while data files may have moved is
// left exactly as it is. Returns the German text that
// tells the user which it did, or how a restore that ended before ended; "" when there was
// nothing to say. Call Ruecksicherung_gemeldet once the user has read it.
QString Ruecksicherung_vollenden(const QString& datenordner);

// Once the user has been told how a restore ended: removes the journal that kept it. A journal
// of a restore that is not settled stays.
void Ruecksicherung_gemeldet(const QString& datenordner);

// Before a new restore, after Ruecksicherung_vollenden: what a restore that could not be settled
// left (its journal, its staging folders) moves into a folder "Ruecksicherung_ungeklaert_<time>"
// in the data folder, where it is kept and no longer in the way. Throws AppError.
void Ungeklaertes_beiseitelegen(const QString& datenordner);

// The file-system calls of a restore, each asked first of the test hook.
namespace Datei {
enum class Schritt {
    Anlegen,
    Verknuepfen,
    Umbenennen,
    UmbenennenOhneErsetzen,
    Loeschen,
    Syncen,
    OrdnerSyncen,
    OrdnerAnlegen
};
// 0 or -1 with errno set, like the system calls they wrap.
int anlegen(const QByteArray& pfad, int flags, int mode);
// folgen: von is a link to follow (an unnamed file's /proc entry), not a name to link again.
int verknuepfen(const QByteArray& von, const QByteArray& nach, bool folgen = false);
int umbenennen(const QByteArray& von, const QByteArray& nach);
// Takes the name only while it is free (EEXIST otherwise); EINVAL where the file system cannot.
int umbenennenOhneErsetzen(const QByteArray& von, const QByteArray& nach);
int loeschen(const QByteArray& pfad);
// fsync of an open file; pfad is the name it has or gets, for the hook.
int syncen(int fd, const QByteArray& pfad);
int ordnerAnlegen(const QByteArray& pfad, int mode = 0777);
void ordnerSyncen(const QString& ordner);
} // namespace Datei

namespace Testing {
// Sees each file-system step of a restore just before it runs, with the path it runs on; a
// non-zero return fails the step with that errno. An empty function takes the hook away.
void setSchrittHook(std::function<int(Datei::Schritt schritt, const QString& pfad)> hook);
} // namespace Testing

} // namespace Sicherung
