#pragma once

#include "TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStorageInfo>
#include <QStringList>
#include <QThread>

#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <malloc.h>

// Runs a crash runner many times side by side: each run in a folder of its own, as many at once
// as the machine has processors. The sweeps of kill points take as long as the machine needs;
// each run halted or ended is progress for the watchdog.
namespace KillSweep {

// How many runs go at once; a sweep's folders are numbered 0 to width() - 1.
inline int width()
{
    return std::clamp(QThread::idealThreadCount(), 1, 16);
}

// The runners and the checks read and copy files of megabytes over and over. glibc serves each
// such buffer with fresh pages from the kernel and hands them back when it is freed, which
// costs several times the copying; below this size buffers stay on the heap for reuse, in the
// test and in its runners.
constexpr int kHeapBufferBytes = 32 * 1024 * 1024;

inline void keepBigBuffersOnTheHeap()
{
    mallopt(M_MMAP_THRESHOLD, kHeapBufferBytes);
    mallopt(M_TRIM_THRESHOLD, 2 * kHeapBufferBytes);
}

inline QProcessEnvironment runnerEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MALLOC_MMAP_THRESHOLD_"), QString::number(kHeapBufferBytes));
    env.insert(QStringLiteral("MALLOC_TRIM_THRESHOLD_"), QString::number(2 * kHeapBufferBytes));
    return env;
}

// A template for the sweep's temporary folder. A kill is not a power loss, so the disk's syncs
// change nothing here: the folders live in memory where there is such a file system with room
// for every run side by side (a container's /dev/shm may hold only a few megabytes).
inline QString scratchTemplate(const QString& name)
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const bool roomy = shm.isDir() && shm.isWritable()
                       && QStorageInfo(shm.filePath()).bytesAvailable() > qint64(width()) * 64 * 1024 * 1024;
    return (roomy ? shm.filePath() : QDir::tempPath()) + QLatin1Char('/') + name + QStringLiteral("-XXXXXX");
}

enum class Until {
    Halt, // the runner prints "halt <n>" at its stop step; it is killed there
    Done, // the runner prints "done <steps>" and ends
};

// Starts a runner as the sweeps do: the heap setting, its errors on ours, dying with the test.
inline void start(QProcess& child, const QString& runner, const QStringList& arguments)
{
    child.setProcessEnvironment(runnerEnvironment());
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    TestMain::endWithTheTest(child);
    child.start(runner, arguments);
}

// Starts the runner once for each argument list, all at once, reads each one's output until it
// says what `until` asks for, and kills or awaits it; the outputs in order. A run that ended
// without saying it leaves its output as it was, for the caller's check to name.
inline QList<QByteArray> runAll(const QString& runner, const QList<QStringList>& arguments, Until until,
                                const QString& what)
{
    std::vector<std::unique_ptr<QProcess>> children;
    for (const QStringList& a : arguments) {
        children.push_back(std::make_unique<QProcess>());
        start(*children.back(), runner, a);
    }
    const QByteArray marker = until == Until::Halt ? "halt " : "done ";
    QList<QByteArray> outputs;
    for (size_t i = 0; i < children.size(); ++i) {
        QProcess& child = *children[i];
        const QString run = QStringLiteral("%1 (%2)").arg(what, arguments[qsizetype(i)].join(QLatin1Char(' ')));
        QByteArray out;
        if (TestMain::waitForStarted(child, run)) {
            while (!out.contains(marker) && TestMain::waitForReadyRead(child, run))
                out += child.readAllStandardOutput();
            out += child.readAllStandardOutput();
            if (until == Until::Halt)
                child.kill(); // SIGKILL
            TestMain::waitForFinished(child, run);
        }
        outputs.append(out);
        TestMain::progress();
    }
    return outputs;
}

// Kills the runner at each stop step k from first to last (last 0: until check stops it), width()
// at a time: prepare(slot, k) lays out the folder of that slot and gives the runner's arguments;
// every run must halt at its step; then check(slot, k) looks at each folder in order and says
// whether to go on. Ends at the first failure.
inline void sweep(const QString& runner, int first, int last, const QString& what,
                  const std::function<QStringList(int slot, int k)>& prepare,
                  const std::function<bool(int slot, int k)>& check)
{
    for (int from = first; last == 0 || from <= last; from += width()) {
        const int to = last == 0 ? from + width() - 1 : std::min(last, from + width() - 1);
        QList<QStringList> runs;
        for (int k = from; k <= to; ++k)
            runs << prepare(k - from, k);
        if (QTest::currentTestFailed())
            return;
        const QList<QByteArray> out = runAll(runner, runs, Until::Halt, what);
        for (int k = from; k <= to; ++k) {
            const QByteArray& o = out[k - from];
            if (!o.contains("halt " + QByteArray::number(k))) {
                QTest::qFail(qPrintable(QStringLiteral("%1 at step %2: %3").arg(what).arg(k).arg(QString::fromUtf8(o))),
                             __FILE__, __LINE__);
                return;
            }
        }
        for (int k = from; k <= to; ++k)
            if (!check(k - from, k) || QTest::currentTestFailed())
                return;
    }
}

// The steps a runner counted, from its "done <steps>"; -1 without it.
inline int stepsOf(const QByteArray& output)
{
    const qsizetype at = output.indexOf("done ");
    return at < 0 ? -1 : output.mid(at + 5).trimmed().toInt();
}

} // namespace KillSweep
