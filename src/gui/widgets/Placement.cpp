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
