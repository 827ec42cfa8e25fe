#include "TestMain.h"

#include <QFontDatabase>
#include <QProcess>
#include <QTest>

// The test programs fail, they do not hang, and they do not fail for being slow: a probe program
// whose second class crashes, throws, loops, blocks or asks a question nobody answers ends with a
// failure that names the test, once it has made no progress for the probe's limit (two seconds
// here); one that is slow but makes progress passes. The probe is waited for as every wait in
// the tests is: a probe that hangs is caught by this program's own watchdog, and dies with it.
class HarnessTest : public QObject {
    Q_OBJECT

    static constexpr int kProbeStallMs = 2000;

    // Runs the probe the way `probe` asks; returns what it wrote, with its exit in *failed.
    static QString runProbe(const QString& probe, bool* failed)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("GLYCORA_PROBE"), probe);
        env.insert(QStringLiteral("GLYCORA_TEST_STALL_MS"), QString::number(kProbeStallMs));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        TestMain::endWithTheTest(child);
        child.start(QStringLiteral(HARNESS_PROBE), QStringList());
        const QString what = QStringLiteral("the probe (%1)").arg(probe);
        if (!TestMain::waitForStarted(child, what))
            return QStringLiteral("the probe did not start: ") + child.errorString();
        // No bound of our own: a probe that never ends is this test stalling.
        {
            const TestMain::Awaiting awaiting(QStringLiteral("the end of ") + what);
            child.waitForFinished(-1);
        }
        const QByteArray output = child.readAll();
        *failed = child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0;
        return QString::fromUtf8(output);
    }

private slots:
    void faultEndsTheProgramNamingTheTest_data()
    {
        QTest::addColumn<QString>("probe");
        QTest::addColumn<QString>("said");
        const QString stalled = QStringLiteral("made no progress for %1 ms").arg(kProbeStallMs);
        QTest::newRow("abort") << "abort"
                               << "SecondProbe::fault() ended by SIGABRT";
        QTest::newRow("segmentation fault") << "segv"
                                            << "SecondProbe::fault() ended by SIGSEGV";
        QTest::newRow("exception") << "throw"
                                   << "SecondProbe: \"thrown by the probe\" was thrown and not caught";
        QTest::newRow("busy loop") << "spin" << QStringLiteral("SecondProbe::fault() ") + stalled;
        QTest::newRow("busy loop before the tests")
            << "spinBeforeTests" << QStringLiteral("SecondProbe::initTestCase() ") + stalled;
        QTest::newRow("unscripted question") << "message"
                                             << "SecondProbe::fault() The message box „Frage“ („Weiter?“) came up "
                                                "with no TestDialogs to answer it";
        QTest::newRow("blocking call") << "block"
                                       << QStringLiteral("SecondProbe::fault() ") + stalled
                                              + QStringLiteral(" while awaiting the probe's sleep");
        QTest::newRow("deadlock") << "deadlock" << QStringLiteral("SecondProbe::fault() ") + stalled;
        // A wait that never ends fails its own test; the program goes on.
        QTest::newRow("endless wait") << "wait"
                                      << "FAIL!  : SecondProbe::fault() waited in vain for: never";
    }
    void faultEndsTheProgramNamingTheTest()
    {
        QFETCH(QString, probe);
        QFETCH(QString, said);
        bool failed = false;
        const QString output = runProbe(probe, &failed);
        QVERIFY2(failed, qPrintable(output.right(2000)));
        QVERIFY2(output.contains(said), qPrintable(output.right(2000)));
        // The first class ran whole, and nothing was said over and over.
        QVERIFY2(output.contains(QStringLiteral("PASS   : FirstProbe::passes()")), qPrintable(output.right(2000)));
        QVERIFY2(output.size() < 20000, qPrintable(output.right(2000)));
        if (probe == QLatin1String("wait"))
            QVERIFY2(output.contains(QStringLiteral("PASS   : SecondProbe::after()")), qPrintable(output.right(2000)));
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

    // A program that passes ends well, also when it runs slowly: steps and rows that each take
    // a good part of the limit, for three times the limit in all.
    void passingProgramEndsWell_data()
    {
        QTest::addColumn<QString>("probe");
        QTest::newRow("quick") << "none";
        QTest::newRow("slow but progressing") << "slow";
    }
    void passingProgramEndsWell()
    {
        QFETCH(QString, probe);
        bool failed = true;
        const QString output = runProbe(probe, &failed);
        QVERIFY2(!failed, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("PASS   : SecondProbe::slowSteps()")), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("PASS   : SecondProbe::slowRows(row 5)")), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("PASS   : SecondProbe::after()")), qPrintable(output));
    }
};

GLYCORA_TEST(HarnessTest)
#include "HarnessTest.moc"
