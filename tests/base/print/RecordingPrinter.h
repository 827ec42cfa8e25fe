#pragma once

#include "base/print/LinePrinter.h"

#include <QStringList>

// Records what the printout asks of its printer: every line with the font it was printed in,
// page breaks and the end of the document.
class RecordingPrinter : public LinePrinter {
public:
    struct Line {
        PrintItems items;
        Font font;
        int page = 1;
    };

    QList<Line> lines;
    QStringList events; // "line", "break", "end"
    int page = 1;
    // Fails with PrinterFailure from this line on (0: never).
    int failFromLine = 0;
    bool failOnEnd = false;

    void Zeile_drucken(const PrintItems& items) override
    {
        if (failFromLine > 0 && lines.size() + 1 >= failFromLine) {
            events << QStringLiteral("failed");
            throw PrinterFailure(QStringLiteral("kein Drucker"));
        }
        if (m_breakPending) {
            ++page;
            m_breakPending = false;
        }
        lines.append(Line{items, font(), page});
        events << QStringLiteral("line");
    }
    void Seite_umbrechen() override
    {
        events << QStringLiteral("break");
        if (!lines.isEmpty() && lines.last().page == page)
            m_breakPending = true;
    }
    void Druck_beenden() override
    {
        events << QStringLiteral("end");
        m_breakPending = false;
        if (failOnEnd)
            throw PrinterFailure(QStringLiteral("Ende"));
    }

    // "10:Datum|30:Morgens": the items of a line, each with its column (0: follows directly).
    static QString text(const Line& l)
    {
        QStringList parts;
        for (const PrintItem& i : l.items)
            parts << QStringLiteral("%1:%2").arg(i.column).arg(i.text);
        return parts.join(QLatin1Char('|'));
    }
    QStringList texts(qsizetype from = 0, qsizetype count = -1) const
    {
        QStringList out;
        const qsizetype end = count < 0 ? lines.size() : std::min(lines.size(), from + count);
        for (qsizetype i = from; i < end; ++i)
            out << text(lines.at(i));
        return out;
    }
    // "regular", "bold", "underline", "italic" or a combination joined by "+".
    static QString style(const Line& l)
    {
        QStringList s;
        if (l.font.bold)
            s << QStringLiteral("bold");
        if (l.font.italic)
            s << QStringLiteral("italic");
        if (l.font.underline)
            s << QStringLiteral("underline");
        return s.isEmpty() ? QStringLiteral("regular") : s.join(QLatin1Char('+'));
    }
    // Index of the first line holding exactly this item text (-1: none).
    qsizetype find(const QString& itemText, qsizetype from = 0) const
    {
        for (qsizetype i = from; i < lines.size(); ++i)
            for (const PrintItem& item : lines.at(i).items)
                if (item.text == itemText)
                    return i;
        return -1;
    }

private:
    bool m_breakPending = false;
};
