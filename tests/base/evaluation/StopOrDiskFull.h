#pragma once

#include "base/util/AppError.h"

#include <QTest>

// Thrown from a test's progress callback: the run is cancelled there, as the window's
// "Abbrechen" cancels it.
struct Stop {};

// Runs work, which must end in the cancel when cancel is set and else in error 61 for a full disk.
template <typename Work>
void expectStopOrDiskFull(bool cancel, Work&& work)
{
    try {
        work();
        QFAIL("no failure");
    } catch (const AppError& e) {
        QVERIFY(!cancel);
        QCOMPARE(e.number(), int(AppError::DiskFull));
    } catch (const Stop&) {
        QVERIFY(cancel);
    }
}
