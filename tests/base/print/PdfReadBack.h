#pragma once

#include "TestProgress.h"

#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

// Reads a PDF file back with poppler's tools: words with their boxes (pdftotext -bbox-layout),
// the page count (pdfinfo), the fonts (pdffonts), the text with its layout (pdftotext -layout).
namespace PdfReadBack {

struct Word {
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

struct Page {
    double width = 0, height = 0;
    QList<Word> words;
};

// A tool's standard output; empty (and ok false) when it failed or did not end.
inline QByteArray run(const QString& program, const QStringList& args, bool* ok = nullptr)
{
    QProcess p;
    p.start(program, args);
    const bool done =
        TestMain::waitForFinished(p, program) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!done)
        p.kill();
    if (ok)
        *ok = done;
    return done ? p.readAllStandardOutput() : QByteArray();
}

inline QList<Page> pages(const QString& pdf)
{
    QList<Page> out;
    QXmlStreamReader xml(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), pdf, QStringLiteral("-")}));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("page")) {
            out.append(
                Page{a.value(QLatin1String("width")).toDouble(), a.value(QLatin1String("height")).toDouble(), {}});
        } else if (xml.name() == QLatin1String("word") && !out.isEmpty()) {
            Word w;
            w.xMin = a.value(QLatin1String("xMin")).toDouble();
            w.yMin = a.value(QLatin1String("yMin")).toDouble();
            w.xMax = a.value(QLatin1String("xMax")).toDouble();
            w.yMax = a.value(QLatin1String("yMax")).toDouble();
            w.text = xml.readElementText();
            out.last().words.append(w);
        }
    }
    return out;
}

// The words of a page in lines from the top (words whose tops lie within a point of each
// other share a line), each line's words left to right.
inline QList<QList<Word>> lines(const Page& page)
{
    QList<Word> words = page.words;
    std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
        if (std::abs(a.yMin - b.yMin) > 1.0)
            return a.yMin < b.yMin;
        return a.xMin < b.xMin;
    });
    QList<QList<Word>> out;
    for (const Word& w : words) {
        if (out.isEmpty() || std::abs(out.last().first().yMin - w.yMin) > 1.0)
            out.append(QList<Word>{});
        out.last().append(w);
    }
    return out;
}

inline QString lineText(const QList<Word>& line)
{
    QStringList t;
    for (const Word& w : line)
        t << w.text;
    return t.join(QLatin1Char(' '));
}

inline int pageCount(const QString& pdf)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {pdf}));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

inline QString fonts(const QString& pdf)
{
    return QString::fromUtf8(run(QStringLiteral("pdffonts"), {pdf}));
}

inline QString layoutText(const QString& pdf, int page)
{
    return QString::fromUtf8(
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                          QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")}));
}

// The first word with this text on the page, or nullptr.
inline const Word* find(const Page& page, const QString& text)
{
    for (const Word& w : page.words)
        if (w.text == text)
            return &w;
    return nullptr;
}

} // namespace PdfReadBack
