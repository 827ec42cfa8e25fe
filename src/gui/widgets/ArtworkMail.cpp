/*
 * Paints the mail pictures: the letter, the sent letter, the update globe and the composer's
 * toolbar icons. Each function takes a transparent pixmap from canvas and draws on it in layers,
 * with the badge of the sent letter and of the globe last so that it covers the corner beneath.
 * The three pixmap functions work in fractions of the size, while mailTool draws on a fixed grid
 * of 20 pixels and chooses the picture by its key. Letters are handed to ArtworkLetters::draw and
 * take the colour of the pen.
 */
#include "gui/widgets/Artwork.h"

#include "gui/widgets/ArtworkLetters.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QPixmap canvas(int size)
{
    QPixmap pix(size, size);
    // A new pixmap has undefined content, so the ground must be cleared before anything is drawn
    // on it.
    pix.fill(Qt::transparent);
    return pix;
}

// Draws a closed letter filling r, with the tip of the flap at 55 percent of the height. The
// painter is left with no brush, so a caller that fills something next must set one.
void drawEnvelope(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(QColor(90, 90, 110), r.width() / 28));
    p.setBrush(QColor(250, 246, 225));
    p.drawRect(r);
    QPainterPath flap;
    flap.moveTo(r.topLeft());
    flap.lineTo(r.center().x(), r.top() + r.height() * 0.55);
    flap.lineTo(r.topRight());
    // The flap is an open path; with a brush it would be closed along the top and filled.
    p.setBrush(Qt::NoBrush);
    p.drawPath(flap);
}

} // namespace

