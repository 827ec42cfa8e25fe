// The main window's appointments: the two labels of the welcome page and the reminders of
// the appointments due today.
#include "gui/core/Form1.h"

#include "base/core/DataStore.h"
#include "base/core/Termine.h"
#include "base/util/Clock.h"
#include "gui/core/WelcomePage.h"
#include "gui/core/hinweis_arzttermin.h"

#include <QLabel>
#include <QTimer>

#include <utility>

void Form1::showAppointments()
{
    // The welcome page shows what was read; a damaged file shows what it holds, unreported.
    m_store->records().load(RecordSet::Termine);
    welcomePage->showAppointments();
}

void Form1::Termine_pruefen()
{
    QList<Termine::Erinnerung> due;
    try {
        due = Termine::faellig(m_store->records().termine(), Clock::today());
    } catch (...) {
        return; // the reminder never stops the start
    }
    for (const Termine::Erinnerung& e : due) {
        auto* window = new hinweis_arzttermin(this);
        window->setReminder(e.titel, e.text);
        reminders.append(window);
        m_unshownReminders.append(window);
    }
    showReminders();
}

void Form1::showReminders()
{
    if (!isVisible() || m_unshownReminders.isEmpty())
        return;
    // One turn of the event loop later: by then the window system has this window, and keeps
    // each reminder, owned by it, above it. A reminder shown before its owner has no owner
    // there yet, and the owner shown after it covers it.
    QTimer::singleShot(0, this, [this] {
        const QList<QPointer<hinweis_arzttermin>> unshown = std::exchange(m_unshownReminders, {});
        for (const QPointer<hinweis_arzttermin>& window : unshown) {
            if (!window)
                continue;
            window->show();
            window->raise();
            window->activateWindow();
        }
    });
}

void Form1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    showReminders();
}
