/*
 * Drives the PDF writer through its public calls and judges the documents that come out of it. A
 * test prints or draws into a clsPDF, takes the bytes from Value or from a saved file, and hands
 * them to the helpers of PdfTestTools.h, which check the structure and read back contents, text,
 * page sizes or pixels. Many tests go on using the same writer after Value, a save or an error,
 * because none of these may close or damage the open document. Expected coordinates count from the
 * bottom of the page while the drawing calls count from the top, so y = 20 on a page 842 high
 * appears as 822.
 */
#include "TestMain.h"
// Documents, pages and text of the PDF writer.

#include "PdfTestTools.h"
#include "base/util/AppError.h"
#include "pdf/clsPDF.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QtTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>

using namespace pdftest;

namespace {

// The clock handed to the writer where output must not depend on the time of the run: 5 March
// 2024, 14:07:09, since tm_year counts from 1900 and tm_mon from 0.
std::tm fixedTime()
{
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 14;
    t.tm_min = 7;
    t.tm_sec = 9;
    return t;
}

// Value also ends the open page for the time being, so calling this can run the PageFinished
// handler.
QByteArray value(clsPDF& pdf)
{
    return bytes(pdf.Value());
}

// A file that can't be opened reads as empty, so a test comparing with a stored file first has to
// check that it got something.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The classic number the program reports for the writer's error.
int reported(const PdfError& e)
{
    // The save tests compare this number, since what went wrong in the file system is part of it;
    // the other tests compare the writer's own e.number().
    return AppError::fromPdf(e.number(), e.detail(), e.systemError()).number();
}

// Files beside path whose name contains its name: temporary files and leftovers of a save.
QStringList besides(const QString& path)
{
    const QFileInfo info(path);
    // Hidden files are listed too because the temporary file of a save starts with a dot. The
    // leading asterisk lets the pattern find it: for bericht.pdf it matches
    // .bericht.pdf.glycora-tmp.
    QStringList names = QDir(info.path()).entryList({"*" + info.fileName() + "*"}, QDir::Files | QDir::Hidden);
    names.removeAll(info.fileName());
    return names;
}

} // namespace

// A macro and not a function, so that a failure is reported at the line of the test and QVERIFY2
// leaves the test itself. Both arguments are evaluated twice when the check fails, so they should
// have no side effects.
#define CHECK_DOC(doc, pages) QVERIFY2(documentProblem(doc, pages).isEmpty(), qPrintable(documentProblem(doc, pages)))

// Each test makes its own clsPDF and leaves nothing in it for the next one. A slot ending in _data
// supplies the rows for the slot of the same name without that ending.
class TestPdfDocument : public QObject {
    Q_OBJECT

private slots:
    void exampleIsByteExact();
    void emptyDocument();
    void producerIsEscaped();
    void pageBreaks_data();
    void pageBreaks();
    void loweredLinesPerPageStillBreaks();
    void printText_data();
    void printText();
    void escapesText();
    void newPageWithoutOpenPage();
    void paperSizes_data();
    void paperSizes();
    void refusesBadProperties_data();
    void refusesBadProperties();
    void landscapeText();
    void pageOfOtherSizeHasItsOwnMediaBox();
    void valueLeavesDocumentOpen();
    void valueSeesLaterDrawingAndProperties();
    void footerKeepsItsColourAcrossValue();
    void handlerMayNotPrint_data();
    void handlerMayNotPrint();
    void failingHandlerLeavesDocumentIntact();
    void manyPagesAndObjects();
    void overflowLeavesDocumentIntact();
    void printFile();
    void saveReplacesFile();
    void saveErrors_data();
    void saveErrors();
    void failedSaveKeepsOldFile();
    void saveRefusesWriteProtectedFile();
    void saveRemovesLeftover();
    void saveKeepsLink();
};

void TestPdfDocument::exampleIsByteExact()
{
    // The comparison below covers every byte, so the time has to be fixed as well as the producer
    // text.
    clsPDF pdf("www.glycora.de", fixedTime);
    pdf.PrintText("Patienteninformation");
    const QByteArray doc = value(pdf);
    const QByteArray golden = readFile(TESTS_DATA_DIR "/pdf/patienteninformation.pdf");
    // Without this a missing golden file would show up only as a confusing difference from empty
    // data.
    QVERIFY(!golden.isEmpty());
    QCOMPARE(doc, golden);
    CHECK_DOC(doc, 1);
    QCOMPARE(pageText(doc, 1).trimmed(), QStringLiteral("Patienteninformation"));
}

