#include "TestMain.h"
#include "TestFiles.h"
#include "FolderSnapshot.h"

#include "base/maintenance/Sicherung.h"
#include "base/maintenance/SicherungJournal.h"
#include "base/util/AppError.h"
#include "base/util/Clock.h"
#include "base/util/TextFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>

using TestFiles::readFile;
using TestFiles::writeFile;

namespace {

void le16(QByteArray& out, quint16 v)
{
    out.append(char(v & 0xFF)).append(char(v >> 8));
}

void le32(QByteArray& out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

struct RawEntry {
    QByteArray path;
    QByteArray content;
};

// A classic container written by hand, independent of the code under test.
QByteArray classic(const QList<RawEntry>& entries, qint32 upper, quint16 dims = 1, qint32 lowest = 0, qint64 count = -1)
{
    QByteArray out;
    le16(out, dims);
    le32(out, quint32(count < 0 ? entries.size() : count));
    le32(out, quint32(lowest));
    for (const RawEntry& e : entries) {
        le16(out, quint16(e.path.size()));
        out += e.path;
        le16(out, quint16(e.content.size()));
        out += e.content;
    }
    le32(out, quint32(upper));
    return out;
}

QByteArray windowsPath(const QString& name)
{
    return "C:\\Programme\\Glycora\\daten\\" + name.toLatin1();
}

// A good container from another installation holding every listed file.
QList<RawEntry> fullEntries()
{
    QList<RawEntry> entries;
    for (const QString& name : Sicherung::Sicherungsliste())
        entries.append({windowsPath(name), "Inhalt von " + name.toLatin1() + "\r\n"});
    return entries;
}

int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

} // namespace

class BackupContainerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString daten() const { return m_dir->filePath(QStringLiteral("daten")); }
    QString safety() const { return m_dir->filePath(QStringLiteral("sicher")); }
    QString data(const QString& name) const { return daten() + QLatin1Char('/') + name; }
    QString container(const QString& name = QStringLiteral("GLY_Datensicherung.dsi")) const
    {
        return m_dir->filePath(name);
    }

    // Every listed file with a small content of its own.
    void fillData(const QByteArray& tag = "alt")
    {
        for (const QString& name : Sicherung::Sicherungsliste())
            writeFile(data(name), tag + " " + name.toLatin1() + "\r\n");
        QFile::setPermissions(data(QStringLiteral("mail.dat")), QFile::ReadOwner | QFile::WriteOwner);
    }

    // The file system of a FAT stick: hard links and unnamed files refused.
    static void withoutLinks()
    {
        Sicherung::Testing::setSchrittHook([](Sicherung::Datei::Schritt s, const QString& path) {
            if (s == Sicherung::Datei::Schritt::Verknuepfen)
                return EPERM;
            if (s == Sicherung::Datei::Schritt::Anlegen && QFileInfo(path).isDir())
                return EOPNOTSUPP;
            return 0;
        });
    }

    // A restore as the window runs it: the user is told how it ended (its message or its error),
    // then the record of that goes.
    QString restore(const QString& path, const Sicherung::Fortschritt& step = {})
    {
        QString safetyPath;
        try {
            safetyPath = Sicherung::Sicherung_zuruecklesen(path, daten(), safety(), step);
        } catch (...) {
            Sicherung::Ruecksicherung_gemeldet(daten());
            throw;
        }
        Sicherung::Ruecksicherung_gemeldet(daten());
        return safetyPath;
    }

    QString journal() const { return Sicherung::Journal::journalPfad(daten()); }
    // What the start says of a restore that no data file had moved for.
    static QString droppedText()
    {
        return QStringLiteral("Die beim letzten Mal unterbrochene Rücksicherung wurde nicht ausgeführt: sie wurde "
                              "rückgängig gemacht, bevor sie eine Ihrer Dateien verändert hatte. Ihre Daten sind "
                              "unverändert.");
    }
    static QString stagingName() { return QStringLiteral(".ruecksicherung-abc123"); }
    // The safety container of a restore, beside the data folder as the program puts it.
    QString besideSafety() const
    {
        return m_dir->filePath(QStringLiteral("GLY_vor_Ruecksicherung_05_03_2026_14_30_00.dsi"));
    }

    // A restore that a kill stopped after `moved` of its files had moved (0: all staged, none
    // moved yet): the old set had no gewicht.dat (added) and the container holds no
    // zaehler.dat (removed); its safety container lies beside the data folder. Returns the old
    // data files. Made once for each count, then laid out again from its snapshot.
    QMap<QString, QByteArray> interruptedRestore(int moved)
    {
        auto& made = m_interrupted[moved];
        if (!made.first.isEmpty()) {
            layOutSnapshot(m_dir->path(), made.first);
            return made.second;
        }
        fillData();
        QFile::remove(data(QStringLiteral("gewicht.dat")));
        const auto old = folderSnapshot(daten());
        QStringList present = Sicherung::Pfade(daten());
        present.removeAll(data(QStringLiteral("gewicht.dat")));
        Sicherung::Sicherung_schreiben(present, besideSafety());
        Sicherung::Austausch a;
        a.Stagingordner = stagingName();
        QDir().mkpath(data(a.Stagingordner + QStringLiteral("/neu")));
        for (const QString& name : Sicherung::Sicherungsliste()) {
            if (name == QLatin1String("zaehler.dat")) {
                a.Dateien.append({name, Sicherung::Aktion::Entfernen});
                continue;
            }
            writeFile(data(a.Stagingordner + QStringLiteral("/neu/") + name), "neu " + name.toLatin1() + "\r\n");
            a.Dateien.append({name, name == QLatin1String("gewicht.dat") ? Sicherung::Aktion::Anlegen
                                                                         : Sicherung::Aktion::Ersetzen});
        }
        Sicherung::Journal::schreiben(daten(), a);
        int n = 0;
        try {
            if (moved > 0)
                Sicherung::Journal::vorwaerts(daten(), a, [&] {
                    if (++n == moved)
                        throw std::runtime_error("killed");
                });
        } catch (const std::runtime_error&) {
        }
        made = {folderSnapshot(m_dir->path()), old};
        return old;
    }
    QMap<int, std::pair<QMap<QString, QByteArray>, QMap<QString, QByteArray>>> m_interrupted;

