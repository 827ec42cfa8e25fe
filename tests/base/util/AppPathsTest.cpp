#include "TestMain.h"
#include "TempDataFolder.h"
#include "TestFiles.h"
#include "base/util/AppPaths.h"
#include "base/util/DataFolderLock.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTest>

// The start path main() takes before the first load, on a temporary base folder.
class AppPathsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_dir;
    QString data(const QString& name) const { return AppPaths::dataFile(name); }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempDataFolder>(TempDataFolder::NoDataFolder);
        QVERIFY2(m_dir->valid(), m_dir->why());
    }
    void cleanup() { m_dir.reset(); }

    void newFolderGetsEveryDefault_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("makeEmptyDaten");
        QTest::newRow("no daten folder yet") << QString() << false;
        QTest::newRow("empty daten folder") << QString() << true;
        QTest::newRow("base folder does not exist") << QStringLiteral("neu/tief") << false;
    }
    void newFolderGetsEveryDefault()
    {
        QFETCH(QString, base);
        QFETCH(bool, makeEmptyDaten);
        if (!base.isEmpty())
            AppPaths::setBaseFolder(m_dir->filePath(base));
        if (makeEmptyDaten)
            QVERIFY(QDir().mkpath(AppPaths::dataFolder()));

        QString error;
        QVERIFY2(AppPaths::prepareStart(&error), qPrintable(error));
        QVERIFY(error.isEmpty());

        const QMap<QString, QByteArray> shipped = TestFiles::filesBelow(QStringLiteral(":/defaults"));
        QVERIFY(shipped.contains(QStringLiteral("messungen.dat")));
        QVERIFY(shipped.contains(QStringLiteral("laborwerte.dat")));
        QVERIFY(shipped.contains(QStringLiteral("einstellungen.dat")));
        QVERIFY(shipped.contains(QStringLiteral("floskeln/farben.dat")));
        QCOMPARE(TestFiles::filesBelow(AppPaths::dataFolder()), shipped);
        // The copies are the user's files now: writable, unlike the resource they came from.
        QVERIFY(QFileInfo(data(QStringLiteral("messungen.dat"))).isWritable());
    }

    // Later starts restore what the program ships for itself, never the user's data.
    void laterStartRestoresOnlyShippedLists_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<bool>("restored");
        QTest::newRow("diary") << "messungen.dat" << false;
        QTest::newRow("lab values") << "laborwerte.dat" << false;
        QTest::newRow("settings") << "einstellungen.dat" << false;
        QTest::newRow("start count") << "zaehler.dat" << false;
        QTest::newRow("weight list") << "gewicht.dat" << false;
        QTest::newRow("pick list") << "floskeln/farben.dat" << true;
        QTest::newRow("all pick lists") << "floskeln" << true;
    }
    void laterStartRestoresOnlyShippedLists()
    {
        QFETCH(QString, removed);
        QFETCH(bool, restored);
        QVERIFY(AppPaths::prepareStart());
        const QString path = data(removed);
        const QMap<QString, QByteArray> before = TestFiles::filesBelow(AppPaths::dataFolder());
        if (QFileInfo(path).isDir())
            QVERIFY(QDir(path).removeRecursively());
        else
            QVERIFY(QFile::remove(path));

        QString error;
        QVERIFY2(AppPaths::prepareStart(&error), qPrintable(error));
        QCOMPARE(QFileInfo::exists(path), restored);
        QMap<QString, QByteArray> expected = before;
        if (!restored)
            expected.remove(removed);
        QCOMPARE(TestFiles::filesBelow(AppPaths::dataFolder()), expected);
    }

    void startRemovesLeftoversOfACutSave()
    {
        QVERIFY(AppPaths::prepareStart());
        TestFiles::writeFile(data(QStringLiteral(".messungen.dat.glycora-tmp")), "halb");
        TestFiles::writeFile(data(QStringLiteral("messungen.dat")), "17.12.2026;100\r\n");
        QVERIFY(AppPaths::prepareStart());
        QVERIFY(!QFileInfo::exists(data(QStringLiteral(".messungen.dat.glycora-tmp"))));
        QCOMPARE(TestFiles::readFile(data(QStringLiteral("messungen.dat"))), QByteArray("17.12.2026;100\r\n"));
    }

    void nothingExistingIsOverwritten()
    {
        // A folder from another installation: the user's own files, and only some of them.
        QVERIFY(QDir().mkpath(data(QStringLiteral("floskeln"))));
        TestFiles::writeFile(data(QStringLiteral("einstellungen.dat")), "mein\r\n");
        TestFiles::writeFile(data(QStringLiteral("floskeln/farben.dat")), "lila\r\n");
        TestFiles::writeFile(data(QStringLiteral("zaehler.dat")), QByteArray());
        QVERIFY(AppPaths::prepareStart());
        QCOMPARE(TestFiles::readFile(data(QStringLiteral("einstellungen.dat"))), QByteArray("mein\r\n"));
        QCOMPARE(TestFiles::readFile(data(QStringLiteral("floskeln/farben.dat"))), QByteArray("lila\r\n"));
        QCOMPARE(TestFiles::readFile(data(QStringLiteral("zaehler.dat"))), QByteArray());
        // Not a new folder: its missing data files stay missing, its missing pick lists come back.
        QVERIFY(!QFile::exists(data(QStringLiteral("messungen.dat"))));
        QVERIFY(!QFile::exists(data(QStringLiteral("laborwerte.dat"))));
        QVERIFY(QFile::exists(data(QStringLiteral("floskeln/anrede.dat"))));
    }

    // What a run of ours leaves in a folder (a probe, a temporary file, an empty or nearly
    // empty folder of pick lists, the mark of an installation) makes no folder one in use: a
    // start killed at its very beginning is followed by one that installs every default.
    void leftoversOfOursAreNoData_data()
    {
        QTest::addColumn<QStringList>("entries"); // files; a name ending in "/" is a folder
        QTest::newRow("probe of an older run") << QStringList{QStringLiteral(".probe-Ab12Cd")};
        QTest::newRow("probe") << QStringList{QStringLiteral(".probe-Ab12Cd.glycora-tmp")};
        QTest::newRow("temporary file") << QStringList{QStringLiteral(".einstellungen.dat.k3j9.glycora-tmp")};
        QTest::newRow("empty pick-list folder") << QStringList{QStringLiteral("floskeln/")};
        QTest::newRow("pick-list folder with a temporary file")
            << QStringList{QStringLiteral("floskeln/"), QStringLiteral("floskeln/.farben.dat.glycora-tmp")};
        QTest::newRow("mark of an installation") << QStringList{QStringLiteral(".glycora-install")};
        QTest::newRow("claim of a run") << QStringList{DataFolderLock::fileName()};
    }
    void leftoversOfOursAreNoData()
    {
        QFETCH(QStringList, entries);
        QVERIFY(QDir().mkpath(AppPaths::dataFolder()));
        for (const QString& entry : entries) {
            if (entry.endsWith(QLatin1Char('/')))
                QVERIFY(QDir().mkpath(data(entry)));
            else
                TestFiles::writeFile(data(entry), QByteArray());
        }
        QVERIFY(!AppPaths::holdsData(AppPaths::dataFolder()));
        QString error;
        QVERIFY2(AppPaths::prepareStart(&error), qPrintable(error));
        QMap<QString, QByteArray> expected = TestFiles::filesBelow(QStringLiteral(":/defaults"));
        // The claim stays with its run, and so does a probe of a run from before probes were
        // named as leftovers; every other entry of ours is gone.
        for (const QString& kept : {DataFolderLock::fileName(), QStringLiteral(".probe-Ab12Cd")})
            if (entries.contains(kept))
                expected.insert(kept, QByteArray());
        QCOMPARE(TestFiles::filesBelow(AppPaths::dataFolder()), expected);
    }

    // A first start cut off after some defaults went in: the next start installs the rest,
    // never replacing one that is there, and the folder is then one in use like any other.
    void cutFirstStartIsCompleted()
    {
        QVERIFY(AppPaths::prepareStart());
        const QMap<QString, QByteArray> whole = TestFiles::filesBelow(AppPaths::dataFolder());
        // As a crash leaves it: the mark, the pick lists, one data file of the user's already.
        for (const QString& name : {QStringLiteral("messungen.dat"), QStringLiteral("laborwerte.dat"),
                                    QStringLiteral("einstellungen.dat"), QStringLiteral("vorlagen")})
            QVERIFY(QFileInfo(data(name)).isDir() ? QDir(data(name)).removeRecursively() : QFile::remove(data(name)));
        TestFiles::writeFile(data(QStringLiteral(".glycora-install")), QByteArray());
        TestFiles::writeFile(data(QStringLiteral("messungen.dat")), "17.12.2026;100\r\n");

        QString error;
        QVERIFY2(AppPaths::prepareStart(&error), qPrintable(error));
        QMap<QString, QByteArray> expected = whole;
        expected.insert(QStringLiteral("messungen.dat"), "17.12.2026;100\r\n");
        QCOMPARE(TestFiles::filesBelow(AppPaths::dataFolder()), expected);

        // Completed: from now on a lost data file is the user's folder's loss, reported at its load.
        QVERIFY(QFile::remove(data(QStringLiteral("laborwerte.dat"))));
        QVERIFY(AppPaths::prepareStart());
        QVERIFY(!QFileInfo::exists(data(QStringLiteral("laborwerte.dat"))));
    }

    void folderThatCannotBeMadeIsReported()
    {
        const QString file = m_dir->filePath(QStringLiteral("eine_datei"));
        TestFiles::writeFile(file, "x");
        AppPaths::setBaseFolder(file); // "daten" would have to lie inside a file
        QString error;
        QVERIFY(!AppPaths::prepareStart(&error));
        QVERIFY2(error.contains(QStringLiteral("daten")), qPrintable(error));
    }

    // Which folder a start uses, from what lies beside the program and whether it can be
    // written; writability comes from the probe, since tests run as a user who may write anywhere.
    void choiceOfFolder_data()
    {
        QTest::addColumn<QString>("beside"); // "": no daten; "empty"; "lock": only a run's claim; "probe"; "data"
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("programFolder");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("data, writable") << "data" << true << true << false;
        // The diary stays in view, read-only; it is never swapped for an empty folder elsewhere.
        QTest::newRow("data, write-protected") << "data" << false << true << true;
        QTest::newRow("no daten, program folder writable") << "" << true << true << false;
        QTest::newRow("no daten, program folder write-protected") << "" << false << false << false;
        QTest::newRow("empty daten, write-protected") << "empty" << false << false << false;
        QTest::newRow("only a claim, write-protected") << "lock" << false << false << false;
        QTest::newRow("only a probe left by a crash, write-protected") << "probe" << false << false << false;
    }
    void choiceOfFolder()
    {
        QFETCH(QString, beside);
        QFETCH(bool, writable);
        QFETCH(bool, programFolder);
        QFETCH(bool, readOnly);
        const QString program = m_dir->filePath(QStringLiteral("programm"));
        const QString user = m_dir->filePath(QStringLiteral("benutzer"));
        QVERIFY(QDir().mkpath(program));
        if (!beside.isEmpty())
            QVERIFY(QDir().mkpath(program + QStringLiteral("/daten")));
        if (beside == QLatin1String("data"))
            TestFiles::writeFile(program + QStringLiteral("/daten/messungen.dat"), "17.12.2026;100\r\n");
        if (beside == QLatin1String("lock"))
            TestFiles::writeFile(program + QStringLiteral("/daten/") + DataFolderLock::fileName(), QByteArray());
        if (beside == QLatin1String("probe"))
            TestFiles::writeFile(program + QStringLiteral("/daten/.probe-Ab12Cd"), QByteArray());
        QStringList probed;
        const AppPaths::Choice choice = AppPaths::choose(program, user, [&](const QString& folder) {
            probed << folder;
            return writable;
        });
        QCOMPARE(choice.base, programFolder ? program : user);
        QCOMPARE(choice.readOnly, readOnly);
        QCOMPARE(probed.value(0), program + QStringLiteral("/daten"));
        // Choosing makes nothing in the user's folder.
        QVERIFY(!QFileInfo::exists(user));
    }

    // A folder with data this run may not write: the start leaves it exactly as it is.
    void readOnlyFolderIsLeftAsItIs()
    {
        AppPaths::setBaseFolder(m_dir->path(), true);
        QVERIFY(QDir().mkpath(AppPaths::dataFolder()));
        TestFiles::writeFile(data(QStringLiteral("messungen.dat")), "17.12.2026;100\r\n");
        TestFiles::writeFile(data(QStringLiteral(".messungen.dat.glycora-tmp")), "halb");
        const QMap<QString, QByteArray> before = TestFiles::filesBelow(m_dir->path());
        QVERIFY(AppPaths::readOnly());
        QString error;
        QVERIFY2(AppPaths::prepareStart(&error), qPrintable(error));
        QCOMPARE(TestFiles::filesBelow(m_dir->path()), before);
    }

    // The claim a run takes on a new folder before filling it does not make the folder "used".
    void claimedNewFolderGetsEveryDefault()
    {
        QVERIFY(QDir().mkpath(AppPaths::dataFolder()));
        DataFolderLock lock;
        QCOMPARE(lock.acquire(AppPaths::dataFolder()), DataFolderLock::Claimed);
        QVERIFY(AppPaths::prepareStart());
        QMap<QString, QByteArray> expected = TestFiles::filesBelow(QStringLiteral(":/defaults"));
        expected.insert(DataFolderLock::fileName(), QByteArray());
        QCOMPARE(TestFiles::filesBelow(AppPaths::dataFolder()), expected);
        QVERIFY(!AppPaths::holdsData(m_dir->filePath(QStringLiteral("leer"))));
    }
};

GLYCORA_TEST(AppPathsTest)

#include "AppPathsTest.moc"