void TestPdfDocument::emptyDocument()
{
    clsPDF pdf("www.glycora.de", fixedTime);
    const QByteArray doc = value(pdf);
    // With no page printed the page tree still needs a valid, empty Kids list and a default
    // MediaBox, here A4 upright.
    QVERIFY(doc.contains("/Count 0\r/MediaBox [0 0 596 842]\r/Kids [ ]\r"));
    // Six entries: the five objects every document has, and entry 0, which a cross-reference table
    // starts with.
    QVERIFY(doc.contains("xref\r0 6\r"));
    QVERIFY(doc.contains("/Size 6\r"));
    QVERIFY2(structureProblem(doc).isEmpty(), qPrintable(structureProblem(doc)));
    QCOMPARE(pdf.PageNumber(), 0);
}

void TestPdfDocument::producerIsEscaped()
{
    clsPDF pdf("www.a(b).de\\x", fixedTime);
    pdf.PrintLine("x");
    const QByteArray doc = value(pdf);
    // Parentheses delimit a PDF string and the backslash escapes, so each of them must get a
    // backslash in front. The doubled backslashes here are C++ notation: the document holds \( and
    // \) and two backslashes before the x.
    QVERIFY(doc.contains("/Producer (Glycora [www.a\\(b\\).de\\\\x])\r"));
    CHECK_DOC(doc, 1);
}

void TestPdfDocument::pageBreaks_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("linesPerPage");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("firstLineOfLastPage");

    QTest::newRow("one line") << 1 << 72 << 1 << 1;
    QTest::newRow("a full page") << 72 << 72 << 1 << 1;
    QTest::newRow("line 73 opens page 2") << 73 << 72 << 2 << 73;
    QTest::newRow("17 pages") << 17 * 5 << 5 << 17 << 81;
    QTest::newRow("one line a page") << 3 << 1 << 3 << 3;
}

void TestPdfDocument::pageBreaks()
{
    QFETCH(int, lines);
    QFETCH(int, linesPerPage);
    QFETCH(int, pages);
    QFETCH(int, firstLineOfLastPage);

    clsPDF pdf;
    pdf.setLinesPerPage(linesPerPage);
    for (int i = 1; i <= lines; ++i)
        pdf.PrintLine("Zeile " + std::to_string(i));
    // Asked before Value, so the count comes from printing alone: a page that is exactly full must
    // not have opened the next one yet.
    QCOMPARE(pdf.PageNumber(), pages);
    const QByteArray doc = value(pdf);
    CHECK_DOC(doc, pages);
    const QList<QByteArray> contents = pageContents(doc);
    QCOMPARE(contents.size(), pages);
    // value(0) gives an empty string for a page without lines, so that case fails the comparison
    // instead of reading out of range.
    QCOMPARE(printedLines(contents.last()).value(0), QStringLiteral("Zeile %1").arg(firstLineOfLastPage));
    QCOMPARE(printedLines(contents.first()).size(), qMin(lines, linesPerPage));
}

void TestPdfDocument::loweredLinesPerPageStillBreaks()
{
    clsPDF pdf;
    for (int i = 0; i < 50; ++i)
        pdf.PrintLine("a");
    // The page holds 50 lines now, more than the new limit. A break that waited for the count to
    // equal 40 would never come; the next line has to open page 2 all the same.
    pdf.setLinesPerPage(40); // below the lines already on the page
    pdf.PrintLine("b");
    QCOMPARE(pdf.PageNumber(), 2);
    QCOMPARE(pdf.LineNumber(), 1);
    const QByteArray doc = value(pdf);
    CHECK_DOC(doc, 2);
    QCOMPARE(printedLines(pageContents(doc)[1]), QStringList{"b"});
}

