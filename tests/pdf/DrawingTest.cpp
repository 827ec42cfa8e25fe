/*
 * Checks the PDF writer on three levels: its number, colour and run-length helpers alone, the
 * exact operators that drawing calls leave in a page, and the pixels seen once a page is rendered.
 * The operator tests print a line first, run their steps on that page and compare what follows the
 * text block. Callers count y downwards from the top while the file counts upwards, so on the
 * default page y = 20 is written as 842 - 20 = 822. Refused calls must throw PdfError and leave
 * the finished document byte for byte as it was.
 */
#include "TestMain.h"
// Drawing and inline images of the PDF writer.

#include "PdfTestTools.h"
#include "gui/print/QImagePicture.h"
#include "pdf/clsPDF.h"

#include <QFile>
#include <QImage>
#include <QtTest>

#include <random>

using namespace pdftest;

namespace {

using Steps = std::function<void(clsPDF&)>;

// Drawing made on an open page, as it lands behind the page's text.
QByteArray drawnBehindText(const Steps& steps)
{
    clsPDF pdf;
    // The printed line gives the page an end-of-text mark; drawingAfterText returns an empty array
    // when there is none.
    pdf.PrintLine("x");
    steps(pdf);
    return drawingAfterText(pageContents(bytes(pdf.Value())).value(0));
}

std::vector<std::uint8_t> toVector(const QByteArray& b)
{
    return std::vector<std::uint8_t>(b.begin(), b.end());
}

// Reverses RunLengthEncode independently of the writer. A length byte below 128 is followed by
// that many bytes plus one, taken literally; a higher one repeats the next byte 257 - len times,
// so FE 41 gives 257 - 254 = 3 times 41. The end marker 0x80 gets no special treatment and would
// be read as a run of 129, so pass only the encoder's bare output, not picture data from a page.
QByteArray runLengthDecode(const QByteArray& in)
{
    QByteArray out;
    for (qsizetype i = 0; i < in.size();) {
        const int len = static_cast<std::uint8_t>(in[i++]);
        if (len < 128) {
            out += in.mid(i, len + 1);
            i += len + 1;
        } else {
            out += QByteArray(257 - len, in[i++]);
        }
    }
    return out;
}

// Compares channel by channel; the tolerance leaves room for rounding in the renderer and in the
// grey conversion.
bool near(QRgb c, int r, int g, int b, int tolerance = 6)
{
    return qAbs(qRed(c) - r) <= tolerance && qAbs(qGreen(c) - g) <= tolerance && qAbs(qBlue(c) - b) <= tolerance;
}

QString describe(QRgb c)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

} // namespace

// A macro and not a function, because QVERIFY2 returns from the function it stands in: this way a
// failure ends the test method itself.
#define CHECK_DOC(doc, pages) QVERIFY2(documentProblem(doc, pages).isEmpty(), qPrintable(documentProblem(doc, pages)))

// QtTest runs the private slots in declaration order and, where a slot has a partner ending in
// _data, calls it once for each row of that table. A new test must therefore be a private slot,
// and its QFETCH names and types must match the columns.
class TestPdfDrawing : public QObject {
    Q_OBJECT

private slots:
    void formatNumber_data();
    void formatNumber();
    void colorString_data();
    void colorString();
    void runLengthEncode_data();
    void runLengthEncode();
    void runLengthRoundTrip();
    void drawingLines_data();
    void drawingLines();
    void stateIsSetAgainOnEachPage();
    void drawingBeforeThePage();
    void fillColourSurvivesBlackText();
    void pictureColours();
    void pictureFromFile();
    void pictureBytesThatReadAsImageEnd();
    void refusedPictureWritesNothing_data();
    void refusedPictureWritesNothing();
    void coordinateOverflowWritesNothing_data();
    void coordinateOverflowWritesNothing();
    void textForThePdf_data();
    void textForThePdf();
};

void TestPdfDrawing::formatNumber_data()
{
    QTest::addColumn<float>("v");
    QTest::addColumn<QString>("text");
    QTest::newRow("half") << 0.5f << "0.5";
    QTest::newRow("whole") << 1.0f << "1";
    QTest::newRow("three decimals") << 0.50196f << "0.502";
    QTest::newRow("negative") << -0.2f << "-0.2";
    // A value that rounds to zero must also lose its sign. This one is the cosine of the float
    // nearest to a quarter turn, which the turned text below writes into its matrix.
    QTest::newRow("tiny negative is 0") << -4.37e-8f << "0";
    QTest::newRow("rounds half up") << 0.0125f << "0.013";
    QTest::newRow("large") << 1234.5f << "1234.5";
}

