#include "gui/widgets/Placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

void centreOnScreen(QWidget* window)
{
    centreOver(window, nullptr);
}

void centreOver(QWidget* window, QWidget* owner)
{
    if (!window)
        return;
    // A window not shown yet is placed by the size showing would give it.
    if (!window->isVisible() && !window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    const QSize size = window->isVisible() ? window->frameGeometry().size() : window->size();
    window->move(centredPosition(size, owner && owner->window() != window ? owner : nullptr, window));
}

QPoint centredPosition(const QSize& size, const QWidget* owner, const QWidget* window)
{
    const QWidget* ownerWindow = owner ? owner->window() : nullptr;
    const bool overOwner = ownerWindow && ownerWindow->isVisible();
    QScreen* screen = overOwner ? ownerWindow->screen() : window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QPoint centre = overOwner ? ownerWindow->frameGeometry().center() : area.center();
    QPoint corner(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
    if (area.isValid()) {
        corner.setX(std::clamp(corner.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
        corner.setY(std::clamp(corner.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    }
    return corner;
}

void placeSideBySide(const QList<QWidget*>& windows, const QWidget* owner)
{
    constexpr int kGap = 12;
    if (windows.isEmpty())
        return;
    // A window not shown yet has no frame yet: it is given the frame its owner's window has.
    const QWidget* ownerWindow = owner ? owner->window() : nullptr;
    const QSize frame =
        ownerWindow && ownerWindow->isVisible() ? ownerWindow->frameGeometry().size() - ownerWindow->size() : QSize();
    const auto sizeOf = [&frame](QWidget* w) {
        if (!w->isVisible() && !w->testAttribute(Qt::WA_Resized))
            w->adjustSize();
        return w->isVisible() ? w->frameGeometry().size() : w->size() + frame;
    };
    int total = kGap * int(windows.size() - 1);
    int height = 0;
    for (QWidget* w : windows) {
        const QSize s = sizeOf(w);
        total += s.width();
        height = std::max(height, s.height());
    }
    QPoint at = centredPosition(QSize(total, height), owner, windows.first());
    const QScreen* screen = windows.first()->screen() ? windows.first()->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    int step = kGap;
    if (area.isValid() && total > area.width() && windows.size() > 1)
        step = kGap - (total - area.width() + int(windows.size() - 1) - 1) / int(windows.size() - 1);
    for (QWidget* w : windows) {
        w->move(at);
        at.rx() += sizeOf(w).width() + step;
    }
}
