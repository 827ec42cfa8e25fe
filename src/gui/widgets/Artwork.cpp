/*
 * Paints pictures with QPainter at run time instead of loading images. Those that take a size
 * derive their coordinates from it, while programIcon and doctor use fixed pixels. The splash and
 * welcome pictures both come from banner, which shares drawDrop with programIcon; drawDialogIcon
 * and product each build their own drop over a ruled sheet. Letters go through
 * ArtworkLetters::draw, which takes its colour from the pen, so the pen is set just before. Later
 * calls paint over earlier ones, so their order is part of each picture.
 */
#include "gui/widgets/Artwork.h"

#include "gui/widgets/ArtworkLetters.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// A blood drop over a sheet of the diary.
QPixmap drawDialogIcon(int size)
{
    QPixmap pix(size, size);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    // Pen widths scale too: this one is half a pixel at size 16, one at 32 and two at 64.
    p.setPen(QPen(QColor(90, 90, 90), s / 32));
    p.setBrush(QColor(250, 250, 245));
    p.drawRoundedRect(QRectF(s * 0.08, s * 0.14, s * 0.62, s * 0.8), s * 0.05, s * 0.05);
    p.setPen(QPen(QColor(120, 150, 200), s / 40));
    for (int i = 0; i < 4; ++i) {
        // The four rules lie at 0.32, 0.46, 0.60 and 0.74 of the size, within the sheet's 0.14 to
        // 0.94.
        const double y = s * (0.32 + 0.14 * i);
        p.drawLine(QPointF(s * 0.16, y), QPointF(s * 0.6, y));
    }
    QPainterPath drop;
    const QPointF tip(s * 0.7, s * 0.06);
    const QRectF bulb(s * 0.5, s * 0.38, s * 0.4, s * 0.4);
    drop.moveTo(tip);
    // The right flank ends at the middle of the bulb's right side, which is exactly where the arc
    // below starts; otherwise arcTo would add a connecting line.
    drop.cubicTo(QPointF(s * 0.78, s * 0.24), QPointF(bulb.right(), s * 0.4), QPointF(bulb.right(), bulb.center().y()));
    // Angle 0 is the right-hand side and a negative sweep runs clockwise, so this half circle
    // passes through the bottom and ends on the left.
    drop.arcTo(bulb, 0, -180);
    drop.cubicTo(QPointF(bulb.left(), s * 0.4), QPointF(s * 0.62, s * 0.24), tip);
    QLinearGradient red(QPointF(0, s * 0.06), QPointF(0, bulb.bottom()));
    red.setColorAt(0, QColor(235, 60, 60));
    red.setColorAt(1, QColor(160, 0, 0));
    p.setPen(QPen(QColor(120, 0, 0), s / 40));
    p.setBrush(red);
    p.drawPath(drop);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(QRectF(s * 0.58, s * 0.5, s * 0.08, s * 0.12));
    return pix;
}

// Draws a drop from two mirrored curves inside box, with a translucent highlight. The curves are
// pulled towards the sides of the box but reach only three quarters of its half width:
// programIcon's box spans x 12 to 52, the drop about 17 to 47. Pen and brush are left changed, so
// a caller sets its own before drawing on.
void drawDrop(QPainter& p, const QRectF& box, const QColor& colour)
{
    QPainterPath drop;
    const QPointF top(box.center().x(), box.top());
    drop.moveTo(top);
    // The last control point is level with the end point, which makes the bottom round, while the
    // two curves meet at an angle at the top and give the tip.
    drop.cubicTo(QPointF(box.right(), box.top() + box.height() * 0.55), QPointF(box.right(), box.bottom()),
                 QPointF(box.center().x(), box.bottom()));
    drop.cubicTo(QPointF(box.left(), box.bottom()), QPointF(box.left(), box.top() + box.height() * 0.55), top);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(drop);
    p.setBrush(QColor(255, 255, 255, 120));
    p.drawEllipse(
        QRectF(box.left() + box.width() * 0.3, box.top() + box.height() * 0.5, box.width() * 0.15, box.height() * 0.2));
}

QPixmap banner(const QSize& size, bool large)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(214, 232, 250));
    // Covers the whole pixmap, whose content is undefined until something is painted; that is why
    // no transparent fill is needed here.
    p.fillRect(pm.rect(), g);
    const qreal h = size.height();
    drawDrop(p, QRectF(size.width() * 0.06, h * 0.12, h * 0.22, h * 0.3), QColor(200, 30, 40));
    using ArtworkLetters::Face;
    p.setPen(QColor(20, 60, 130));
    // The box starts 0.28 of the height after the drop's left edge, and the drop's box is 0.22
    // wide, leaving a gap of 0.06. Without a horizontal flag the text starts at the left, so the
    // box may run past the right edge. At a height of 250 the name is 32 pixels for the splash and
    // 25 for the welcome page.
    ArtworkLetters::draw(p, QRectF(size.width() * 0.06 + h * 0.28, h * 0.12, size.width(), h * 0.3), Qt::AlignVCenter,
                         QStringLiteral("Glycora"), Face::SansBold, int(h * (large ? 0.13 : 0.1)));
    p.setPen(QColor(60, 90, 140));
    ArtworkLetters::draw(p, QRectF(size.width() * 0.06, h * 0.46, size.width() * 0.9, h * 0.1), Qt::AlignLeft,
                         QStringLiteral("Ihr Tagebuch für Blutzucker, Blutdruck, Gewicht und Laborwerte"), Face::Sans,
                         int(h * 0.045));
    return pm;
}

} // namespace

