#include "base/util/Pause.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <thread>

void Pausemachen(double seconds)
{
    if (!(seconds > 0))
        return;
    // Longer than anyone waits; keeps the milliseconds in range.
    const qint64 ms = std::isfinite(seconds) && seconds < 86400.0 * 24 ? qint64(std::llround(seconds * 1000))
                                                                       : qint64(86400) * 24 * 1000;
    if (!QCoreApplication::instance()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    QElapsedTimer clock; // monotonic
    clock.start();
    qint64 left = ms;
    while (left > 0) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(int(qMin<qint64>(left, 1000 * 60 * 60)));
        loop.exec();
        // The loop ended before its timer: the application is quitting, stop waiting.
        if (timer.isActive())
            return;
        left = ms - clock.elapsed();
    }
}