void TestPdfDrawing::formatNumber()
{
    QFETCH(float, v);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(clsPDF::FormatNumber(v)), text);
}

// Equal channels shrink to a single grey number with G; otherwise three numbers go with RG. Each
// channel is divided by 255, so 128 becomes 0.50196 and is written as 0.502.
void TestPdfDrawing::colorString_data()
{
    QTest::addColumn<int>("color");
    QTest::addColumn<QString>("text");
    QTest::newRow("black") << 0 << "0 G";
    QTest::newRow("grey 128") << 0x808080 << "0.502 G";
    QTest::newRow("red is the low byte") << 0x0000FF << "1 0 0 RG";
    QTest::newRow("blue is the high byte") << 0xFF0000 << "0 0 1 RG";
    QTest::newRow("white") << 0xFFFFFF << "1 G";
    // The low three bytes are 00 FF 00 from red to blue, so the 80 on top must not change the pure
    // green.
    QTest::newRow("top byte ignored") << int(0x8000FF00) << "0 1 0 RG";
}

void TestPdfDrawing::colorString()
{
    QFETCH(int, color);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(clsPDF::ColorString(color)), text);
}

void TestPdfDrawing::runLengthEncode_data()
{
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QByteArray>("out");
    // Three equal bytes make a run, 257 - 3 = 254 = FE, and the single byte left over is a literal
    // of length 1, written as 00. fromHex skips the space.
    QTest::newRow("run then literal") << QByteArray::fromHex("41414142") << QByteArray::fromHex("FE4100 42");
    // A run of two inside a literal would save nothing, so all four bytes stay in one block with
    // length byte 4 - 1 = 03.
    QTest::newRow("pair joins literal") << QByteArray::fromHex("41424243") << QByteArray::fromHex("0341424243");
    QTest::newRow("three pairs") << QByteArray::fromHex("414142424343") << QByteArray::fromHex("FF41FF42FF43");
    // A run holds at most 128 bytes: 257 - 128 = 129 = 81, then the remaining two as 257 - 2 = FF.
    QTest::newRow("130 equal bytes") << QByteArray(130, 'A') << QByteArray::fromHex("8141FF41");
    QTest::newRow("100 white bytes") << QByteArray(100, '\xFF') << QByteArray::fromHex("9DFF");
    QTest::newRow("one byte") << QByteArray("Z") << QByteArray::fromHex("005A");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestPdfDrawing::runLengthEncode()
{
    QFETCH(QByteArray, in);
    QFETCH(QByteArray, out);
    QCOMPARE(bytes(clsPDF::RunLengthEncode(toVector(in))), out);
}

// The fixed seed makes every run test the same inputs, so a failure can be repeated. With only
// three or four byte values, neighbouring pieces often merge into longer runs or hide short runs
// inside literals.
void TestPdfDrawing::runLengthRoundTrip()
{
    // Runs and literals of every length around the 128-byte limits.
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        QByteArray in;
        // Pieces of 1 to 300 bytes are added until 600 is reached, so an input is between 600 and
        // 899 bytes long.
        while (in.size() < 600) {
            const int len = int(rng() % 300) + 1;
            if (rng() % 2)
                in += QByteArray(len, char(rng() % 3));
            else
                for (int i = 0; i < len; ++i)
                    in += char(rng() % 4);
        }
        const QByteArray enc = bytes(clsPDF::RunLengthEncode(toVector(in)));
        QCOMPARE(runLengthDecode(enc), in);
        // Bounds the growth: the worst case is all literals, with one length byte per 128 bytes.
        // For 600 bytes that is 605, and the limit works out at 604 + 2 = 606.
        QVERIFY(enc.size() <= in.size() * 128 / 127 + 2);
    }
}

