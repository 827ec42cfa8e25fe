#pragma once

#include "base/util/TextFile.h"

#include <QAbstractButton>
#include <QMetaObject>
#include <QSemaphore>

// "Abbrechen" in the middle of a run: the first time the run reaches the step, the button is
// pressed through the window's event loop, and the run waits there until the press went through.
// The hook goes away with TextFile::Testing::clearFailures().
class PressDuringRun {
public:
    PressDuringRun(TextFile::Testing::Step at, QAbstractButton* button)
    {
        TextFile::Testing::setStepHook([this, at, button](TextFile::Testing::Step step, const QString&) {
            if (step != at || m_held)
                return;
            m_held = true;
            QMetaObject::invokeMethod(button, [this, button] {
                button->click();
                m_pressed.release();
            }, Qt::QueuedConnection);
            // Bounded: a run on the UI thread itself would never see the press.
            m_pressed.tryAcquire(1, 30000);
        });
    }
    PressDuringRun(const PressDuringRun&) = delete;
    PressDuringRun& operator=(const PressDuringRun&) = delete;

    // Whether the run reached the step.
    bool held() const { return m_held; }

private:
    QSemaphore m_pressed;
    bool m_held = false;
};
