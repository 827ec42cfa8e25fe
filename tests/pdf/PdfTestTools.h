#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QMetaType>

#include "pdf/clsPDF.h"

#include <functional>

#include <string>

namespace pdftest {

QByteArray bytes(const std::string& s);

// Checks the byte structure of a finished document: every cross-reference entry
// is 20 bytes and points at its "n 0 obj", startxref points at "xref", every
// /Length object matches its stream. Returns an empty string when all holds.
QString structureProblem(const QByteArray& doc);

// The content streams of the pages, in page order.
QList<QByteArray> pageContents(const QByteArray& doc);

// The text lines a content stream prints with "(...)'" between its first BT/ET.
QStringList printedLines(const QByteArray& content);

// The drawing of a content stream behind its text block (after the first "ET\r").
QByteArray drawingAfterText(const QByteArray& content);

struct ToolResult {
    bool ok = false;
    QByteArray out;
    QByteArray err;
};

// Runs an external checker; it may take as long as the tests' watchdog lets it.
ToolResult runTool(const QString& program, const QStringList& args);

// Writes doc to a temp file and runs qpdf --check, pdfinfo and pdftotext on it;
// returns the problem or an empty string. pageCount < 0 skips the page count check.
QString externalProblem(const QByteArray& doc, int pageCount = -1);

// Structure and external checks together.
QString documentProblem(const QByteArray& doc, int pageCount = -1);

// pdfinfo's "Page n size" lines as "w x h" strings.
QStringList pageSizes(const QByteArray& doc);

// pdftotext of one page (1-based), layout kept.
QString pageText(const QByteArray& doc, int page);

// The page rendered by pdftoppm at 72 dpi, so one pixel is one point.
QImage renderPage(const QByteArray& doc, int page);

QString tempPath(const QString& name);

} // namespace pdftest

Q_DECLARE_METATYPE(std::function<void(clsPDF&)>)