namespace Artwork {

QPixmap splash(const QSize& size)
{
    return banner(size, true);
}

QPixmap welcome(const QSize& size)
{
    return banner(size, false);
}

QIcon programIcon()
{
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    drawDrop(p, QRectF(12, 4, 40, 56), QColor(200, 30, 40));
    return QIcon(pm);
}

QIcon dialogIcon()
{
    QIcon icon;
    // Each size is painted afresh, so Qt can pick a picture with lines meant for that size instead
    // of shrinking a larger one.
    for (int size : {16, 32, 48, 64})
        icon.addPixmap(drawDialogIcon(size));
    return icon;
}

QPixmap product(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QLinearGradient tile(0, 0, 0, s);
    tile.setColorAt(0, QColor(120, 170, 235));
    tile.setColorAt(1, QColor(30, 80, 160));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    // The margin of 0.03 and the rounded corners leave the transparent ground showing around the
    // tile.
    p.drawRoundedRect(QRectF(s * 0.03, s * 0.03, s * 0.94, s * 0.94), s * 0.16, s * 0.16);
    p.setBrush(QColor(252, 252, 248));
    p.setPen(QPen(QColor(70, 70, 70), s / 60));
    p.drawRoundedRect(QRectF(s * 0.2, s * 0.16, s * 0.46, s * 0.64), s * 0.03, s * 0.03);
    p.setPen(QPen(QColor(120, 150, 200), s / 70));
    for (int i = 0; i < 5; ++i) {
        // Five rules from 0.28 to 0.68 of the size, inside the sheet's 0.16 to 0.80.
        const qreal y = s * (0.28 + 0.1 * i);
        p.drawLine(QPointF(s * 0.26, y), QPointF(s * 0.6, y));
    }
    QPainterPath drop;
    const QPointF tip(s * 0.66, s * 0.34);
    const QRectF bulb(s * 0.5, s * 0.52, s * 0.32, s * 0.32);
    drop.moveTo(tip);
    drop.cubicTo(QPointF(s * 0.72, s * 0.44), QPointF(bulb.right(), s * 0.54),
                 QPointF(bulb.right(), bulb.center().y()));
    // As in drawDialogIcon, the arc runs clockwise from the bulb's right side through the bottom
    // to its left, where the second flank takes over.
    drop.arcTo(bulb, 0, -180);
    drop.cubicTo(QPointF(bulb.left(), s * 0.54), QPointF(s * 0.6, s * 0.44), tip);
    QLinearGradient red(QPointF(0, tip.y()), QPointF(0, bulb.bottom()));
    red.setColorAt(0, QColor(240, 70, 70));
    red.setColorAt(1, QColor(160, 0, 0));
    p.setPen(QPen(QColor(110, 0, 0), s / 80));
    p.setBrush(red);
    p.drawPath(drop);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(QRectF(s * 0.57, s * 0.62, s * 0.06, s * 0.09));
    return pm;
}

QPixmap makerLogo(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setPen(QPen(QColor(30, 80, 160), s * 0.08));
    p.setBrush(QColor(235, 242, 252));
    // The pen straddles the outline, so the inset must exceed half its width. At size 100 the
    // ellipse spans 8 to 92 and the 8-pixel ring 4 to 96, which stays inside the pixmap.
    p.drawEllipse(QRectF(s * 0.08, s * 0.08, s * 0.84, s * 0.84));
    p.setPen(QColor(200, 30, 40));
    ArtworkLetters::draw(p, QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("G"), ArtworkLetters::Face::SansBold,
                         int(s * 0.5));
    return pm;
}

QPixmap explanation(int size)
{
    QPixmap pix(size, size);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 70, 160), 1));
    p.setBrush(QColor(70, 120, 210));
    // Half a pixel of inset centres the 1-pixel rim on the outermost pixels, so it isn't cut off
    // at the border.
    p.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
    p.setPen(Qt::white);
    // The letter's size is whole-number arithmetic: 20 gives 15, and 18 gives 13.
    ArtworkLetters::draw(p, QRectF(0, 0, size, size), Qt::AlignCenter, QStringLiteral("i"),
                         ArtworkLetters::Face::SansBold, size * 3 / 4);
    return pix;
}

QIcon doctor()
{
    QPixmap pix(32, 32);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 70), 2.5));
    // The tubes are open paths, which a brush would close and fill; the grey brush is set only
    // after both are drawn.
    p.setBrush(Qt::NoBrush);
    QPainterPath tube;
    tube.moveTo(7, 3);
    tube.cubicTo(5, 16, 11, 20, 14, 20);
    tube.cubicTo(17, 20, 23, 16, 21, 3);
    p.drawPath(tube);
    QPainterPath lead;
    lead.moveTo(14, 20);
    lead.cubicTo(14, 30, 25, 30, 25, 22);
    p.drawPath(lead);
    p.setBrush(QColor(170, 175, 190));
    // Drawn last so that it covers the end of the lead: the disc reaches down to y 23, the lead
    // ends at y 22.
    p.drawEllipse(QPointF(25, 19), 4, 4);
    return QIcon(pix);
}

} // namespace Artwork
