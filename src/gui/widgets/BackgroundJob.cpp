#include "gui/widgets/BackgroundJob.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

#include <exception>
#include <thread>

void BackgroundJob::run(Control& control, const std::function<void(Control&)>& work,
                        const std::function<void(int)>& onProgress)
{
    QEventLoop loop;
    std::exception_ptr failure;
    int shown = -1;
    auto show = [&] {
        const int percent = control.m_percent.load(std::memory_order_relaxed);
        if (percent != shown && percent >= 0 && onProgress) {
            shown = percent;
            onProgress(percent);
        }
    };
    // Polled, not signalled per step: a step costs the work one store, and the window gets no
    // more redraws than it can show.
    QTimer poll;
    poll.setInterval(15);
    QObject::connect(&poll, &QTimer::timeout, &loop, show);
    poll.start();
    std::thread thread([&] {
        try {
            work(control);
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    thread.join();
    poll.stop();
    show();
    if (failure)
        std::rethrow_exception(failure);
}
