/*
 * Lays the printout's lines into a PDF document: a line is gathered as positioned pieces of text
 * and written when it is complete. startLine empties the pieces and makes room on the page, put
 * adds a piece, and finishLine writes them as one padded text line or, for a larger font, as blank
 * body lines with the text drawn over them. The functions at the end set up the page footer,
 * estimate the page count and run a whole report into a cleared document.
 */
#include "gui/print/PdfLinePrinter.h"

#include "base/core/GridModel.h"
#include "gui/print/QImagePicture.h"
#include "pdf/clsPDF.h"

#include <QStringList>

#include <cmath>

namespace {

// Courier's characters are 0.6 of the font size wide.
constexpr double kCourierWidth = 0.6;

// Anything the writer refuses is a failure of the output, not of the data.
template <class F>
void imDokument(F&& f)
{
    // Only PdfError is converted. A PrinterFailure thrown from the PageFinished hook passes
    // through with its own type, which the PDF menu's cancel relies on.
    try {
        std::forward<F>(f)();
    } catch (const PdfError& e) {
        throw PrinterFailure(QString::fromStdString(e.what()));
    }
}

int ceilDiv(int a, int b)
{
    // Rounds up for positive values: 14 over 7 gives 2, 15 over 7 gives 3.
    return (a + b - 1) / b;
}

} // namespace

PdfLinePrinter::PdfLinePrinter(clsPDF& pdf) : m_pdf(pdf), m_body(pdfSize(10))
{
    // The body size is 7, so 105 lines take 735 below the top margin of 56 and the last baseline
    // lies at 791.
    imDokument([&] {
        m_pdf.setFontSize(m_body);
        m_pdf.setLeftMargin(kLeftMargin);
        m_pdf.setTopMargin(kTopMargin);
        m_pdf.setLinesPerPage(kLinesPerPage);
    });
    m_line.reserve(256);
}

int PdfLinePrinter::pdfSize(double points)
{
    // Size 10 becomes 7 and size 14 becomes 10 (9.8 rounded); the result is at least 1, so it can
    // be used as a divisor.
    return std::max(1, int(std::lround(points * 0.7)));
}

double PdfLinePrinter::charWidth() const
{
    return kCourierWidth * pdfSize(font().size);
}

double PdfLinePrinter::columnWidth()
{
    return charWidth();
}

double PdfLinePrinter::textWidth(const QString& text)
{
    // One byte a character in the document: surrogate pairs count once.
    qsizetype n = text.size();
    for (QChar c : text)
        n -= c.isLowSurrogate();
    return double(n) * charWidth();
}

double PdfLinePrinter::lineWidth()
{
    return m_pdf.Width() - 2.0 * kLeftMargin;
}

void PdfLinePrinter::startLine()
{
    m_segments.clear();
    const int size = pdfSize(font().size);
    if (size <= m_body)
        return;
    // A tall line keeps all its body lines on one page.
    const int needed = ceilDiv(size, m_body);
    imDokument([&] {
        if (m_pdf.LineNumber() > 0 && m_pdf.LineNumber() + needed > m_pdf.LinesPerPage())
            m_pdf.NewPage();
    });
}

void PdfLinePrinter::put(double x, const QString& text)
{
    m_segments.push_back(Segment{x, toPdfText(text), font().underline});
}

