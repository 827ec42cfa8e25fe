/*
 * Prints through PaintedLinePrinter into real PDF files, reads those files back through
 * PdfReadBack, and compares where the text landed, in points, with positions computed from font
 * metrics. A test makes a Printout on a file in its own temporary folder, sends lines, page breaks
 * and font changes through it, ends it, and only then reads the file. The expected columns come
 * from average() and column(), which build on the same margin and resolution constants as the
 * Printout.
 */
#include "TestMain.h"
#include "PdfReadBack.h"
#include "base/print/PaintedLinePrinter.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>
#include <sys/resource.h>

namespace {

constexpr double kMarginMm = 10;
// 10 * 72 / 25.4 is about 28.35 points. All four margins are equal, so the tests also subtract
// this value from the page width and height to get the right and bottom limits.
constexpr double kLeft = kMarginMm * 72 / 25.4; // left edge of the printable area, in points
constexpr int kResolution = 1200;

// One printout on a PDF writer, A4 with 10 mm margins.
struct Printout {
    QString path;
    std::unique_ptr<QPdfWriter> writer;
    // The printer is given a raw pointer to the writer. Members are destroyed in reverse order, so
    // declaring it after the writer makes it go first.
    std::unique_ptr<PaintedLinePrinter> printer;

    explicit Printout(const QString& file) : path(file)
    {
        writer = std::make_unique<QPdfWriter>(path);
        writer->setResolution(kResolution);
        writer->setPageSize(QPageSize(QPageSize::A4));
        writer->setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
        printer = std::make_unique<PaintedLinePrinter>(writer.get());
    }
    PaintedLinePrinter* operator->() { return printer.get(); }
    // Must run before the file is read back, since the PDF is complete only then. The printer
    // object stays alive, so its pageCount() can still be asked afterwards.
    void end() { printer->Druck_beenden(); }
};

// The average character width of the printer's current font, in points.
double average(const QString& family, double size, bool bold = false)
{
    // Nothing is painted on this writer; it only supplies the device resolution to the metrics. It
    // has to match the Printout's resolution, because the width comes back in device units and is
    // scaled to points: at 1200 dpi one point is 1200 / 72, about 16.67 units.
    QPdfWriter probe(QStringLiteral("/dev/null"));
    probe.setResolution(kResolution);
    QFont f(family);
    f.setPointSizeF(size);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return PaintedLinePrinter::classicAverageWidth(QFontMetricsF(f, &probe)) * 72.0 / kResolution;
}

// Columns count from 1, so column 1 is the left edge itself. In Arial 10, with an average of about
// 4.414 points, column 10 lies at 28.35 + 9 * 4.414, about 68.1 points.
double column(int n, double avg)
{
    return kLeft + (n - 1) * avg;
}

} // namespace

class LineFlowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString file(const QString& name) const { return m_dir->filePath(name); }