    // The data files of a folder snapshot, without what a restore keeps beside them.
    static QMap<QString, QByteArray> dataFiles(QMap<QString, QByteArray> snapshot)
    {
        snapshot.removeIf([](const auto& it) {
            return it.key().startsWith(QLatin1Char('.'))
                   || it.key().startsWith(QLatin1String("Ruecksicherung_ungeklaert_"));
        });
        return snapshot;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QDir().mkpath(daten());
        QDir().mkpath(safety());
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(14, 30, 0)));
    }
    void cleanup()
    {
        Sicherung::Testing::setSchrittHook({});
        Clock::setFixed(QDateTime());
        m_dir.reset();
    }

    void fileNameOfPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("windows") << "C:\\Programme\\Glycora\\daten\\messungen.dat"
                                 << "messungen.dat";
        QTest::newRow("no backslash") << "messungen.dat"
                                      << "messungen.dat";
        QTest::newRow("trailing backslash") << "C:\\daten\\"
                                            << "";
        QTest::newRow("slashes stay") << "/home/a/daten/messungen.dat"
                                      << "/home/a/daten/messungen.dat";
        QTest::newRow("empty") << ""
                               << "";
    }
    void fileNameOfPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(Sicherung::Dateiname_von_Pfad(path), name);
    }

    void backupOfTheListIsByteExact()
    {
        fillData();
        const QStringList paths = Sicherung::Pfade(daten());
        Sicherung::Sicherung_schreiben(paths, container());
        QList<RawEntry> expected;
        for (const QString& p : paths) {
            QString stored = QFileInfo(p).absoluteFilePath();
            stored.replace(QLatin1Char('/'), QLatin1Char('\\'));
            expected.append({TextFile::encode(stored), readFile(p)});
        }
        const QByteArray bytes = readFile(container());
        QCOMPARE(bytes, classic(expected, 11));
        QCOMPARE(bytes.left(10), QByteArray::fromHex("01000c0000000000000000").left(10));
        QCOMPARE(bytes.right(4), QByteArray::fromHex("0b000000"));
        // The reader agrees with the writer.
        const Sicherung::Sicherungsdatei read = Sicherung::entpacken(bytes);
        QCOMPARE(read.Obergrenze, 11);
        QCOMPARE(Sicherung::packen(read), bytes);
    }

    void missingFileIsStoredEmptyAndCreated()
    {
        fillData();
        QFile::remove(data(QStringLiteral("termine.dat")));
        Sicherung::Sicherung_schreiben(Sicherung::Pfade(daten()), container());
        const Sicherung::Sicherungsdatei read = Sicherung::entpacken(readFile(container()));
        QCOMPARE(read.Eintraege.at(9).Inhalt, QByteArray());
        QVERIFY(QFileInfo(data(QStringLiteral("termine.dat"))).isFile());
        QCOMPARE(readFile(data(QStringLiteral("termine.dat"))), QByteArray());
        // and restoring it writes an empty file
        fillData("neu");
        restore(container());
        QVERIFY(QFileInfo(data(QStringLiteral("termine.dat"))).isFile());
        QCOMPARE(readFile(data(QStringLiteral("termine.dat"))), QByteArray());
    }

    void smallerBackupReplacesLargerContainer()
    {
        writeFile(data(QStringLiteral("messungen.dat")), QByteArray(5000, 'x'));
        Sicherung::Sicherung_schreiben(Sicherung::Pfade(daten()), container());
        writeFile(data(QStringLiteral("messungen.dat")), "kurz");
        Sicherung::Sicherung_schreiben(Sicherung::Pfade(daten()), container());
        const QByteArray bytes = readFile(container());
        QCOMPARE(Sicherung::packen(Sicherung::entpacken(bytes)), bytes);
        QCOMPARE(Sicherung::entpacken(bytes).Eintraege.at(6).Inhalt, QByteArray("kurz"));
    }

    void largeEntriesUseTheExtendedLayout_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("extended");
        QTest::newRow("65534") << 65534 << false;
        QTest::newRow("65535") << 65535 << true;
        QTest::newRow("ten years") << 4 * 1024 * 1024 << true;
    }
    void largeEntriesUseTheExtendedLayout()
    {
        QFETCH(int, size);
        QFETCH(bool, extended);
        fillData();
        QByteArray diary;
        diary.reserve(size);
        for (int i = 0; diary.size() < size; ++i)
            diary += QByteArray::number(i) + ";120;;95;\r\n";
        diary.truncate(size);
        writeFile(data(QStringLiteral("messungen.dat")), diary);
        Sicherung::Sicherung_schreiben(Sicherung::Pfade(daten()), container());
        const QByteArray bytes = readFile(container());
        QCOMPARE(bytes.left(2), extended ? QByteArray("\xff\xff", 2) : QByteArray("\x01\x00", 2));
        // Restored whole, into a changed folder.
        const auto before = folderSnapshot(daten());
        fillData("neu");
        writeFile(data(QStringLiteral("messungen.dat")), "neu");
        restore(container());
        QCOMPARE(folderSnapshot(daten()), before);
        QCOMPARE(readFile(data(QStringLiteral("messungen.dat"))).size(), size);
    }

    void extendedLayoutKeepsShortFieldsClassic()
    {
        // Only the long field carries the 8-byte length; the others are stored as before.
        Sicherung::Sicherungsdatei d;
        d.Eintraege.append({QStringLiteral("a\\messungen.dat"), QByteArray(70000, 'm')});
        d.Eintraege.append({QStringLiteral("a\\zaehler.dat"), QByteArray(" 3 \r\n")});
        d.Obergrenze = 1;
        const QByteArray bytes = Sicherung::packen(d);
        QCOMPARE(bytes.size(), 10 + (2 + 15) + (2 + 8 + 70000) + (2 + 13) + (2 + 5) + 4);
        QCOMPARE(bytes.mid(10, 2), QByteArray::fromHex("0f00"));
        QCOMPARE(bytes.mid(27, 10), QByteArray::fromHex("ffff7011010000000000"));
        QCOMPARE(Sicherung::entpacken(bytes), d);
    }

    void foreignInstallationRestoresByFileName()
    {
        fillData();
        QList<RawEntry> entries = fullEntries();
        entries[6].path = "D:\\Alte Sicherung\\MESSUNGEN.DAT"; // Windows does not mind the case
        writeFile(container(), classic(entries, 11));
        restore(container());
        QCOMPARE(readFile(data(QStringLiteral("messungen.dat"))), QByteArray("Inhalt von messungen.dat\r\n"));
        QCOMPARE(readFile(data(QStringLiteral("zaehler.dat"))), QByteArray("Inhalt von zaehler.dat\r\n"));
        QVERIFY(!QFile::exists(data(QStringLiteral("MESSUNGEN.DAT"))));
        QCOMPARE(QDir(daten()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 12);
    }

    void restoreIsExactRepeatableAndKeepsASafetyCopy()
    {
        fillData();
        QFile::remove(data(QStringLiteral("groesse.dat")));
        // A container of only eleven entries: zaehler.dat is not in it.
        QList<RawEntry> entries = fullEntries().mid(0, 11);
        writeFile(container(), classic(entries, 10));
        const auto before = folderSnapshot(daten());

        const QString safetyPath = restore(container());
        const auto restored = folderSnapshot(daten());
        QCOMPARE(restored.size(), 11);
        QVERIFY(!QFile::exists(data(QStringLiteral("zaehler.dat"))));
        QCOMPARE(readFile(data(QStringLiteral("groesse.dat"))), QByteArray("Inhalt von groesse.dat\r\n"));
        QCOMPARE(modeOf(data(QStringLiteral("mail.dat"))), 0600);
        QCOMPARE(QFileInfo(safetyPath).fileName(), QStringLiteral("GLY_vor_Ruecksicherung_05_03_2026_14_30_00.dsi"));

        // Again: the same folder.
        const QString second = restore(container());
        QCOMPARE(folderSnapshot(daten()), restored);
        QVERIFY(second != safetyPath);

        // The safety copy gives back the state before, the missing groesse.dat included.
        restore(safetyPath);
        QCOMPARE(folderSnapshot(daten()), before);
    }

    // Each row reaches exactly the check it names: its refusal says that check's reason.
    void hostileContainerChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QList<RawEntry> good = fullEntries();
        const QString shortFile = QStringLiteral("zu kurz für eine Datensicherung");
        const QString foreign = QStringLiteral("unbekannter Dateianfang");
        const QString pastEnd = QStringLiteral("reicht über das Dateiende hinaus");
        const QString tooLong = QStringLiteral("ist länger als der Rest der Datei");
        const QString leftOver = QStringLiteral("die nicht dazugehören");
        QTest::newRow("empty file") << QByteArray() << shortFile;
        QTest::newRow("13 bytes") << classic({}, 0).left(13) << shortFile;
        QTest::newRow("no entries") << classic({}, 0) << QStringLiteral("höchste Nummer 0 passt nicht zu 0 Einträgen");
        QTest::newRow("two dimensions") << classic(good, 11, 2) << foreign;
        QTest::newRow("foreign file") << QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n") << foreign;
        QTest::newRow("lowest index 1") << classic(good, 11, 1, 1) << QStringLiteral("erster Eintrag hat die Nummer 1");
        QTest::newRow("upper 11 of 11") << classic(good.mid(0, 11), 11)
                                        << QStringLiteral("höchste Nummer 11 passt nicht zu 11 Einträgen");
        QTest::newRow("upper 5 of 12") << classic(good, 5)
                                       << QStringLiteral("höchste Nummer 5 passt nicht zu 12 Einträgen");
        QTest::newRow("upper negative") << classic(good, -1) << QStringLiteral("höchste Nummer -1 passt nicht");
        QTest::newRow("count too large") << classic(good, 11, 1, 0, 0x7fffffff)
                                         << QStringLiteral("2147483647 Einträge passen nicht");
        QTest::newRow("count 13 of 12") << classic(good, 11, 1, 0, 13) << QStringLiteral("Eintrag 12 ") + pastEnd;
        QTest::newRow("count 11 of 12") << classic(good, 10, 1, 0, 11) << leftOver;
        QByteArray past = classic(good, 11);
        past[10] = char(0xF0); // first path length past the end
        QTest::newRow("length past end") << past << QStringLiteral("Eintrag 0 ") + tooLong;
        QByteArray truncated = classic(good, 11);
        QTest::newRow("truncated") << truncated.left(truncated.size() - 9) + truncated.right(4)
                                   << QStringLiteral("Eintrag 11 ") + tooLong;
        QTest::newRow("extended length past end")
            << QByteArray::fromHex("ffff0100000000000000") + QByteArray::fromHex("ffffffffffffffffffff")
                   + QByteArray(8, 0)
            << QStringLiteral("Eintrag 0 ") + tooLong;
        // The marker of an 8-byte length with fewer than 8 bytes left before the highest index.
        QTest::newRow("extended length cut")
            << QByteArray::fromHex("ffff0100000000000000") + QByteArray::fromHex("ffff0100000000") + QByteArray(4, 0)
            << QStringLiteral("Eintrag 0 ") + pastEnd;
        QTest::newRow("trailing bytes") << classic(good, 11).insert(classic(good, 11).size() - 4, "XY")
                                        << QStringLiteral("folgen 2 Bytes, ") + leftOver;
        auto withName = [&](const QByteArray& path, int at = 6) {
            QList<RawEntry> e = good;
            e[at].path = path;
            return classic(e, 11);
        };
        QTest::newRow("dot dot") << withName("C:\\daten\\..") << QStringLiteral("„..“ (Ordnerverweis)");
        QTest::newRow("dot") << withName("C:\\daten\\.") << QStringLiteral("„.“ (Ordnerverweis)");
        QTest::newRow("empty name") << withName("C:\\daten\\") << QStringLiteral("(kein Dateiname)");
        QTest::newRow("slash") << withName("C:\\daten\\../../etc/passwd") << QStringLiteral("(Schrägstrich)");
        QTest::newRow("slash in name") << withName("../messungen.dat") << QStringLiteral("(Schrägstrich)");
        QTest::newRow("colon") << withName("C:messungen.dat") << QStringLiteral("(Laufwerksangabe)");
        QTest::newRow("nul") << withName(QByteArray("C:\\daten\\messungen.dat\0.txt", 27))
                             << QStringLiteral("„messungen.dat\\x00.txt“ (Steuerzeichen)");
        // A listed name behind a folder with a NUL in it: only the check of the whole path sees it.
        const QByteArray nulInFolder("C:\\da\0ten\\messungen.dat", 23);
        QVERIFY(nulInFolder.endsWith("\\messungen.dat"));
        QTest::newRow("nul in folder") << withName(nulInFolder)
                                       << QStringLiteral("„messungen.dat“ (Nullzeichen im Pfad)");
        QTest::newRow("control") << withName("C:\\daten\\messungen.dat\n") << QStringLiteral("(Steuerzeichen)");
        QTest::newRow("not listed") << withName("C:\\daten\\.bashrc")
                                    << QStringLiteral("„.bashrc“, die nicht zu den Daten von Glycora gehört");
        QTest::newRow("twice") << withName(windowsPath(QStringLiteral("messungen.dat")), 7)
                               << QStringLiteral("„messungen.dat“ zweimal");
        // A refused name is shown as it is stored: a byte that would not show is written out,
        // so that it never reads as the good name.
        const QList<std::pair<char, const char*>> hidden{{'\x1b', "1B"}, {'\x7f', "7F"}, {'\x81', "81"}, {'\x8d', "8D"},
                                                         {'\x9d', "9D"}, {'\xa0', "A0"}, {'\xad', "AD"}};
        for (const auto& [byte, hex] : hidden)
            QTest::addRow("hidden byte %s", hex) << withName("C:\\daten\\messungen" + QByteArray(1, byte) + ".dat")
                                                 << QStringLiteral("„messungen\\x%1.dat“").arg(QLatin1String(hex));
        QTest::newRow("typographic characters show")
            << withName("C:\\daten\\\x84messungen\x93.dat") << QStringLiteral("„„messungen“.dat“, die nicht");
    }
    void hostileContainerChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        fillData();
        writeFile(container(), bytes);
        const auto before = folderSnapshot(m_dir->path());
        try {
            restore(container());
            QFAIL("the container was accepted");
        } catch (const AppError& e) {
            QVERIFY2(e.description().contains(reason), qPrintable(e.description()));
            QVERIFY(e.description().endsWith(QStringLiteral("Ihre Daten wurden nicht verändert.")));
        }
        QCOMPARE(folderSnapshot(m_dir->path()), before);
    }

    void noContainerSelected_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("number");
        QTest::newRow("folder") << QString() << int(AppError::PathFileAccess);
        QTest::newRow("missing") << QStringLiteral("fehlt.dsi") << int(AppError::FileNotFound);
    }
    void noContainerSelected()
    {
        QFETCH(QString, path);
        QFETCH(int, number);
        fillData();
        const auto before = folderSnapshot(m_dir->path());
        const QString full = path.isEmpty() ? m_dir->path() : m_dir->filePath(path);
        try {
            restore(full);
            QFAIL("restored without a container");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), number);
        }
        QCOMPARE(folderSnapshot(m_dir->path()), before);
    }

    // A failure at any moment of the restore leaves the data folder as it was, also where the
    // file system has neither hard links nor unnamed files, and also for a file the container
    // lacks (moved aside, then put back).
    void failureInTheMiddleRollsBack_data()
    {
        QTest::addColumn<int>("failAt");
        QTest::addColumn<bool>("lacking");
        QTest::addColumn<bool>("noLinks");
        QTest::addColumn<int>("steps");
        for (const bool noLinks : {false, true}) {
            const char* fs = noLinks ? "without links, " : "";
            // 12 staged files, then 12 listed files replaced (gewicht.dat added).
            for (int k = 1; k <= 24; ++k)
                QTest::addRow("%sstep %d", fs, k) << k << false << noLinks << 24;
            // 11 staged files, then 12 listed files: the last one, zaehler.dat, removed.
            for (int k = 1; k <= 23; ++k)
                QTest::addRow("%szaehler.dat lacking, step %d", fs, k) << k << true << noLinks << 23;
        }
    }
    void failureInTheMiddleRollsBack()
    {
        QFETCH(int, failAt);
        QFETCH(bool, lacking);
        QFETCH(bool, noLinks);
        QFETCH(int, steps);
        fillData();
        QFile::remove(data(QStringLiteral("gewicht.dat")));
        writeFile(container(), lacking ? classic(fullEntries().mid(0, 11), 10) : classic(fullEntries(), 11));
        if (noLinks)
            withoutLinks();
        const auto before = folderSnapshot(daten());
        int total = 0;
        try {
            restore(container(), [&](int done, int all) {
                total = all;
                if (done == failAt) {
                    if (lacking && done == steps)
                        QVERIFY(!QFile::exists(data(QStringLiteral("zaehler.dat"))));
                    throw AppError(AppError::DiskFull);
                }
            });
            QFAIL("the failure was not passed on");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), int(AppError::DiskFull));
            QVERIFY2(e.description().endsWith(QStringLiteral("Ihre Daten wurden nicht verändert.")),
                     qPrintable(e.description()));
        }
        QCOMPARE(total, steps);
        QCOMPARE(folderSnapshot(daten()), before);
        QVERIFY(QDir(safety()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // The batch that writes the staged files and the safety container runs its own steps through
    // the restore's hook too (the crash test kills it there): a sync or the naming of the safety
    // container that fails refuses the restore with its cause, and the batch removes what it
    // wrote, through the hook as well. Nothing is changed.
    void batchStepThatFailsRefusesTheRestore_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("on");
        QTest::addColumn<bool>("noLinks");
        QTest::addColumn<int>("err");
        QTest::addColumn<int>("number");
        using S = Sicherung::Datei::Schritt;
        QTest::newRow("sync of a staged file")
            << int(S::Syncen) << QStringLiteral("/neu/messungen.dat") << false << EIO << 57;
        QTest::newRow("sync of the safety container")
            << int(S::Syncen) << QStringLiteral("GLY_vor_Ruecksicherung_") << false << ENOSPC << 61;
        QTest::newRow("safety container's name taken, no hard links")
            << int(S::UmbenennenOhneErsetzen) << QStringLiteral("GLY_vor_Ruecksicherung_") << true << EEXIST << 58;
    }
    void batchStepThatFailsRefusesTheRestore()
    {
        QFETCH(int, step);
        QFETCH(QString, on);
        QFETCH(bool, noLinks);
        QFETCH(int, err);
        QFETCH(int, number);
        fillData();
        writeFile(container(), classic(fullEntries(), 11));
        QStringList removed;
        Sicherung::Testing::setSchrittHook([&](Sicherung::Datei::Schritt s, const QString& path) {
            if (noLinks && s == Sicherung::Datei::Schritt::Verknuepfen)
                return EPERM;
            if (noLinks && s == Sicherung::Datei::Schritt::Anlegen && QFileInfo(path).isDir())
                return EOPNOTSUPP;
            if (s == Sicherung::Datei::Schritt::Loeschen)
                removed << path;
            return int(s) == step && path.contains(on) ? err : 0;
        });
        const auto before = folderSnapshot(m_dir->path());
        try {
            restore(container());
            QFAIL("the failed step was passed over");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), number);
            QVERIFY2(e.description().endsWith(QStringLiteral("Ihre Daten wurden nicht verändert.")),
                     qPrintable(e.description()));
        }
        QCOMPARE(folderSnapshot(m_dir->path()), before);
        QVERIFY2(!removed.filter(QStringLiteral("/neu/messungen.dat")).isEmpty(), qPrintable(removed.join(' ')));
    }

    // FAT and exFAT sticks, some network shares: no hard links, no unnamed files, no exchange.
    void restoreWithoutHardLinks()
    {
        fillData();
        QFile::remove(data(QStringLiteral("gewicht.dat")));
        writeFile(container(), classic(fullEntries().mid(0, 11), 10));
        withoutLinks();
        const QString safetyPath = restore(container());
        QMap<QString, QByteArray> expected;
        for (const RawEntry& e : fullEntries().mid(0, 11)) {
            const QString name = Sicherung::Dateiname_von_Pfad(QString::fromLatin1(e.path));
            expected.insert(name, e.content);
        }
        QMap<QString, QByteArray> now;
        for (const QString& name : QDir(daten()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            now.insert(name, readFile(data(name)));
        QCOMPARE(now, expected);
        QCOMPARE(Sicherung::Sicherung_pruefen(safetyPath).size(), 11);
        QCOMPARE(QDir(safety()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
    }

    // A restore would replace or remove a write-protected data file: refused before anything is
    // touched, naming the file (by its mode bits: the tests run as the superuser).
    void writeProtectedDataFileRefusesTheRestore_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("lacking");
        QTest::newRow("replaced") << QStringLiteral("messungen.dat") << false;
        QTest::newRow("removed") << QStringLiteral("zaehler.dat") << true;
    }
    void writeProtectedDataFileRefusesTheRestore()
    {
        QFETCH(QString, name);
        QFETCH(bool, lacking);
        fillData();
        QVERIFY(QFile::setPermissions(data(name), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        writeFile(container(), lacking ? classic(fullEntries().mid(0, 11), 10) : classic(fullEntries(), 11));
        const auto before = folderSnapshot(m_dir->path());
        try {
            restore(container());
            QFAIL("a write-protected file was replaced");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), int(AppError::PathFileAccess));
            QVERIFY2(e.description().contains(name + QStringLiteral(" ist schreibgeschützt")),
                     qPrintable(e.description()));
            QVERIFY(e.description().endsWith(QStringLiteral("Ihre Daten wurden nicht verändert.")));
        }
        QCOMPARE(folderSnapshot(m_dir->path()), before);
        QCOMPARE(modeOf(data(name)), 0444);
    }

    // A restore stopped after its first data file moved: the start puts the rest in place.
    // Also from a journal of the earlier layout, without a checksum.
    void startFinishesARestoreThatHadBegun_data()
    {
        QTest::addColumn<bool>("earlierLayout");
        QTest::newRow("journal") << false;
        QTest::newRow("journal of the earlier layout") << true;
    }
    void startFinishesARestoreThatHadBegun()
    {
        QFETCH(bool, earlierLayout);
        fillData();
        const QByteArray oldPerson = readFile(data(QStringLiteral("person.dat")));
        Sicherung::Austausch a;
        a.Stagingordner = QStringLiteral(".ruecksicherung-abc123");
        a.Dateien = {{QStringLiteral("person.dat"), Sicherung::Aktion::Ersetzen},
                     {QStringLiteral("termine.dat"), Sicherung::Aktion::Ersetzen},
                     {QStringLiteral("zaehler.dat"), Sicherung::Aktion::Entfernen}};
        QDir().mkpath(data(a.Stagingordner + QStringLiteral("/neu")));
        QDir().mkpath(data(a.Stagingordner + QStringLiteral("/alt")));
        writeFile(data(a.Stagingordner + QStringLiteral("/neu/termine.dat")), "neue Termine");
        // person.dat went first: the old one aside, the new one in place.
        writeFile(data(a.Stagingordner + QStringLiteral("/alt/person.dat")), oldPerson);
        writeFile(data(QStringLiteral("person.dat")), "neue Person");
        Sicherung::Journal::schreiben(daten(), a);
        if (earlierLayout)
            writeFile(journal(), "Glycora-Ruecksicherung 1\r\nordner=.ruecksicherung-abc123\r\nstand=vor\r\n"
                                 "E person.dat\r\nE termine.dat\r\nL zaehler.dat\r\nende\r\n");

        const QString finished = QStringLiteral("Die beim letzten Mal unterbrochene Rücksicherung wurde jetzt "
                                                "abgeschlossen, Ihre Daten sind nun die der Datensicherung.");
        QCOMPARE(Sicherung::Ruecksicherung_vollenden(daten()), finished);
        QCOMPARE(readFile(data(QStringLiteral("person.dat"))), QByteArray("neue Person"));
        QCOMPARE(readFile(data(QStringLiteral("termine.dat"))), QByteArray("neue Termine"));
        QVERIFY(!QFile::exists(data(QStringLiteral("zaehler.dat"))));
        QVERIFY(!QFile::exists(data(a.Stagingordner)));
        // Said again until the user has read it.
        QCOMPARE(Sicherung::Ruecksicherung_vollenden(daten()), finished);
        Sicherung::Ruecksicherung_gemeldet(daten());
        QCOMPARE(QDir(daten()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 11);
        // Nothing left to do the next time.
        QCOMPARE(Sicherung::Ruecksicherung_vollenden(daten()), QString());
    }

    // The start acts only on a journal it can read as its own: none of it may move a file
    // outside the list and the staging folder. One that does not read whole was cut off before
    // any data file moved: it goes, with the staging folder, and the data files stay.
    void foreignJournalIsNotActedOn_data()
    {
        QTest::addColumn<QByteArray>("journal");
        QTest::newRow("folder outside") << QByteArray("Glycora-Ruecksicherung 1\r\nordner=../etc\r\nstand=vor\r\n"
                                                      "E messungen.dat\r\n");
        QTest::newRow("file not listed") << QByteArray("Glycora-Ruecksicherung 1\r\nordner=.ruecksicherung-abc\r\n"
                                                       "stand=vor\r\nE ../messungen.dat\r\n");
        QTest::newRow("unknown state") << QByteArray("Glycora-Ruecksicherung 1\r\nordner=.ruecksicherung-abc\r\n"
                                                     "stand=halb\r\nE messungen.dat\r\n");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut short") << QByteArray("Glycora-Ruecksicherung 1\r\nordner=.ruecksicherung-abc\r\n"
                                                 "stand=vor\r\nE messungen.dat\r\n");
    }
    void foreignJournalIsNotActedOn()
    {
        QFETCH(QByteArray, journal);
        fillData();
        QDir().mkpath(m_dir->filePath(QStringLiteral("etc/alt")));
        writeFile(m_dir->filePath(QStringLiteral("etc/alt/messungen.dat")), "fremd");
        QFile::remove(data(QStringLiteral(".ruecksicherung.journal")));
        const auto before = folderSnapshot(m_dir->path());
        writeFile(data(QStringLiteral(".ruecksicherung.journal")), journal);
        QDir().mkpath(data(QStringLiteral(".ruecksicherung-abc/neu")));
        writeFile(data(QStringLiteral(".ruecksicherung-abc/neu/messungen.dat")), "fremd");
        const QString message = Sicherung::Ruecksicherung_vollenden(daten());
        QVERIFY2(message.contains(QStringLiteral("rückgängig")), qPrintable(message));
        QCOMPARE(folderSnapshot(m_dir->path()), before);
    }

    // A journal that cannot be read, or is gone, while data files had moved: the start changes
    // nothing at all and says where the old data are. Cut at every byte, each byte changed,
    // lines edited.
    void unreadableJournalAfterFilesMovedChangesNothing_data()
    {
        QTest::addColumn<int>("moved");
        QTest::addColumn<QByteArray>("damaged");
        QTest::addColumn<bool>("gone");
        init();
        interruptedRestore(1);
        const QByteArray whole = readFile(journal());
        cleanup();
        QVERIFY(whole.size() > 100);
        for (const int moved : {1, 5, 12}) {
            for (qsizetype cut = 0; cut < whole.size(); ++cut)
                QTest::addRow("%d moved, cut to %lld bytes", moved, qlonglong(cut))
                    << moved << whole.left(cut) << false;
            // Each byte changed once: in the middle of the moves.
            for (qsizetype at = 0; moved == 5 && at < whole.size(); ++at) {
                QByteArray changed = whole;
                changed[at] = char(changed.at(at) ^ 0x01);
                QTest::addRow("%d moved, byte %lld changed", moved, qlonglong(at)) << moved << changed << false;
            }
            QByteArray back = whole;
            back.replace("stand=vor", "stand=zurueck");
            QTest::addRow("%d moved, turned back", moved) << moved << back << false;
            QByteArray fewer = whole;
            fewer.replace("E person.dat\r\n", "");
            QTest::addRow("%d moved, a file less", moved) << moved << fewer << false;
            QTest::addRow("%d moved, journal gone", moved) << moved << QByteArray() << true;
        }
    }
    void unreadableJournalAfterFilesMovedChangesNothing()
    {
        QFETCH(int, moved);
        QFETCH(QByteArray, damaged);
        QFETCH(bool, gone);
        const auto old = interruptedRestore(moved);
        if (gone)
            QVERIFY(QFile::remove(journal()));
        else
            writeFile(journal(), damaged);
        const auto before = folderSnapshot(m_dir->path());
        QVERIFY(dataFiles(folderSnapshot(daten())) != old);

        const QString message = Sicherung::Ruecksicherung_vollenden(daten());
        QVERIFY2(message.contains(QStringLiteral("lässt sich nicht klären")), qPrintable(message));
        QVERIFY2(message.contains(QDir::toNativeSeparators(data(stagingName()))), qPrintable(message));
        QVERIFY2(message.contains(QDir::toNativeSeparators(besideSafety())), qPrintable(message));
        QCOMPARE(folderSnapshot(m_dir->path()), before);
        // Said again at every start, and the old data can be had back whole.
        Sicherung::Ruecksicherung_gemeldet(daten());
        QCOMPARE(Sicherung::Ruecksicherung_vollenden(daten()), message);
        QCOMPARE(folderSnapshot(m_dir->path()), before);
        QMap<QString, QByteArray> kept;
        for (const auto& [name, bytes] : Sicherung::Sicherung_pruefen(besideSafety()))
            kept.insert(name, bytes);
        QMap<QString, QByteArray> oldBytes;
        for (auto it = old.cbegin(); it != old.cend(); ++it)
            oldBytes.insert(it.key(), it.value().mid(it.value().indexOf(':') + 1));
        QCOMPARE(kept, oldBytes);
    }

    // Then a restore of the safety container sets the remains aside, where they stay, and
    // brings the old set back.
    void restoreAfterAnUnsettledOneSetsItsRemainsAside_data()
    {
        QTest::addColumn<bool>("gone");
        QTest::newRow("journal damaged") << false;
        QTest::newRow("journal gone") << true;
    }
    void restoreAfterAnUnsettledOneSetsItsRemainsAside()
    {
        QFETCH(bool, gone);
        const auto old = interruptedRestore(5);
        if (gone)
            QVERIFY(QFile::remove(journal()));
        else
            writeFile(journal(), "Glycora-Ruecksicherung 2\r\n");
        const auto remains = folderSnapshot(data(stagingName()));
        const QByteArray journalLeft = gone ? QByteArray() : readFile(journal());
        QVERIFY(Sicherung::Ruecksicherung_vollenden(daten()).contains(QStringLiteral("lässt sich nicht klären")));
        restore(besideSafety());
        QCOMPARE(dataFiles(folderSnapshot(daten())), old);
        const QStringList aside = QDir(daten()).entryList({QStringLiteral("Ruecksicherung_ungeklaert_*")}, QDir::Dirs);
        QCOMPARE(aside, QStringList{QStringLiteral("Ruecksicherung_ungeklaert_05_03_2026_14_30_00")});
        QCOMPARE(folderSnapshot(data(aside.first() + QLatin1Char('/') + stagingName().mid(1))), remains);
        QCOMPARE(QFile::exists(data(aside.first() + QStringLiteral("/ruecksicherung.journal"))), !gone);
        if (!gone)
            QCOMPARE(readFile(data(aside.first() + QStringLiteral("/ruecksicherung.journal"))), journalLeft);
        QCOMPARE(Sicherung::Ruecksicherung_vollenden(daten()), QString());
    }

    // A damaged record of a restore that had ended: how it ended is lost, and the start says so
    // and where the old data are; the folder holds one whole set either way.
    void damagedRecordOfAnEndedRestoreIsReported()
    {
        fillData();
        writeFile(container(), classic(fullEntries(), 11));
        const QString safetyPath = Sicherung::Sicherung_zuruecklesen(container(), daten(), m_dir->path());
        const auto restored = dataFiles(folderSnapshot(daten()));
        const QByteArray record = readFile(journal());
        writeFile(journal(), record.left(record.size() - 3));
        const QString message = Sicherung::Ruecksicherung_vollenden(daten());
        QVERIFY2(message.contains(QStringLiteral("lässt sich nicht mehr klären")), qPrintable(message));
        QVERIFY2(message.contains(QDir::toNativeSeparators(safetyPath)), qPrintable(message));
        QCOMPARE(folderSnapshot(daten()), restored);
        QCOMPARE(Sicherung::Ruecksicherung_vollenden(daten()), QString());
    }

    // Where nothing had moved yet, a journal that cannot be read, or none, is dropped with its
    // staging folder, the data stay, and the start says the restore was not carried out. So
    // also once "alt" is made, just before the first data file moves, while it is still empty.
    void unreadableJournalBeforeFilesMovedIsDropped_data()
    {
        QTest::addColumn<bool>("altMade");
        QTest::addColumn<bool>("gone");
        QTest::newRow("all staged, journal damaged") << false << false;
        QTest::newRow("all staged, journal gone") << false << true;
        QTest::newRow("alt made, journal damaged") << true << false;
        QTest::newRow("alt made, journal gone") << true << true;
    }
    void unreadableJournalBeforeFilesMovedIsDropped()
    {
        QFETCH(bool, altMade);
        QFETCH(bool, gone);
        const auto old = interruptedRestore(0);
        if (altMade)
            QVERIFY(QDir().mkdir(data(stagingName() + QStringLiteral("/alt"))));
        const QByteArray whole = readFile(journal());
        if (gone)
            QVERIFY(QFile::remove(journal()));
        else
            writeFile(journal(), whole.left(whole.size() / 2));
        QCOMPARE(Sicherung::Ruecksicherung_vollenden(daten()), droppedText());
        QCOMPARE(folderSnapshot(daten()), old);
    }

    // A restore whose first move puts an added file in place, stopped right after it: "alt" holds
    // nothing old, yet a file moved. The move marked "alt" first, so a start that cannot read
    // the journal does not take it for one that had not begun, and changes nothing.
    void addedFileMovedFirstIsNotTakenForNothingMoved()
    {
        fillData();
        QFile::remove(data(QStringLiteral("gewicht.dat")));
        Sicherung::Austausch a;
        a.Stagingordner = stagingName();
        a.Dateien = {{QStringLiteral("gewicht.dat"), Sicherung::Aktion::Anlegen},
                     {QStringLiteral("person.dat"), Sicherung::Aktion::Ersetzen}};
        QDir().mkpath(data(a.Stagingordner + QStringLiteral("/neu")));
        for (const auto& [name, aktion] : a.Dateien)
            writeFile(data(a.Stagingordner + QStringLiteral("/neu/") + name), "neu " + name.toLatin1());
        Sicherung::Journal::schreiben(daten(), a);
        try {
            Sicherung::Journal::vorwaerts(daten(), a, [] { throw std::runtime_error("killed"); });
        } catch (const std::runtime_error&) {
        }
        QCOMPARE(readFile(data(QStringLiteral("gewicht.dat"))), QByteArray("neu gewicht.dat"));
        writeFile(journal(), "Glycora-Ruecksicherung 2\r\n");
        const auto before = folderSnapshot(m_dir->path());
        const QString message = Sicherung::Ruecksicherung_vollenden(daten());
        QVERIFY2(message.contains(QStringLiteral("lässt sich nicht klären")), qPrintable(message));
        QCOMPARE(folderSnapshot(m_dir->path()), before);
    }

    // A journal that reads whole, but no "alt": no data file has moved, whatever the staging
    // folder holds or lacks. The restore is dropped, no data file is touched, and the start
    // says it was not carried out, never that it was finished.
    void restoreWithoutAltIsDroppedWhateverItStaged_data()
    {
        QTest::addColumn<QStringList>("staged");
        QTest::addColumn<bool>("withNeu");
        QTest::addColumn<bool>("addedInPlace");
        QTest::newRow("every file staged")
            << QStringList{QStringLiteral("person.dat"), QStringLiteral("termine.dat")} << true << false;
        QTest::newRow("nothing staged") << QStringList() << true << false;
        QTest::newRow("no neu") << QStringList() << false << false;
        QTest::newRow("the added file in place, not staged")
            << QStringList{QStringLiteral("person.dat")} << true << true;
    }
    void restoreWithoutAltIsDroppedWhateverItStaged()
    {
        QFETCH(QStringList, staged);
        QFETCH(bool, withNeu);
        QFETCH(bool, addedInPlace);
        fillData();
        QFile::remove(data(QStringLiteral("gewicht.dat")));
        if (addedInPlace)
            writeFile(data(QStringLiteral("gewicht.dat")), "von Hand");
        const auto old = folderSnapshot(daten());
        Sicherung::Austausch a;
        a.Stagingordner = stagingName();
        a.Dateien = {{QStringLiteral("person.dat"), Sicherung::Aktion::Ersetzen},
                     {QStringLiteral("termine.dat"), Sicherung::Aktion::Ersetzen},
                     {QStringLiteral("zaehler.dat"), Sicherung::Aktion::Entfernen}};
        if (addedInPlace)
            a.Dateien.append({QStringLiteral("gewicht.dat"), Sicherung::Aktion::Anlegen});
        QDir().mkpath(data(a.Stagingordner + (withNeu ? QStringLiteral("/neu") : QString())));
        for (const QString& name : staged)
            writeFile(data(a.Stagingordner + QStringLiteral("/neu/") + name), "neu");
        Sicherung::Journal::schreiben(daten(), a);

        QCOMPARE(Sicherung::Ruecksicherung_vollenden(daten()), droppedText());
        Sicherung::Ruecksicherung_gemeldet(daten());
        QCOMPARE(folderSnapshot(daten()), old);
        QCOMPARE(Sicherung::Ruecksicherung_vollenden(daten()), QString());
    }

    // A staging folder that is a link is never followed: not acted on, not read, not removed
    // through, whether a journal names it or not.
    void stagingFolderThatIsALinkIsNeverFollowed_data()
    {
        QTest::addColumn<bool>("named");
        QTest::newRow("named by the journal") << true;
        QTest::newRow("named by none") << false;
    }
    void stagingFolderThatIsALinkIsNeverFollowed()
    {
        QFETCH(bool, named);
        fillData();
        const QString elsewhere = m_dir->filePath(QStringLiteral("anderswo"));
        QDir().mkpath(elsewhere + QStringLiteral("/neu"));
        QDir().mkpath(elsewhere + QStringLiteral("/alt"));
        writeFile(elsewhere + QStringLiteral("/neu/messungen.dat"), "fremd");
        writeFile(elsewhere + QStringLiteral("/alt/person.dat"), "fremd");
        QVERIFY(QFile::link(elsewhere, data(stagingName())));
        if (named) {
            Sicherung::Austausch a;
            a.Stagingordner = stagingName();
            a.Dateien = {{QStringLiteral("messungen.dat"), Sicherung::Aktion::Ersetzen},
                         {QStringLiteral("person.dat"), Sicherung::Aktion::Ersetzen}};
            Sicherung::Journal::schreiben(daten(), a);
        }
        const auto before = folderSnapshot(m_dir->path());
        const QString message = Sicherung::Ruecksicherung_vollenden(daten());
        if (named)
            QVERIFY2(message.contains(QStringLiteral("lässt sich nicht klären")), qPrintable(message));
        else
            QCOMPARE(message, QString());
        QCOMPARE(folderSnapshot(m_dir->path()), before);
        QVERIFY(QFileInfo(data(stagingName())).isSymLink());
    }

    // A finishing step that fails at the start turns the restore back: the whole old set.
    void finishThatFailsAtStartIsUndone_data()
    {
        QTest::addColumn<bool>("noLinks");
        QTest::newRow("hard links") << false;
        QTest::newRow("no hard links") << true;
    }
    void finishThatFailsAtStartIsUndone()
    {
        QFETCH(bool, noLinks);
        const auto old = interruptedRestore(4);
        QVERIFY(dataFiles(folderSnapshot(daten())) != old);
        bool failedOnce = false;
        const QString failing = data(QStringLiteral("termine.dat"));
        Sicherung::Testing::setSchrittHook([&](Sicherung::Datei::Schritt s, const QString& path) {
            if (noLinks && s == Sicherung::Datei::Schritt::Verknuepfen)
                return EPERM;
            if (s == Sicherung::Datei::Schritt::Umbenennen && path == failing && !failedOnce) {
                failedOnce = true;
                return EIO;
            }
            return 0;
        });
        QCOMPARE(Sicherung::Ruecksicherung_vollenden(daten()),
                 QStringLiteral("Die beim letzten Mal unterbrochene Rücksicherung wurde rückgängig gemacht, Ihre Daten "
                                "sind wieder so wie vor der Rücksicherung."));
        QVERIFY(failedOnce);
        Sicherung::Ruecksicherung_gemeldet(daten());
        QCOMPARE(folderSnapshot(daten()), old);
    }

    // The record of how a restore ended stays until the user has been told: a crash before
    // that leaves the telling to the next start.
    void howARestoreEndedIsToldUntilTheUserKnows_data()
    {
        QTest::addColumn<int>("failAt");
        QTest::addColumn<QString>("told");
        QTest::newRow("finished") << 0 << QStringLiteral("abgeschlossen, Ihre Daten sind nun die der Datensicherung.");
        QTest::newRow("failed, put back")
            << 20 << QStringLiteral("rückgängig gemacht, Ihre Daten sind wieder so wie vor");
    }
    void howARestoreEndedIsToldUntilTheUserKnows()
    {
        QFETCH(int, failAt);
        QFETCH(QString, told);
        fillData();
        writeFile(container(), classic(fullEntries().mid(0, 11), 10));
        const auto old = folderSnapshot(daten());
        try {
            Sicherung::Sicherung_zuruecklesen(container(), daten(), safety(), [&](int done, int) {
                if (done == failAt)
                    throw AppError(AppError::DeviceIO);
            });
            QVERIFY(failAt == 0);
        } catch (const AppError& e) {
            QVERIFY2(failAt != 0, qPrintable(e.description()));
        }
        QCOMPARE(dataFiles(folderSnapshot(daten())) == old, failAt != 0);
        QVERIFY(QFile::exists(journal()));
        QVERIFY(QDir(daten()).entryList({QStringLiteral(".ruecksicherung-*")}, QDir::Dirs | QDir::Hidden).isEmpty());
        const QString message = Sicherung::Ruecksicherung_vollenden(daten());
        QVERIFY2(message.endsWith(told) || message.contains(told), qPrintable(message));
        QCOMPARE(Sicherung::Ruecksicherung_vollenden(daten()), message);
        Sicherung::Ruecksicherung_gemeldet(daten());
        QVERIFY(!QFile::exists(journal()));
        QCOMPARE(Sicherung::Ruecksicherung_vollenden(daten()), QString());
    }

    // What a kill while the safety container was written left beside the data folder (or in it,
    // where it goes when the folder beside cannot be written) goes at the next start, and so
    // does what a killed backup left beside the data folder, where the backup window writes by
    // default (the plain name and the dated one); nothing else does, however alike.
    void cutOffContainerLeftoversGoAtTheStart()
    {
        fillData();
        const QStringList ours{
            m_dir->filePath(QStringLiteral(".GLY_vor_Ruecksicherung_05_03_2026_14_30_00.dsi.glycora-tmp")),
            data(QStringLiteral(".GLY_vor_Ruecksicherung_05_03_2026_14_30_00_2.dsi.glycora-tmp")),
            m_dir->filePath(QStringLiteral(".GLY_Datensicherung.dsi.glycora-tmp")),
            m_dir->filePath(QStringLiteral(".GLY_05_03_2026_Sicherung.dsi.glycora-tmp"))};
        const QStringList others{
            m_dir->filePath(QStringLiteral(".GLY_vor_Ruecksicherung_Notizen.dsi.glycora-tmp")),
            m_dir->filePath(QStringLiteral("GLY_vor_Ruecksicherung_05_03_2026_14_30_00.dsi")),
            m_dir->filePath(QStringLiteral(".GLY_vor_Ruecksicherung_05_03_2026_14_30_00.dsi")),
            m_dir->filePath(QStringLiteral(".GLY_vor_Ruecksicherung_05_03_2026_14_30_00.dsi.glycora-tmp.txt")),
            m_dir->filePath(QStringLiteral("GLY_Datensicherung.dsi")),
            m_dir->filePath(QStringLiteral(".GLY_Datensicherung.dsi")),
            m_dir->filePath(QStringLiteral(".GLY_Datensicherung_alt.dsi.glycora-tmp")),
            m_dir->filePath(QStringLiteral(".GLY_5_3_2026_Sicherung.dsi.glycora-tmp")),
            m_dir->filePath(QStringLiteral(".Meine_Datensicherung.dsi.glycora-tmp")),
            m_dir->filePath(QStringLiteral(".GLY_Datensicherung.dsi.glycora-tmp.txt")),
            data(QStringLiteral(".GLY_Datensicherung.dsi.glycora-tmp")),
            m_dir->filePath(QStringLiteral("unten/.GLY_vor_Ruecksicherung_05_03_2026_14_30_00.dsi.glycora-tmp")),
            m_dir->filePath(QStringLiteral("unten/.GLY_Datensicherung.dsi.glycora-tmp")),
            m_dir->filePath(QStringLiteral("ziel.txt"))};
        for (const QString& path : ours + others) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            writeFile(path, "halb");
        }
        // Named like ours, but a link and a folder: not files we wrote.
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("ziel.txt")),
                            data(QStringLiteral(".GLY_vor_Ruecksicherung_05_03_2026_14_30_01.dsi.glycora-tmp"))));
        QVERIFY(QDir().mkpath(
            m_dir->filePath(QStringLiteral(".GLY_vor_Ruecksicherung_05_03_2026_14_30_02.dsi.glycora-tmp"))));
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("ziel.txt")),
                            m_dir->filePath(QStringLiteral(".GLY_06_03_2026_Sicherung.dsi.glycora-tmp"))));
        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral(".GLY_07_03_2026_Sicherung.dsi.glycora-tmp"))));
        auto before = folderSnapshot(m_dir->path());
        for (const QString& path : ours)
            before.remove(QDir(m_dir->path()).relativeFilePath(path));
        QCOMPARE(Sicherung::Ruecksicherung_vollenden(daten()), QString());
        QCOMPARE(folderSnapshot(m_dir->path()), before);
    }

    // An 8-byte length that would be read from beyond the container: the view ends four bytes
    // after the content's length marker, in a buffer that goes on with the real length and
    // 70,000 more bytes, which a read past the view would take for the content.
    void eightByteLengthPastTheEndIsRefused()
    {
        Sicherung::Sicherungsdatei d;
        d.Eintraege.append({QStringLiteral("a\\messungen.dat"), QByteArray(70000, 'm')});
        d.Obergrenze = 0;
        const QByteArray whole = Sicherung::packen(d);
        const qsizetype marker = 10 + 2 + 15;
        QCOMPARE(whole.mid(marker, 2), QByteArray("\xff\xff"));
        try {
            Sicherung::entpacken(QByteArrayView(whole.constData(), marker + 2 + 4));
            QFAIL("read past the end");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), int(AppError::InputPastEnd));
            QVERIFY2(e.description().contains(QStringLiteral("Eintrag 0 reicht über das Dateiende hinaus")),
                     qPrintable(e.description()));
        }
    }

    // The staging folder (or its "neu") cannot be made: the cause has its own number and German
    // text, as every other write reports it, and nothing is left behind. (The causes are played
    // through the restore's step hook: the tests run as the superuser, whom no mode bit stops.)
    void stagingFolderThatCannotBeMadeSaysWhy_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("err");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("reason");
        const QString denied = QStringLiteral("Zugriff verweigert");
        const QString full = QStringLiteral("Datenträger voll");
        QTest::newRow("read-only file system") << QStringLiteral("stage") << EROFS << 70 << denied;
        QTest::newRow("no write permission") << QStringLiteral("stage") << EACCES << 70 << denied;
        QTest::newRow("disk full") << QStringLiteral("stage") << ENOSPC << 61 << full;
        QTest::newRow("quota exceeded") << QStringLiteral("stage") << EDQUOT << 61 << full;
        QTest::newRow("no inodes for neu") << QStringLiteral("neu") << ENOSPC << 61 << full;
    }
    void stagingFolderThatCannotBeMadeSaysWhy()
    {
        QFETCH(QString, where);
        QFETCH(int, err);
        QFETCH(int, number);
        QFETCH(QString, reason);
        fillData();
        writeFile(container(), classic(fullEntries(), 11));
        Sicherung::Testing::setSchrittHook([&](Sicherung::Datei::Schritt s, const QString& path) {
            const bool stage = QFileInfo(path).fileName().startsWith(QStringLiteral(".ruecksicherung-"));
            const bool neu = path.endsWith(QStringLiteral("/neu"));
            return s == Sicherung::Datei::Schritt::OrdnerAnlegen && (where == QLatin1String("neu") ? neu : stage) ? err
                                                                                                                  : 0;
        });
        const auto before = folderSnapshot(m_dir->path());
        try {
            restore(container());
            QFAIL("restored without a staging folder");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), number);
            QCOMPARE(e.description(),
                     QStringLiteral("Im Datenordner kann nicht geschrieben werden (%1): %2\nIhre Daten "
                                    "wurden nicht verändert.")
                         .arg(reason, QDir::toNativeSeparators(daten())));
        }
        QCOMPARE(folderSnapshot(m_dir->path()), before);
    }

    void unwritableSafetyFolderRefusesTheRestore()
    {
        fillData();
        writeFile(container(), classic(fullEntries(), 11));
        QDir(safety()).removeRecursively();
        const auto before = folderSnapshot(daten());
        try {
            restore(container());
            QFAIL("restored without a safety copy");
        } catch (const AppError& e) {
            QVERIFY2(e.description().contains(QStringLiteral("vorher nicht gesichert")), qPrintable(e.description()));
            // The safety container named once, with the reason.
            QCOMPARE(e.description().count(QStringLiteral("GLY_vor_Ruecksicherung_")), 1);
        }
        QCOMPARE(folderSnapshot(daten()), before);
    }

    void unreadableDataFileFailsTheBackup()
    {
        fillData();
        QFile::remove(data(QStringLiteral("person.dat")));
        QDir().mkdir(data(QStringLiteral("person.dat")));
        writeFile(container(), "alte Sicherung");
        try {
            Sicherung::Sicherung_schreiben(Sicherung::Pfade(daten()), container());
            QFAIL("a folder was packed");
        } catch (const AppError& e) {
            QVERIFY2(e.description().contains(QStringLiteral("person.dat")), qPrintable(e.description()));
        }
        QCOMPARE(readFile(container()), QByteArray("alte Sicherung"));
    }
};

GLYCORA_TEST(BackupContainerTest)
#include "BackupContainerTest.moc"
