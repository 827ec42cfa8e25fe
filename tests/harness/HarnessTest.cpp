#include "TestMain.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QProcess>
#include <QTest>

// The test programs fail, they do not hang: a probe program whose second class crashes, throws,
// loops or asks a question nobody answers must end within seconds, with a failure that names the
// test. A hang here is bounded too: the probe is killed after the wait.
class HarnessTest : public QObject {
    Q_OBJECT
private slots:
    void faultEndsTheProgramNamingTheTest_data()
    {
        QTest::addColumn<QString>("probe");
        QTest::addColumn<QString>("said");
        QTest::newRow("abort") << "abort"
                               << "SecondProbe::fault() ended by SIGABRT";
        QTest::newRow("segmentation fault") << "segv"
                                            << "SecondProbe::fault() ended by SIGSEGV";
        QTest::newRow("exception") << "throw"
                                   << "SecondProbe: \"thrown by the probe\" was thrown and not caught";
        QTest::newRow("busy loop") << "spin"
                                   << "SecondProbe::fault() Test function timed out";
        QTest::newRow("busy loop before the tests") << "spinBeforeTests"
                                                    << "SecondProbe::initTestCase() still ran when its class reached";
        QTest::newRow("unscripted question") << "message"
                                             << "SecondProbe::fault() The message box „Frage“ („Weiter?“) came up "
                                                "with no TestDialogs to answer it";
        QTest::newRow("blocking call") << "block"
                                       << "SecondProbe::fault() the probe's sleep did not return within 1 s";
    }
    void faultEndsTheProgramNamingTheTest()
    {
        QFETCH(QString, probe);
        QFETCH(QString, said);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("GLYCORA_PROBE"), probe);
        env.insert(QStringLiteral("QTEST_FUNCTION_TIMEOUT"), QStringLiteral("2000"));
        env.insert(QStringLiteral("GLYCORA_TEST_CLASS_TIMEOUT"), QStringLiteral("3000"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer clock;
        clock.start();
        child.start(QStringLiteral(HARNESS_PROBE), QStringList());
        QVERIFY2(child.waitForStarted(5000), qPrintable(child.errorString()));
        const bool ended = child.waitForFinished(15000);
        if (!ended) {
            child.kill();
            child.waitForFinished(5000);
        }
        const QString output = QString::fromUtf8(child.readAll());
        QVERIFY2(ended, qPrintable(QStringLiteral("the probe still ran after 15 s:\n") + output.right(2000)));
        QVERIFY2(child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0, qPrintable(output.right(2000)));
        QVERIFY2(output.contains(said), qPrintable(output.right(2000)));
        // The first class ran whole, and nothing was said over and over.
        QVERIFY2(output.contains(QStringLiteral("PASS   : FirstProbe::passes()")), qPrintable(output.right(2000)));
        QVERIFY2(output.size() < 20000, qPrintable(output.right(2000)));
        QVERIFY2(clock.elapsed() < 12000, qPrintable(QString::number(clock.elapsed())));
    }

    // The fonts a test sees are the ones install-deps guarantees, whatever else the machine has.
    void onlyTheGuaranteedFonts()
    {
        if (qEnvironmentVariableIsSet("GLYCORA_TEST_FONTS_GIVEN"))
            QSKIP("a font configuration was given from outside");
        const QStringList families = QFontDatabase::families();
        QVERIFY(families.contains(QStringLiteral("Liberation Sans")));
        // Besides them, the generic names Qt offers.
        const QStringList generic{QStringLiteral("Monospace"), QStringLiteral("Sans Serif"), QStringLiteral("Serif")};
        for (const QString& family : families)
            QVERIFY2(family.startsWith(QLatin1String("Liberation ")) || family.startsWith(QLatin1String("DejaVu "))
                         || generic.contains(family),
                     qPrintable(family));
    }

    void passingProgramEndsWell()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("GLYCORA_PROBE"), QStringLiteral("none"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QStringLiteral(HARNESS_PROBE), QStringList());
        QVERIFY2(child.waitForFinished(15000), "the probe still ran after 15 s");
        const QString output = QString::fromUtf8(child.readAll());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("PASS   : SecondProbe::after()")), qPrintable(output));
    }
};

GLYCORA_TEST(HarnessTest)
#include "HarnessTest.moc"
