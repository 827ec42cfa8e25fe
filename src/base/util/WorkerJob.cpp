#include "base/util/WorkerJob.h"

#include <QMetaObject>
#include <QObject>

#include <atomic>

// One per run: the worker's steps keep it alive after the job is gone, and a closed one tells
// them not to run.
struct WorkerJob::Control::Shared {
    QObject* owner = nullptr;
    std::atomic<bool> cancel{false};
    bool closed = false; // written and read on the owner's thread only
};

WorkerJob::Control::Control(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

bool WorkerJob::Control::cancelled() const
{
    return m_shared->cancel.load();
}

void WorkerJob::Control::post(std::function<void()> step) const
{
    // Queued to the owner: Qt drops it if the owner is destroyed first, and the closed flag
    // covers a job destroyed before its owner.
    QMetaObject::invokeMethod(
        m_shared->owner,
        [shared = m_shared, step = std::move(step)] {
            if (!shared->closed)
                step();
        },
        Qt::QueuedConnection);
}

WorkerJob::WorkerJob(QObject* owner) : m_owner(owner) {}

WorkerJob::~WorkerJob()
{
    if (m_shared) {
        m_shared->closed = true;
        m_shared->cancel = true;
    }
    join();
}

void WorkerJob::cancel()
{
    if (m_shared && isBusy())
        m_shared->cancel = true;
}

void WorkerJob::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool WorkerJob::launch(std::function<std::function<void()>(Control&)> work)
{
    if (isBusy())
        return false;
    auto shared = std::make_shared<Control::Shared>();
    shared->owner = m_owner;
    m_shared = shared;
    m_thread = std::thread([this, shared, work = std::move(work)]() mutable {
        Control control(shared);
        std::function<void()> deliver = work(control);
        // The last step: the thread is about to end, so joining it here is short, and the job is
        // idle before the answer is handed on.
        control.post([this, deliver = std::move(deliver)] {
            join();
            deliver();
        });
    });
    return true;
}