// Each row pairs drawing calls with the exact bytes expected behind the text. The paint operator
// follows the mode: 0 gives S (stroke), 2 gives s (close and stroke), 1 gives b (close, fill and
// stroke) and -1 gives f (fill). It is written late, when something ends the path or the document
// is finished, which lets several shapes share one.
void TestPdfDrawing::drawingLines_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("two lines share one S") << Steps([](clsPDF& p) {
        p.DrawLine(10, 20, 110, 20);
        p.DrawLine(10, 30, 110, 30);
    }) << QByteArray("10 822 m 110 822 l\r10 812 m 110 812 l\rS\r");
    // The box needs another paint operator than the line, so the line has to be stroked first. A
    // box is placed by its lower edge: 842 - 20 - 50 = 772.
    QTest::newRow("line then closed filled box") << Steps([](clsPDF& p) {
        p.DrawLine(10, 20, 110, 20);
        p.DrawBox(10, 20, 100, 50, 1);
    }) << QByteArray("10 822 m 110 822 l\rS\r10 772 100 50 re\rb\r");
    QTest::newRow("three filled boxes share one f") << Steps([](clsPDF& p) {
        for (int x : {10, 120, 230})
            p.DrawBox(x, 20, 100, 50, -1);
    }) << QByteArray("10 772 100 50 re\r120 772 100 50 re\r230 772 100 50 re\rf\r");
    // Setting the colour that is already in force must neither repeat RG nor end the open path.
    // 255 is red, since red is the low byte.
    QTest::newRow("stroke colour written once") << Steps([](clsPDF& p) {
        p.setDrawColor(255);
        p.DrawLine(10, 20, 110, 20);
        p.setDrawColor(255);
        p.DrawLine(10, 30, 110, 30);
    }) << QByteArray("1 0 0 RG\r10 822 m 110 822 l\r10 812 m 110 812 l\rS\r");
    // Pending state is written in a fixed order, fill colour before width, although the calls came
    // the other way round.
    QTest::newRow("fill colour and width in order") << Steps([](clsPDF& p) {
        p.setDrawWidth(0.5f);
        p.setFillColor(0x808080);
        p.DrawBox(0, 0, 10, 10, 1);
    }) << QByteArray("0.502 g\r0.5 w\r0 832 10 10 re\rb\r");
    // The path already ends at 110,20, so a second m would only split it into two subpaths and
    // lose the join at the corner.
    QTest::newRow("MoveTo the current point writes nothing") << Steps([](clsPDF& p) {
        p.MoveTo(10, 20);
        p.DrawLineTo(110, 20);
        p.MoveTo(110, 20);
        p.DrawLineTo(110, 60);
        p.DrawShape(0);
    }) << QByteArray("10 822 m\r110 822 l\r110 782 l\rS\r");
    // The same point as in the row above, but the paint has used up the path. A segment needs a
    // current point in the file, so here the m must be written.
    QTest::newRow("MoveTo after a paint writes its move") << Steps([](clsPDF& p) {
        p.DrawLine(10, 20, 110, 20);
        p.DrawShape(0);
        p.MoveTo(110, 20);
        p.DrawLineTo(110, 60);
        p.DrawShape(2);
    }) << QByteArray("10 822 m 110 822 l\rS\r110 822 m\r110 782 l\rs\r");
    // The writer remembers its point across a paint: the curve begins at the end of the line,
    // 110,20, written as 110 822.
    QTest::newRow("segment without a path starts at the recorded point") << Steps([](clsPDF& p) {
        p.DrawLine(10, 20, 110, 20);
        p.DrawShape(0);
        p.DrawCurveTo(120, 20, 120, 60, 110, 60);
    }) << QByteArray("10 822 m 110 822 l\rS\r110 822 m\r120 822 120 782 110 782 c\rS\r");
    // The box leaves the recorded point at 5,5, while in the file re moves the current point to
    // the corner of the box. The m for 5,5 (842 - 5 = 837) therefore has to be written again
    // before the line, which then joins the box under one f.
    QTest::newRow("segment after a box starts at the recorded point") << Steps([](clsPDF& p) {
        p.MoveTo(5, 5);
        p.DrawBox(10, 20, 100, 50, -1);
        p.DrawLineTo(50, 50);
    }) << QByteArray("5 837 m\r10 772 100 50 re\r5 837 m\r50 792 l\rf\r");
    // Four curves, one per quarter, starting at the point with the smallest y. The control points
    // lie 6 units from the axes for radius 10, close to the usual 0.5523 times the radius, in
    // whole units.
    QTest::newRow("circle") << Steps([](clsPDF& p) { p.DrawCircle(100, 100, 10); })
                            << QByteArray("100 732 m\r106 732 110 736 110 742 c\r110 748 106 752 100 752 c\r"
                                          "94 752 90 748 90 742 c\r90 736 94 732 100 732 c\rS\r");
    // Parentheses delimit a PDF string, so those inside the text need a backslash.
    QTest::newRow("text") << Steps([](clsPDF& p) { p.DrawText(80, 100, "Fu(ss)"); })
                          << QByteArray("BT\r/F1 10 Tf\r80 742 Td\r(Fu\\(ss\\))'\rET\r");
    // Turned text is placed by a full matrix (Tm: cosine, sine, minus sine, cosine, x, y) where
    // upright text needs only Td.
    QTest::newRow("text turned a quarter") << Steps([](clsPDF& p) { p.DrawText(80, 100, "a", 1.5707964f); })
                                           << QByteArray("BT\r/F1 10 Tf\r0 1 -1 0 80 742 Tm\r(a)'\rET\r");
    // The third number is expected as -0; to a PDF reader that is plain zero.
    QTest::newRow("text turned a half") << Steps([](clsPDF& p) { p.DrawText(80, 100, "a", 3.1415927f); })
                                        << QByteArray("BT\r/F1 10 Tf\r-1 0 -0 -1 80 742 Tm\r(a)'\rET\r");
    // A path may not stay open across a text object, so it is painted before BT.
    QTest::newRow("open path painted before text") << Steps([](clsPDF& p) {
        p.MoveTo(10, 20);
        p.DrawLineTo(110, 20);
        p.DrawText(80, 100, "a");
    }) << QByteArray("10 822 m\r110 822 l\rS\rBT\r/F1 10 Tf\r80 742 Td\r(a)'\rET\r");
    // A path is stroked in one colour only. The part drawn so far is painted in the old colour,
    // and the next segment starts again from the recorded point 110,20.
    QTest::newRow("colour change ends an open path") << Steps([](clsPDF& p) {
        p.MoveTo(10, 20);
        p.DrawLineTo(110, 20);
        p.setDrawColor(255);
        p.DrawLineTo(110, 60);
    }) << QByteArray("10 822 m\r110 822 l\rS\r1 0 0 RG\r110 822 m\r110 782 l\rS\r");
    // A paint operator needs a path to work on, so DrawShape on nothing must leave no trace in the
    // page.
    QTest::newRow("paint operator without a path is left out") << Steps([](clsPDF& p) {
        p.setFillMode(1);
        p.DrawShape(2);
        p.DrawBox(0, 0, 10, 10, -1);
    }) << QByteArray("0 832 10 10 re\rf\r");
    // The 100 white grey bytes become one run, 257 - 100 = 157 = 9D, followed by the end marker
    // 80. The matrix scales the unit square to 50 by 50 and puts its lower edge at 842 - 100 - 50
    // = 692.
    QTest::newRow("white grey picture is run-length encoded")
        << Steps([](clsPDF& p) { p.DrawPicture(100, 100, 50, 50, RgbPicture(10, 10), true); })
        << QByteArray("q\r50 0 0 50 100 692 cm\rBI\r/W 10\r/H 10\r/BPC 8\r/CS /G\r/F /RL\rID \x9D\xFF\x80\rEI\rQ\r");
    // Run-length coding would make the six bytes longer: one length byte, six literals and the end
    // marker are eight.
    QTest::newRow("short colour picture stays raw") << Steps([](clsPDF& p) {
        RgbPicture pic(2, 1);
        pic.setPixel(0, 0, 0x010203);
        pic.setPixel(1, 0, 0x040506);
        p.DrawPicture(0, 0, 20, 10, pic);
    }) << QByteArray("q\r20 0 0 10 0 832 cm\rBI\r/W 2\r/H 1\r/BPC 8\r/CS /RGB\rID \x01\x02\x03\x04\x05\x06\rEI\rQ\r");
    // The scale turns negative and the origin moves to the right edge, 100 + 50 = 150, so the
    // picture still covers x from 100 to 150.
    QTest::newRow("negative width mirrors inside the box")
        << Steps([](clsPDF& p) { p.DrawPicture(100, 100, -50, 50, RgbPicture(10, 10), true); })
        << QByteArray("q\r-50 0 0 50 150 692 cm\rBI\r/W 10\r/H 10\r/BPC 8\r/CS /G\r/F /RL\rID \x9D\xFF\x80\rEI\rQ\r");
    // The origin is the top edge here, 842 - 100 = 742, and the picture runs down from it to 692.
    QTest::newRow("negative height mirrors inside the box")
        << Steps([](clsPDF& p) { p.DrawPicture(100, 100, 50, -50, RgbPicture(10, 10), true); })
        << QByteArray("q\r50 0 0 -50 100 742 cm\rBI\r/W 10\r/H 10\r/BPC 8\r/CS /G\r/F /RL\rID \x9D\xFF\x80\rEI\rQ\r");
}

