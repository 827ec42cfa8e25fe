// Backup and restore of a data folder with ten years of diary against tar on the same folder,
// and the conversion of a previous-edition diary of the same size.
#include "base/maintenance/Datenreorg.h"
#include "base/maintenance/Sicherung.h"
#include "base/maintenance/SicherungJournal.h"
#include "base/util/TextFile.h"
#include "BenchDiary.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <functional>
#include <vector>

namespace {

// The printed names carry 36500 as plain text, so they have to change together with this value.
constexpr int kRows = 36500;
// An odd count gives median a true middle value, here index 12 of the sorted 25.
constexpr int kRounds = 25;

// Stops the program on a failed or short write, since timings over an incomplete folder would mean
// nothing.
void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

void fillDataFolder(const QString& daten)
{
    QDir().mkpath(daten);
    // Each name on the backup list gets a small file, so nothing on the list is missing. The two
    // large files come afterwards: put truncates, so in the other order a listed messungen.dat
    // would end up as the small placeholder.
    for (const QString& name : Sicherung::Sicherungsliste())
        put(daten + QLatin1Char('/') + name, "Inhalt von " + name.toLatin1() + "\r\n");
    put(daten + QStringLiteral("/messungen.dat"), makeDiary(kRows, 38));
    QByteArray lab;
    for (int i = 0; i < 120; ++i)
        lab += "01.02.2020;Dr. Müller;75;180;130;85;70;200;50;120;150;0,9;6,5;Kontrolle;98\r\n";
    put(daten + QStringLiteral("/laborwerte.dat"), lab);
}

double ms(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

// Arguments go to tar as a list without a shell, so paths need no quoting. Failing to start,
// running over 60 seconds, crashing and a non-zero exit code each end the program; exitStatus is
// asked first because the exit code says nothing after a crash.
void tar(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral("tar"), arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "tar failed: %s\n", p.readAllStandardError().constData());
        std::exit(1);
    }
}

// What tar leaves to the page cache, forced to the disk as a save of ours is: every file it
// wrote, then the folder that names them.
void syncAll(const QStringList& files, const QString& folder)
{
    QStringList all = files;
    all << folder;
    for (const QString& path : all) {
        // A read-only descriptor is enough for fsync, and a folder cannot be opened for writing
        // anyway.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) {
            std::fprintf(stderr, "cannot sync %s\n", qPrintable(path));
            std::exit(1);
        }
        ::close(fd);
    }
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // Needs at least one value; kRounds sees to that.
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString base = dir.path();
    const QString daten = base + QStringLiteral("/daten");
    fillDataFolder(daten);
    // tar is run with -C base, so its names are relative to base. With "daten/" in front,
    // extracting under ziel puts the files into ziel/daten, the same folder our restore writes to.
    QStringList names = Sicherung::Sicherungsliste();
    for (QString& n : names)
        n.prepend(QStringLiteral("daten/"));

    const QString dsi = base + QStringLiteral("/GLY_Datensicherung.dsi");
    const QString tarFile = base + QStringLiteral("/sicherung.tar");
    std::vector<double> oursBackup, tarBackup, tarBackupSync, oursRestore, tarRestore, tarRestoreSync, conversion;

    // Taken in turns, so all meet the same cache and disk.
    for (int round = 0; round < kRounds; ++round) {
        // From the second round on, both programs replace an archive that already exists.
        oursBackup.push_back(ms([&] { Sicherung::Sicherung_schreiben(Sicherung::Pfade(daten), dsi); }));
        tarBackup.push_back(ms([&] {
            tar(QStringList{QStringLiteral("-cf"), tarFile, QStringLiteral("-C"), base} + names);
        }));
        // A second, separate tar run with the sync inside the timing. One comparison is thus
        // against tar as it comes, the other against tar with its result forced to disk.
        tarBackupSync.push_back(ms([&] {
            tar(QStringList{QStringLiteral("-cf"), tarFile, QStringLiteral("-C"), base} + names);
            syncAll({tarFile}, base);
        }));
    }

    const QString target = base + QStringLiteral("/ziel");
    const QString targetDaten = target + QStringLiteral("/daten");
    const QString safety = base + QStringLiteral("/sicher");
    // The target is filled beforehand, so already in the first round the restore and tar meet
    // existing files to replace.
    fillDataFolder(targetDaten);
    QDir().mkpath(safety);
    for (int round = 0; round < kRounds; ++round) {
        // Both calls count towards the restore time, in this order; the tar timings have no
        // counterpart to the second one.
        oursRestore.push_back(ms([&] {
            Sicherung::Sicherung_zuruecklesen(dsi, targetDaten, safety);
            Sicherung::Ruecksicherung_gemeldet(targetDaten);
        }));
        tarRestore.push_back(ms([&] { tar({QStringLiteral("-xf"), tarFile, QStringLiteral("-C"), target}); }));
        tarRestoreSync.push_back(ms([&] {
            tar({QStringLiteral("-xf"), tarFile, QStringLiteral("-C"), target});
            // The archive was made from the same list that Pfade is built on, so these are the
            // files tar has just extracted.
            syncAll(Sicherung::Pfade(targetDaten), targetDaten);
        }));
        // Emptied outside the timings, so the next restore starts with a fresh safety folder.
        QDir(safety).removeRecursively();
        QDir().mkpath(safety);
    }

    const QByteArray oldDiary = makeDiary(kRows, 23);
    const QString oldPath = base + QStringLiteral("/alt_messungen.dat");
    for (int round = 0; round < kRounds; ++round) {
        // Written anew before each timing, so each round converts the 23-field layout and not the
        // result of the round before.
        put(oldPath, oldDiary);
        conversion.push_back(ms([&] {
            // A refused conversion ends the program before any figure is printed.
            if (!Datenreorg::Datei_umwandeln(oldPath, Datenreorg::Teil::Messungen))
                std::exit(1);
        }));
    }

    std::printf("backup_ms_36500: %.2f\n", median(oursBackup));
    std::printf("tar_create_ms_36500: %.2f\n", median(tarBackup));
    // A ratio of the two medians: 30 ms against 20 ms prints 1.50, and below 1 ours is the faster
    // one.
    std::printf("backup_ratio_vs_tar: %.2f\n", median(oursBackup) / median(tarBackup));
    std::printf("tar_create_sync_ms_36500: %.2f\n", median(tarBackupSync));
    std::printf("backup_ratio_vs_tar_sync: %.2f\n", median(oursBackup) / median(tarBackupSync));
    std::printf("restore_ms_36500: %.2f\n", median(oursRestore));
    std::printf("tar_extract_ms_36500: %.2f\n", median(tarRestore));
    std::printf("restore_ratio_vs_tar: %.2f\n", median(oursRestore) / median(tarRestore));
    std::printf("tar_extract_sync_ms_36500: %.2f\n", median(tarRestoreSync));
    std::printf("restore_ratio_vs_tar_sync: %.2f\n", median(oursRestore) / median(tarRestoreSync));
    std::printf("conversion_ms_36500: %.2f\n", median(conversion));
    return 0;
}
