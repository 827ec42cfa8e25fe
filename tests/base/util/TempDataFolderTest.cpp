#include "TestMain.h"
#include "TempDataFolder.h"
#include "TestFiles.h"

#include "base/util/AppError.h"
#include "base/util/AppPaths.h"
#include "base/util/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <memory>

// The temporary data folder every test stands on: what it makes, and what it puts back.
class TempDataFolderTest : public QObject {
    Q_OBJECT

    // Each test runs inside an outer folder, so "what was in force before" is a known folder.
    std::unique_ptr<TempDataFolder> m_outer;

private slots:
    void init()
    {
        m_outer = std::make_unique<TempDataFolder>();
        QVERIFY2(m_outer->valid(), m_outer->why());
    }
    void cleanup() { m_outer.reset(); }

    void setUps_data()
    {
        QTest::addColumn<int>("setup");
        QTest::addColumn<bool>("daten");
        QTest::addColumn<bool>("defaults");
        QTest::newRow("empty daten") << int(TempDataFolder::EmptyData) << true << false;
        QTest::newRow("base folder alone") << int(TempDataFolder::NoDataFolder) << false << false;
        QTest::newRow("shipped defaults") << int(TempDataFolder::Defaults) << true << true;
    }
    void setUps()
    {
        QFETCH(int, setup);
        QFETCH(bool, daten);
        QFETCH(bool, defaults);
        const TempDataFolder folder{TempDataFolder::Setup(setup)};
        QVERIFY2(folder.valid(), folder.why());
        QCOMPARE(AppPaths::baseFolder(), folder.path());
        QCOMPARE(AppPaths::dataFolder(), folder.dataFolder());
        QCOMPARE(AppPaths::dataFile(QStringLiteral("messungen.dat")), folder.dataFile(QStringLiteral("messungen.dat")));
        QCOMPARE(folder.filePath(QStringLiteral("druck.pdf")), folder.path() + QStringLiteral("/druck.pdf"));
        QCOMPARE(QFileInfo(folder.dataFolder()).isDir(), daten);
        QCOMPARE(QFile::exists(folder.dataFile(QStringLiteral("einstellungen.dat"))), defaults);
        if (daten && !defaults)
            QCOMPARE(QDir(folder.dataFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList());
    }

    // A Windows-edition folder comes over byte for byte; the defaults then only add what a start
    // over that folder adds, never a data file of their own over the copied ones.
    void copiesAFolder()
    {
        const TempDataFolder folder(TempDataFolder::Defaults, TempDataFolder::windowsEdition());
        QVERIFY2(folder.valid(), folder.why());
        const QStringList names = QDir(TempDataFolder::windowsEdition()).entryList(QDir::Files);
        QVERIFY(names.contains(QStringLiteral("person.dat")));
        for (const QString& name : names)
            QCOMPARE(TestFiles::readFile(folder.dataFile(name)),
                     TestFiles::readFile(TempDataFolder::windowsEdition() + QLatin1Char('/') + name));
        QVERIFY(QFileInfo(folder.dataFile(QStringLiteral("floskeln"))).isDir());
        QVERIFY(!QFile::exists(folder.dataFile(QStringLiteral("zaehler.dat"))));
    }

    void failedSetUpSaysWhy()
    {
        const QString missing = m_outer->filePath(QStringLiteral("gibt_es_nicht"));
        const TempDataFolder folder(TempDataFolder::EmptyData, missing);
        QVERIFY(!folder.valid());
        QVERIFY2(QString::fromUtf8(folder.why()).contains(missing), folder.why());
    }

    // On destruction the folder in force before (read-only mark included) is back and its own is gone.
    void restoresWhatWasInForce()
    {
        AppPaths::setBaseFolder(m_outer->path(), true);
        QString inner;
        {
            const TempDataFolder folder;
            QVERIFY2(folder.valid(), folder.why());
            inner = folder.path();
            QCOMPARE(AppPaths::baseFolder(), inner);
            QVERIFY(!AppPaths::readOnly());
        }
        QCOMPARE(AppPaths::baseFolder(), m_outer->path());
        QVERIFY(AppPaths::readOnly());
        QVERIFY(!QFileInfo::exists(inner));
    }

    // A member replaced by a new folder: the new one is made before the old one goes, and the
    // old one's going must neither take the program off the new folder nor leave it to come back.
    void replacedWhileTheOldOneLives()
    {
        auto folder = std::make_unique<TempDataFolder>();
        const QString first = folder->path();
        folder = std::make_unique<TempDataFolder>();
        QVERIFY2(folder->valid(), folder->why());
        QCOMPARE(AppPaths::baseFolder(), folder->path());
        QVERIFY(!QFileInfo::exists(first));
        folder.reset();
        QCOMPARE(AppPaths::baseFolder(), m_outer->path());
    }

    // A failure a test set up for the file writer does not outlive its folder.
    void clearsTheWritersFailures()
    {
        {
            const TempDataFolder folder;
            QVERIFY2(folder.valid(), folder.why());
            TextFile::Testing::failStep(TextFile::Testing::Step::Write, QString(), ENOSPC);
        }
        const QString path = m_outer->dataFile(QStringLiteral("probe.dat"));
        try {
            TextFile::writeAtomic(path, "x\r\n");
        } catch (const AppError& e) {
            QFAIL(qPrintable(e.description()));
        }
        QCOMPARE(TestFiles::readFile(path), QByteArray("x\r\n"));
    }
};

GLYCORA_TEST(TempDataFolderTest)
#include "TempDataFolderTest.moc"
