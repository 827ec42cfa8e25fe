// A test program of two classes whose second class fails the way GLYCORA_PROBE asks; the
// harness test runs it and checks that it ends soon, naming the test.
#include "TestMain.h"

#include "gui/widgets/Dialogs.h"

#include <QTest>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace {

QByteArray probe()
{
    return qgetenv("GLYCORA_PROBE");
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
            const TestMain::BlockingBound bound("the probe's sleep", 1);
            std::this_thread::sleep_for(std::chrono::seconds(60));
        }
    }
    void after() {}
};

GLYCORA_TEST(FirstProbe)
GLYCORA_TEST(SecondProbe)

#include "probe.moc"