// The steps run twice, on two separate writers, so a row's lambda must not depend on state left by
// an earlier call.
void TestPdfDrawing::drawingLines()
{
    QFETCH(Steps, steps);
    QFETCH(QByteArray, expected);
    QCOMPARE(drawnBehindText(steps), expected);

    clsPDF pdf;
    pdf.PrintLine("x");
    steps(pdf);
    const QByteArray doc = bytes(pdf.Value());
    CHECK_DOC(doc, 1);
    const QImage img = renderPage(doc, 1); // poppler must draw it without complaint
    QVERIFY(!img.isNull());
}

// Every PDF page starts with the default graphics state, so colour and width must be written anew
// on page two even though the caller set them once, before any page was open.
void TestPdfDrawing::stateIsSetAgainOnEachPage()
{
    clsPDF pdf;
    pdf.setDrawColor(255);
    pdf.setDrawWidth(2.0f);
    pdf.PrintLine("a");
    pdf.DrawLine(10, 20, 110, 20);
    pdf.NewPage();
    pdf.PrintLine("b");
    pdf.DrawLine(10, 20, 110, 20);
    const QByteArray doc = bytes(pdf.Value());
    CHECK_DOC(doc, 2);
    for (const QByteArray& c : pageContents(doc))
        QCOMPARE(drawingAfterText(c), QByteArray("1 0 0 RG\r2 w\r10 822 m 110 822 l\rS\r"));
}

