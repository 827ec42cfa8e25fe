#include "gui/widgets/Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

void drawDrop(QPainter& p, const QRectF& box, const QColor& colour)
{
    QPainterPath drop;
    const QPointF top(box.center().x(), box.top());
    drop.moveTo(top);
    drop.cubicTo(QPointF(box.right(), box.top() + box.height() * 0.55), QPointF(box.right(), box.bottom()),
                 QPointF(box.center().x(), box.bottom()));
    drop.cubicTo(QPointF(box.left(), box.bottom()), QPointF(box.left(), box.top() + box.height() * 0.55), top);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(drop);
    p.setBrush(QColor(255, 255, 255, 120));
    p.drawEllipse(QRectF(box.left() + box.width() * 0.3, box.top() + box.height() * 0.5, box.width() * 0.15,
                         box.height() * 0.2));
}

QPixmap banner(const QSize& size, bool large)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(214, 232, 250));
    p.fillRect(pm.rect(), g);
    const qreal h = size.height();
    drawDrop(p, QRectF(size.width() * 0.06, h * 0.12, h * 0.22, h * 0.3), QColor(200, 30, 40));
    QFont title(QStringLiteral("Arial"));
    title.setPixelSize(int(h * (large ? 0.13 : 0.1)));
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(20, 60, 130));
    p.drawText(QRectF(size.width() * 0.06 + h * 0.28, h * 0.12, size.width(), h * 0.3), Qt::AlignVCenter,
               QStringLiteral("Glycora"));
    QFont sub(QStringLiteral("Arial"));
    sub.setPixelSize(int(h * 0.045));
    p.setFont(sub);
    p.setPen(QColor(60, 90, 140));
    p.drawText(QRectF(size.width() * 0.06, h * 0.46, size.width() * 0.9, h * 0.1), Qt::AlignLeft,
               QStringLiteral("Ihr Tagebuch für Blutzucker, Blutdruck, Gewicht und Laborwerte"));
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

} // namespace Artwork
