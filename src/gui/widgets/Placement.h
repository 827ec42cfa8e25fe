#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where the program's windows appear. Without these a window goes wherever the window system
// puts it, and a box owned by a window that is not shown yet lands in that window's corner.

// Centres a top-level window on the free area of its screen (the primary screen before it
// has one).
void centreOnScreen(QWidget* window);

// Centres a top-level window over its owner's window when that is shown, otherwise on the
// screen; it is kept on the screen either way.
void centreOver(QWidget* window, QWidget* owner);

// The top-left corner that centreOver gives a window of this size; window names the screen
// while the owner is not shown (null: the primary screen).
QPoint centredPosition(const QSize& size, const QWidget* owner, const QWidget* window = nullptr);

// Where a window and a helper window that explains it stand: frames in screen coordinates.
struct BesidePlacement {
    QRect window;
    QRect helper;
};

// Places the helper beside the window so that neither covers the other, in this order of
// preference: side by side at full size, the two centred over centre; side by side across the
// whole area, the helper as wide as the width left (no narrower than helperMin); the helper
// below the window, as high as the height left. Where none of these fits, the helper takes its
// smallest size at the area's right or bottom edge, whichever covers less of the window. Sizes
// are frame sizes; the window keeps its size, and no frame starts outside area.
BesidePlacement besidePlacement(const QRect& area, const QPoint& centre, const QSize& window, const QSize& helper,
                                const QSize& helperMin);

// Moves window and helper (top-level windows, shown or about to be) by besidePlacement, centred
// over owner's window when that is shown, else on the screen; the helper is resized to the size
// given it. A window not shown yet is taken to get the frame its owner's window has.
void placeBeside(QWidget* window, QWidget* helper, const QWidget* owner);
