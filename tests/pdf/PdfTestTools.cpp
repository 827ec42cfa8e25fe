/*
 * Takes finished PDF documents apart for the tests. The structural half works on the bytes:
 * readXref checks the cross-reference table and yields object offsets, from which objects, streams
 * and page contents are found. The other half writes the document to a temporary file and runs
 * qpdf and the poppler tools on it for validity, text, page sizes and pixels. Checks report a
 * problem as text, and an empty string means that none was found.
 */
#include "PdfTestTools.h"
#include "TestProgress.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace pdftest {

namespace {

// Created on first use and shared by all helpers; QTemporaryDir removes it with its contents when
// the program ends.
QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// The counter gives every call its own file, so a rendered image stored beside it cannot come from
// an earlier document. Closing flushes the data before another process reads it.
QString writeTemp(const QByteArray& doc)
{
    static int counter = 0;
    const QString path = scratch().filePath(QStringLiteral("doc%1.pdf").arg(++counter));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(doc);
    f.close();
    return path;
}

// The integer at pos (digits only); -1 when there is none.
qint64 numberAt(const QByteArray& doc, qsizetype pos, qsizetype* end = nullptr)
{
    qsizetype p = pos;
    while (p < doc.size() && doc[p] >= '0' && doc[p] <= '9')
        ++p;
    // Set even when no digit was found; it then equals pos.
    if (end)
        *end = p;
    if (p == pos)
        return -1;
    return doc.mid(pos, p - pos).toLongLong();
}

// When problem is not empty, offsets may be incomplete and must not be used.
struct Xref {
    QList<qint64> offsets; // index = object number
    QString problem;
};

// Follows the way a reader opens the file: from the last startxref to the table, then through its
// entries to the objects. It stops at the first problem found.
Xref readXref(const QByteArray& doc)
{
    Xref x;
    const qsizetype sx = doc.lastIndexOf("startxref\r");
    if (sx < 0) {
        x.problem = "no startxref";
        return x;
    }
    const qint64 xrefPos = numberAt(doc, sx + 10);
    if (xrefPos < 0 || doc.mid(xrefPos, 5) != "xref\r") {
        x.problem = QStringLiteral("startxref %1 does not point at xref").arg(xrefPos);
        return x;
    }
    qsizetype p = xrefPos + 5;
    if (doc.mid(p, 2) != "0 ") {
        x.problem = "xref subsection does not start at 0";
        return x;
    }
    qsizetype end = 0;
    const qint64 count = numberAt(doc, p + 2, &end);
    if (doc[end] != '\r') {
        x.problem = "xref count line";
        return x;
    }
    p = end + 1;
    // Every entry has exactly 20 bytes: ten digits, a space, five digits, a space, a letter and a
    // two-byte line end. p stays on entry 0, so entry k begins at p + 20 * k.
    if (doc.mid(p, 20) != QByteArray("0000000000 65535 f \r")) {
        x.problem = "xref entry 0";
        return x;
    }
    // A placeholder for the free entry 0, which keeps the list index equal to the object number.
    x.offsets.append(0);
    for (qint64 k = 1; k < count; ++k) {
        const QByteArray e = doc.mid(p + 20 * k, 20);
        static const QRegularExpression entry(QStringLiteral("^\\d{10} 00000 n \r$"));
        if (!entry.match(QString::fromLatin1(e)).hasMatch()) {
            x.problem =
                QStringLiteral("xref entry %1 is not 20 bytes of offset and n: %2").arg(k).arg(QString::fromLatin1(e));
            return x;
        }
        const qint64 off = e.left(10).toLongLong();
        // The offset must hit the object's first digit. The test for a line end before it catches
        // an offset that lands on the "2 0 obj" inside "12 0 obj".
        const QByteArray head = QByteArray::number(k) + " 0 obj\r";
        if (doc.mid(off, head.size()) != head || (off > 0 && doc[off - 1] != '\r' && doc[off - 1] != '\n')) {
            x.problem = QStringLiteral("xref entry %1 points at %2, not at its object").arg(k).arg(off);
            return x;
        }
        x.offsets.append(off);
    }
    if (doc.mid(p + 20 * count, 8) != "trailer\r") {
        x.problem = "trailer does not follow the xref entries";
        return x;
    }
    const qsizetype sizePos = doc.indexOf("/Size ", p + 20 * count);
    if (numberAt(doc, sizePos + 6) != count)
        x.problem = "/Size differs from the xref count";
    return x;
}

// Body of object k: from after "k 0 obj\r" to "endobj".
QByteArray objectBody(const QByteArray& doc, const Xref& x, qint64 k)
{
    // Object 0 is the free entry and has no body; -1 from refAfter ends here too.
    if (k <= 0 || k >= x.offsets.size())
        return {};
    const qint64 off = x.offsets[k];
    const qsizetype start = doc.indexOf('\r', off) + 1;
    return doc.mid(start, doc.indexOf("endobj", start) - start);
}

// Returns the object number of a reference: "/Length 5 0 R" gives 5, a missing key gives -1. The
// key must include its trailing space, since the digits are read directly behind it.
qint64 refAfter(const QByteArray& body, const char* key)
{
    const qsizetype p = body.indexOf(key);
    if (p < 0)
        return -1;
    return numberAt(body, p + qsizetype(strlen(key)));
}

// Stream data of object k checked against its /Length; empty on any problem.
QByteArray streamData(const QByteArray& doc, const Xref& x, qint64 k, QString* problem)
{
    const qint64 off = x.offsets.value(k, -1);
    if (off < 0) {
        *problem = QStringLiteral("no object %1").arg(k);
        return {};
    }
    const qsizetype dictEnd = doc.indexOf(">>\rstream\r\n", off);
    if (dictEnd < 0) {
        *problem = QStringLiteral("object %1 is no stream").arg(k);
        return {};
    }
    // /Length is a reference, so the value is read from the object it names. A missing one comes
    // through as -1 and is reported below.
    const QByteArray dict = doc.mid(off, dictEnd - off);
    const qint64 lengthObj = refAfter(dict, "/Length ");
    const qint64 length = numberAt(objectBody(doc, x, lengthObj), 0);
    // 11 is the length of the searched mark, so data is the first byte of the stream. endstream
    // has to follow the last byte without a gap.
    const qsizetype data = dictEnd + 11;
    if (length < 0 || doc.mid(data + length, 10) != "endstream\r") {
        *problem = QStringLiteral("stream %1: /Length %2 does not end at endstream").arg(k).arg(length);
        return {};
    }
    return doc.mid(data, length);
}

} // namespace

