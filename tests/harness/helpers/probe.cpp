// A test program of two classes whose second class fails the way GLYCORA_PROBE asks, or runs
// slowly but makes progress ("slow"); the harness test runs it and checks that it ends, naming
// the test, or passes.
#include "TestMain.h"

#include "gui/widgets/Dialogs.h"

#include <QTest>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <mutex>
#include <thread>

namespace {

QByteArray probe()
{
    return qgetenv("GLYCORA_PROBE");
}

int stallMs()
{
    return qEnvironmentVariableIntValue("GLYCORA_TEST_STALL_MS");
}

void spin()
{
    volatile unsigned long turns = 0;
    for (;;)
        turns = turns + 1;
}

} // namespace

class FirstProbe : public QObject {
    Q_OBJECT
private slots:
    void passes() { QVERIFY(true); }
};

class SecondProbe : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (probe() == "spinBeforeTests")
            spin();
    }
    void fault()
    {
        const QByteArray how = probe();
        if (how == "abort")
            std::abort();
        if (how == "segv")
            std::raise(SIGSEGV);
        if (how == "throw")
            throw std::runtime_error("thrown by the probe");
        if (how == "spin")
            spin();
        if (how == "message")
            Dialogs::instance().message(nullptr, Dialogs::Question, QStringLiteral("Frage"), QStringLiteral("Weiter?"),
                                        Dialogs::Yes | Dialogs::No);
        if (how == "block") {
            const TestMain::Awaiting awaiting(QStringLiteral("the probe's sleep"));
            std::this_thread::sleep_for(std::chrono::seconds(60));
        }
        if (how == "deadlock") {
            std::mutex mutex;
            const std::lock_guard<std::mutex> held(mutex);
            std::thread other([&mutex] { const std::lock_guard<std::mutex> lock(mutex); });
            other.join();
        }
        if (how == "wait") {
            bool never = false;
            GLYCORA_TRY_VERIFY(never);
        }
    }

    // Slow but moving on: each of its steps takes a tenth of the watchdog's limit, and it runs
    // three times as long as the limit. It must pass.
    void slowSteps()
    {
        if (probe() != "slow")
            return;
        const int stepMs = stallMs() / 10;
        for (int i = 0; i < 30; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
            TestMain::progress();
        }
    }
    // Slow rows that report nothing themselves: each row begun is progress.
    void slowRows_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < 6; ++i)
            QTest::addRow("row %d", i) << i;
    }
    void slowRows()
    {
        if (probe() == "slow")
            std::this_thread::sleep_for(std::chrono::milliseconds(stallMs() / 2));
    }
    void after() {}
};

GLYCORA_TEST(FirstProbe)
GLYCORA_TEST(SecondProbe)

#include "probe.moc"