void TestPdfDocument::printText_data()
{
    // page1 and page2 list the lines expected on each page; an empty page2 means the text must
    // make one page only.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("newPageString");
    QTest::addColumn<QStringList>("page1");
    QTest::addColumn<QStringList>("page2");

    const QByteArray ff("\f");
    // One kind of line break is chosen for the whole text. As CR LF occurs here, it alone
    // separates, and the single LF stays a character within the second line.
    QTest::newRow("CR LF wins, LF stays inside")
        << QByteArray("A\r\nB\nC") << ff << QStringList{"A", "B\nC"} << QStringList{};
    QTest::newRow("LF only") << QByteArray("A\nB") << ff << QStringList{"A", "B"} << QStringList{};
    QTest::newRow("LF CR") << QByteArray("A\n\rB") << ff << QStringList{"A", "B"} << QStringList{};
    QTest::newRow("CR only") << QByteArray("A\rB") << ff << QStringList{"A", "B"} << QStringList{};
    QTest::newRow("trailing break prints an empty line")
        << QByteArray("A\r\n") << ff << QStringList{"A", ""} << QStringList{};
    QTest::newRow("empty text prints one empty line") << QByteArray("") << ff << QStringList{""} << QStringList{};
    // A line equal to NewPageString ends the page and is not printed itself, so B becomes the
    // first line of page 2. The next row shows that the string has to be the whole line.
    QTest::newRow("form feed line ends the page")
        << QByteArray("A\r\n\f\r\nB") << ff << QStringList{"A"} << QStringList{"B"};
    QTest::newRow("form feed inside a line is printed")
        << QByteArray("A\fB") << ff << QStringList{"A\fB"} << QStringList{};
    QTest::newRow("empty NewPageString turns empty lines into page ends")
        << QByteArray("A\n\nB") << QByteArray("") << QStringList{"A"} << QStringList{"B"};
}

void TestPdfDocument::printText()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, newPageString);
    QFETCH(QStringList, page1);
    QFETCH(QStringList, page2);

    clsPDF pdf;
    pdf.setNewPageString(newPageString.toStdString());
    // The view is built with its explicit size, so the writer gets exactly the bytes of the row.
    pdf.PrintText(std::string_view(text.constData(), size_t(text.size())));
    const QByteArray doc = value(pdf);
    const int pages = page2.isEmpty() ? 1 : 2;
    CHECK_DOC(doc, pages);
    const QList<QByteArray> contents = pageContents(doc);
    QCOMPARE(printedLines(contents.value(0)), page1);
    if (pages == 2)
        QCOMPARE(printedLines(contents.value(1)), page2);
}

