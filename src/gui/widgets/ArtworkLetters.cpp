/*
 * Lays out one line of text by hand and fills it as glyph outlines, so the result depends on the
 * font file and not on the desktop's font settings. draw gets the file's bytes from fontFile,
 * builds a QRawFont from them, adds up the advances, places the line in the box and fills one path
 * for all glyphs. If no valid font comes of the bytes, drawAsText hands the job to
 * QPainter::drawText with the same arguments.
 */
#include "gui/widgets/ArtworkLetters.h"

#include <QFile>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QStandardPaths>

namespace ArtworkLetters {

namespace {

const char* fileName(Face face)
{
    switch (face) {
    case Face::Sans:
        return "LiberationSans-Regular.ttf";
    case Face::SansBold:
        return "LiberationSans-Bold.ttf";
    case Face::Serif:
        return "LiberationSerif-Regular.ttf";
    case Face::SerifBold:
        return "LiberationSerif-Bold.ttf";
    case Face::SerifItalic:
        return "LiberationSerif-Italic.ttf";
    }
    // Reached only by a value outside the enum; the lookup then has no file name to go by.
    return "";
}

// The file's bytes, read once; empty when the font is not installed.
const QByteArray& fontFile(Face face)
{
    // An empty result is kept as well, so a missing font is looked up once per face and one
    // installed later counts only after a restart. The returned reference points into this table
    // and must be used before the next call, as an insert may move the entries.
    static QHash<int, QByteArray> files;
    const auto found = files.constFind(int(face));
    if (found != files.constEnd())
        return *found;
    const QString path =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                               QStringLiteral("fonts/truetype/liberation2/") + QLatin1String(fileName(face)));
    QFile file(path);
    QByteArray bytes;
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    return *files.insert(int(face), bytes);
}

void drawAsText(QPainter& p, const QRectF& box, int align, const QString& text, Face face, int pixelSize, Line line)
{
    const bool serif = face == Face::Serif || face == Face::SerifBold || face == Face::SerifItalic;
    QFont font(serif ? QStringLiteral("Liberation Serif") : QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(face == Face::SansBold || face == Face::SerifBold);
    font.setItalic(face == Face::SerifItalic);
    font.setUnderline(line == Line::Under);
    font.setStrikeOut(line == Line::Through);
    // Saving and restoring keeps the font change from reaching the caller's later drawing.
    p.save();
    p.setFont(font);
    p.drawText(box, align, text);
    p.restore();
}

} // namespace

void draw(QPainter& p, const QRectF& box, int align, const QString& text, Face face, int pixelSize, Line line)
{
    // Empty or unreadable bytes give an invalid font, which is the sign to fall back to text.
    const QRawFont font(fontFile(face), pixelSize, QFont::PreferNoHinting);
    if (!font.isValid()) {
        drawAsText(p, box, align, text, face, pixelSize, line);
        return;
    }
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    // Kerning and unrounded design widths are included, so the sum below is the real width of the
    // line and not a count of whole pixels.
    const QList<QPointF> advances = font.advancesForGlyphIndexes(
        glyphs, QRawFont::SeparateAdvances | QRawFont::KernedAdvances | QRawFont::UseDesignMetrics);
    qreal width = 0;
    for (const QPointF& a : advances)
        width += a.x();
    // The line box of drawText: the text's advance wide, ascent and descent high.
    const qreal height = font.ascent() + font.descent();
    // Left is the default. In a box 20 wide, a text 12 wide starts at 4 when centred and at 8 when
    // aligned right.
    qreal x = box.left();
    if (align & Qt::AlignHCenter)
        x = box.left() + (box.width() - width) / 2;
    else if (align & Qt::AlignRight)
        x = box.right() - width;
    qreal top = box.top();
    if (align & Qt::AlignVCenter)
        top = box.top() + (box.height() - height) / 2;
    else if (align & Qt::AlignBottom)
        top = box.bottom() - height;
    // Glyph outlines have their origin on the baseline, not at the top. With a box 20 high, an
    // ascent of 14 and a descent of 4, top is 1 and the baseline 15.
    const qreal baseline = top + font.ascent();

    QPainterPath outline;
    qreal at = x;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        outline.addPath(font.pathForGlyph(glyphs.at(i)).translated(at, baseline));
        at += advances.at(i).x();
    }
    // With the default odd-even rule, spots where kerned neighbours overlap would become holes.
    outline.setFillRule(Qt::WindingFill);
    // Only the pen's colour counts; its width and the painter's brush have no effect on the filled
    // outline.
    const QColor colour = p.pen().color();
    p.fillPath(outline, colour);
    // Where drawText puts its lines: the font's underline, and a third of the ascent up.
    const qreal thickness = font.lineThickness();
    // Half the thickness is taken off so that the bar is centred on its position.
    if (line == Line::Under)
        p.fillRect(QRectF(x, baseline + font.underlinePosition() - thickness / 2, width, thickness), colour);
    else if (line == Line::Through)
        p.fillRect(QRectF(x, baseline - font.ascent() / 3 - thickness / 2, width, thickness), colour);
}

} // namespace ArtworkLetters
