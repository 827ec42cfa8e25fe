#pragma once

#include <functional>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>

class QObject;

// Blocking work (an SMTP transaction, a download) on a thread of its own, for an
// owner that lives on the UI thread. One run at a time; the answer reaches the owner's thread
// exactly once, by a queued call, after every step the work posted before it. The job lives and
// dies on the owner's thread: its destructor cancels and joins, and nothing it posted runs after.
class WorkerJob {
public:
    // What the work sees of the job, on the worker thread.
    class Control {
    public:
        // Read by the transfer's progress callback; true once cancel() was called.
        bool cancelled() const;
        // Runs step on the owner's thread, in order, unless the job is gone by then.
        void post(std::function<void()> step) const;

    private:
        friend class WorkerJob;
        struct Shared;
        explicit Control(std::shared_ptr<Shared> shared);
        std::shared_ptr<Shared> m_shared;
    };

    explicit WorkerJob(QObject* owner);
    ~WorkerJob();
    WorkerJob(const WorkerJob&) = delete;
    WorkerJob& operator=(const WorkerJob&) = delete;

    // Runs work(Control&) on a new thread and hands its result to deliver on the owner's
    // thread; the job is idle again when deliver runs, so deliver may start the next run.
    // False, and nothing runs, while a run is under way. The work reports failures in its result;
    // it does not throw.
    template <class Work, class Deliver>
    bool start(Work work, Deliver deliver)
    {
        using Result = std::invoke_result_t<Work&, Control&>;
        return launch([work = std::move(work), deliver = std::move(deliver)](Control& control) mutable {
            auto result = std::make_shared<Result>(work(control));
            return std::function<void()>([deliver, result] { deliver(*result); });
        });
    }

    bool isBusy() const { return m_thread.joinable(); }
    // Asks the running work to stop; its answer still comes.
    void cancel();

private:
    bool launch(std::function<std::function<void()>(Control&)> work);
    void join();

    QObject* m_owner;
    std::shared_ptr<Control::Shared> m_shared; // the current or last run's
    std::thread m_thread;
};
