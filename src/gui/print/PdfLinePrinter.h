#pragma once

#include "base/print/Bericht.h"
#include "base/print/LineFlowPrinter.h"

#include <string>
#include <vector>

class clsPDF;

// The printout in a document of the PDF writer. The writer has one font, Courier, so columns
// are character places; the body's Arial 10 becomes Courier 7, whose character is as wide as
// Arial's average one, and a larger font (the section titles) is drawn over as many body lines
// as it needs. Underlines are drawn as lines; bold and italic stay plain, as the writer has
// no such faces.
class PdfLinePrinter : public LineFlowPrinter {
public:
    explicit PdfLinePrinter(clsPDF& pdf); // sets the writer's page text size and margins

    void Seite_umbrechen() override;
    void Druck_beenden() override;

    // The writer's font size for a printout font size.
    static int pdfSize(double points);

    static constexpr int kLeftMargin = 30;
    static constexpr int kTopMargin = 56;
    static constexpr int kLinesPerPage = 105;

protected:
    double columnWidth() override;
    double textWidth(const QString& text) override;
    double lineWidth() override;
    void startLine() override;
    void put(double x, const QString& text) override;
    void finishLine() override;

private:
    struct Segment {
        double x;
        std::string text;
        bool underline;
    };
    double charWidth() const;

    clsPDF& m_pdf;
    int m_body;
    std::string m_line; // a body line, built up to its character places
    std::vector<Segment> m_segments;
};

// The print menu's PDF output: the same printout as on paper, in a document of the PDF writer,
// with a red footer on every page.
namespace PdfOutput {

// "Erstellt mit Glycora V" and the program's version, nine blanks, the notice of rights.
QString Fusszeile();
// Draws the footer whenever the writer finishes a page.
void Fusszeile_einrichten(clsPDF& pdf);
// About how many pages the chosen sections fill, for a progress bar: each section starts a page,
// a diary day is one line, a blood pressure day three.
int Seiten_schaetzen(const Bericht::Auftrag& auftrag, const Bericht::Quellen& quellen);
// Prints the chosen sections into pdf (from a new document on). Throws PrinterFailure.
void erzeugen(clsPDF& pdf, const Bericht::Auftrag& auftrag, const Bericht::Quellen& quellen);

} // namespace PdfOutput