void PdfLinePrinter::finishLine()
{
    // Has to be the same font size that startLine saw, or the room kept on the page does not match
    // the lines printed here.
    const int size = pdfSize(font().size);
    const double cw = charWidth();
    imDokument([&] {
        if (size <= m_body) {
            m_line.clear();
            for (const Segment& s : m_segments) {
                // A piece at x 42 with characters 4.2 wide starts at place 10. If the text before
                // it already reaches further, no blanks are added and the piece follows directly,
                // so nothing is overwritten.
                const std::size_t place = std::size_t(std::lround(s.x / cw));
                if (m_line.size() < place)
                    m_line.append(place - m_line.size(), ' ');
                m_line += s.text;
            }
            m_pdf.PrintLine(m_line);
        } else {
            for (int i = ceilDiv(size, m_body); i > 0; --i)
                m_pdf.PrintLine({});
        }
        if (m_segments.empty())
            return;
        // Baseline of the line just printed, from the top of the page.
        const int baseline = m_pdf.TopMargin() + m_pdf.LineNumber() * m_body;
        bool drawn = false;
        for (const Segment& s : m_segments) {
            const int left = kLeftMargin + int(std::lround(s.x));
            if (size > m_body) {
                // The footer changes the fill colour when a page ends, so it is set again before
                // the first drawn piece of a line.
                if (!drawn) {
                    m_pdf.setFillColor(0);
                    drawn = true;
                }
                m_pdf.setFontSize(size);
                // The drawn text first moves down by the page's leading, one body size.
                m_pdf.DrawText(left, baseline - m_body, s.text);
                m_pdf.setFontSize(m_body);
            }
            if (s.underline) {
                // The text holds one byte per character, so its size gives the width: 20
                // characters at size 10 are 120 wide.
                const int right = left + int(std::lround(double(s.text.size()) * kCourierWidth * size));
                const int y = baseline + std::max(1, size / 7);
                m_pdf.setDrawColor(0);
                m_pdf.setDrawWidth(size > m_body ? 0.8f : 0.4f);
                m_pdf.DrawLine(left, y, right, y);
            }
        }
    });
    m_segments.clear();
}

void PdfLinePrinter::Seite_umbrechen()
{
    imDokument([&] { m_pdf.NewPage(); });
}

void PdfLinePrinter::Druck_beenden()
{
    // The document stays in the writer; its owner saves it.
}

namespace PdfOutput {

QString Fusszeile()
{
    const QStringList v = QStringLiteral(GLYCORA_VERSION).split(QLatin1Char('.'));
    // A part that is absent or not a number becomes 0, and leading zeros go: "3.01" gives 3.1.0.
    auto teil = [&](int i) { return i < v.size() ? QString::number(v.at(i).toInt()) : QStringLiteral("0"); };
    return QStringLiteral("Erstellt mit Glycora V") + teil(0) + QLatin1Char('.') + teil(1) + QLatin1Char('.') + teil(2)
           + QString(9, QLatin1Char(' ')) + QStringLiteral("© Glycora - Alle Rechte vorbehalten.");
}

void Fusszeile_einrichten(clsPDF& pdf)
{
    const std::string text = toPdfText(Fusszeile());
    pdf.PageFinished = [&pdf, text] {
        pdf.setFillColor(255);
        pdf.DrawText(pdf.LeftMargin(), pdf.Height() - 2 * pdf.FontSize(), text);
    };
}

int Seiten_schaetzen(const Bericht::Auftrag& auftrag, const Bericht::Quellen& quellen)
{
    // Without a diary table the day count is 0 and only the section itself counts as a page.
    const int tage = quellen.messungen ? quellen.messungen->RowCount() : 0;
    qint64 zeilen = 0;
    int abschnitte = 0;
    for (int abschnitt : Bericht::Reihenfolge) {
        if (!auftrag.gewaehlt(abschnitt))
            continue;
        ++abschnitte;
        if (abschnitt == Bericht::AktuelleMesswerte)
            zeilen += auftrag.alleTage ? tage : Bericht::Tage_anzahl(auftrag.tageText, tage);
        else if (abschnitt == Bericht::Blutdrucktabelle)
            zeilen += qint64(tage) * 3;
        else if (abschnitt == Bericht::LetzteLaborwerte && quellen.labor)
            zeilen += qint64(quellen.labor->RowCount()) * 20;
    }
    // 1000 days in both the diary and the blood pressure table make 4000 lines: 38 full pages plus
    // 2 for the sections, 40. With nothing chosen the result is 0, so a caller that divides by it
    // must guard against that.
    return abschnitte + int(zeilen / PdfLinePrinter::kLinesPerPage);
}

void erzeugen(clsPDF& pdf, const Bericht::Auftrag& auftrag, const Bericht::Quellen& quellen)
{
    // Clearing comes first; the printer's constructor then sets font size, margins and lines per
    // page for the new document.
    imDokument([&] { pdf.Clear(); });
    PdfLinePrinter printer(pdf);
    Bericht::drucken(printer, auftrag, quellen);
}

} // namespace PdfOutput
