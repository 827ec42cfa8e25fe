#pragma once

#include <QList>
#include <QPoint>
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

// Places top-level windows side by side, left to right in the given order, the group centred
// over owner like one window (see centredPosition). A group wider than the screen spreads from
// its left to its right edge, overlapping as little as it can. Windows not shown yet are placed
// by their size.
void placeSideBySide(const QList<QWidget*>& windows, const QWidget* owner);