namespace Artwork {

QPixmap envelope(int size)
{
    QPixmap pix = canvas(size);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    // At size 32 the letter is 28.16 wide, which makes its outline about one pixel.
    drawEnvelope(p, QRectF(s * 0.06, s * 0.24, s * 0.88, s * 0.56));
    p.setPen(QPen(QColor(30, 80, 190), s / 14));
    ArtworkLetters::draw(p, QRectF(s * 0.3, s * 0.48, s * 0.4, s * 0.34), Qt::AlignCenter, QStringLiteral("@"),
                         ArtworkLetters::Face::SansBold, int(s * 0.34));
    return pix;
}

QPixmap sentLetter(int size)
{
    QPixmap pix = canvas(size);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    drawEnvelope(p, QRectF(s * 0.04, s * 0.14, s * 0.8, s * 0.52));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 150, 0));
    // The disc spans 0.46 to 0.96 across and 0.44 to 0.94 down, over the letter's lower right
    // corner at 0.84 and 0.66.
    p.drawEllipse(QRectF(s * 0.46, s * 0.44, s * 0.5, s * 0.5));
    p.setPen(QPen(Qt::white, s / 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // At size 100 the tick runs from (58, 70) down to (68, 80) and up to (85, 58), within the disc
    // of radius 25 around (71, 69).
    p.drawPolyline(QPolygonF{QPointF(s * 0.58, s * 0.7), QPointF(s * 0.68, s * 0.8), QPointF(s * 0.85, s * 0.58)});
    return pix;
}

QPixmap updateGlobe(int size, bool available)
{
    QPixmap pix = canvas(size);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    const QRectF globe(s * 0.06, s * 0.06, s * 0.74, s * 0.74);
    // The light spot sits up and left of the centre. The far rim is about 0.54 of the size away
    // from it, beyond the radius of 0.5, and there the gradient simply continues its last colour.
    QRadialGradient sea(globe.center() - QPointF(s * 0.12, s * 0.12), s * 0.5);
    sea.setColorAt(0, QColor(140, 190, 250));
    sea.setColorAt(1, QColor(20, 80, 170));
    p.setPen(QPen(QColor(10, 50, 120), s / 40));
    p.setBrush(sea);
    p.drawEllipse(globe);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(230, 240, 255, 180), s / 50));
    // A meridian: taking 30 percent off each side leaves an ellipse 40 percent as wide as the
    // globe and just as high, so it touches both poles.
    p.drawEllipse(globe.adjusted(globe.width() * 0.3, 0, -globe.width() * 0.3, 0));
    p.drawLine(QPointF(globe.left(), globe.center().y()), QPointF(globe.right(), globe.center().y()));
    const QRectF badge(s * 0.5, s * 0.5, s * 0.46, s * 0.46);
    p.setPen(Qt::NoPen);
    p.setBrush(available ? QColor(240, 130, 0) : QColor(0, 150, 0));
    p.drawEllipse(badge);
    p.setPen(QPen(Qt::white, s / 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (available) {
        // The shaft runs down the middle of the badge from 0.60 to 0.86 of the size, and the
        // head's tip is the shaft's lower end, so the arrow points down.
        const double x = badge.center().x();
        p.drawLine(QPointF(x, badge.top() + s * 0.1), QPointF(x, badge.bottom() - s * 0.1));
        p.drawPolyline(QPolygonF{QPointF(x - s * 0.1, badge.bottom() - s * 0.2), QPointF(x, badge.bottom() - s * 0.1),
                                 QPointF(x + s * 0.1, badge.bottom() - s * 0.2)});
    } else {
        p.drawPolyline(QPolygonF{QPointF(badge.left() + s * 0.1, badge.center().y()),
                                 QPointF(badge.center().x() - s * 0.02, badge.bottom() - s * 0.12),
                                 QPointF(badge.right() - s * 0.09, badge.top() + s * 0.12)});
    }
    return pix;
}

// Draws the picture whose key matches exactly, upper and lower case included. An unknown key
// matches no branch and gives a fully transparent picture, not a null icon.
QIcon mailTool(const QString& key)
{
    const int s = 20;
    QPixmap pix = canvas(s);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(30, 30, 30);
    p.setPen(QPen(ink, 1.6));
    using ArtworkLetters::Face;
    using ArtworkLetters::Line;
    auto letter = [&](const QString& text, Face face, Line line = Line::None) {
        ArtworkLetters::draw(p, QRectF(0, 0, s, s), Qt::AlignCenter, text, face, 16, line);
    };
    // Four text lines at y 4, 8, 12 and 16, with align 0 for left, 1 for centred and 2 for right.
    // The 10-wide line starts at 2, 5 or 8 accordingly, while the 16-wide ones start at 2 each
    // time; only the shorter lines show the alignment.
    auto lines = [&](int align) {
        const int widths[] = {16, 10, 16, 12};
        for (int i = 0; i < 4; ++i) {
            const int w = widths[i];
            const double x = align == 0 ? 2 : align == 1 ? (s - w) / 2.0 : s - 2 - w;
            p.drawLine(QPointF(x, 4 + i * 4), QPointF(x + w, 4 + i * 4));
        }
    };
    if (key == QLatin1String("fett")) {
        letter(QStringLiteral("F"), Face::SerifBold);
    } else if (key == QLatin1String("kursiv")) {
        letter(QStringLiteral("K"), Face::SerifItalic);
    } else if (key == QLatin1String("unterstrichen")) {
        letter(QStringLiteral("U"), Face::Serif, Line::Under);
    } else if (key == QLatin1String("durchgestrichen")) {
        letter(QStringLiteral("S"), Face::Serif, Line::Through);
    } else if (key == QLatin1String("schriftart")) {
        ArtworkLetters::draw(p, QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("Aa"), Face::Serif, 14);
    } else if (key == QLatin1String("schriftfarbe")) {
        // The box runs from -2 to 15, which lifts the letter clear of the colour bar that starts
        // at 15.
        ArtworkLetters::draw(p, QRectF(0, -2, s, s - 3), Qt::AlignCenter, QStringLiteral("A"), Face::SerifBold, 14);
        p.fillRect(QRectF(3, 15, 14, 4), QColor(220, 0, 0));
    } else if (key == QLatin1String("aufzaehlung")) {
        for (int i = 0; i < 3; ++i) {
            p.setBrush(ink);
            p.drawEllipse(QPointF(4, 5 + i * 5), 1.3, 1.3);
            p.drawLine(QPointF(8, 5 + i * 5), QPointF(18, 5 + i * 5));
        }
    } else if (key == QLatin1String("links")) {
        lines(0);
    } else if (key == QLatin1String("mitte")) {
        lines(1);
    } else if (key == QLatin1String("rechts")) {
        lines(2);
    } else if (key == QLatin1String("anhang_ico")) {
        // A paper clip.
        p.setPen(QPen(QColor(80, 80, 90), 1.6, Qt::SolidLine, Qt::RoundCap));
        QPainterPath clip;
        // One stroke from the inner end outwards. Each arc's rectangle is centred on the height
        // where the straight piece before it ends, so the arc continues it without a joint: (12,
        // 14) goes round to (8, 14), (8, 4) over the top to (15, 4), and (15, 15) round to (5,
        // 15). The painter still has no brush here, so the path stays a line.
        clip.moveTo(12, 6);
        clip.lineTo(12, 14);
        clip.arcTo(QRectF(8, 11, 4, 6), 0, -180);
        clip.lineTo(8, 4);
        clip.arcTo(QRectF(8, 1, 7, 6), 180, -180);
        clip.lineTo(15, 15);
        clip.arcTo(QRectF(5, 11, 10, 8), 0, -180);
        clip.lineTo(5, 7);
        p.drawPath(clip);
    }
    return QIcon(pix);
}

} // namespace Artwork
