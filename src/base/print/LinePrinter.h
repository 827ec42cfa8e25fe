#pragma once

#include "base/util/AppError.h"

#include <QList>
#include <QString>

// One piece of a printed line: a text at a column, or (column 0) right after the text before it.
struct PrintItem {
    QString text;
    int column = 0;
    bool hang = false; // the text's further lines stay under its column
};
using PrintItems = QList<PrintItem>;

inline PrintItem at(int column, const QString& text)
{
    return PrintItem{text, column};
}

// A value in a column of a form: what does not fit goes on under the column, never at the left
// edge under the neighbouring column.
inline PrintItem inColumn(int column, const QString& text)
{
    return PrintItem{text, column, true};
}

// The printer itself failed (none there, it refused, the file cannot be written). The printout
// stops at the first such failure instead of failing every following step one by one.
class PrinterFailure : public AppError {
public:
    explicit PrinterFailure(const QString& detail);
};

// The few operations the printout relies on, whatever it goes to: a printer, a PDF document,
// or a recording in tests.
//
// Font state: name, size in points, bold, italic and underline, each set on its own and kept
// across lines and pages until set again. Columns: column 1 is the left edge of the printable
// area, column n begins n - 1 average character widths of the current font to the right of it.
// An item whose column lies left of where the text already reaches goes to that column on the
// next line; a line break inside a text (CR LF, CR or LF) goes on at the left edge of the next
// line; a text reaching past the right edge goes on at the left edge of the next line, broken
// between words where it can. A hanging item (inColumn) goes on under its own column instead,
// also after a line break inside it, broken between words or after "/", ".", "-", "_", "?", "&",
// "=" or "@" where it can, else where the line ends. A line that does not fit on the page any
// more begins a new page.
class LinePrinter {
public:
    struct Font {
        QString name = QStringLiteral("Arial");
        double size = 10;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool operator==(const Font&) const = default;
    };

    virtual ~LinePrinter();

    const Font& font() const { return m_font; }
    void setFontName(const QString& name);
    void setFontSize(double points);
    void setFontBold(bool on);
    void setFontItalic(bool on);
    void setFontUnderline(bool on);

    // Prints one line in the current font and moves down to the next; no items: an empty line
    // of the current font's height. Throws PrinterFailure.
    virtual void Zeile_drucken(const PrintItems& items) = 0;
    // Ends the current page; the next output starts at the top of a new one. A break with
    // nothing after it adds no page.
    virtual void Seite_umbrechen() = 0;
    // Ends the document; one without any output produces nothing.
    virtual void Druck_beenden() = 0;

protected:
    virtual void fontChanged() {}

private:
    void change(const Font& f);
    Font m_font;
};

// The pieces of one item's text between its line breaks (CR LF, LF CR, CR or LF).
QStringList splitAtLineBreaks(const QString& text);
