#pragma once

#include "base/print/LinePrinter.h"

// The line flow every real printer shares: items to their columns, an item that would overlap
// the text before it to the next line, line breaks inside texts, and texts reaching past the
// right edge broken between words. A printer supplies its measures (in any one unit) and puts
// the pieces on paper; it also decides when a line needs a new page.
class LineFlowPrinter : public LinePrinter {
public:
    void Zeile_drucken(const PrintItems& items) final;

protected:
    // One average character width of the current font.
    virtual double columnWidth() = 0;
    virtual double textWidth(const QString& text) = 0;
    // Width of the printable area.
    virtual double lineWidth() = 0;
    // A line of the current font begins: the printer starts a new page when it no longer fits.
    virtual void startLine() = 0;
    // A text on the current line, x from the left edge of the printable area.
    virtual void put(double x, const QString& text) = 0;
    // The current line is complete: move down by the current font's line height.
    virtual void finishLine() = 0;

private:
    void nextLine();
    // Puts text at x, breaking it where it reaches past the right edge; returns where it ends.
    // used: the current line already holds text.
    double place(double x, QString text, bool used);
    // Puts text at x, its further lines under x; returns where it ends.
    double placeHanging(double x, QString text);
};
