#pragma once

#include <QDateTime>

// The program's sense of "now"; tests install a fixed time.
class Clock {
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    // A fixed time for tests; an invalid QDateTime restores the system clock.
    static void setFixed(const QDateTime& when);
};
