#pragma once

#include <QGuiApplication>

// The hourglass while a piece of work runs, restored however the scope is left. Questions and
// dialogs shown meanwhile get the normal pointer from the Dialogs seam.
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
