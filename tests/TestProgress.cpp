/*
 * Keeps the time of the last progress and a chain of the waits now open, both readable from
 * another thread. Each wait helper holds an Awaiting while it waits and gives up after
 * patienceMs(), before the stall limit is reached. The time and the limit are atomic; a mutex
 * guards the chain's head.
 */
#include "TestProgress.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <mutex>

#include <signal.h>
#include <sys/prctl.h>

namespace {

// How long a test may go without progress before it counts as hung; GLYCORA_TEST_STALL_MS
// changes it, for a run under a slow checker or for the harness's probe.
std::atomic<int> g_stallMs{60 * 1000};

std::atomic<std::int64_t> g_lastProgressMs{TestMain::nowMs()};

// What the test waits for, innermost first.
std::mutex g_awaitingMutex;
const TestMain::Awaiting* g_awaiting = nullptr;

} // namespace

std::int64_t TestMain::nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t TestMain::lastProgressMs()
{
    return g_lastProgressMs.load();
}

QByteArray TestMain::awaited()
{
    const std::lock_guard<std::mutex> lock(g_awaitingMutex);
    // The text is copied before the lock is released: ~Awaiting() takes the same lock, so the
    // object cannot go away meanwhile.
    return g_awaiting ? g_awaiting->what() : QByteArray();
}

int TestMain::stallMs()
{
    return g_stallMs.load();
}

void TestMain::setStallMs(int ms)
{
    g_stallMs.store(ms);
}

void TestMain::progress()
{
    g_lastProgressMs.store(nowMs());
}

TestMain::Awaiting::Awaiting(const QString& what) : m_what(what.toUtf8()), m_outer(g_awaiting)
{
    {
        const std::lock_guard<std::mutex> lock(g_awaitingMutex);
        g_awaiting = this;
    }
    progress();
}

TestMain::Awaiting::~Awaiting()
{
    {
        const std::lock_guard<std::mutex> lock(g_awaitingMutex);
        // Right only if waits end in the reverse order of their beginning, as nested scopes do.
        g_awaiting = m_outer;
    }
    progress();
}

int TestMain::patienceMs()
{
    // Divides first: 60000 / 6 * 5 is 50000, while a limit below 6 gives 0.
    return stallMs() / 6 * 5;
}

bool TestMain::waitForStarted(QProcess& child, const QString& what)
{
    const Awaiting awaiting(QStringLiteral("the start of ") + what);
    return child.waitForStarted(patienceMs());
}

bool TestMain::waitForReadyRead(QProcess& child, const QString& what)
{
    const Awaiting awaiting(QStringLiteral("output of ") + what);
    return child.waitForReadyRead(patienceMs());
}

bool TestMain::waitForFinished(QProcess& child, const QString& what)
{
    const Awaiting awaiting(QStringLiteral("the end of ") + what);
    return child.waitForFinished(patienceMs());
}

bool TestMain::waitUntil(const std::function<bool()>& condition, const QString& what)
{
    const Awaiting awaiting(what);
    const QDeadlineTimer deadline(patienceMs());
    while (!condition()) {
        // The condition gets a last look after the deadline, so one met just in time still counts.
        if (deadline.hasExpired())
            return condition();
        QTest::qWait(10);
    }
    return true;
}

bool TestMain::waitForSignal(QSignalSpy& spy, const QString& what)
{
    const Awaiting awaiting(what);
    return spy.wait(patienceMs());
}

void TestMain::endWithTheTest(QProcess& child)
{
    // Runs in the child between fork and exec, so it must be set before the start. The kernel
    // sends the signal when the thread that started the child ends.
    child.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}
