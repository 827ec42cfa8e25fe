#pragma once

#include <QRectF>
#include <QString>

class QPainter;

// The letters in the program's pictures, drawn as the outlines of the Liberation fonts' own
// files (fonts-liberation2), unhinted: whatever other fonts a desktop has, whatever it calls
// "Arial" and however it hints, a picture looks the same. Without the files they are drawn in
// the font of that name, as text.
namespace ArtworkLetters {

enum class Face { Sans, SansBold, Serif, SerifBold, SerifItalic };
enum class Line { None, Under, Through };

// One line of text laid out in box as QPainter::drawText(box, align, text) lays it out, in the
// painter's pen colour; pixelSize as QFont::setPixelSize.
void draw(QPainter& p, const QRectF& box, int align, const QString& text, Face face, int pixelSize,
          Line line = Line::None);

} // namespace ArtworkLetters