QByteArray bytes(const std::string& s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

QString structureProblem(const QByteArray& doc)
{
    if (!doc.startsWith("%PDF-1.1\r%\xE2\xE3\xCF\xD3\r"))
        return "header";
    if (!doc.endsWith("%%EOF\r"))
        return "the last line is not %%EOF";
    const Xref x = readXref(doc);
    if (!x.problem.isEmpty())
        return x.problem;
    QString problem;
    // Objects whose dictionary begins with /Length are taken as streams and checked; others only
    // had their offset verified by readXref.
    for (qint64 k = 1; k < x.offsets.size(); ++k) {
        if (objectBody(doc, x, k).startsWith("<<\r/Length ")) {
            streamData(doc, x, k, &problem);
            if (!problem.isEmpty())
                return problem;
        }
    }
    return {};
}

// Expects the page tree in object 3. A document with a broken table gives an empty list, while a
// page with a bad stream gives an empty entry, so the positions still match the page order.
QList<QByteArray> pageContents(const QByteArray& doc)
{
    QList<QByteArray> result;
    const Xref x = readXref(doc);
    if (!x.problem.isEmpty())
        return result;
    const QByteArray tree = objectBody(doc, x, 3);
    const qsizetype kids = tree.indexOf("/Kids [ ");
    // The list reads like "5 0 R 7 0 R ", three parts per page, so the loop takes every third part
    // as an object number.
    const QList<QByteArray> kidRefs = tree.mid(kids + 8, tree.indexOf(']', kids) - kids - 8).split(' ');
    for (int i = 0; i + 2 < kidRefs.size(); i += 3) {
        const QByteArray page = objectBody(doc, x, kidRefs[i].toLongLong());
        QString problem;
        result.append(streamData(doc, x, refAfter(page, "/Contents "), &problem));
    }
    return result;
}

// Reads only the first text block that selects font F1 and keeps lines of the form (text)'. One
// leading and two trailing characters are cut off; backslash escapes stay as written.
QStringList printedLines(const QByteArray& content)
{
    QStringList lines;
    const qsizetype bt = content.indexOf("BT\r/F1 ");
    const qsizetype et = content.indexOf("\rET\r", bt);
    const QList<QByteArray> all = content.mid(bt, et - bt).split('\r');
    for (const QByteArray& l : all)
        if (l.startsWith('(') && l.endsWith(")'"))
            lines.append(QString::fromLatin1(l.mid(1, l.size() - 3)));
    return lines;
}

// Cuts at the first ET, so text drawn later by DrawText remains part of the result.
QByteArray drawingAfterText(const QByteArray& content)
{
    const qsizetype et = content.indexOf("\rET\r");
    return et < 0 ? QByteArray() : content.mid(et + 4);
}

ToolResult runTool(const QString& program, const QStringList& args)
{
    ToolResult r;
    QProcess p;
    p.start(program, args);
    if (!TestMain::waitForStarted(p, program))
        return r;
    if (!TestMain::waitForFinished(p, program)) {
        // After the kill it waits once more, so that the process has ended before QProcess is
        // destroyed.
        p.kill();
        TestMain::waitForFinished(p, program);
        return r;
    }
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return r;
}

QString externalProblem(const QByteArray& doc, int pageCount)
{
    const QString path = writeTemp(doc);
    ToolResult q = runTool("qpdf", {"--check", path});
    // Output on the error channel counts as a failure even with exit code 0, so warnings are
    // caught too. A negative pageCount skips the page comparison below.
    if (!q.ok || !q.err.isEmpty())
        return "qpdf --check: " + QString::fromUtf8(q.out + q.err);
    ToolResult info = runTool("pdfinfo", {path});
    if (!info.ok || !info.err.isEmpty())
        return "pdfinfo: " + QString::fromUtf8(info.err);
    ToolResult text = runTool("pdftotext", {path, "-"});
    if (!text.ok || !text.err.isEmpty())
        return "pdftotext: " + QString::fromUtf8(text.err);
    if (pageCount >= 0) {
        static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
        const auto m = pages.match(QString::fromUtf8(info.out));
        if (!m.hasMatch() || m.captured(1).toInt() != pageCount)
            return QStringLiteral("pdfinfo pages %1, expected %2").arg(m.captured(1)).arg(pageCount);
    }
    return {};
}

// The structural check runs first: it names the exact spot and saves starting the tools on a
// document already known to be broken.
QString documentProblem(const QByteArray& doc, int pageCount)
{
    const QString s = structureProblem(doc);
    if (!s.isEmpty())
        return s;
    return externalProblem(doc, pageCount);
}

QStringList pageSizes(const QByteArray& doc)
{
    const QString path = writeTemp(doc);
    // With a page range pdfinfo prints one size line per page, here for up to 1000 pages.
    ToolResult info = runTool("pdfinfo", {"-f", "1", "-l", "1000", path});
    QStringList sizes;
    static const QRegularExpression size(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+ x [\\d.]+)"));
    auto it = size.globalMatch(QString::fromUtf8(info.out));
    while (it.hasNext())
        sizes.append(it.next().captured(1));
    return sizes;
}

QString pageText(const QByteArray& doc, int page)
{
    const QString path = writeTemp(doc);
    ToolResult t =
        runTool("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), path, "-"});
    return QString::fromUtf8(t.out);
}

// At 72 dpi one pixel equals one PDF unit, so tests can probe with drawing coordinates.
// -singlefile keeps the page number out of the name, which makes it base.ppm. Any complaint from
// the tool gives a null image.
QImage renderPage(const QByteArray& doc, int page)
{
    const QString path = writeTemp(doc);
    const QString base = path + ".render";
    ToolResult r = runTool(
        "pdftoppm", {"-r", "72", "-f", QString::number(page), "-l", QString::number(page), "-singlefile", path, base});
    if (!r.ok || !r.err.isEmpty())
        return {};
    return QImage(base + ".ppm");
}

// Only builds the name and creates nothing; tests for missing files depend on that.
QString tempPath(const QString& name)
{
    return scratch().filePath(name);
}

} // namespace pdftest
