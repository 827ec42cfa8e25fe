#include "gui/widgets/Placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// Where a window is placed: the free area of its screen, and the point it is centred on (its
// owner's window when that is shown, else the middle of the area). No screen at all: no area.
struct Ground {
    QRect area;
    QPoint centre;
};

Ground groundFor(const QWidget* owner, const QWidget* window)
{
    const QWidget* ownerWindow = owner ? owner->window() : nullptr;
    const bool overOwner = ownerWindow && ownerWindow->isVisible();
    QScreen* screen = overOwner ? ownerWindow->screen() : window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    return {area, overOwner ? ownerWindow->frameGeometry().center() : area.center()};
}

// A corner that puts size into area, centred on centre where it can; a size larger than the area
// starts at its top or left edge.
int centredIn(int centre, int size, int first, int length)
{
    return std::clamp(centre - size / 2, first, std::max(first, first + length - size));
}

} // namespace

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
    const Ground ground = groundFor(owner, window);
    if (!ground.area.isValid())
        return ground.centre - QPoint(size.width() / 2, size.height() / 2);
    return QPoint(centredIn(ground.centre.x(), size.width(), ground.area.left(), ground.area.width()),
                  centredIn(ground.centre.y(), size.height(), ground.area.top(), ground.area.height()));
}

namespace {

int overlap(const QRect& a, const QRect& b)
{
    const QRect both = a.intersected(b);
    return both.isValid() ? both.width() * both.height() : 0;
}

} // namespace

BesidePlacement besidePlacement(const QRect& area, const QPoint& centre, const QSize& window, const QSize& helper,
                                const QSize& helperMin)
{
    constexpr int kGap = 12;
    // A helper higher or wider than the area would reach beyond it.
    const QSize wanted = helper.boundedTo(area.size()).expandedTo(helperMin);
    const int widthLeft = area.width() - window.width() - kGap;
    const int heightLeft = area.height() - window.height() - kGap;

    // Side by side: the two top-aligned, the pair centred vertically as one.
    const auto sideBySide = [&](int left, int helperWidth) {
        const int height = std::max(window.height(), wanted.height());
        const int top = centredIn(centre.y(), height, area.top(), area.height());
        const QRect w(QPoint(left, top), window);
        return BesidePlacement{w, QRect(w.right() + 1 + kGap, top, helperWidth, wanted.height())};
    };
    // One below the other: each centred horizontally, the pair centred vertically as one.
    const auto stacked = [&](int helperHeight) {
        const int top = centredIn(centre.y(), window.height() + kGap + helperHeight, area.top(), area.height());
        const QRect w(QPoint(centredIn(centre.x(), window.width(), area.left(), area.width()), top), window);
        return BesidePlacement{w, QRect(centredIn(centre.x(), wanted.width(), area.left(), area.width()),
                                        w.bottom() + 1 + kGap, wanted.width(), helperHeight)};
    };

    if (widthLeft >= wanted.width()) {
        const int width = window.width() + kGap + wanted.width();
        return sideBySide(centredIn(centre.x(), width, area.left(), area.width()), wanted.width());
    }
    if (widthLeft >= helperMin.width())
        return sideBySide(area.left(), widthLeft);
    if (heightLeft >= helperMin.height())
        return stacked(std::min(wanted.height(), heightLeft));

    // Nothing fits without covering: the window in the top left corner, the helper at its
    // smallest against the right or the bottom edge.
    const QRect w(area.topLeft(), window);
    const int helperTop = centredIn(centre.y(), helperMin.height(), area.top(), area.height());
    const int helperLeft = centredIn(centre.x(), helperMin.width(), area.left(), area.width());
    const BesidePlacement right{
        w, QRect(QPoint(std::max(area.left(), area.right() + 1 - helperMin.width()), helperTop), helperMin)};
    const BesidePlacement below{
        w, QRect(QPoint(helperLeft, std::max(area.top(), area.bottom() + 1 - helperMin.height())), helperMin)};
    return overlap(right.window, right.helper) <= overlap(below.window, below.helper) ? right : below;
}

void placeBeside(QWidget* window, QWidget* helper, const QWidget* owner)
{
    if (!window || !helper)
        return;
    const QWidget* ownerWindow = owner ? owner->window() : nullptr;
    const bool overOwner = ownerWindow && ownerWindow->isVisible();
    // A window not shown yet has no frame yet: it is given the frame its owner's window has.
    const QSize frame = overOwner ? ownerWindow->frameGeometry().size() - ownerWindow->size() : QSize(0, 0);
    const auto frameOf = [&frame](QWidget* w) {
        if (!w->isVisible() && !w->testAttribute(Qt::WA_Resized))
            w->adjustSize();
        return w->isVisible() ? w->frameGeometry().size() - w->size() : frame;
    };
    const QSize windowFrame = frameOf(window);
    const QSize helperFrame = frameOf(helper);
    const Ground ground = groundFor(owner, window);
    if (!ground.area.isValid())
        return;
    const BesidePlacement at =
        besidePlacement(ground.area, ground.centre, window->size() + windowFrame, helper->size() + helperFrame,
                        helper->minimumSize().expandedTo(helper->minimumSizeHint()) + helperFrame);
    window->move(at.window.topLeft());
    helper->resize(at.helper.size() - helperFrame);
    helper->move(at.helper.topLeft());
}