// Shapes drawn without a page come first on the next one, then whatever the PageStarted callback
// draws, and only then the text. PrintLine is what opens the page and sets off the callback.
void TestPdfDrawing::drawingBeforeThePage()
{
    clsPDF pdf;
    pdf.PageStarted = [&pdf] { pdf.DrawLine(0, 10, 596, 10); };
    pdf.DrawBox(10, 20, 100, 50, 0); // no page open: waits for the next page
    pdf.PrintLine("Text");
    const QByteArray content = pageContents(bytes(pdf.Value())).value(0);
    QVERIFY2(content.startsWith("10 772 100 50 re\rS\r0 832 m 596 832 l\rS\rBT\r/F1 10 Tf\r"), content.constData());
}

// PDF paints glyphs with the fill colour as well. The writer has to switch to black for the text
// and back to green for the second box, and this shows in the pixels if either change is lost.
void TestPdfDrawing::fillColourSurvivesBlackText()
{
    clsPDF pdf;
    pdf.setFillColor(0x00FF00);
    pdf.PageStarted = [&pdf] { pdf.DrawBox(50, 100, 40, 40, -1); };
    pdf.PrintLine("Text in Schwarz");
    pdf.DrawBox(200, 100, 40, 40, -1);
    const QByteArray doc = bytes(pdf.Value());
    CHECK_DOC(doc, 1);
    const QImage img = renderPage(doc, 1);
    QVERIFY(!img.isNull());
    // The page is rendered at 72 dpi, one pixel per unit, so 70,120 is the middle of the box from
    // 50,100 to 90,140.
    QVERIFY2(near(img.pixel(70, 120), 0, 255, 0), qPrintable(describe(img.pixel(70, 120))));
    QVERIFY2(near(img.pixel(220, 120), 0, 255, 0), qPrintable(describe(img.pixel(220, 120))));
    // and the text itself is black
    bool dark = false;
    // Searches the area of the printed line, above both boxes. One dark pixel is enough, as
    // smoothed glyph edges are lighter.
    for (int x = 80; x < 170 && !dark; ++x)
        for (int y = 62; y < 72 && !dark; ++y)
            dark = qGreen(img.pixel(x, y)) < 60 && qRed(img.pixel(x, y)) < 60;
    QVERIFY(dark);
}

