/*
 * Runs WorkerJob through its contract: delivery on the owner's thread, refusal of a second start,
 * cancelling, and destruction in mid-run. Each test starts a job with two callables, the work,
 * which gets a Control and runs on the worker, and the answer, which receives what the work
 * returned. Flags that both threads touch are atomic, while counters changed only by answers and
 * posted steps are plain, because those run on the owner's thread. Tests that need the work to be
 * under way hold it in waitOnWorker until the main thread releases or cancels it.
 */
#include "TestMain.h"
#include "base/util/WorkerJob.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// On the worker: waits until the condition holds; false if it never does within the tests'
// patience, so a broken job fails the test instead of hanging it.
template <class Condition>
bool waitOnWorker(Condition condition)
{
    // The steady clock does not jump when the system time is changed, so the deadline holds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(TestMain::patienceMs());
    // The condition is tested before the deadline, so one that already holds returns true without
    // sleeping.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// What the owner's thread saw of a run.
struct Seen {
    int answers = 0;
    int steps = 0;
    // -1 means no answer has come yet, which keeps it apart from 0, an answer that overtook its
    // steps.
    int stepsBeforeAnswer = -1;
    QThread* answerThread = nullptr;
    QThread* stepThread = nullptr;
    QString answer;
};

class Owner : public QObject {
public:
    WorkerJob job{this};
};

// Repeats the pass because handling one event may post another; a late or surplus callback thus
// gets its chance to run before the counts are checked.
void flushEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace

class WorkerJobTest : public QObject {
    Q_OBJECT
private slots:
    void answerComesOnceOnTheOwnersThreadAfterItsSteps()
    {
        Owner owner;
        Seen seen;
        QVERIFY(owner.job.start(
            [&seen](const WorkerJob::Control& control) {
                // Three steps are posted before the work returns, so the answer has to find steps
                // at 3.
                for (int i = 0; i < 3; ++i)
                    control.post([&seen] {
                        ++seen.steps;
                        seen.stepThread = QThread::currentThread();
                    });
                return QStringLiteral("fertig");
            },
            [&seen](const QString& answer) {
                ++seen.answers;
                seen.stepsBeforeAnswer = seen.steps;
                seen.answerThread = QThread::currentThread();
                seen.answer = answer;
            }));
        GLYCORA_TRY_COMPARE(seen.answers, 1);
        QVERIFY(!owner.job.isBusy());
        // One answer is in; flushing now would let a wrongly repeated one raise the count to 2.
        flushEvents();
        QCOMPARE(seen.answers, 1);
        QCOMPARE(seen.answer, QStringLiteral("fertig"));
        QCOMPARE(seen.answerThread, owner.thread());
        QCOMPARE(seen.stepThread, owner.thread());
        QCOMPARE(seen.stepsBeforeAnswer, 3);
    }

    void refusesASecondStartWhileRunning()
    {
        Owner owner;
        std::atomic<bool> release{false};
        std::atomic<int> runs{0};
        int answers = 0;
        // Returns true once release is seen and false if patience ran out, so the answer also
        // tells whether the wait ended properly.
        const auto work = [&](const WorkerJob::Control&) {
            ++runs;
            return waitOnWorker([&] { return release.load(); });
        };
        bool released = false;
        QVERIFY(owner.job.start(work, [&](bool r) {
            released = r;
            ++answers;
        }));
        QVERIFY(owner.job.isBusy());
        // The refused callables would show up as a second run or a second answer; both counts must
        // still be 1 after the flush.
        QVERIFY(!owner.job.start(work, [&](bool) { ++answers; }));
        release = true;
        GLYCORA_TRY_COMPARE(answers, 1);
        QVERIFY(released);
        flushEvents();
        QCOMPARE(runs.load(), 1);
        QCOMPARE(answers, 1);

        // Idle again once the answer is in: the answer itself may start the next run.
        bool restarted = false;
        // The outer run touches neither counter, so the nested one alone takes runs and answers
        // from 1 to 2. Since release is still true, its work returns at once.
        QVERIFY(owner.job.start([](const WorkerJob::Control&) { return 1; },
                                [&](int) { restarted = owner.job.start(work, [&](bool) { ++answers; }); }));
        GLYCORA_TRY_COMPARE(answers, 2);
        QVERIFY(restarted);
        QCOMPARE(runs.load(), 2);
    }

    void cancelEndsTheWork()
    {
        Owner owner;
        std::atomic<bool> started{false};
        int answers = 0;
        bool sawCancel = false;
        QVERIFY(owner.job.start(
            [&](const WorkerJob::Control& control) {
                started = true;
                // The cancel flag is the only way out before the deadline, so true in the answer
                // means that cancel() reached the running work.
                return waitOnWorker([&] { return control.cancelled(); });
            },
            [&](bool cancelled) {
                sawCancel = cancelled;
                ++answers;
            }));
        // Cancelling waits until the work is running, so the test covers a cancel in mid-run.
        GLYCORA_TRY_VERIFY(started.load());
        owner.job.cancel();
        GLYCORA_TRY_COMPARE(answers, 1);
        QVERIFY(sawCancel);
        QVERIFY(!owner.job.isBusy());

        // The next run starts without the old cancel.
        bool cancelledAtStart = true;
        // cancelledAtStart begins as true, so the check passes only if the new run itself reported
        // false.
        QVERIFY(owner.job.start([](const WorkerJob::Control& control) { return control.cancelled(); },
                                [&](bool cancelled) {
                                    cancelledAtStart = cancelled;
                                    ++answers;
                                }));
        GLYCORA_TRY_COMPARE(answers, 2);
        QVERIFY(!cancelledAtStart);
    }

    // The destructor cancels and joins: the work has ended when it returns, and neither the
    // answer nor a step posted meanwhile runs afterwards, whether the owner goes with the job or
    // outlives it.
    void destroyingWhileRunningJoinsAndDeliversNothing_data()
    {
        QTest::addColumn<bool>("ownerGoesToo");
        QTest::newRow("owner destroyed") << true;
        QTest::newRow("job destroyed, owner stays") << false;
    }
    void destroyingWhileRunningJoinsAndDeliversNothing()
    {
        QFETCH(bool, ownerGoesToo);
        auto owner = std::make_unique<QObject>();
        auto job = std::make_unique<WorkerJob>(owner.get());
        std::atomic<bool> started{false};
        std::atomic<bool> ended{false};
        int steps = 0;
        int answers = 0;
        QVERIFY(job->start(
            [&](const WorkerJob::Control& control) {
                started = true;
                const bool cancelled = waitOnWorker([&] { return control.cancelled(); });
                // Posted after the cancel was seen, while the destructor is waiting: the step must
                // be dropped, not delivered late.
                control.post([&] { ++steps; });
                std::this_thread::sleep_for(std::chrono::milliseconds(20)); // let the join really wait
                ended = true;
                return cancelled;
            },
            [&](bool) { ++answers; }));
        GLYCORA_TRY_VERIFY(started.load());
        job.reset();
        // Read straight after reset() with no waiting, so it holds only if the destructor stayed
        // until the work had set it.
        QVERIFY(ended.load());
        // The job is gone in both cases. With the owner still alive, events addressed to it could
        // still be delivered by the flush, which is the harder case.
        if (ownerGoesToo)
            owner.reset();
        flushEvents();
        QCOMPARE(steps, 0);
        QCOMPARE(answers, 0);
    }
};

GLYCORA_TEST(WorkerJobTest)
#include "WorkerJobTest.moc"
