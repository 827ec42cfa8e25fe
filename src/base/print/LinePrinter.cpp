/*
 * Holds the font state that printers share and cuts texts into pieces at their line breaks. Each
 * setter copies the current font, alters one field and hands the copy to change(), which stores it
 * before it calls fontChanged(), so an override already reads the new font.
 */
#include "base/print/LinePrinter.h"

PrinterFailure::PrinterFailure(const QString& detail)
    : AppError(482, detail.isEmpty() ? QStringLiteral("Druckerfehler") : QStringLiteral("Druckerfehler: ") + detail)
{
}

LinePrinter::~LinePrinter() = default;

void LinePrinter::change(const Font& f)
{
    // Setting a value again costs nothing: fontChanged() runs on real changes alone.
    if (f == m_font)
        return;
    m_font = f;
    fontChanged();
}

void LinePrinter::setFontName(const QString& name)
{
    Font f = m_font;
    f.name = name;
    change(f);
}

void LinePrinter::setFontSize(double points)
{
    Font f = m_font;
    // Zero, a negative size and NaN all become 1 point.
    f.size = points > 0 ? points : 1;
    change(f);
}

void LinePrinter::setFontBold(bool on)
{
    Font f = m_font;
    f.bold = on;
    change(f);
}

void LinePrinter::setFontItalic(bool on)
{
    Font f = m_font;
    f.italic = on;
    change(f);
}

void LinePrinter::setFontUnderline(bool on)
{
    Font f = m_font;
    f.underline = on;
    change(f);
}

QStringList splitAtLineBreaks(const QString& text)
{
    QStringList pieces;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        pieces << text.mid(start, i - start);
        // A pair of different break characters is one break; two equal ones are two.
        if (i + 1 < n) {
            const QChar d = text.at(i + 1);
            if ((d == QLatin1Char('\r') || d == QLatin1Char('\n')) && d != c)
                ++i;
        }
        start = i + 1;
    }
    // The rest is added even when empty: "a\r\n" gives "a" and "", an empty text one empty piece.
    pieces << text.mid(start);
    return pieces;
}
