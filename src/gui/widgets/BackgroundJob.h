#pragma once

#include <atomic>
#include <functional>

// A long run on a thread of its own while the window stays alive: the caller waits in
// a local event loop, so the window redraws, its bar moves and its "Abbrechen" is heard. The work
// gets plain values or read-only access to data that cannot change meanwhile (its window is
// modal) and never touches a widget; it reports progress and asks for a cancel through Control.
class BackgroundJob {
public:
    // Thrown by the work (through Control::check) when the user cancelled it.
    struct Cancelled {};

    class Control {
    public:
        // Percent done; cheap, the window picks the latest value up a few times a second.
        void progress(int percent) { m_percent.store(percent, std::memory_order_relaxed); }
        bool cancelled() const { return m_cancel.load(std::memory_order_relaxed); }
        // Throws Cancelled once the user cancelled.
        void check() const
        {
            if (cancelled())
                throw Cancelled{};
        }
        void cancel() { m_cancel.store(true, std::memory_order_relaxed); }

    private:
        friend class BackgroundJob;
        std::atomic<int> m_percent{-1};
        std::atomic<bool> m_cancel{false};
    };

    // Runs work on its thread and returns when it has ended; an exception of the work is thrown
    // again here, on the calling (UI) thread. onProgress runs on the calling thread with each new
    // percentage, the last one included.
    static void run(Control& control, const std::function<void(Control&)>& work,
                    const std::function<void(int percent)>& onProgress = {});
};