void TestPdfDocument::escapesText()
{
    clsPDF pdf;
    pdf.PrintLine("a(b)c\\");
    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, the e would be read as part of \xDF.
    pdf.PrintLine("Gr\xF6\xDF"
                  "e \x80"); // Windows-1252: ö, ß, euro sign
    const QByteArray doc = value(pdf);
    // Looks at the raw page content, where the escapes must stand; the checks of pageText below
    // see the text as a reader shows it, without them and in Unicode.
    QVERIFY(doc.contains("\r(a\\(b\\)c\\\\)'\r"));
    CHECK_DOC(doc, 1);
    const QString text = pageText(doc, 1);
    QVERIFY2(text.contains(QStringLiteral("a(b)c\\")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Größe €")), qPrintable(text));
}

void TestPdfDocument::newPageWithoutOpenPage()
{
    clsPDF pdf;
    pdf.NewPage(12, 30); // nothing open, blank pages dropped: only the arguments take effect
    QCOMPARE(pdf.PageNumber(), 0);
    QCOMPARE(pdf.FontSize(), 12);
    QCOMPARE(pdf.LinesPerPage(), 30);

    // With blank pages kept, the same call makes a page although nothing was printed.
    pdf.setDropBlankPages(false);
    pdf.NewPage();
    QCOMPARE(pdf.PageNumber(), 1);
    const QByteArray doc = value(pdf);
    CHECK_DOC(doc, 1);
    // The size 12 given to the earlier NewPage was kept: it appears as font size (Tf) and as line
    // spacing (TL). The text starts 60 below the top edge, 842 - 60 = 782, and ends without a
    // line.
    QCOMPARE(pageContents(doc).value(0), QByteArray("BT\r/F1 12 Tf\r80 782 Td\r12 TL\rET\r"));

    // A page with lines ends whatever DropBlankPages says.
    pdf.PrintLine("x");
    // The x went to page 2, as the blank page was already finished. NewPage closes page 2 but
    // opens no third one, so LineNumber falls to 0 while PageNumber stays 2 until something is
    // printed.
    pdf.NewPage();
    QCOMPARE(pdf.LineNumber(), 0);
    QCOMPARE(pdf.PageNumber(), 2);
}

void TestPdfDocument::paperSizes_data()
{
    QTest::addColumn<int>("paperSize");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    // Sizes 1 to 8 stand for A0 to A7, in points and upright. Any orientation other than 0 swaps
    // width and height, negative values included.
    QTest::newRow("A0") << 1 << 0 << 2384 << 3371;
    QTest::newRow("A1") << 2 << 0 << 1685 << 2384;
    QTest::newRow("A2") << 3 << 0 << 1192 << 1685;
    QTest::newRow("A3") << 4 << 0 << 842 << 1192;
    QTest::newRow("A4") << 5 << 0 << 596 << 842;
    QTest::newRow("A5") << 6 << 0 << 421 << 596;
    QTest::newRow("A6") << 7 << 0 << 298 << 421;
    QTest::newRow("A7") << 8 << 0 << 210 << 298;
    QTest::newRow("A4 landscape") << 5 << 1 << 842 << 596;
    QTest::newRow("A7 any non-zero orientation") << 8 << -3 << 298 << 210;
    QTest::newRow("unknown size keeps A4") << 9 << 0 << 596 << 842;
    QTest::newRow("size 0 keeps A4") << 0 << 0 << 596 << 842;
}

void TestPdfDocument::paperSizes()
{
    QFETCH(int, paperSize);
    QFETCH(int, orientation);
    QFETCH(int, width);
    QFETCH(int, height);

    clsPDF pdf;
    pdf.setPaperSize(paperSize);
    pdf.setOrientation(orientation);
    // The property returns what was set even when it names no known size: 9 reads back as 9 while
    // the page stays 596 x 842.
    QCOMPARE(pdf.PaperSize(), paperSize);
    QCOMPARE(pdf.Width(), width);
    QCOMPARE(pdf.Height(), height);
    pdf.PrintLine("x");
    const QByteArray doc = value(pdf);
    CHECK_DOC(doc, 1);
    QCOMPARE(pageSizes(doc), QStringList{QStringLiteral("%1 x %2").arg(width).arg(height)});
}

void TestPdfDocument::refusesBadProperties_data()
{
    QTest::addColumn<std::function<void(clsPDF&)>>("change");
    QTest::addColumn<int>("error");

    using F = std::function<void(clsPDF&)>;
    // Two kinds of refusal: 5 for a value that fits 16 bits but makes no sense, such as a width of
    // 0, and 6 for one outside -32768 to 32767, such as 40000.
    QTest::newRow("Width 0") << F([](clsPDF& p) { p.setWidth(0); }) << 5;
    QTest::newRow("Width beyond 16 bits") << F([](clsPDF& p) { p.setWidth(40000); }) << 6;
    QTest::newRow("Height negative") << F([](clsPDF& p) { p.setHeight(-5); }) << 5;
    QTest::newRow("LinesPerPage 0") << F([](clsPDF& p) { p.setLinesPerPage(0); }) << 5;
    QTest::newRow("FontSize 0") << F([](clsPDF& p) { p.setFontSize(0); }) << 5;
    QTest::newRow("FontSize beyond 16 bits") << F([](clsPDF& p) { p.setFontSize(70000); }) << 6;
    // A negative margin as such is allowed, as overflowLeavesDocumentIntact shows with -32000;
    // only the range is at fault here.
    QTest::newRow("TopMargin beyond 16 bits") << F([](clsPDF& p) { p.setTopMargin(-40000); }) << 6;
    QTest::newRow("negative Clear argument") << F([](clsPDF& p) { p.Clear(-1); }) << 5;
    QTest::newRow("negative NewPage argument") << F([](clsPDF& p) { p.NewPage(0, -2); }) << 5;
    QTest::newRow("negative DrawWidth") << F([](clsPDF& p) { p.setDrawWidth(-1.0f); }) << 5;
}

void TestPdfDocument::refusesBadProperties()
{
    QFETCH(std::function<void(clsPDF&)>, change);
    QFETCH(int, error);

    clsPDF pdf;
    try {
        change(pdf);
        QFAIL("no error");
    } catch (const PdfError& e) {
        QCOMPARE(e.number(), error);
    }
    // A refused change must leave the property as it was, so the defaults of a new document still
    // stand.
    QCOMPARE(pdf.Width(), 596);
    QCOMPARE(pdf.LinesPerPage(), 72);
    QCOMPARE(pdf.FontSize(), 10);
}

void TestPdfDocument::landscapeText()
{
    clsPDF pdf;
    pdf.setOrientation(1);
    QCOMPARE(pdf.Width(), 842);
    QCOMPARE(pdf.Height(), 596);
    pdf.PrintLine("quer");
    const QByteArray doc = value(pdf);
    // The start of the text follows the turned page: 596 - 60 = 536, where an upright A4 page has
    // 782.
    QVERIFY(pageContents(doc).value(0).startsWith("BT\r/F1 10 Tf\r80 536 Td\r"));
    QVERIFY(doc.contains("/MediaBox [0 0 842 596]"));
    CHECK_DOC(doc, 1);
}

void TestPdfDocument::pageOfOtherSizeHasItsOwnMediaBox()
{
    clsPDF pdf;
    pdf.PrintLine("hoch");
    pdf.NewPage();
    // Set between two pages, so it applies from the next page on; the page already finished keeps
    // its upright size.
    pdf.setOrientation(1);
    pdf.PrintLine("quer");
    pdf.NewPage();
    // The orientation has to go back to 0 first, or the A5 page would come out lying.
    pdf.setOrientation(0);
    pdf.setPaperSize(6);
    pdf.PrintLine("A5");
    pdf.NewPage();
    pdf.setPaperSize(4); // changed after the last page: no page may take it on
    const QByteArray doc = value(pdf);
    CHECK_DOC(doc, 3);
    // One size for each page, in order. A size taken from the document's settings at the end would
    // give A3 for all three.
    QCOMPARE(pageSizes(doc), (QStringList{"596 x 842", "842 x 596", "421 x 596"}));
    QCOMPARE(pageText(doc, 2).trimmed(), QStringLiteral("quer"));
}

void TestPdfDocument::valueLeavesDocumentOpen()
{
    clsPDF pdf;
    int finished = 0;
    // Counts how often the writer ends a page, which shows when Value really builds the page anew
    // and when it returns what it has.
    pdf.PageFinished = [&] { ++finished; };
    pdf.PrintLine("eins");
    const QByteArray first = value(pdf);
    QCOMPARE(finished, 1);
    CHECK_DOC(first, 1);
    QCOMPARE(value(pdf), first); // nothing changed: same text, no new event
    QCOMPARE(finished, 1);
    QCOMPARE(pdf.LineNumber(), 1);

    pdf.PrintLine("zwei");
    // The page was changed, so it is ended a second time and the handler runs again. Both lines
    // must still be on one page: the earlier Value may not have closed it.
    const QByteArray second = value(pdf);
    QVERIFY(second != first);
    QCOMPARE(finished, 2);
    CHECK_DOC(second, 1);
    QCOMPARE(printedLines(pageContents(second).value(0)), (QStringList{"eins", "zwei"}));
}

void TestPdfDocument::valueSeesLaterDrawingAndProperties()
{
    clsPDF pdf;
    pdf.PrintLine("x");
    const QByteArray before = value(pdf);
    pdf.DrawLine(10, 20, 110, 20);
    // Drawing prints no line, so LineNumber alone would not reveal the change; the text Value
    // returned before must still not be returned again.
    const QByteArray withLine = value(pdf);
    QVERIFY(withLine.contains("10 822 m 110 822 l\rS\r"));
    CHECK_DOC(withLine, 1);

    // The same for a document without pages: a changed property must reach the default MediaBox
    // even though nothing was printed in between.
    clsPDF empty;
    const QByteArray portrait = value(empty);
    empty.setOrientation(1);
    QVERIFY(value(empty).contains("/MediaBox [0 0 842 596]"));
    QVERIFY(portrait.contains("/MediaBox [0 0 596 842]"));
    QVERIFY(before != withLine);
}

void TestPdfDocument::footerKeepsItsColourAcrossValue()
{
    clsPDF pdf;
    // Runs for the save and again for the later Value, each time drawing the footer on the one
    // open page. The colour it sets holds for the handler's drawing and must not reach the lines
    // printed afterwards.
    pdf.PageFinished = [&pdf] {
        pdf.setFillColor(255);
        pdf.DrawText(pdf.LeftMargin(), pdf.Height() - 2 * pdf.FontSize(), "MMMMMMMMMMMMMMMMMMMM");
    };
    pdf.PrintLine("Patienteninformation");
    const QString first = tempPath("footer1.pdf");
    pdf.SavePDF(first.toStdString());
    QCOMPARE(pdf.FillColor(), 0); // put back with the rest of the state
    pdf.PrintLine("zweite Zeile");
    const QByteArray doc = value(pdf);
    CHECK_DOC(doc, 1);
    // Checked in the saved file and in the document that went on after it, as the second footer is
    // drawn after the state was put back.
    for (const QByteArray& d : {readFile(first), doc}) {
        const QImage img = renderPage(d, 1);
        QVERIFY(!img.isNull());
        int red = 0;
        // Scans the strip of the footer, from the left margin at 80 and around y = 842 - 2 * 10 =
        // 822. A pixel counts as red when red exceeds green by more than 60, so black text and
        // white paper both give 0.
        for (int x = 80; x < 200; ++x)
            for (int y = 820; y < 834; ++y)
                if (qRed(img.pixel(x, y)) - qGreen(img.pixel(x, y)) > 60)
                    ++red;
        QVERIFY2(red > 50, "the footer is not red");
    }
}

void TestPdfDocument::handlerMayNotPrint_data()
{
    QTest::addColumn<std::function<void(clsPDF&)>>("action");
    using F = std::function<void(clsPDF&)>;
    QTest::newRow("PrintLine") << F([](clsPDF& p) { p.PrintLine("x"); });
    QTest::newRow("PrintText") << F([](clsPDF& p) { p.PrintText("x"); });
    // A missing file is no error for PrintFile, as the test printFile shows, so the refusal can
    // come only from the call being made inside a handler.
    QTest::newRow("PrintFile") << F([](clsPDF& p) { p.PrintFile("/nonexistent"); });
    QTest::newRow("NewPage") << F([](clsPDF& p) { p.NewPage(); });
    QTest::newRow("Value") << F([](clsPDF& p) { p.Value(); });
    QTest::newRow("SavePDF") << F([](clsPDF& p) { p.SavePDF(tempPath("never.pdf").toStdString()); });
    QTest::newRow("Clear") << F([](clsPDF& p) { p.Clear(); });
    QTest::newRow("Orientation in PageStarted") << F([](clsPDF& p) { p.setOrientation(1); });
}

void TestPdfDocument::handlerMayNotPrint()
{
    QFETCH(std::function<void(clsPDF&)>, action);
    // PageStarted runs when the first line opens the page, PageFinished when NewPage ends it. A
    // new document for each round keeps the two apart.
    for (bool atStart : {true, false}) {
        clsPDF pdf;
        QList<int> errors;
        // Catches the error itself, so printing goes on and only the forbidden call has no effect.
        // A call that goes through is noted as 0.
        auto handler = [&] {
            try {
                action(pdf);
                errors.append(0);
            } catch (const PdfError& e) {
                errors.append(e.number());
            }
        };
        (atStart ? pdf.PageStarted : pdf.PageFinished) = handler;
        pdf.PrintLine("a");
        pdf.PrintLine("b");
        pdf.NewPage();
        // Orientation is refused only while a page is starting; once the page is finished it may
        // be changed for the next one. The other actions are refused in both handlers.
        const bool allowed = QByteArray(QTest::currentDataTag()).startsWith("Orientation") && !atStart;
        // The list has one entry, so this also checks that the handler ran exactly once.
        QCOMPARE(errors, QList<int>{allowed ? 0 : 5});
        QCOMPARE(pdf.PageNumber(), 1);
        const QByteArray doc = value(pdf);
        CHECK_DOC(doc, 1);
        QCOMPARE(printedLines(pageContents(doc).value(0)), (QStringList{"a", "b"}));
    }
}

void TestPdfDocument::failingHandlerLeavesDocumentIntact()
{
    clsPDF pdf;
    pdf.setLinesPerPage(2);
    bool fail = true;
    // Draws before it throws, so the failed attempt leaves something behind that the writer has to
    // take back.
    pdf.PageFinished = [&] {
        pdf.DrawLine(0, 0, 10, 10);
        if (fail)
            throw std::runtime_error("handler failed");
    };
    pdf.PrintLine("a");
    pdf.PrintLine("b");
    // The third line needs a new page, so page 1 is ended first and the handler throws. The page
    // must stay open with its two lines, and c must not have been printed.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, pdf.PrintLine("c"));
    QCOMPARE(pdf.PageNumber(), 1);
    QCOMPARE(pdf.LineNumber(), 2);
    fail = false;
    // Ends page 1 again, this time with success, and prints c on page 2.
    pdf.PrintLine("c");
    const QByteArray doc = value(pdf);
    CHECK_DOC(doc, 2);
    QCOMPARE(printedLines(pageContents(doc).value(0)), (QStringList{"a", "b"}));
    // A single line, though the handler drew on this page twice: the drawing of the failed attempt
    // is gone. From the top, 0 and 10 become 842 and 832.
    QCOMPARE(drawingAfterText(pageContents(doc).value(0)), QByteArray("0 842 m 10 832 l\rS\r"));
}

void TestPdfDocument::manyPagesAndObjects()
{
    clsPDF pdf;
    pdf.setLinesPerPage(3);
    for (int i = 0; i < 30 * 3; ++i)
        pdf.PrintLine("Zeile " + std::to_string(i));
    const QByteArray doc = value(pdf);
    QCOMPARE(pdf.PageNumber(), 30);
    // 5 + 3 * 30 = 95 objects, and entry 0 makes 96.
    QVERIFY(doc.contains("xref\r0 96\r")); // 5 fixed objects and 3 for each page
    CHECK_DOC(doc, 30);
    // The lines are numbered from 0, so 29 pages of three take 0 to 86 and the last page begins
    // with 87.
    QCOMPARE(pageText(doc, 30).trimmed().split('\n').value(0).trimmed(), QStringLiteral("Zeile 87"));
}

void TestPdfDocument::overflowLeavesDocumentIntact()
{
    clsPDF pdf;
    // The margin itself fits and is accepted; only opening the page computes 842 + 32000 = 32842,
    // which is beyond 32767.
    pdf.setTopMargin(-32000); // 842 - (-32000) does not fit 16 bits
    try {
        pdf.PrintLine("x");
        QFAIL("no overflow");
    } catch (const PdfError& e) {
        QCOMPARE(e.number(), 6);
    }
    // The page that could not be opened must not be counted, and the document must still come out
    // well formed, with no pages.
    QCOMPARE(pdf.PageNumber(), 0);
    const QByteArray doc = value(pdf);
    QVERIFY(doc.contains("/Count 0\r"));
    QVERIFY2(structureProblem(doc).isEmpty(), qPrintable(structureProblem(doc)));
}

void TestPdfDocument::printFile()
{
    clsPDF pdf;
    // Throws nothing and prints one empty line, which is the first entry expected on page 1 below.
    pdf.PrintFile(tempPath("missing.txt").toStdString());
    const QString path = tempPath("text.txt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Blutzucker (mg/dl)\r\nGr\xF6\xDF"
            "e\r\n\f\r\nSeite 2");
    f.close();
    pdf.PrintFile(path.toStdString());
    const QByteArray doc = value(pdf);
    CHECK_DOC(doc, 2);
    // printedLines gives the content as it is stored, so the parentheses still carry their escapes
    // and the umlauts are compared as single bytes.
    QCOMPARE(printedLines(pageContents(doc).value(0)), (QStringList{"", "Blutzucker \\(mg/dl\\)",
                                                                    QString::fromLatin1("Gr\xF6\xDF"
                                                                                        "e")}));
    QCOMPARE(pageText(doc, 2).trimmed(), QStringLiteral("Seite 2"));

    try {
        // Unlike a missing file, a path that exists but can't be read as a file is an error.
        pdf.PrintFile(QDir::tempPath().toStdString());
        QFAIL("a folder was read");
    } catch (const PdfError& e) {
        QCOMPARE(e.number(), 75);
    }
}

void TestPdfDocument::saveReplacesFile()
{
    const QString path = tempPath("replace.pdf");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old content that is longer than nothing");
    old.close();

    clsPDF pdf;
    pdf.PrintLine("neu");
    pdf.SavePDF(path.toStdString());
    const QByteArray saved = readFile(path);
    // The file must hold the new document and nothing else: none of the longer old content may
    // remain behind its end.
    QCOMPARE(saved, value(pdf));
    CHECK_DOC(saved, 1);
    QCOMPARE(besides(path), QStringList());
}

void TestPdfDocument::saveErrors_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("error");
    // Only a missing folder has a number of its own, 76; a target that can't be written as a file
    // gives 75.
    QTest::newRow("missing folder") << tempPath("no/such/folder/x.pdf") << 76;
    QTest::newRow("target is a folder") << QDir::tempPath() << 75;
    QTest::newRow("empty name") << QString() << 75;
}

void TestPdfDocument::saveErrors()
{
    QFETCH(QString, path);
    QFETCH(int, error);
    clsPDF pdf;
    pdf.PrintLine("x");
    try {
        pdf.SavePDF(path.toStdString());
        QFAIL("no error");
    } catch (const PdfError& e) {
        QCOMPARE(reported(e), error);
    }
    // A save ends the open page for the time being, as Value does, so after a failure the page has
    // to be open again with its line.
    QCOMPARE(pdf.LineNumber(), 1); // the document goes on
    CHECK_DOC(value(pdf), 1);
}

void TestPdfDocument::failedSaveKeepsOldFile()
{
    const QString path = tempPath("keep.pdf");
    clsPDF small;
    small.PrintLine("alt");
    small.SavePDF(path.toStdString());
    const QByteArray old = readFile(path);

    clsPDF big;
    // Some 500 lines of more than 50 characters make over 25000 bytes, well above the limit of
    // 4096 set below.
    for (int i = 0; i < 500; ++i)
        big.PrintLine("eine lange Zeile, die das Limit der Dateigröße sprengt");

    // A file size limit makes the write fail half way, as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    // Only the soft limit is lowered, and the old one is kept: a process may raise its soft limit
    // again up to the hard one.
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limited);
    int error = 0;
    try {
        big.SavePDF(path.toStdString());
    } catch (const PdfError& e) {
        error = reported(e);
    }
    // Limit and signal are put back before the first check. A failing QCOMPARE leaves the function
    // at once, and the limit would then hold for every later test.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);

    QCOMPARE(error, 61);
    // The old file must be whole, so the new document may not be written straight over it, and the
    // half-written temporary file must be gone too.
    QCOMPARE(readFile(path), old);
    QCOMPARE(besides(path), QStringList());
    // The failure did no harm to the document: with the limit lifted it saves in full. 500 lines
    // at 72 a page fill six pages (432 lines) and put 68 on a seventh.
    big.SavePDF(path.toStdString());
    CHECK_DOC(readFile(path), 7);
}

