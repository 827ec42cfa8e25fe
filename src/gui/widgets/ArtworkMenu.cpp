/*
 * Draws the pictures for the main menu and toolbar. menuIcon makes a fresh pixmap and painter for
 * each icon size, scales the painter so that 32 units fill the pixmap, and lets zeichnen draw the
 * chosen picture. zeichnen therefore knows only the 32-unit grid and not the pixel size. It builds
 * each picture from simple shapes, where later shapes cover earlier ones.
 */
#include "gui/widgets/Artwork.h"

#include "gui/widgets/ArtworkLetters.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

using Bild = Artwork::MenuPicture;

// Pen and brush are left as the last shape needed them, so a painter serves for one picture only.
// A value without a case of its own would draw nothing and leave a transparent icon.
void zeichnen(QPainter& p, Bild bild)
{
    const QColor blau(40, 90, 170), hellblau(200, 220, 245), rot(200, 30, 40), grau(90, 90, 90);
    const QPen rand(grau, 1.5);
    // The grey outline holds for each case until that case sets another pen.
    p.setPen(rand);
    switch (bild) {
    case Bild::Keins:
        break;
    case Bild::Person:
        p.setBrush(QColor(245, 205, 160));
        p.drawEllipse(QRectF(10, 3, 12, 12));
        p.setBrush(blau);
        p.drawRoundedRect(QRectF(5, 17, 22, 13), 7, 7);
        break;
    case Bild::Tabelle:
    case Bild::Logbuch:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 3, 22, 26));
        p.setPen(QPen(QColor(120, 150, 200), 1));
        // Five rules, at y 9, 13, 17, 21 and 25.
        for (int y = 9; y <= 25; y += 4)
            p.drawLine(QPointF(6, y), QPointF(24, y));
        if (bild == Bild::Tabelle) {
            // The log book is the bare ruled sheet; the table adds a column line and a drop that
            // hangs over the sheet's right edge.
            p.drawLine(QPointF(12, 5), QPointF(12, 27));
            QPainterPath drop;
            drop.moveTo(25, 13);
            drop.cubicTo(29, 19, 31, 23, 25, 29);
            drop.cubicTo(19, 23, 21, 19, 25, 13);
            p.setPen(QPen(rot.darker(), 1));
            p.setBrush(rot);
            p.drawPath(drop);
        }
        break;
    case Bild::Labor: {
        QPainterPath flask;
        flask.moveTo(12, 3);
        flask.lineTo(20, 3);
        flask.lineTo(20, 12);
        flask.lineTo(28, 28);
        flask.lineTo(4, 28);
        flask.lineTo(12, 12);
        flask.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(flask);
        QPainterPath liquid;
        // The surface ends exactly on the sloping walls: they widen by 8 over 16 units from y 12,
        // so at y 19 they have moved 3.5, from 12 to 8.5 and from 20 to 23.5. Change the flask and
        // these points must follow.
        liquid.moveTo(8.5, 19);
        liquid.lineTo(23.5, 19);
        liquid.lineTo(27, 27);
        liquid.lineTo(5, 27);
        liquid.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 170, 90));
        p.drawPath(liquid);
        break;
    }
    case Bild::Statistik:
        p.drawLine(QPointF(4, 28), QPointF(29, 28));
        p.drawLine(QPointF(4, 28), QPointF(4, 3));
        p.setBrush(blau);
        // Top and height add up to 28 for all three bars, so they stand on the axis.
        p.drawRect(QRectF(7, 16, 5, 12));
        p.setBrush(QColor(60, 170, 90));
        p.drawRect(QRectF(14, 8, 5, 20));
        p.setBrush(rot);
        p.drawRect(QRectF(21, 12, 5, 16));
        break;
    case Bild::Rechner:
        p.setBrush(QColor(70, 80, 95));
        p.drawRoundedRect(QRectF(6, 2, 20, 28), 3, 3);
        p.setBrush(QColor(200, 230, 200));
        p.drawRect(QRectF(9, 5, 14, 6));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Keys 3.5 wide at steps of 5 start at x 9, 14 and 19 and end at 22.5, just within the
        // display's right edge at 23.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawRect(QRectF(9 + c * 5, 14 + r * 5, 3.5, 3.5));
        break;
    case Bild::Drucker:
        p.setBrush(Qt::white);
        // Back to front: the paper going in, the body over its lower edge, then the printed sheet
        // over the body.
        p.drawRect(QRectF(9, 3, 14, 10));
        p.setBrush(QColor(150, 155, 165));
        p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 19, 14, 10));
        p.setPen(QPen(grau, 1));
        p.drawLine(QPointF(11, 23), QPointF(21, 23));
        p.drawLine(QPointF(11, 26), QPointF(19, 26));
        break;
    case Bild::Post:
        p.setBrush(QColor(250, 240, 200));
        p.drawRect(QRectF(3, 8, 26, 17));
        p.drawLine(QPointF(3, 8), QPointF(16, 18));
        p.drawLine(QPointF(29, 8), QPointF(16, 18));
        break;
    case Bild::Update: {
        p.setPen(QPen(QColor(60, 150, 80), 3, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // drawArc counts in sixteenths of a degree, counter-clockwise from the right. The arcs
        // cover 30 to 180 and 210 to 360 degrees and leave two gaps of 30.
        p.drawArc(QRectF(6, 6, 20, 20), 30 * 16, 150 * 16);
        p.drawArc(QRectF(6, 6, 20, 20), 210 * 16, 150 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 150, 80));
        // The heads sit where the arcs start. The second is the first mirrored through the centre
        // (16, 16): (25, 3) becomes (7, 29).
        p.drawPolygon(QPolygonF({QPointF(25, 3), QPointF(29, 13), QPointF(19, 12)}));
        p.drawPolygon(QPolygonF({QPointF(7, 29), QPointF(3, 19), QPointF(13, 20)}));
        break;
    }
    case Bild::Hilfe:
    case Bild::Info: {
        p.setBrush(bild == Bild::Hilfe ? blau : QColor(60, 150, 80));
        p.drawEllipse(QRectF(3, 3, 26, 26));
        // White only after the circle is drawn, so that its rim stays grey and the letter turns
        // white.
        p.setPen(Qt::white);
        ArtworkLetters::draw(p, QRectF(3, 3, 26, 26), Qt::AlignCenter,
                             bild == Bild::Hilfe ? QStringLiteral("?") : QStringLiteral("i"),
                             ArtworkLetters::Face::SansBold, 20);
        break;
    }
    case Bild::Ende:
        p.setPen(QPen(rot, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // From 120 degrees over 300 to 420, which is 60, leaving a gap of 60 degrees at the top
        // for the upright bar.
        p.drawArc(QRectF(5, 6, 22, 22), 120 * 16, 300 * 16);
        p.drawLine(QPointF(16, 3), QPointF(16, 15));
        break;
    case Bild::Import:
    case Bild::Export: {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 14, 24, 14));
        p.setPen(Qt::NoPen);
        p.setBrush(bild == Bild::Import ? blau : QColor(60, 150, 80));
        // Import: the arrow points down into the tray; export: up out of it.
        const qreal tip = bild == Bild::Import ? 22 : 2;
        // Both arrowheads have their base at y 12. The shaft lies on the side away from the tip: 2
        // to 12 for import with the tip at 22, and 12 to 22 for export with the tip at 2.
        p.drawRect(QRectF(13, bild == Bild::Import ? 2 : 12, 6, 10));
        p.drawPolygon(QPolygonF({QPointF(8, 12), QPointF(24, 12), QPointF(16, tip)}));
        break;
    }
    case Bild::Sicherung:
        p.setBrush(blau);
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        p.setBrush(Qt::white);
        // This panel lies flush with the top edge of the body, and the grey one below ends flush
        // with the bottom at 28.
        p.drawRect(QRectF(9, 4, 14, 9));
        p.setBrush(QColor(170, 180, 195));
        p.drawRect(QRectF(8, 18, 16, 10));
        break;
    case Bild::Anlage: {
        p.setPen(QPen(grau, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath clip;
        clip.moveTo(12, 22);
        clip.lineTo(12, 8);
        // This arc starts at (12, 7), one unit above the current point, and arcTo bridges the step
        // with a straight line. It then runs over the top to (20, 7).
        clip.arcTo(QRectF(12, 3, 8, 8), 180, -180);
        clip.lineTo(20, 24);
        clip.arcTo(QRectF(8, 18, 12, 12), 0, -180);
        clip.lineTo(8, 10);
        p.drawPath(clip);
        break;
    }
    case Bild::Waage:
        p.setBrush(QColor(230, 232, 238));
        p.drawRoundedRect(QRectF(3, 6, 26, 22), 5, 5);
        p.setBrush(Qt::white);
        // The upper half of a circle of radius 7, with its flat side at y 16. The pointer starts
        // in the middle of that side and is about 6.4 long, so it stays within the dial.
        p.drawChord(QRectF(9, 9, 14, 14), 0, 180 * 16);
        p.setPen(QPen(rot, 1.5));
        p.drawLine(QPointF(16, 16), QPointF(20, 11));
        break;
    case Bild::Termin:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 6, 24, 22));
        p.setBrush(rot);
        p.drawRect(QRectF(4, 6, 24, 6));
        p.setPen(Qt::NoPen);
        p.setBrush(grau);
        // Four columns and three rows of days, ending at x 25 and y 25.5, inside the sheet's edges
        // at 28.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                p.drawRect(QRectF(7 + c * 5, 15 + r * 4, 3, 2.5));
        break;
    case Bild::Einstellungen: {
        p.setBrush(QColor(150, 155, 165));
        QPainterPath gear;
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            QTransform t;
            // Translating first and rotating second means a point is turned about the origin and
            // then moved to the centre, so the tooth goes round (16, 16) in steps of 45 degrees.
            t.translate(16, 16);
            t.rotateRadians(a);
            gear.addPolygon(t.map(QPolygonF({QPointF(-3, -14), QPointF(3, -14), QPointF(3, -8), QPointF(-3, -8)})));
        }
        gear.addEllipse(QPointF(16, 16), 10, 10);
        // The teeth reach inwards to 8 units and the disc out to 10, so they overlap. The winding
        // rule counts the overlap as filled, and simplified() merges the shapes so that the pen
        // follows only the outer edge; the rule has to be set before that call.
        gear.setFillRule(Qt::WindingFill);
        p.drawPath(gear.simplified());
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 16), 4, 4);
        break;
    }
    case Bild::Forum:
        p.setBrush(hellblau);
        p.drawRoundedRect(QRectF(2, 4, 20, 13), 4, 4);
        p.setBrush(QColor(255, 235, 170));
        // Drawn second so that it overlaps the lower right corner of the first bubble.
        p.drawRoundedRect(QRectF(10, 14, 20, 13), 4, 4);
        break;
    }
}

} // namespace

namespace Artwork {

QIcon menuIcon(MenuPicture bild)
{
    // Without this, the icon would hold three blank pixmaps and would not count as null.
    if (bild == MenuPicture::Keins)
        return QIcon();
    QIcon icon;
    for (int size : {16, 24, 32}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // At 16 pixels the factor is 0.5, so the 1.5-unit outline comes out 0.75 pixels wide; at
        // 32 the grid is the pixel grid.
        p.scale(size / 32.0, size / 32.0);
        zeichnen(p, bild);
        // Painting is finished before the icon takes its copy of the pixmap.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace Artwork
