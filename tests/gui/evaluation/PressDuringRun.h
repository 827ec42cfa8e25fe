#pragma once

#include "TestProgress.h"
#include "base/util/TextFile.h"

#include <QAbstractButton>
#include <QMetaObject>
#include <QSemaphore>

#include <atomic>

// "Abbrechen" in the middle of a run: the first time the run reaches the step, the button is
// pressed through the window's event loop, and the run waits there until the press went through,
// within the tests' patience. The hook goes away with TextFile::Testing::clearFailures().
class PressDuringRun {
public:
    PressDuringRun(TextFile::Testing::Step at, QAbstractButton* button)
    {
        TextFile::Testing::setStepHook([this, at, button](TextFile::Testing::Step step, const QString&) {
            if (step != at || m_held)
                return;
            m_held = true;
            QMetaObject::invokeMethod(
                button,
                [this, button] {
                    button->click();
                    m_pressed.release();
                },
                Qt::QueuedConnection);
            // Bounded: a run on the UI thread itself would never see the press.
            m_pressedInTime = m_pressed.tryAcquire(1, TestMain::patienceMs());
        });
    }
    PressDuringRun(const PressDuringRun&) = delete;
    PressDuringRun& operator=(const PressDuringRun&) = delete;

    // Whether the run reached the step and the press went through while it waited there.
    bool held() const { return m_held && m_pressedInTime; }
    const char* why() const
    {
        return !m_held ? "the run never reached the step where \"Abbrechen\" is pressed"
                       : "\"Abbrechen\" was not pressed while the run waited: the window's event loop did not "
                         "run meanwhile";
    }

private:
    QSemaphore m_pressed;
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_pressedInTime{false};
};
