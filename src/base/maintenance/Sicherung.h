#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

// The backup container (.dsi): the data files of the list below, each with the path it was read
// from and its whole content, in one file.
//
// Layout, all numbers little-endian: 2 bytes dimension count (1), 4 bytes number of entries N,
// 4 bytes lowest index (0), N entries of [2-byte path length, path in Windows-1252, 2-byte content
// length, content], and the highest index (N - 1) in the last 4 bytes. A two-byte length cannot
// carry a diary of a few years, so a container with a path or content of 65,535 bytes or more is
// written in the extended layout instead: dimension count 0xFFFF, which older readers refuse, and
// such a length given as 0xFFFF followed by the real length in 8 bytes. Everything shorter is
// stored exactly as in the classic layout.
namespace Sicherung {

// The data files every backup holds, in their fixed order.
const QStringList& Sicherungsliste();
// The list's files in the given data folder, in list order.
QStringList Pfade(const QString& dataFolder);

struct Sicherungseintrag {
    QString Pfad;      // the path as it was addressed at backup time (Windows separators)
    QByteArray Inhalt; // the file's bytes, unchanged
    bool operator==(const Sicherungseintrag&) const = default;
};

struct Sicherungsdatei {
    QList<Sicherungseintrag> Eintraege;
    qint32 Obergrenze = -1; // highest index of Eintraege that is restored
    bool operator==(const Sicherungsdatei&) const = default;
};

// Largest container we write or read: far above ten years of diary, far below what would
// hurt to hold in memory.
constexpr qint64 kMaxContainerBytes = qint64(512) * 1024 * 1024;
// Lengths at or above this do not fit the classic layout.
constexpr qint64 kClassicLimit = 0xFFFF;

// The container's bytes: the classic layout when every path and content is shorter than
// 65,535 bytes, the extended one otherwise.
QByteArray packen(const Sicherungsdatei& datei);

// Reads and checks a whole container: size, header, counts, every length against the end,
// nothing left over, the highest index. Throws AppError with the German reason.
Sicherungsdatei entpacken(QByteArrayView bytes);

// What a restore writes: for entries 0 to Obergrenze the list's file name (as the list spells
// it) and the content. Refuses (AppError) names outside the list, "." and "..", separators,
// drive colons, NUL and other control characters, and a file named twice.
QList<std::pair<QString, QByteArray>> pruefen(const Sicherungsdatei& datei);

// The text after the last backslash; the whole path without one; "" when it ends in one.
QString Dateiname_von_Pfad(const QString& pfad);

// Called after each step of a long run: done of total. What it throws ends the run as a failure.
using Fortschritt = std::function<void(int erledigt, int gesamt)>;

// Packs the files (a missing one is created empty first and stored empty) into the container,
// written whole and atomically: a failure leaves an existing container as it was.
void Sicherung_schreiben(const QStringList& pfade, const QString& containerPfad, const Fortschritt& schritt = {});

// The name a backup is written under: "GLY_Datensicherung.dsi", or with the day's stamp
// ("05_03_2026") "GLY_05_03_2026_Sicherung.dsi".
QString Sicherungsname(const QString& datumsstempel = QString());
// Whether name is one that Sicherungsname gives.
bool istSicherungsname(const QString& name);

// Removes what a write of a container cut off by a crash left in the folder, only there, not
// below it: a regular file (never a link or a folder) under the writer's own leftover name
// (".<name>.dsi.glycora-tmp") for a container name that gehoert takes; without gehoert, for
// every container name. Returns how many were removed.
int Reste_entfernen(const QString& ordner, const std::function<bool(const QString& name)>& gehoert = {});

// Reads and checks a container file as a restore would, touching nothing: the files it would
// write. Throws AppError with the German reason.
QList<std::pair<QString, QByteArray>> Sicherung_pruefen(const QString& containerPfad);

// Refuses (AppError 75, naming it) when a listed data file in the folder is write-protected: a
// restore would replace or remove it.
void Schreibschutz_pruefen(const QString& zielordner);

// Restores a container into the data folder, all or nothing:
// 1. the whole container is read and checked, and no data file may be write-protected
//    (nothing touched when it is refused); what an earlier restore left is settled, or set
//    aside when it cannot be;
// 2. the current data files are packed into a safety container in sicherheitsordner (beside
//    the data folder, or in it), which gets its name only once it is whole;
// 3. the container's files are written beside the data files in a hidden staging folder, with
//    a journal (SicherungJournal.h), and all of them and the safety container synced to disk;
// 4. each listed file is replaced by its staged copy in one rename, and listed files the
//    container does not hold are removed; any failure puts every old file back, and a crash
//    is settled by the next start.
// Returns the safety container's path. Throws AppError with the German reason, which also says
// whether the data folder is unchanged (always, unless even putting the old files back failed).
// The journal keeps how the restore ended until the caller has told the user and calls
// Ruecksicherung_gemeldet (SicherungJournal.h): a crash before then leaves the telling to the
// next start.
QString Sicherung_zuruecklesen(const QString& containerPfad, const QString& zielordner,
                               const QString& sicherheitsordner, const Fortschritt& schritt = {});

} // namespace Sicherung
