/*
 * Keeps one process-wide override that replaces the system time while valid.
 */
#include "base/util/Clock.h"

namespace {
QDateTime g_fixed;
}

QDateTime Clock::now()
{
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

void Clock::setFixed(const QDateTime& when)
{
    g_fixed = when;
}
