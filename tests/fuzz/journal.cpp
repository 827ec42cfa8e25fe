// Fuzz entry for the restore's journal, which the start reads from the data folder: a data folder
// handed to us may hold any file under its name. No journal may crash the start's repair or make
// it touch anything outside the data folder; every data file is then the old one or the staged
// one, whole; and a second start changes nothing more.
//
// The first byte chooses the folder the journal meets: bit 0 seals the rest with the checksum a
// journal of ours ends in (so the fuzzer reaches past it), bit 1 makes "alt", bit 2 moves the
// diary aside into it as a restore does, bit 3 removes "neu".

#include "base/maintenance/Sicherung.h"
#include "base/maintenance/SicherungJournal.h"
#include "base/util/AppError.h"

#include "../base/maintenance/FolderSnapshot.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
}

QByteArray oldBytes(const QString& name)
{
    return "alt " + name.toLatin1() + "\r\n";
}

QByteArray newBytes(const QString& name)
{
    return "neu " + name.toLatin1() + "\r\n";
}

// Memory where there is such a file system: every run writes and syncs its files.
QTemporaryDir& scratch()
{
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        if (shm.isDir() && shm.isWritable())
            dir = std::make_unique<QTemporaryDir>(shm.filePath() + QStringLiteral("/glycora-fuzz-journal-XXXXXX"));
        if (!dir || !dir->isValid())
            dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid())
            std::abort();
    }
    return *dir;
}

} // namespace

int fuzz_journal(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t how = data[0];
    QByteArray journal(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if (how & 1)
        journal += "ende " + QCryptographicHash::hash(journal, QCryptographicHash::Sha256).toHex() + "\r\n";

    // Beside the data folder a file of the user's, and the folder the safety containers go to.
    const QString base = scratch().filePath(QStringLiteral("lauf"));
    QDir(base).removeRecursively();
    const QString daten = base + QStringLiteral("/daten");
    const QString stage = daten + QStringLiteral("/.ruecksicherung-fuzz01");
    if (!QDir().mkpath(stage + QStringLiteral("/neu")))
        std::abort();
    put(base + QStringLiteral("/eigene.dat"), "nicht anfassen\r\n");
    // The old set lacks gewicht.dat; the staged set lacks zaehler.dat.
    for (const QString& name : Sicherung::Sicherungsliste()) {
        if (name != QLatin1String("gewicht.dat"))
            put(daten + QLatin1Char('/') + name, oldBytes(name));
        if (name != QLatin1String("zaehler.dat"))
            put(stage + QStringLiteral("/neu/") + name, newBytes(name));
    }
    if (how & 2)
        QDir().mkpath(stage + QStringLiteral("/alt"));
    if ((how & 6) == 6) {
        const QString diary = QStringLiteral("/messungen.dat");
        if (!QFile::rename(daten + diary, stage + QStringLiteral("/alt") + diary)
            || !QFile::rename(stage + QStringLiteral("/neu") + diary, daten + diary))
            std::abort();
    }
    if (how & 8)
        QDir(stage + QStringLiteral("/neu")).removeRecursively();
    put(Sicherung::Journal::journalPfad(daten), journal);

    QString said;
    bool settled = true;
    try {
        said = Sicherung::Ruecksicherung_vollenden(daten);
        Sicherung::Ruecksicherung_gemeldet(daten);
    } catch (const AppError& e) {
        if (e.description().isEmpty())
            std::abort();
        settled = false;
    }

    // Nothing beside the data folder changed.
    QFile own(base + QStringLiteral("/eigene.dat"));
    if (!own.open(QIODevice::ReadOnly) || own.readAll() != "nicht anfassen\r\n")
        std::abort();
    for (const QString& name : QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (name != QLatin1String("daten") && name != QLatin1String("eigene.dat"))
            std::abort();
    // Every data file whole: the old one or the staged one, and only names of the list.
    const QMap<QString, QByteArray> after = folderSnapshot(daten, false);
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const QString name = it.key();
        if (name.startsWith(QLatin1Char('.')))
            continue; // the journal and the staging folder a start may leave as they are
        if (!Sicherung::Sicherungsliste().contains(name)
            || (it.value() != oldBytes(name) && it.value() != newBytes(name)))
            std::abort();
    }
    // After a start that went through, a second one changes nothing more and says nothing new.
    if (!settled)
        return 0;
    try {
        const QString again = Sicherung::Ruecksicherung_vollenden(daten);
        if (!again.isEmpty() && again != said)
            std::abort();
    } catch (const AppError&) {
    }
    if (folderSnapshot(daten, false) != after)
        std::abort();
    return 0;
}
