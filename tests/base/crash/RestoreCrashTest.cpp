#include "TestMain.h"
#include "TestFiles.h"
#include "../maintenance/FolderSnapshot.h"
#include "helpers/CrashDiary.h"

#include "base/maintenance/Sicherung.h"
#include "base/util/AppError.h"
#include "base/maintenance/SicherungJournal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// A restore killed at any moment, followed by the next start's recovery, leaves the data folder
// wholly as it was or wholly as the container has it, byte for byte, with nothing left over.
class RestoreCrashTest : public QObject {
    Q_OBJECT

    // A kill is not a power loss: the disk's syncs change nothing here, so the folders live in
    // memory where there is such a file system, and the many restores stay quick.
    static QString scratch()
    {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
        return base + QStringLiteral("/glycora-ruecksicherung-XXXXXX");
    }
    QTemporaryDir m_dir{scratch()};
    QMap<QString, QByteArray> m_old;
    QMap<QString, QByteArray> m_new;
    QString daten() const { return m_dir.filePath(QStringLiteral("daten")); }
    QString safety() const { return m_dir.filePath(QStringLiteral("sicher")); }
    QString container() const { return m_dir.filePath(QStringLiteral("neu.dsi")); }

    // The old set: eleven files (gewicht.dat is missing), a ten-year diary among them.
    void resetFolders()
    {
        QDir(daten()).removeRecursively();
        QDir(safety()).removeRecursively();
        QDir().mkpath(daten());
        QDir().mkpath(safety());
        for (const QString& name : Sicherung::Sicherungsliste())
            if (name != QLatin1String("gewicht.dat"))
                TestFiles::writeFile(daten() + QLatin1Char('/') + name, "alt " + name.toLatin1() + "\r\n");
        TestFiles::writeFile(daten() + QStringLiteral("/messungen.dat"), m_oldDiary);
        QFile::setPermissions(daten() + QStringLiteral("/mail.dat"), QFile::ReadOwner | QFile::WriteOwner);
    }

    // Runs the restore in a child; stopAt > 0 halts it there. Returns the child's output.
    QStringList arguments(int stopAt) const
    {
        QStringList a{container(), daten(), safety(), QString::number(stopAt)};
        if (m_withoutLinks)
            a << QStringLiteral("ohne-links");
        return a;
    }