// A write-protected file is refused as the data files are, also for the superuser, who may
// write anything.
void TestPdfDocument::saveRefusesWriteProtectedFile()
{
    const QString path = tempPath("geschuetzt.pdf");
    // A protected file already standing here would make the first save below fail, the one that is
    // meant to succeed.
    QFile::remove(path);
    clsPDF old;
    old.PrintLine("alt");
    old.SavePDF(path.toStdString());
    const QByteArray before = readFile(path);
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    clsPDF pdf;
    pdf.PrintLine("neu");
    try {
        pdf.SavePDF(path.toStdString());
        QFAIL("a write-protected file was replaced");
    } catch (const PdfError& e) {
        QCOMPARE(reported(e), 75);
    }
    QCOMPARE(readFile(path), before);
    // The refused save must not have made the file writable on its way.
    QCOMPARE(QFileInfo(path).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    QCOMPARE(besides(path), QStringList());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

// An interrupted save leaves at most its one temporary file, which the next save removes.
void TestPdfDocument::saveRemovesLeftover()
{
    const QString path = tempPath("bericht.pdf");
    // The name the writer gives its temporary file for bericht.pdf, in the same folder. The test
    // depends on this exact form.
    const QString leftover = tempPath(".bericht.pdf.glycora-tmp");
    QFile stale(leftover);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("halb geschrieben");
    stale.close();
    clsPDF pdf;
    pdf.PrintLine("neu");
    pdf.SavePDF(path.toStdString());
    QCOMPARE(readFile(path), value(pdf));
    QVERIFY(!QFile::exists(leftover));
    QCOMPARE(besides(path), QStringList());
}

void TestPdfDocument::saveKeepsLink()
{
    const QString real = tempPath("ziel.pdf");
    const QString link = tempPath("verweis.pdf");
    QFile::remove(real);
    // QFile::link does not replace an existing name, so an old link has to go first.
    QFile::remove(link);
    QFile f(real);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(QFile::link(real, link));
    clsPDF pdf;
    pdf.PrintLine("x");
    pdf.SavePDF(link.toStdString());
    // Putting a new file in place under the link's name would turn the link into a plain file. The
    // writer has to follow it and replace the file it points to.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readFile(real), value(pdf));
}

GLYCORA_TEST(TestPdfDocument)

#include "DocumentTest.moc"
