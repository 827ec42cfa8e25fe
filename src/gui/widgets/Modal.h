#pragma once

#include "gui/widgets/Dialogs.h"
#include "gui/widgets/Fehler.h"

#include <utility>

class QWidget;

// The one way a command opens a window of its own: made for this opening as
// Window(args..., owner), set up by setUp(window) (a preset, a connection to its signals), run
// modal through the Dialogs seam, and gone when it closes. Whatever making or running it throws
// is reported in the error window over the owner, so it never leaves the slot that opened it.
template <class Window, class SetUp, class... Args>
void openModalSetUp(QWidget* owner, SetUp&& setUp, Args&&... args)
{
    guarded(
        [&] {
            Window window(std::forward<Args>(args)..., owner);
            std::forward<SetUp>(setUp)(window);
            Dialogs::instance().exec(&window);
        },
        ReportKind::Window, owner);
}

// The same with nothing to set up.
template <class Window, class... Args>
void openModal(QWidget* owner, Args&&... args)
{
    openModalSetUp<Window>(
        owner, [](Window&) {}, std::forward<Args>(args)...);
}
