#include "TestMain.h"
#include "TestFiles.h"
#include "helpers/CrashDiary.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>

// A save killed at any moment leaves the diary whole: the old file or the new one.
class CrashTest : public QObject {
    Q_OBJECT
private slots:
    void killedSaveLeavesOldOrNew()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("messungen.dat"));
        const QByteArray versions[2] = {CrashDiary::fileBytes(1), CrashDiary::fileBytes(2)};
        TestFiles::writeFile(path, versions[0]);

        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator rng(seed);
        qint64 saveMs = 100; // until the writer reports how long a save takes here
        int saves = 0, seen[2] = {0, 0};
        constexpr int kTrials = 16;
        for (int trial = 1; trial <= kTrials; ++trial) {
            QProcess writer;
            writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            TestMain::endWithTheTest(writer);
            writer.start(QStringLiteral(CRASH_WRITER), {path});
            QVERIFY2(TestMain::waitForStarted(writer, QStringLiteral("the writer")), qPrintable(writer.errorString()));
            QByteArray output;
            // Every other kill first waits for a save to end, so saves complete on a machine of
            // any speed; the others may strike the very first save.
            const QByteArray waitFor = trial % 2 == 0 ? QByteArray("saved ") : QByteArray("ready\n");
            while (!output.contains(waitFor)) {
                QVERIFY2(TestMain::waitForReadyRead(writer, QStringLiteral("the writer")),
                         "the writer stopped reporting");
                output += writer.readAllStandardOutput();
            }
            // Then a random moment: anywhere up to a few saves later.
            QThread::msleep(rng.bounded(quint32(std::max<qint64>(20, 3 * saveMs))));
            writer.kill(); // SIGKILL
            QVERIFY(TestMain::waitForFinished(writer, QStringLiteral("the writer, killed")));
            TestMain::progress();
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
            output += writer.readAllStandardOutput();
            for (const QByteArray& line : output.split('\n'))
                if (line.startsWith("saved ")) {
                    ++saves;
                    saveMs = std::max<qint64>(1, line.mid(6).toLongLong());
                }

            const QByteArray now = TestFiles::readFile(path);
            const int which = now == versions[0] ? 0 : now == versions[1] ? 1 : -1;
            QVERIFY2(which >= 0, qPrintable(QStringLiteral("trial %1: the diary is neither the old nor the new "
                                                           "one (%2 bytes)")
                                                .arg(trial)
                                                .arg(now.size())));
            ++seen[which];
            // A killed save may leave its temporary file, but they do not pile up.
            const QStringList others = QDir(dir.path())
                                           .entryList(QDir::Files | QDir::Hidden | QDir::System)
                                           .filter(QRegularExpression(QStringLiteral("^(?!messungen\\.dat$)")));
            QVERIFY2(others.size() <= 1, qPrintable(others.join(QStringLiteral(", "))));
        }
        qInfo("%d kills, %d completed saves, old diary %d times, new %d times", kTrials, saves, seen[0], seen[1]);
        QVERIFY2(saves > 0, "no save completed before a kill: the test proved nothing");
    }
};

GLYCORA_TEST(CrashTest)

#include "CrashTest.moc"