void TestPdfDrawing::pictureColours()
{
    // Picture pixels have red in the high byte, the reverse of setDrawColor and setFillColor.
    RgbPicture pic(2, 2);
    pic.setPixel(0, 0, 0xFF0000);
    pic.setPixel(1, 0, 0x00FF00);
    pic.setPixel(0, 1, 0x0000FF);
    pic.setPixel(1, 1, 0xFFFFFF);
    clsPDF pdf;
    pdf.DrawPicture(100, 100, 100, 100, pic);
    pdf.DrawPicture(300, 100, -100, 100, pic); // mirrored left to right
    pdf.DrawPicture(100, 300, 100, 100, pic, true);
    RgbPicture stripes(300, 40); // black and white give long runs of equal bytes: encoded
    for (int x = 0; x < 300; ++x)
        for (int y = 0; y < 40; ++y)
            stripes.setPixel(x, y, x < 150 ? 0x000000 : 0xFFFFFF);
    pdf.DrawPicture(300, 300, 200, 40, stripes);
    pdf.PrintLine("Bilder");
    const QByteArray doc = bytes(pdf.Value());
    QVERIFY(doc.contains("/W 300\r/H 40\r/BPC 8\r/CS /RGB\r/F /RL\r"));
    CHECK_DOC(doc, 1);
    const QImage img = renderPage(doc, 1);
    QVERIFY(!img.isNull());
    struct Probe {
        int x, y, r, g, b;
    };
    // Each of the four pixels covers 50 by 50 units, so the probes sit in their centres; the
    // mirrored copy has green on the left. The grey copy expects the usual weights, for green
    // 0.587 * 255 = 150. The stripes change at x = 400, between the last two probes.
    const Probe probes[] = {
        {125, 125, 255, 0, 0},  {175, 125, 0, 255, 0}, {125, 175, 0, 0, 255},     {175, 175, 255, 255, 255},
        {325, 125, 0, 255, 0},  {375, 125, 255, 0, 0}, {125, 325, 77, 77, 77},    {175, 325, 150, 150, 150},
        {125, 375, 29, 29, 29}, {320, 320, 0, 0, 0},   {480, 320, 255, 255, 255},
    };
    for (const Probe& p : probes)
        QVERIFY2(near(img.pixel(p.x, p.y), p.r, p.g, p.b),
                 qPrintable(QStringLiteral("at %1,%2: %3").arg(p.x).arg(p.y).arg(describe(img.pixel(p.x, p.y)))));
}

// The 4 by 4 file fills 80 units, 20 per pixel: 10,10 falls into the transparent corner and 50,50
// into the blue rest.
void TestPdfDrawing::pictureFromFile()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 255));
    image.setPixelColor(0, 0, QColor(0, 0, 0, 0)); // transparent: lies over white
    const QString path = tempPath("bild.png");
    QVERIFY(image.save(path));

    clsPDF pdf;
    useQtPictureLoader(pdf);
    pdf.DrawPicture(0, 0, 80, 80, path.toStdString());
    pdf.PrintLine("x");
    const QByteArray doc = bytes(pdf.Value());
    CHECK_DOC(doc, 1);
    const QImage img = renderPage(doc, 1);
    QVERIFY(near(img.pixel(10, 10), 255, 255, 255));
    QVERIFY(near(img.pixel(50, 50), 0, 0, 255));
}

// Raw data would contain the very bytes that end an inline image, and a reader could stop there.
// The writer must fall back to hexadecimal (AHx), whose digits cannot form that mark.
void TestPdfDrawing::pictureBytesThatReadAsImageEnd()
{
    RgbPicture pic(8, 8, 0x454920); // every pixel is the bytes "EI "
    clsPDF pdf;
    pdf.DrawPicture(100, 100, 80, 80, pic);
    pdf.PrintLine("x");
    const QByteArray doc = bytes(pdf.Value());
    QVERIFY(doc.contains("/CS /RGB\r/F /AHx\rID 454920454920"));
    CHECK_DOC(doc, 1);
    const QImage img = renderPage(doc, 1);
    QVERIFY2(near(img.pixel(140, 140), 0x45, 0x49, 0x20), qPrintable(describe(img.pixel(140, 140))));
}