    QByteArray run(int stopAt, QProcess& child)
    {
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(RESTORE_RUNNER), arguments(stopAt));
        if (!child.waitForStarted(5000))
            return QByteArray();
        QByteArray out;
        while (!out.contains("halt ") && !out.contains("done ")) {
            if (!child.waitForReadyRead(20000))
                break;
            out += child.readAllStandardOutput();
        }
        return out;
    }

    // The start's recovery, then the folder must be one whole set and nothing else.
    void recoverAndCheck(const QString& trial)
    {
        const QString message = Sicherung::Ruecksicherung_vollenden(daten());
        const auto now = folderSnapshot(daten());
        const bool isOld = now == m_old, isNew = now == m_new;
        QVERIFY2(isOld || isNew, qPrintable(trial + QStringLiteral(": a mixed folder: ")
                                             + QStringList(now.keys()).join(QLatin1Char(' '))));
        if (message.contains(QStringLiteral("abgeschlossen")))
            QVERIFY2(isNew, qPrintable(trial));
        else if (message.contains(QStringLiteral("rückgängig")))
            QVERIFY2(isOld, qPrintable(trial));
        else
            QVERIFY2(message.isEmpty(), qPrintable(trial + QStringLiteral(": ") + message));
        // Only whole safety containers under their own names, once the backup window has listed
        // the folder (a container cut off while written is left under its leftover name).
        Sicherung::Reste_entfernen(safety());
        for (const QString& name : QDir(safety()).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            QVERIFY2(name.startsWith(QStringLiteral("GLY_vor_Ruecksicherung_")), qPrintable(trial + QLatin1Char(' ') + name));
            qsizetype entries = -1;
            try {
                entries = Sicherung::Sicherung_pruefen(safety() + QLatin1Char('/') + name).size();
            } catch (const AppError& e) {
                QFAIL(qPrintable(trial + QStringLiteral(": a cut safety container: ") + e.description()));
            }
            QCOMPARE(entries, qsizetype(11));
        }
    }

    QByteArray m_oldDiary;
    bool m_withoutLinks = false;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A year of old diary is enough: the container carries the ten years.
        m_oldDiary = CrashDiary::fileBytes(1);
        m_oldDiary.truncate(m_oldDiary.indexOf("\r\n", m_oldDiary.size() / 10) + 2);
        // The new set: the other diary, new contents, gewicht.dat added, zaehler.dat not held.
        // Ten years of the other diary: a container of several MB.
        const QByteArray newDiary = CrashDiary::fileBytes(2);
        Sicherung::Sicherungsdatei neu;
        for (const QString& name : Sicherung::Sicherungsliste())
            if (name != QLatin1String("zaehler.dat"))
                neu.Eintraege.append({QStringLiteral("C:\\Glycora\\daten\\") + name,
                                      name == QLatin1String("messungen.dat") ? newDiary
                                                                               : "neu " + name.toLatin1() + "\r\n"});
        neu.Obergrenze = qint32(neu.Eintraege.size()) - 1;
        TestFiles::writeFile(container(), Sicherung::packen(neu));
        qInfo("container of %lld bytes", QFileInfo(container()).size());
        QVERIFY(QFileInfo(container()).size() > 3 * 1024 * 1024);

        resetFolders();
        m_old = folderSnapshot(daten());
        QCOMPARE(m_old.size(), 11);
    }

    // Also where the file system has no hard links: the old files are renamed aside instead.
    void killedRestoreIsFinishedOrUndone_data()
    {
        QTest::addColumn<bool>("withoutLinks");
        QTest::newRow("hard links") << false;
        QTest::newRow("no hard links") << true;
    }
    void killedRestoreIsFinishedOrUndone()
    {
        QFETCH(bool, withoutLinks);
        m_withoutLinks = withoutLinks;
        // One run to the end gives the new set and the number of steps.
        resetFolders();
        QProcess full;
        QElapsedTimer fullTime;
        fullTime.start();
        const QByteArray out = run(0, full);
        QVERIFY2(out.contains("done "), out.constData());
        QVERIFY(full.waitForFinished(10000));
        const quint32 fullMs = quint32(fullTime.elapsed());
        const int steps = out.mid(out.indexOf("done ") + 5).trimmed().toInt();
        m_new = folderSnapshot(daten());
        QCOMPARE(m_new.size(), 11);
        QVERIFY(m_new != m_old);
        QVERIFY(m_new.contains(QStringLiteral("gewicht.dat")) && !m_new.contains(QStringLiteral("zaehler.dat")));
        QVERIFY(steps > 20);

        QElapsedTimer total;
        total.start();
        int seen[2] = {0, 0};
        // Killed after each step in turn.
        for (int k = 1; k <= steps; ++k) {
            resetFolders();
            QProcess child;
            const QByteArray o = run(k, child);
            QVERIFY2(o.contains("halt " + QByteArray::number(k)), qPrintable(QStringLiteral("step %1: %2").arg(k).arg(QString::fromLatin1(o))));
            child.kill(); // SIGKILL
            QVERIFY(child.waitForFinished(5000));
            recoverAndCheck(QStringLiteral("step %1").arg(k));
            if (QTest::currentTestFailed())
                return;
            ++seen[folderSnapshot(daten()) == m_new ? 1 : 0];
        }
        QVERIFY2(seen[0] > 0 && seen[1] > 0, "the kills met only one side");

        // And at a few random moments, the child left to run.
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator rng(seed);
        for (int trial = 0; trial < 4; ++trial) {
            resetFolders();
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QStringLiteral(RESTORE_RUNNER), arguments(0));
            QVERIFY(child.waitForStarted(5000));
            QThread::msleep(rng.bounded(fullMs + 1));
            child.kill();
            QVERIFY(child.waitForFinished(5000));
            recoverAndCheck(QStringLiteral("random kill %1").arg(trial));
            if (QTest::currentTestFailed())
                return;
        }
        qInfo("%d steps, old set %d times, new set %d times, a whole restore %u ms, %lld ms", steps, seen[0], seen[1],
              fullMs, total.elapsed());
    }
};

GLYCORA_TEST(RestoreCrashTest)

#include "RestoreCrashTest.moc"
