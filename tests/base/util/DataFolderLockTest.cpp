#include "TestMain.h"
#include "TestFiles.h"
#include "base/maintenance/Sicherung.h"
#include "base/maintenance/SicherungJournal.h"
#include "base/util/DataFolderLock.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Another process that holds the folder's claim, as a second run of the program would: the
// shell opens the lock file, takes the lock and then becomes "sleep", which keeps it.
class Holder {
public:
    explicit Holder(const QString& folder)
    {
        m_process.start(QStringLiteral("/bin/sh"),
                        {QStringLiteral("-c"),
                         QStringLiteral("exec 9>>\"$1\" && flock -x -n 9 && echo locked && exec sleep 600"),
                         QStringLiteral("sh"), folder + QLatin1Char('/') + DataFolderLock::fileName()});
    }
    ~Holder() { kill(); }

    // True once the child reports that it holds the lock.
    bool holding()
    {
        if (!TestMain::waitForStarted(m_process, QStringLiteral("the lock's holder")))
            return false;
        while (!m_process.canReadLine())
            if (!TestMain::waitForReadyRead(m_process, QStringLiteral("the lock's holder")))
                return false;
        return m_process.readLine().trimmed() == "locked";
    }

    // Ends the child the hard way, as a crash would, and waits until it is gone.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        TestMain::waitForFinished(m_process, QStringLiteral("the lock's holder, killed"));
    }

private:
    QProcess m_process;
};

} // namespace

// The claim a run of the program holds on its data folder.
class DataFolderLockTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString folder() const { return m_dir->filePath(QStringLiteral("daten")); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(folder()));
    }
    void cleanup() { m_dir.reset(); }

    // A second claim in this process comes through its own open file, as a second run's would.
    void secondClaimIsRefusedUntilTheFirstEnds()
    {
        DataFolderLock first;
        QCOMPARE(first.acquire(folder()), DataFolderLock::Claimed);
        QVERIFY(first.held());
        QVERIFY(QFileInfo(folder() + QLatin1Char('/') + DataFolderLock::fileName()).isFile());
        {
            DataFolderLock second;
            QCOMPARE(second.acquire(folder()), DataFolderLock::InUse);
            QVERIFY(!second.held());
            QCOMPARE(second.acquire(folder(), false), DataFolderLock::InUse);
        }
        QVERIFY(first.held()); // the refused claim leaves the first one as it was
        DataFolderLock third;
        QCOMPARE(third.acquire(folder()), DataFolderLock::InUse);
        first.release();
        QCOMPARE(third.acquire(folder()), DataFolderLock::Claimed);
    }

    void claimOfAnotherProcessIsRefusedAndDiesWithIt()
    {
        Holder holder(folder());
        QVERIFY(holder.holding());
        DataFolderLock lock;
        QCOMPARE(lock.acquire(folder()), DataFolderLock::InUse);
        // Killed, not ended: the kernel drops its lock, and the next start goes ahead.
        holder.kill();
        QCOMPARE(lock.acquire(folder()), DataFolderLock::Claimed);
    }

    // A folder this run may not write gets no lock file; the folder itself carries the claim.
    void readOnlyClaimMakesNothing()
    {
        DataFolderLock lock;
        QCOMPARE(lock.acquire(folder(), false), DataFolderLock::Claimed);
        QVERIFY(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        DataFolderLock other;
        QCOMPARE(other.acquire(folder(), false), DataFolderLock::InUse);
    }

    void missingFolderCannotBeClaimed()
    {
        DataFolderLock lock;
        QCOMPARE(lock.acquire(m_dir->filePath(QStringLiteral("fehlt")), false), DataFolderLock::Unavailable);
        QVERIFY(!lock.held());
    }

    // Backup and restore deal in data files only: the claim of the run is neither packed nor
    // replaced nor removed, and still holds after a restore.
    void lockFileIsNoDataFile()
    {
        const QString name = DataFolderLock::fileName();
        QVERIFY(!Sicherung::Sicherungsliste().contains(name, Qt::CaseInsensitive));
        DataFolderLock lock;
        QCOMPARE(lock.acquire(folder()), DataFolderLock::Claimed);
        const QStringList paths = Sicherung::Pfade(folder());
        for (const QString& path : paths)
            QVERIFY2(QFileInfo(path).fileName() != name, qPrintable(path));

        TestFiles::writeFile(folder() + QStringLiteral("/messungen.dat"), "17.12.2026;100\r\n");
        const QString container = m_dir->filePath(QStringLiteral("sicherung.dsi"));
        Sicherung::Sicherung_schreiben(paths, container);
        for (const auto& entry : Sicherung::Sicherung_pruefen(container))
            QVERIFY2(entry.first != name, qPrintable(entry.first));

        TestFiles::writeFile(folder() + QStringLiteral("/messungen.dat"), "18.12.2026;200\r\n");
        Sicherung::Sicherung_zuruecklesen(container, folder(), m_dir->path());
        Sicherung::Ruecksicherung_gemeldet(folder());
        QCOMPARE(TestFiles::readFile(folder() + QStringLiteral("/messungen.dat")), QByteArray("17.12.2026;100\r\n"));
        QVERIFY(QFileInfo(folder() + QLatin1Char('/') + name).isFile());
        DataFolderLock second;
        QCOMPARE(second.acquire(folder()), DataFolderLock::InUse);
    }
};

GLYCORA_TEST(DataFolderLockTest)

#include "DataFolderLockTest.moc"
