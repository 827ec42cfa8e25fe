#include "KillSweep.h"
#include "TestMain.h"
#include "TestFiles.h"

#include "base/util/DataFolderLock.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

// A first start killed at any moment leaves no stand-in of ours under a data file's name, and
// the next start completes it: the folder then holds every default, byte for byte, and nothing
// of ours but the claim of the run.
class FirstStartCrashTest : public QObject {
    Q_OBJECT

    // A kill is not a power loss: the folders live in memory where there is such a file system.
    QTemporaryDir m_dir{KillSweep::scratchTemplate(QStringLiteral("glycora-erster-start"))};
    QMap<QString, QByteArray> m_shipped;
    QString m_fileSystem; // as the runner takes it: "", "nur-links", "ohne-links"
    // The program folder of run `slot` of a sweep.
    QString base(int slot) const { return m_dir.filePath(QStringLiteral("programm-%1").arg(slot)); }
    QString daten(int slot) const { return base(slot) + QStringLiteral("/daten"); }

    // The runner's arguments for a start in the folder of `slot`; stopAt > 0 halts it there.
    QStringList arguments(int slot, int stopAt) const
    {
        QStringList a{base(slot), QString::number(stopAt)};
        if (!m_fileSystem.isEmpty())
            a << m_fileSystem;
        return a;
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
        KillSweep::keepBigBuffersOnTheHeap();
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
        QVERIFY(QDir(base(0)).removeRecursively());
        const QString runner = QStringLiteral(FIRST_START_RUNNER);
        const int steps = KillSweep::stepsOf(
            KillSweep::runAll(runner, {arguments(0, 0)}, KillSweep::Until::Done, QStringLiteral("a whole start"))
                .first());
        QCOMPARE(TestFiles::filesBelow(daten(0)), complete());
        QVERIFY(steps > 3 * m_shipped.size());

        // Killed before each step in turn, as many side by side as the machine runs at once, then
        // started again.
        KillSweep::sweep(
            runner, 1, steps, QStringLiteral("a start killed"),
            [&](int slot, int k) {
                [&] { QVERIFY(QDir(base(slot)).removeRecursively()); }();
                return arguments(slot, k);
            },
            [&](int slot, int k) {
                const QString trial = QStringLiteral("step %1").arg(k);
                // Whatever stands under a name of the defaults is that default, whole.
                const QMap<QString, QByteArray> left = TestFiles::filesBelow(daten(slot));
                for (auto it = left.begin(); it != left.end(); ++it) {
                    const QString name = QFileInfo(it.key()).fileName();
                    if (name.startsWith(QLatin1Char('.')))
                        continue; // the claim, the mark, a temporary file: the next start's business
                    if (!m_shipped.contains(it.key()) || it.value() != m_shipped.value(it.key())) {
                        QTest::qFail(qPrintable(trial + QStringLiteral(": a stand-in as ") + it.key()), __FILE__,
                                     __LINE__);
                        return false;
                    }
                }
                const QByteArray next = KillSweep::runAll(runner, {arguments(slot, 0)}, KillSweep::Until::Done,
                                                          QStringLiteral("the next start"))
                                            .first();
                const QMap<QString, QByteArray> now = TestFiles::filesBelow(daten(slot));
                if (!next.contains("done ") || now != complete()) {
                    QTest::qFail(qPrintable(trial + QStringLiteral(", next start: ") + QString::fromLatin1(next)
                                            + QStringList(now.keys()).join(QLatin1Char(' '))),
                                 __FILE__, __LINE__);
                    return false;
                }
                return true;
            });
    }
};

GLYCORA_TEST(FirstStartCrashTest)

#include "FirstStartCrashTest.moc"
