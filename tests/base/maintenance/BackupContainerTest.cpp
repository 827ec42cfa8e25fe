#include "TestMain.h"
#include "TestFiles.h"
#include "FolderSnapshot.h"

#include "base/maintenance/Sicherung.h"
#include "base/util/AppError.h"
#include "base/util/Clock.h"
#include "base/util/TextFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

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
QByteArray classic(const QList<RawEntry>& entries, qint32 upper, quint16 dims = 1, qint32 lowest = 0,
                   qint64 count = -1)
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

    void restore(const QString& path, const Sicherung::Fortschritt& step = {})
    {
        Sicherung::Sicherung_zuruecklesen(path, daten(), safety(), step);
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
        Clock::setFixed(QDateTime());
        m_dir.reset();
    }

    void fileNameOfPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("windows") << "C:\\Programme\\Glycora\\daten\\messungen.dat" << "messungen.dat";
        QTest::newRow("no backslash") << "messungen.dat" << "messungen.dat";
        QTest::newRow("trailing backslash") << "C:\\daten\\" << "";
        QTest::newRow("slashes stay") << "/home/a/daten/messungen.dat" << "/home/a/daten/messungen.dat";
        QTest::newRow("empty") << "" << "";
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

        const QString safetyPath = Sicherung::Sicherung_zuruecklesen(container(), daten(), safety());
        const auto restored = folderSnapshot(daten());
        QCOMPARE(restored.size(), 11);
        QVERIFY(!QFile::exists(data(QStringLiteral("zaehler.dat"))));
        QCOMPARE(readFile(data(QStringLiteral("groesse.dat"))), QByteArray("Inhalt von groesse.dat\r\n"));
        QCOMPARE(modeOf(data(QStringLiteral("mail.dat"))), 0600);
        QCOMPARE(QFileInfo(safetyPath).fileName(), QStringLiteral("GLY_vor_Ruecksicherung_05_03_2026_14_30_00.dsi"));

        // Again: the same folder.
        const QString second = Sicherung::Sicherung_zuruecklesen(container(), daten(), safety());
        QCOMPARE(folderSnapshot(daten()), restored);
        QVERIFY(second != safetyPath);

        // The safety copy gives back the state before, the missing groesse.dat included.
        restore(safetyPath);
        QCOMPARE(folderSnapshot(daten()), before);
    }

    void hostileContainerChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QList<RawEntry> good = fullEntries();
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("13 bytes") << classic({}, 0).left(13);
        QTest::newRow("no entries") << classic({}, 0);
        QTest::newRow("two dimensions") << classic(good, 11, 2);
        QTest::newRow("foreign file") << QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n");
        QTest::newRow("lowest index 1") << classic(good, 11, 1, 1);
        QTest::newRow("upper 11 of 11") << classic(good.mid(0, 11), 11);
        QTest::newRow("upper negative") << classic(good, -1);
        QTest::newRow("count too large") << classic(good, 11, 1, 0, 0x7fffffff);
        QTest::newRow("count 13 of 12") << classic(good, 11, 1, 0, 13);
        QTest::newRow("count 11 of 12") << classic(good, 10, 1, 0, 11);
        QByteArray past = classic(good, 11);
        past[10] = char(0xF0); // first path length past the end
        QTest::newRow("length past end") << past;
        QByteArray truncated = classic(good, 11);
        QTest::newRow("truncated") << truncated.left(truncated.size() - 9) + truncated.right(4);
        QTest::newRow("extended length past end")
            << QByteArray::fromHex("ffff0100000000000000") + QByteArray::fromHex("ffffffffffffffffffff") + QByteArray(8, 0);
        QTest::newRow("trailing bytes") << classic(good, 11).insert(classic(good, 11).size() - 4, "XY");
        auto withName = [&](const QByteArray& path, int at = 6) {
            QList<RawEntry> e = good;
            e[at].path = path;
            return classic(e, 11);
        };
        QTest::newRow("dot dot") << withName("C:\\daten\\..");
        QTest::newRow("dot") << withName("C:\\daten\\.");
        QTest::newRow("empty name") << withName("C:\\daten\\");
        QTest::newRow("slash") << withName("C:\\daten\\../../etc/passwd");
        QTest::newRow("slash in name") << withName("../messungen.dat");
        QTest::newRow("colon") << withName("C:messungen.dat");
        QTest::newRow("nul") << withName(QByteArray("C:\\daten\\messungen.dat\0.txt", 27));
        QTest::newRow("nul in folder") << withName(QByteArray("C:\\da\0ten\\messungen.dat", 24));
        QTest::newRow("control") << withName("C:\\daten\\messungen.dat\n");
        QTest::newRow("not listed") << withName("C:\\daten\\.bashrc");
        QTest::newRow("twice") << withName(windowsPath(QStringLiteral("messungen.dat")), 7);
    }
    void hostileContainerChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        fillData();
        writeFile(container(), bytes);
        const auto before = folderSnapshot(m_dir->path());
        try {
            restore(container());
            QFAIL("the container was accepted");
        } catch (const AppError& e) {
            QVERIFY2(!e.description().isEmpty(), "a refusal says why");
            QVERIFY2(e.description().contains(QStringLiteral("Datensicherung"))
                         || e.description().contains(QStringLiteral("Datei")),
                     qPrintable(e.description()));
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

    // A failure at any moment of the restore leaves the data folder as it was.
    void failureInTheMiddleRollsBack_data()
    {
        QTest::addColumn<int>("failAt");
        // 12 staged files, then 12 listed files replaced.
        for (int k = 1; k <= 24; ++k)
            QTest::newRow(qPrintable(QStringLiteral("step %1").arg(k))) << k;
    }
    void failureInTheMiddleRollsBack()
    {
        QFETCH(int, failAt);
        fillData();
        QFile::remove(data(QStringLiteral("gewicht.dat")));
        writeFile(container(), classic(fullEntries(), 11));
        const auto before = folderSnapshot(daten());
        int total = 0;
        try {
            restore(container(), [&](int done, int all) {
                total = all;
                if (done == failAt)
                    throw AppError(AppError::DiskFull);
            });
            QFAIL("the failure was not passed on");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), int(AppError::DiskFull));
        }
        QCOMPARE(total, 24);
        QCOMPARE(folderSnapshot(daten()), before);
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
