#pragma once

#include "TestProgress.h"
#include "base/util/AppError.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <thread>
#include <unistd.h>

// Raw file access for tests: the bytes exactly as on disk.
namespace TestFiles {

// The error number a call throws; 0 when it throws none.
template <class F>
int errorOf(F&& f)
{
    try {
        f();
    } catch (const AppError& e) {
        return e.number();
    }
    return 0;
}

// Runs f; should it block on the named pipe (opening it, or reading it, with no writer), a
// writer opens the pipe so that f returns, and the test fails instead of hanging. What the
// thread running f sleeps on is read from the kernel, so f being slow is no fault. True when f
// returned without that help.
inline bool returnsWithoutWriter(const QString& fifo, const std::function<void()>& f)
{
    const QString wchan = QStringLiteral("/proc/self/task/%1/wchan").arg(::gettid());
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::atomic<bool> released{false};
    std::thread watcher([&] {
        // Where the kernel does not say, a wait of the tests' patience stands in.
        const auto fallback = std::chrono::steady_clock::now() + std::chrono::milliseconds(TestMain::patienceMs());
        std::unique_lock lock(mutex);
        while (!done.wait_for(lock, std::chrono::milliseconds(20), [&] { return finished; })) {
            QFile file(wchan);
            const QByteArray on = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
            const bool known = !on.isEmpty() && on != "0";
            const bool onThePipe = on == "wait_for_partner" || on == "pipe_read" || on == "pipe_wait";
            if (!onThePipe && (known || std::chrono::steady_clock::now() < fallback))
                continue;
            released = true;
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
    });
    f();
    {
        std::lock_guard lock(mutex);
        finished = true;
    }
    done.notify_all();
    watcher.join();
    return !released;
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The file's bytes; an empty array when it cannot be read.
inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below folder, hidden ones included, by its path relative to folder, with its
// bytes; with withFolders every folder below it too, as "<folder>".
inline QMap<QString, QByteArray> filesBelow(const QString& folder, bool withFolders = false)
{
    QMap<QString, QByteArray> found;
    QDirIterator it(folder,
                    (withFolders ? QDir::AllEntries | QDir::NoDotAndDotDot : QDir::Files) | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const bool isFolder = it.fileInfo().isDir();
        if (!isFolder || withFolders)
            found.insert(path.mid(folder.size() + 1), isFolder ? QByteArray("<folder>") : readFile(path));
    }
    return found;
}

} // namespace TestFiles
