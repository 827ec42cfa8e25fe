#include "TestMain.h"
#include "TestFiles.h"

#include "base/util/DataFolderLock.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// A first start killed at any moment leaves no stand-in of ours under a data file's name, and
// the next start completes it: the folder then holds every default, byte for byte, and nothing
// of ours but the claim of the run.
class FirstStartCrashTest : public QObject {
    Q_OBJECT

    // A kill is not a power loss: the folders live in memory where there is such a file system.
    static QString scratch()
    {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
        return base + QStringLiteral("/glycora-erster-start-XXXXXX");
    }
    QTemporaryDir m_dir{scratch()};
    QMap<QString, QByteArray> m_shipped;
    QString m_fileSystem; // as the runner takes it: "", "nur-links", "ohne-links"
    QString base() const { return m_dir.filePath(QStringLiteral("programm")); }
    QString daten() const { return base() + QStringLiteral("/daten"); }

    // Runs a start in a child; stopAt > 0 halts it there. Returns the child's output.
    QByteArray run(int stopAt, QProcess& child)
    {
        QStringList arguments{base(), QString::number(stopAt)};
        if (!m_fileSystem.isEmpty())
            arguments << m_fileSystem;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(FIRST_START_RUNNER), arguments);
        if (!child.waitForStarted(5000))
            return QByteArray();
        QByteArray out;
        while (!out.contains("halt ") && !out.contains("done ")) {
            if (!child.waitForReadyRead(10000))
                break;
            out += child.readAllStandardOutput();
        }
        return out;
    }

    // The folder a whole start leaves: the defaults and the claim, nothing else.
    QMap<QString, QByteArray> complete() const
    {
        QMap<QString, QByteArray> expected = m_shipped;
        expected.insert(DataFolderLock::fileName(), QByteArray());
        return expected;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_shipped = TestFiles::filesBelow(QStringLiteral(":/defaults"));
        // The stand-in an interrupted write could leave would be empty: the settings are not.
        QVERIFY(!m_shipped.value(QStringLiteral("einstellungen.dat")).isEmpty());
        QVERIFY(m_shipped.contains(QStringLiteral("messungen.dat")));
        QVERIFY(m_shipped.contains(QStringLiteral("floskeln/farben.dat")));
    }

    // Also where the file system has no rename that refuses to replace, and where it has no
    // hard links either.
    void killedFirstStartIsCompleted_data()
    {
        QTest::addColumn<QString>("fileSystem");
        QTest::newRow("rename without replace") << QString();
        QTest::newRow("hard links") << QStringLiteral("nur-links");
        QTest::newRow("neither") << QStringLiteral("ohne-links");
    }
    void killedFirstStartIsCompleted()
    {
        QFETCH(QString, fileSystem);
        m_fileSystem = fileSystem;
        QVERIFY(QDir(base()).removeRecursively());
        QProcess full;
        const QByteArray out = run(0, full);
        QVERIFY2(out.contains("done "), out.constData());
        QVERIFY(full.waitForFinished(5000));
        const int steps = out.mid(out.indexOf("done ") + 5).trimmed().toInt();
        QCOMPARE(TestFiles::filesBelow(daten()), complete());
        QVERIFY(steps > 3 * m_shipped.size());

        // Killed before each step in turn, then started again.
        for (int k = 1; k <= steps; ++k) {
            const QString trial = QStringLiteral("step %1").arg(k);
            QVERIFY(QDir(base()).removeRecursively());
            QProcess child;
            const QByteArray o = run(k, child);
            QVERIFY2(o.contains("halt " + QByteArray::number(k)),
                     qPrintable(trial + QLatin1Char(' ') + QString::fromLatin1(o)));
            child.kill(); // SIGKILL
            QVERIFY(child.waitForFinished(5000));

            // Whatever stands under a name of the defaults is that default, whole.
            const QMap<QString, QByteArray> left = TestFiles::filesBelow(daten());
            for (auto it = left.begin(); it != left.end(); ++it) {
                const QString name = QFileInfo(it.key()).fileName();
                if (name.startsWith(QLatin1Char('.')))
                    continue; // the claim, the mark, a temporary file: the next start's business
                QVERIFY2(m_shipped.contains(it.key()), qPrintable(trial + QStringLiteral(": ") + it.key()));
                QVERIFY2(it.value() == m_shipped.value(it.key()),
                         qPrintable(trial + QStringLiteral(": a stand-in as ") + it.key()));
            }

            QProcess next;
            const QByteArray o2 = run(0, next);
            QVERIFY2(o2.contains("done "),
                     qPrintable(trial + QStringLiteral(", next start: ") + QString::fromLatin1(o2)));
            QVERIFY(next.waitForFinished(5000));
            const QMap<QString, QByteArray> now = TestFiles::filesBelow(daten());
            QVERIFY2(now == complete(),
                     qPrintable(trial + QStringLiteral(": ") + QStringList(now.keys()).join(QLatin1Char(' '))));
        }
    }
};

GLYCORA_TEST(FirstStartCrashTest)

#include "FirstStartCrashTest.moc"
