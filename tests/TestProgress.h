#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class QProcess;
class QSignalSpy;

// What the tests' watchdog (TestMain.cpp) counts as progress. It ends a test program when a
// test has made no progress for a minute (GLYCORA_TEST_STALL_MS), naming the test and what it
// awaited; a test that is slow but moves on runs as long as the machine needs. Progress is what
// Qt Test reports (a function or a row begun or ended, a message) and what a test reports here:
// a long sweep calls progress() at each step, and a wait names what it waits for with Awaiting.
// The benchmarks use the waits too, without a watchdog.
namespace TestMain {

// One step of a long test done.
void progress();

// While it lives, the watchdog's report names `what` as what the test waits for. Beginning and
// ending a wait are progress.
class Awaiting {
public:
    explicit Awaiting(const QString& what);
    ~Awaiting();
    Awaiting(const Awaiting&) = delete;
    Awaiting& operator=(const Awaiting&) = delete;

    const QByteArray& what() const { return m_what; }

private:
    const QByteArray m_what;
    const Awaiting* const m_outer;
};

// The bound for a wait whose call wants one (QProcess, QSignalSpy, a semaphore): a little less
// than the watchdog's, so a wait that never ends fails its own test and the program
// goes on with the next. Not a measure of speed: a wait begun is progress, so this is how long
// nothing at all may happen.
int patienceMs();

// Waits for a child process, bounded only by patienceMs(); `what` names it in the report.
bool waitForStarted(QProcess& child, const QString& what);
bool waitForReadyRead(QProcess& child, const QString& what);
bool waitForFinished(QProcess& child, const QString& what);

// Waits for the spy's signal to come once more, bounded only by patienceMs().
bool waitForSignal(QSignalSpy& spy, const QString& what);

// A child started after this call dies with the test program, so a test the watchdog ends
// leaves no runner behind.
void endWithTheTest(QProcess& child);

// Processes events until the condition holds or patienceMs() has passed; says whether it holds.
bool waitUntil(const std::function<bool()>& condition, const QString& what);

// For the watchdog: the time of the last progress (steady clock, ms), what the test awaits
// now ("" when nothing is named), and its limit.
std::int64_t lastProgressMs();
std::int64_t nowMs();
QByteArray awaited();
int stallMs();
void setStallMs(int ms);

} // namespace TestMain

// QTRY_VERIFY and QTRY_COMPARE that wait as long as the watchdog lets them, naming what they
// await: Qt's own give up after five seconds, however busy the machine.
#define GLYCORA_TRY_VERIFY(expr)                                                                                       \
    do {                                                                                                               \
        if (!TestMain::waitUntil([&] { return bool(expr); }, QStringLiteral(#expr)))                                   \
            QFAIL("waited in vain for: " #expr);                                                                       \
    } while (false)
#define GLYCORA_TRY_COMPARE(actual, expected)                                                                          \
    do {                                                                                                               \
        TestMain::waitUntil([&] { return (actual) == (expected); }, QStringLiteral(#actual " == " #expected));         \
        QCOMPARE(actual, expected);                                                                                    \
    } while (false)