private slots:
    // Qt Test calls this before each test function and each data row. Replacing the pointer
    // deletes the previous folder with its files, so rows may reuse a file name.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    // The columns are measured as the Windows printer measured them: Arial's classic average
    // width, which the metric-compatible Liberation fonts give exactly.
    void averageWidthIsTheClassicOne_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("expected");
        // 904 / 2048 * 10 is about 4.414 points and the 18 point row about 7.945, so the width has
        // to grow in proportion to the font size.
        QTest::newRow("Arial 10") << QStringLiteral("Arial") << 10.0 << 904.0 / 2048 * 10;
        QTest::newRow("Arial 18") << QStringLiteral("Arial") << 18.0 << 904.0 / 2048 * 18;
        QTest::newRow("Courier New 10") << QStringLiteral("Courier New") << 10.0 << 6.0;
    }
    void averageWidthIsTheClassicOne()
    {
        QFETCH(QString, family);
        QFETCH(double, size);
        QFETCH(double, expected);
        QVERIFY2(std::abs(average(family, size) - expected) < 0.02, qPrintable(QString::number(average(family, size))));
    }

    // No font is set here, so the test also pins the printer's starting font to Arial 10 regular.
    void itemsStandAtTheirColumns()
    {
        Printout p(file(QStringLiteral("columns.pdf")));
        p->Zeile_drucken(
            {at(10, QStringLiteral("Datum")), at(30, QStringLiteral("Wert")), PrintItem{QStringLiteral("kg")}});
        p->Zeile_drucken({at(1, QStringLiteral("Links")), at(105, QStringLiteral("Gewicht"))});
        p.end();
        const auto pages = PdfReadBack::pages(p.path);
        // Checked first because pages[0] is indexed below.
        QCOMPARE(pages.size(), 1);
        const double avg = average(QStringLiteral("Arial"), 10);
        const auto* datum = PdfReadBack::find(pages[0], QStringLiteral("Datum"));
        // An item without a column follows the text before it directly.
        const auto* wert = PdfReadBack::find(pages[0], QStringLiteral("Wertkg"));
        const auto* links = PdfReadBack::find(pages[0], QStringLiteral("Links"));
        const auto* gewicht = PdfReadBack::find(pages[0], QStringLiteral("Gewicht"));
        QVERIFY(datum && wert && links && gewicht);
        // Glyphs start a hair right of their origin; a point of slack covers it.
        QVERIFY2(std::abs(links->xMin - kLeft) < 1.0, qPrintable(QString::number(links->xMin)));
        QVERIFY(std::abs(datum->xMin - column(10, avg)) < 1.0);
        QVERIFY(std::abs(wert->xMin - column(30, avg)) < 1.0);
        QVERIFY(std::abs(gewicht->xMin - column(105, avg)) < 1.0);
        // Items of one call share a line, so their tops agree within half a point. The second call
        // has to start clearly lower, by more than 5 points.
        QVERIFY(std::abs(datum->yMin - wert->yMin) < 0.5);
        QVERIFY(links->yMin > datum->yMin + 5);
    }

    void columnsWidenWithTheFont()
    {
        Printout p(file(QStringLiteral("big.pdf")));
        p->setFontSize(18);
        p->setFontBold(true);
        p->Zeile_drucken({at(5, QStringLiteral("Titel"))});
        p.end();
        const auto pages = PdfReadBack::pages(p.path);
        const auto* titel = PdfReadBack::find(pages.value(0), QStringLiteral("Titel"));
        QVERIFY(titel);
        // Column 5 is four average widths in: about 17.7 points in regular Arial 10 but about 31.8
        // in regular Arial 18. A column measured with the starting font would therefore miss the
        // tolerance by far, which is a little wider here for the larger glyphs.
        QVERIFY(std::abs(titel->xMin - column(5, average(QStringLiteral("Arial"), 18, true))) < 1.5);
    }

    void anOverlappingItemGoesToItsColumnOnTheNextLine()
    {
        Printout p(file(QStringLiteral("overlap.pdf")));
        // In Arial 10 the fifteen digits run from column 10, at about 68 points, to about 151,
        // while column 14 is at about 86. "Systole" therefore has no room and moves down a line,
        // and "Ende" follows it there instead of returning to the first line.
        p->Zeile_drucken({at(10, QStringLiteral("123456789012345")), at(14, QStringLiteral("Systole")),
                          at(60, QStringLiteral("Ende"))});
        p->Zeile_drucken({at(10, QStringLiteral("danach"))});
        p.end();
        const auto lines = PdfReadBack::lines(PdfReadBack::pages(p.path).value(0));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(PdfReadBack::lineText(lines[0]), QStringLiteral("123456789012345"));
        QCOMPARE(PdfReadBack::lineText(lines[1]), QStringLiteral("Systole Ende"));
        QCOMPARE(PdfReadBack::lineText(lines[2]), QStringLiteral("danach"));
        const double avg = average(QStringLiteral("Arial"), 10);
        QVERIFY(std::abs(lines[1][0].xMin - column(14, avg)) < 1.0);
        QVERIFY(std::abs(lines[1][1].xMin - column(60, avg)) < 1.0);
    }

    void lineBreaksOfEveryKindGoOnAtTheLeftEdge()
    {
        Printout p(file(QStringLiteral("breaks.pdf")));
        // The three breaks, \r\n, \n and \r, give four lines. Only the first keeps column 10, and
        // the next item continues on the last line, where column 40 is still free.
        p->Zeile_drucken({at(10, QStringLiteral("eins\r\nzwei\nDrei\rvier")), at(40, QStringLiteral("nach"))});
        p.end();
        const auto lines = PdfReadBack::lines(PdfReadBack::pages(p.path).value(0));
        QCOMPARE(lines.size(), 4);
        QStringList texts;
        for (const auto& l : lines)
            texts << PdfReadBack::lineText(l);
        QCOMPARE(texts, (QStringList{QStringLiteral("eins"), QStringLiteral("zwei"), QStringLiteral("Drei"),
                                     QStringLiteral("vier nach")}));
        const double avg = average(QStringLiteral("Arial"), 10);
        QVERIFY(std::abs(lines[0][0].xMin - column(10, avg)) < 1.0);
        for (int i = 1; i < 4; ++i)
            QVERIFY(std::abs(lines[i][0].xMin - kLeft) < 1.0);
        QVERIFY(std::abs(lines[3][1].xMin - column(40, avg)) < 1.0);
    }

    void aTextWiderThanThePageBreaksBetweenWords()
    {
        QStringList words;
        for (int i = 1; i <= 80; ++i)
            words << QStringLiteral("Wort%1").arg(i);
        Printout p(file(QStringLiteral("wrap.pdf")));
        // Unlike an explicit line break, which returns to the left edge, wrapping brings each
        // further line back to the item's own column.
        p->Zeile_drucken({at(10, words.join(QLatin1Char(' ')))});
        p.end();
        const auto page = PdfReadBack::pages(p.path).value(0);
        const auto lines = PdfReadBack::lines(page);
        QVERIFY(lines.size() >= 3);
        QStringList read;
        const double right = page.width - kLeft;
        for (const auto& l : lines) {
            // The lines of the text stay under its start.
            QVERIFY(std::abs(l.first().xMin - column(10, average(QStringLiteral("Arial"), 10))) < 1.0);
            QVERIFY(l.last().xMax <= right + 0.5);
            for (const auto& w : l)
                read << w.text;
        }
        // Equal lists mean that no word was lost, reordered or cut in two, since a cut word would
        // be read as two entries.
        QCOMPARE(read, words);
    }

    // A hanging item keeps every further line under its column: after its own line breaks, between
    // words, and inside a word too long for the room left.
    void aHangingItemStaysUnderItsColumn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("words") << QStringLiteral("eins zwei drei vier fuenf sechs sieben acht neun zehn elf zwoelf")
                               << QStringList{};
        QTest::newRow("line break") << QStringLiteral("oben\r\nunten") << QStringList{"oben", "unten"};
        QTest::newRow("one long word") << QStringLiteral(
            "https://www.example-praxis.example/sprechzeiten/montags-bis-freitags/vormittags.html")
                                       << QStringList{};
    }
    void aHangingItemStaysUnderItsColumn()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        Printout p(file(QStringLiteral("hang.pdf")));
        // Column 100 lies at about 465 points and the printable area ends at about 567, which
        // leaves roughly 100 points for the text, so the long rows have to wrap.
        p->Zeile_drucken({at(1, QStringLiteral("Links")), inColumn(100, text)});
        p->Zeile_drucken({at(1, QStringLiteral("Danach"))});
        p.end();
        const auto page = PdfReadBack::pages(p.path).value(0);
        const auto read = PdfReadBack::lines(page);
        const double col = column(100, average(QStringLiteral("Arial"), 10));
        // The shortest case is the explicit line break: "Links" with "oben", then "unten", then
        // "Danach".
        QVERIFY(read.size() >= 3);
        QCOMPARE(read.first().first().text, QStringLiteral("Links"));
        QCOMPARE(read.last().first().text, QStringLiteral("Danach"));
        QStringList words;
        QStringList lineTexts;
        // The last line is left out because it holds "Danach", which belongs to the second call
        // and stands at the left edge.
        for (qsizetype i = 0; i + 1 < read.size(); ++i) {
            QStringList inLine;
            for (const auto& w : read.at(i)) {
                // "Links" shares the first line with the hanging text but is not part of it.
                if (i == 0 && w.text == QLatin1String("Links"))
                    continue;
                QVERIFY2(std::abs(w.xMin - col) < 1.0 || w.xMin > col, qPrintable(w.text));
                QVERIFY(w.xMax <= page.width - kLeft + 0.5);
                inLine << w.text;
            }
            words += inLine;
            lineTexts << inLine.join(QLatin1Char(' '));
        }
        // Every line after the first begins at the column.
        for (qsizetype i = 1; i + 1 < read.size(); ++i)
            QVERIFY(std::abs(read.at(i).first().xMin - col) < 1.0);
        // Both sides are compared without separators, so a long word that was broken over several
        // lines still matches once its pieces are joined.
        QCOMPARE(words.join(QString()), QString(text).remove(QLatin1Char(' ')).remove(QStringLiteral("\r\n")));
        if (!lines.isEmpty())
            QCOMPARE(lineTexts, lines);
    }

    void linesFlowOntoNewPages()
    {
        Printout p(file(QStringLiteral("flow.pdf")));
        const int n = 150;
        for (int i = 1; i <= n; ++i)
            p->Zeile_drucken({at(1, QStringLiteral("Zeile%1").arg(i))});
        // A page break with nothing after it adds no page; two breaks in a row make one.
        p->Seite_umbrechen();
        p->Seite_umbrechen();
        p.end();

        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(10);
        f.setHintingPreference(QFont::PreferNoHinting);
        QPdfWriter probe(QStringLiteral("/dev/null"));
        probe.setResolution(kResolution);
        const double lineHeight = QFontMetricsF(f, &probe).lineSpacing() * 72.0 / kResolution;
        const double printable = (297 - 2 * kMarginMm) * 72 / 25.4;
        // Only whole lines count, hence the rounding down; the page count below rounds up. With 68
        // lines to a page, 150 lines give (150 + 67) / 68 = 3 pages, filled with 68, 68 and 14
        // lines, and the second page begins with "Zeile69".
        const int perPage = int(std::floor(printable / lineHeight));
        const int expectedPages = (n + perPage - 1) / perPage;
        QCOMPARE(PdfReadBack::pageCount(p.path), expectedPages);
        QCOMPARE(p->pageCount(), expectedPages);

        const auto pages = PdfReadBack::pages(p.path);
        QStringList read;
        for (const auto& page : pages) {
            for (const auto& l : PdfReadBack::lines(page)) {
                read << PdfReadBack::lineText(l);
                // The bottom margin equals kLeft, so no line may reach below the printable area.
                QVERIFY(l.first().yMax <= page.height - kLeft + 0.5);
            }
        }
        QCOMPARE(read.size(), n);
        QCOMPARE(read.first(), QStringLiteral("Zeile1"));
        QCOMPARE(read.last(), QStringLiteral("Zeile%1").arg(n));
        QCOMPARE(PdfReadBack::lineText(PdfReadBack::lines(pages[1]).first()),
                 QStringLiteral("Zeile%1").arg(perPage + 1));
        // The first line after an automatic page change has to sit in the topmost line position,
        // with no blank line above it.
        QVERIFY(PdfReadBack::lines(pages[1]).first().first().yMin < kLeft + lineHeight);
    }

    // Qt's PDF engine takes and frees two large buffers for every page; mapping them anew page
    // by page made a long printout cost several times more per page than a short one.
    void pagesReuseTheirMemory()
    {
        Printout p(file(QStringLiteral("lang.pdf")));
        auto faults = [] {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            // Minor faults are counted for the whole process since its start, so only the
            // difference between two calls says anything. Unlike a time measurement, the count
            // does not depend on the speed of the machine.
            return usage.ru_minflt;
        };
        auto print = [&](int lines) {
            for (int i = 0; i < lines; ++i)
                p->Zeile_drucken(
                    {at(1, QStringLiteral("Zeile %1 mit etwas Text").arg(i)), at(40, QStringLiteral("120 / 80"))});
        };
        print(2000); // the fonts and the first pages
        const int pagesBefore = p->pageCount();
        // Taken after the first 2000 lines, so that one-time costs such as loading fonts stay out
        // of the measured run.
        const long before = faults();
        print(10000);
        const long faulted = faults() - before;
        const int pages = p->pageCount() - pagesBefore;
        p.end();
        QVERIFY(pages > 100);
        // The limit is an average of fewer than four faults per printed page, for example fewer
        // than 588 for 147 pages. Fresh mappings of large buffers on every page would cost far
        // more, as each touched memory page faults once.
        QVERIFY2(faulted < 4 * pages,
                 qPrintable(QStringLiteral("%1 page faults for %2 pages").arg(faulted).arg(pages)));
    }

    void aPageBreakStartsTheNextLineAtTheTop()
    {
        Printout p(file(QStringLiteral("break.pdf")));
        p->Zeile_drucken({at(1, QStringLiteral("eins"))});
        p->Seite_umbrechen();
        p->Zeile_drucken({at(1, QStringLiteral("zwei"))});
        p.end();
        const auto pages = PdfReadBack::pages(p.path);
        QCOMPARE(pages.size(), 2);
        QVERIFY(PdfReadBack::find(pages[1], QStringLiteral("zwei")));
        // Twelve points are about one line of Arial 10, so the text has to be on the first line of
        // the new page.
        QVERIFY(PdfReadBack::find(pages[1], QStringLiteral("zwei"))->yMin < kLeft + 12);
    }

    void noOutputMakesNoDocument()
    {
        Printout p(file(QStringLiteral("leer.pdf")));
        p->setFontSize(18);
        // Neither a font change nor a page break starts the document; only printed text does.
        // Ending without any text has to work too, leaving no file and a page count of 0.
        p->Seite_umbrechen();
        p.end();
        QVERIFY(!QFile::exists(p.path));
        QCOMPARE(p->pageCount(), 0);
    }

    void aPrinterThatCannotStartFails()
    {
        // The folders in this path do not exist, so the file cannot be created. Constructing the
        // Printout must still succeed, because the failure is expected from the first printed
        // line.
        Printout p(file(QStringLiteral("fehlt/ordner/x.pdf")));
        QVERIFY_THROWS_EXCEPTION(PrinterFailure, p->Zeile_drucken({at(1, QStringLiteral("x"))}));
    }

    void fontStateHoldsUntilChanged()
    {
        Printout p(file(QStringLiteral("styles.pdf")));
        p->setFontUnderline(true);
        p->Zeile_drucken({at(1, QStringLiteral("Unterstrichen"))});
        p->setFontUnderline(false);
        p->setFontBold(true);
        p->Zeile_drucken({at(1, QStringLiteral("Fett"))});
        p->setFontBold(false);
        p->setFontItalic(true);
        p->Zeile_drucken({at(1, QStringLiteral("Kursiv"))});
        p->Seite_umbrechen();
        p->Zeile_drucken({at(1, QStringLiteral("Weiter"))}); // still italic on the next page
        p->setFontItalic(false);
        p->Zeile_drucken({at(1, QStringLiteral("Normal"))});
        p.end();
        const QString fonts = PdfReadBack::fonts(p.path);
        // Arial is requested, but the PDF names the Liberation font substituted for it, so these
        // checks need the Liberation fonts to be installed.
        QVERIFY2(fonts.contains(QStringLiteral("LiberationSans-Bold")), qPrintable(fonts));
        QVERIFY(fonts.contains(QStringLiteral("LiberationSans-Italic")));

        // Underline: a dark row under the underlined word, none under the plain one.
        const QString png = file(QStringLiteral("styles"));
        bool ok = false;
        PdfReadBack::run(QStringLiteral("pdftoppm"),
                         {QStringLiteral("-r"), QStringLiteral("288"), QStringLiteral("-f"), QStringLiteral("1"),
                          QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"),
                          QStringLiteral("-singlefile"), p.path, png},
                         &ok);
        QVERIFY(ok);
        const QImage image(png + QStringLiteral(".png"));
        QVERIFY(!image.isNull());
        const auto page = PdfReadBack::pages(p.path).value(0);
        auto underlined = [&](const QString& word) {
            const auto* w = PdfReadBack::find(page, word);
            if (!w)
                return false;
            // At 288 dpi a point is 4 pixels, enough to make a thin underline visible.
            const double scale = 288.0 / 72;
            // Two pixels are cut off at each end so that soft edges of the line do not count.
            const int x0 = int(w->xMin * scale) + 2, x1 = int(w->xMax * scale) - 2;
            // Searches from 70 % of the word's height to one point below its box. For a box from
            // 60 to 70 points these are rows 268 to 284.
            for (int y = int((w->yMin + (w->yMax - w->yMin) * 0.7) * scale); y <= int(w->yMax * scale) + 4; ++y) {
                int dark = 0;
                for (int x = x0; x <= x1; ++x)
                    dark += qGray(image.pixel(x, y)) < 128;
                // Letters leave gaps between them, while an underline runs through. A row 200
                // pixels wide needs 180 dark ones to count.
                if (dark >= (x1 - x0 + 1) * 9 / 10)
                    return true;
            }
            return false;
        };
        QVERIFY(underlined(QStringLiteral("Unterstrichen")));
        QVERIFY(!underlined(QStringLiteral("Fett")));
    }
};

GLYCORA_TEST(LineFlowTest)
#include "LineFlowTest.moc"