void TestPdfDrawing::refusedPictureWritesNothing_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<int>("error");

    // A file with a picture's name but other content. The block below closes it, so its text is on
    // disk before the rows read it.
    const std::string textFile = tempPath("kein_bild.png").toStdString();
    {
        QFile f(QString::fromStdString(textFile));
        f.open(QIODevice::WriteOnly);
        f.write("no picture at all");
    }
    QTest::newRow("box of zero width") << Steps([](clsPDF& p) { p.DrawPicture(0, 0, 0, 10, RgbPicture(2, 2)); }) << 5;
    QTest::newRow("box of zero height") << Steps([](clsPDF& p) { p.DrawPicture(0, 0, 10, 0, RgbPicture(2, 2)); }) << 5;
    QTest::newRow("picture without pixels")
        << Steps([](clsPDF& p) { p.DrawPicture(0, 0, 10, 10, RgbPicture(0, 0)); }) << 481;
    QTest::newRow("picture too wide") << Steps([](clsPDF& p) { p.DrawPicture(0, 0, 10, 10, RgbPicture(40000, 1)); })
                                      << 6;
    QTest::newRow("missing file") << Steps([](clsPDF& p) {
        useQtPictureLoader(p);
        p.DrawPicture(0, 0, 10, 10, tempPath("fehlt.png").toStdString());
    }) << 53;
    // textFile is captured by value, because the rows are run after this function has returned.
    QTest::newRow("file that is no picture") << Steps([textFile](clsPDF& p) {
        useQtPictureLoader(p);
        p.DrawPicture(0, 0, 10, 10, textFile);
    }) << 481;
    QTest::newRow("no picture loader") << Steps([textFile](clsPDF& p) { p.DrawPicture(0, 0, 10, 10, textFile); })
                                       << 481;
}

// Value is read before and after the refused call on the same writer, so the test also relies on
// Value leaving the open path as it is.
void TestPdfDrawing::refusedPictureWritesNothing()
{
    QFETCH(Steps, steps);
    QFETCH(int, error);
    clsPDF pdf;
    pdf.PrintLine("x");
    pdf.DrawLine(10, 20, 110, 20); // an open path must stay open and unpainted
    const QByteArray before = bytes(pdf.Value());
    try {
        steps(pdf);
        QFAIL("no error");
    } catch (const PdfError& e) {
        QCOMPARE(e.number(), error);
    }
    QCOMPARE(bytes(pdf.Value()), before);
}

// Each row reaches a coordinate above 32767, the largest signed 16-bit number, often only after
// conversion: MoveTo gives 842 + 32000 = 32842, the circle 32760 + 10 = 32770, and the mirrored
// picture has its origin at 32000 + 1000 = 33000.
void TestPdfDrawing::coordinateOverflowWritesNothing_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::newRow("MoveTo") << Steps([](clsPDF& p) { p.MoveTo(0, -32000); });
    QTest::newRow("DrawBox") << Steps([](clsPDF& p) { p.DrawBox(0, -31990, 10, 10); });
    QTest::newRow("DrawCircle") << Steps([](clsPDF& p) { p.DrawCircle(32760, 100, 10); });
    QTest::newRow("DrawText") << Steps([](clsPDF& p) { p.DrawText(0, -32000, "x"); });
    QTest::newRow("DrawPicture") << Steps([](clsPDF& p) { p.DrawPicture(32000, 0, -1000, 10, RgbPicture(1, 1)); });
    QTest::newRow("beyond 16 bits") << Steps([](clsPDF& p) { p.DrawLine(0, 0, 40000, 0); });
}

void TestPdfDrawing::coordinateOverflowWritesNothing()
{
    QFETCH(Steps, steps);
    clsPDF pdf;
    pdf.PrintLine("x");
    const QByteArray before = bytes(pdf.Value());
    try {
        steps(pdf);
        QFAIL("no overflow");
    } catch (const PdfError& e) {
        QCOMPARE(e.number(), 6);
    }
    QCOMPARE(bytes(pdf.Value()), before);
}

// The expected bytes are those of Windows code page 1252, where the euro sign is 80 and the en
// dash 96. A character without a place there becomes one question mark, even the emoji, which
// takes two units in a QString.
void TestPdfDrawing::textForThePdf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("plain") << "Blutzucker" << QByteArray("Blutzucker");
    // The literal is split because the e after \xDF would otherwise be read as another hex digit.
    QTest::newRow("umlauts") << "Größe"
                             << QByteArray("Gr\xF6\xDF"
                                           "e");
    QTest::newRow("euro and dash") << "5 € – 6" << QByteArray("5 \x80 \x96 6");
    QTest::newRow("outside the code page") << "a\u4E2Db😀c" << QByteArray("a?b?c");
}

void TestPdfDrawing::textForThePdf()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(bytes(toPdfText(text)), expected);
}

GLYCORA_TEST(TestPdfDrawing)

#include "DrawingTest.moc"
