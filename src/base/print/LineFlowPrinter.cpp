#include "base/print/LineFlowPrinter.h"

namespace {
// Layout measures are sums of floating widths; a hair's difference is no overlap.
constexpr double kSlack = 1e-6;
} // namespace

void LineFlowPrinter::nextLine()
{
    finishLine();
    startLine();
}

void LineFlowPrinter::Zeile_drucken(const PrintItems& items)
{
    startLine();
    double reached = 0;
    const double column = columnWidth();
    for (const PrintItem& item : items) {
        const QStringList pieces = splitAtLineBreaks(item.text);
        for (qsizetype k = 0; k < pieces.size(); ++k) {
            double x = reached;
            if (k > 0) {
                nextLine();
                x = item.hang && item.column > 0 ? (item.column - 1) * column : 0;
            } else if (item.column > 0) {
                x = (item.column - 1) * column;
                if (reached > x + kSlack) {
                    nextLine();
                    reached = 0;
                }
            }
            reached = item.hang ? placeHanging(x, pieces.at(k)) : place(x, pieces.at(k), reached > 0 && k == 0);
        }
    }
    finishLine();
}

double LineFlowPrinter::place(double x, QString text, bool used)
{
    const double width = lineWidth();
    // Lines of a broken text go on under its start; a word that does not fit there goes to the
    // left edge.
    const double home = x;
    for (;;) {
        const double w = textWidth(text);
        if (x + w <= width + kSlack || text.isEmpty()) {
            if (!text.isEmpty())
                put(x, text);
            return x + w;
        }
        // The longest run of whole words that fits; widths are summed piece by piece, so a long
        // text costs time in proportion to its length.
        qsizetype fit = -1;
        double sum = 0;
        qsizetype from = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) != QLatin1Char(' '))
                continue;
            sum += textWidth(text.mid(from, i - from));
            from = i;
            if (x + sum > width + kSlack)
                break;
            if (i > 0)
                fit = i;
        }
        if (fit > 0) {
            put(x, text.left(fit));
            text = text.mid(fit + 1);
            nextLine();
            used = false;
            x = home;
            if (text.isEmpty())
                return 0;
            continue;
        }
        if (x > 0) {
            if (used)
                nextLine();
            used = false;
            x = 0;
            continue;
        }
        // One word wider than the line: cut it where the line ends, at least one character.
        qsizetype n = 1;
        double cut = textWidth(text.left(1));
        while (n < text.size()) {
            const double next = cut + textWidth(text.mid(n, 1));
            if (next > width + kSlack)
                break;
            cut = next;
            ++n;
        }
        put(x, text.left(n));
        text = text.mid(n);
        nextLine();
        used = false;
        x = home;
    }
}

double LineFlowPrinter::placeHanging(double x, QString text)
{
    const double width = lineWidth();
    for (;;) {
        const double w = textWidth(text);
        if (x + w <= width + kSlack || text.isEmpty()) {
            if (!text.isEmpty())
                put(x, text);
            return x + w;
        }
        // The characters that fit, at least one; then the last place to break among them: before
        // a blank, or after a character that parts a web or mail address.
        qsizetype n = 1;
        double sum = textWidth(text.left(1));
        while (n < text.size()) {
            const double next = sum + textWidth(text.mid(n, 1));
            if (x + next > width + kSlack)
                break;
            sum = next;
            ++n;
        }
        qsizetype cut = n;
        for (qsizetype i = n; i > 0; --i) {
            const QChar c = text.at(i - 1);
            if (i < text.size() && text.at(i) == QLatin1Char(' ') && c != QLatin1Char(' ')) {
                cut = i;
                break;
            }
            if (QStringView(u"/.-_?&=@").contains(c)) {
                cut = i;
                break;
            }
        }
        put(x, text.left(cut));
        text = text.mid(cut);
        while (text.startsWith(QLatin1Char(' ')))
            text.remove(0, 1);
        nextLine();
        if (text.isEmpty())
            return 0;
    }
}
