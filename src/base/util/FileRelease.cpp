#include "base/util/FileRelease.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// One thread that lives as long as the program: starting a thread for every save took 0.05 to
// 0.4 ms, about as long as the folder's sync. The state is never destroyed, since the thread may
// still wait on it at exit.
struct Releases {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::vector<int> files;
    bool closing = false; // files taken from the list, not yet closed
    bool running = false;
    std::atomic<pid_t> process{0}; // where the thread runs: a forked child has none
};

Releases& releases()
{
    static Releases* const r = new Releases;
    return *r;
}

void closeQueued(Releases& r)
{
    std::unique_lock<std::mutex> lock(r.mutex);
    for (;;) {
        r.wake.wait(lock, [&r] { return !r.files.empty(); });
        std::vector<int> files;
        files.swap(r.files);
        r.closing = true;
        lock.unlock();
        for (const int f : files)
            ::close(f);
        lock.lock();
        r.closing = false;
        if (r.files.empty())
            r.done.notify_all();
    }
}

} // namespace

namespace FileRelease {

void closeLater(int fd)
{
    if (fd < 0)
        return;
    Releases& r = releases();
    const pid_t process = r.process.load();
    if (process != 0 && process != ::getpid()) {
        ::close(fd);
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(r.mutex);
        r.files.push_back(fd);
        if (!r.running) {
            try {
                std::thread(closeQueued, std::ref(r)).detach();
                r.running = true;
                r.process = ::getpid();
            } catch (const std::system_error&) {
                // No thread to be had: the caller closes it, as a plain rename would have.
                r.files.pop_back();
                ::close(fd);
                return;
            }
        }
    }
    r.wake.notify_one();
}

void waitUntilClosed()
{
    Releases& r = releases();
    if (r.process.load() != ::getpid())
        return;
    std::unique_lock<std::mutex> lock(r.mutex);
    r.done.wait(lock, [&r] { return r.files.empty() && !r.closing; });
}

} // namespace FileRelease
