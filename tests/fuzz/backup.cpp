// Fuzz entry for the backup container reader. No input may crash it; a container it refuses
// must leave the data folder byte for byte as it was; one it accepts must leave exactly the
// container's files there, and packing that folder again and restoring the result elsewhere
// must give the same folder.

#include "base/maintenance/Sicherung.h"
#include "base/maintenance/SicherungJournal.h"
#include "base/util/AppError.h"

#include "../base/maintenance/FolderSnapshot.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

bool put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

int fuzz_backup(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // The reader alone: what it accepts packs back to the same entries.
    bool accepted = false;
    QList<std::pair<QString, QByteArray>> files;
    try {
        const Sicherung::Sicherungsdatei read = Sicherung::entpacken(bytes);
        check(Sicherung::entpacken(Sicherung::packen(read)) == read);
        files = Sicherung::pruefen(read);
        accepted = true;
    } catch (const AppError& e) {
        check(!e.description().isEmpty());
    }

    // The whole restore, into a private data folder holding one file of every kind.
    QTemporaryDir dir;
    check(dir.isValid());
    const QString daten = dir.filePath(QStringLiteral("daten"));
    const QString safety = dir.filePath(QStringLiteral("sicher"));
    check(QDir().mkpath(daten) && QDir().mkpath(safety));
    for (const QString& name : Sicherung::Sicherungsliste())
        check(put(daten + QLatin1Char('/') + name, "vorher " + name.toLatin1() + "\r\n"));
    const QString container = dir.filePath(QStringLiteral("eingabe.dsi"));
    check(put(container, bytes));
    const auto before = folderSnapshot(daten, false);

    bool restored = false;
    try {
        Sicherung::Sicherung_zuruecklesen(container, daten, safety);
        Sicherung::Ruecksicherung_gemeldet(daten);
        restored = true;
    } catch (const AppError& e) {
        check(!e.description().isEmpty());
    }
    check(restored == accepted);
    if (!restored) {
        check(folderSnapshot(daten, false) == before);
        return 0;
    }
    QMap<QString, QByteArray> expected;
    for (const auto& [name, content] : files)
        expected.insert(name, content);
    check(folderSnapshot(daten, false) == expected);

    // Save and load again: the folder packed and restored into a second one reads the same.
    const QString again = dir.filePath(QStringLiteral("wieder.dsi"));
    Sicherung::Sicherung_schreiben(Sicherung::Pfade(daten), again);
    const QString second = dir.filePath(QStringLiteral("daten2"));
    check(QDir().mkpath(second));
    Sicherung::Sicherung_zuruecklesen(again, second, safety);
    Sicherung::Ruecksicherung_gemeldet(second);
    check(folderSnapshot(second, false) == folderSnapshot(daten, false));
    return 0;
}
