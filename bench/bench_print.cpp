// Times the print menu's PDF output of the whole printout (all six sections) over a diary of
// ten days' worth of rows a year for a hundred years (36,500) and over one year (365), and the
// same printout on the printer path (QPrinter writing a PDF file) for comparison.
// Figures go to stdout as "name: value"; run details go to stderr.
// With a folder as argument the printouts of the 365-row run are left there to be looked at.

#include "base/core/Settings.h"
#include "base/core/GridModel.h"
#include "base/core/Laborwerte.h"
#include "base/core/Messungen.h"
#include "base/core/RecordSet.h"
#include "base/print/PrintSources.h"
#include "base/util/AppPaths.h"
#include "base/util/TextFile.h"
#include "base/core/Gewichte.h"
#include "base/core/WeitereMedis.h"
#include "gui/print/QPrinterLinePrinter.h"
#include "gui/print/druckmenu1.h"
#include "doubles/TestDialogs.h"
#include "gui/widgets/TextBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

// The names of the measuring times as the data model reads them from the settings file now.
static QStringList zeitNamenNow()
{
    // A new object is loaded on each call, so the names come from the file as it stands at that
    // moment.
    Settings settings;
    settings.load();
    return settings.timeNames();
}

namespace {

void writeData(const QString& base)
{
    // The base folder comes first because the AppPaths calls after it take no folder of their own.
    // The sample files are written after the defaults are installed, so their content is what
    // remains.
    AppPaths::setBaseFolder(base);
    QDir().mkpath(base + QStringLiteral("/daten"));
    AppPaths::installDefaults();
    auto w = [](const QString& name, const QStringList& lines) {
        TextFile::writeLines(AppPaths::dataFile(name), lines);
    };
    // One value per line, told apart only by position: 15 texts, then 13 flags, then one closing
    // text, 29 lines in all. Adding or dropping an entry shifts everything after it.
    QStringList person{"Herr",       "Hans",        "Mustermann",  "Lindenstraße 12", "50667",
                       "Köln",       "0221 123456", "0221 123457", "0171 2345678",    "hans.mustermann@example.de",
                       "14.03.2009", "Typ 2",       "02.07.1958",  "Metformin",       "2 x 1000 mg"};
    // Flags 0, 4, 8 and 12 are set and the other nine are not, so the printout meets both states.
    for (int i = 0; i < 13; ++i)
        person << (i % 4 == 0 ? QStringLiteral(" 1 ") : QStringLiteral(" 0 "));
    person << QStringLiteral("Schilddrüsenunterfunktion");
    w(QStringLiteral("person.dat"), person);
    // The empty entry holds its line, so the ones after it keep their positions.
    w(QStringLiteral("hausarzt.dat"),
      {"Frau Dr.", "Anna", "Schneider", "Diabetologie", "Domstraße 5", "50668", "Köln", "0221 987654", "0221 987655",
       "", "www.praxis-schneider.de", "praxis@schneider.de"});
    w(QStringLiteral("notfallperson.dat"), {"Frau", "Maria", "Mustermann", "Lindenstraße 12", "50667", "Köln",
                                            "0221 123456", "0221 555 100", "0172 9876543"});
    w(QStringLiteral("weitere_medis.dat"),
      {"Ramipril 5 mg;Tablette(n);1;0;0", "Simvastatin 20 mg;Filmtablette(n);0;0;1"});
    // One weighing a week, from 01.01.2015;92,5 to 12.12.2024;82,1. The decimal point is turned
    // into a comma before writing.
    QStringList kg;
    for (int i = 0; i < 520; ++i)
        kg << QDate(2015, 1, 1).addDays(7 * i).toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(';')
                  + QString::number(92.5 - i * 0.02, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
    w(QStringLiteral("gewicht.dat"), kg);
}

// One row per day, newest first: row 0 is 31.12.2124 and 36,500 rows reach back to 25.01.2025,
// about a hundred years. All values come from the row number, so every diary of the same length is
// identical.
void fillDiary(GridModel& mess, int rows)
{
    mess.reserveRows(rows);
    for (int i = 0; i < rows; ++i) {
        // All fields start empty and those not set below stay so. The highest index written is 22,
        // so FieldCount must be at least 23.
        QStringList f(Messungen::FieldCount);
        f[0] = QDate(2124, 12, 31).addDays(-i).toString(QStringLiteral("dd.MM.yyyy"));
        // Gives values from 80 to 229; row 0 starts with 93 in field 1.
        for (int k = 1; k <= 5; ++k)
            f[k] = QString::number(80 + (i * 7 + k * 13) % 150);
        if (i % 7 == 0)
            f[6] = QStringLiteral("84,5");
        // k takes 0, 2 and 4, which fills fields 8 to 10, 14 to 16 and 20 to 22 and leaves the
        // groups between them empty. Row 0 with k = 2 gets 122, 82 and 66.
        for (int k = 0; k < 5; k += 2) {
            f[8 + 3 * k] = QString::number(120 + (i + k) % 25);
            f[9 + 3 * k] = QString::number(80 + (i + k) % 10);
            f[10 + 3 * k] = QString::number(64 + (i + k) % 20);
        }
        // Joining with tabs keeps the empty fields, so each value stays in its own column.
        mess.AddRow(f.join(QLatin1Char('\t')));
    }
}

// Counts page objects in the raw bytes of the file. The character after the word Page is part of
// each pattern, so the page tree's Pages entry is not counted. This needs page dictionaries that
// are stored uncompressed and with this spacing. A file that cannot be opened counts as 0 pages.
int pagesOf(const QString& pdf)
{
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = f.readAll();
    return int(bytes.count("/Type /Page\r") + bytes.count("/Type /Page\n") + bytes.count("/Type /Page>>")
               + bytes.count("/Type /Page "));
}

struct Run {
    double ms = 0;
    int pages = 0;
};

// The print menu's PDF output, as the user starts it: all six sections, "PDF-Datei", a file name.
Run pdfOutput(const Bericht::Quellen& quellen, const QString& path, TestDialogs& dialogs)
{
    // The menu is built and set up anew for each run, before the clock starts, so only the output
    // itself is timed.
    druckmenu1 menu(quellen);
    // A click toggles the box, so boxes already ticked must be left alone or their section would
    // drop out.
    for (int i = 0; i < 6; ++i)
        if (!menu.xpCheck1[i]->isChecked())
            menu.xpCheck1[i]->click();
    menu.sevBemerkung->setText(QStringLiteral("Seit Oktober neue Abendmahlzeit.\nBitte HbA1c im Januar prüfen."));
    menu.xpOption1[1]->click();
    // The answer to the file dialog has to be waiting before the command runs. Old messages are
    // cleared so that the check below sees this run's alone.
    dialogs.queueFileName(path);
    dialogs.messages.clear();
    QElapsedTimer t;
    t.start();
    menu.Command1_Click();
    // Values in braces are evaluated from left to right, so the clock is read before pagesOf opens
    // the file. Turning this into a call with parentheses would lose that order.
    Run r{double(t.nsecsElapsed()) / 1e6, pagesOf(path)};
    // Exactly one message with the success ending is accepted. Anything else ends the program, so
    // a failed run cannot pass as a fast one.
    if (dialogs.messages.size() != 1 || !dialogs.messages.first().text.endsWith(QStringLiteral("wurde erzeugt."))) {
        std::fprintf(stderr, "PDF output failed\n");
        std::exit(2);
    }
    return r;
}

// The printer path, on a QPrinter that writes a PDF file.
Run printerOutput(const Bericht::Quellen& quellen, const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // The printer is set up completely before the clock starts; creating the line printer and its
    // title falls inside the measured time.
    QPrinterLinePrinter::einrichten(printer);
    Bericht::Auftrag auftrag;
    // One entry per section, all six switched on, to match the six ticked boxes of the menu run.
    auftrag.abschnitte = {1, 1, 1, 1, 1, 1};
    auftrag.bemerkung = QStringLiteral("Seit Oktober neue Abendmahlzeit.");
    QElapsedTimer t;
    t.start();
    QPrinterLinePrinter lp(&printer, Bericht::Dokumenttitel(auftrag));
    Bericht::drucken(lp, auftrag, quellen);
    // Here too the time is read first. The page count comes from the line printer, not from the
    // file.
    return Run{double(t.nsecsElapsed()) / 1e6, lp.pageCount()};
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform while QApplication is being constructed, so this must come before it.
    // A value already set in the environment is kept; otherwise no display is needed.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QString keep = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // The folder and all files in it are removed when this object goes out of scope, which is why
    // printouts to be kept are copied out.
    QTemporaryDir dir;
    writeData(dir.path());
    TestDialogs dialogs;

    GridModel lab;
    Laborwerte::addColumns(lab);
    // Fifteen values for one laboratory row; the empty one keeps the last value in its column.
    lab.AddRow(QStringList{"12.11.2124", "Frau Dr. Schneider", "84,5", "178", "135", "85", "72", "210", "48", "130",
                           "160", "0,9", "6,8", "", "118"}
                   .join(QLatin1Char('\t')));

    // The two lists as their windows hold them after loading the files written above.
    GridModel medis;
    WeitereMedis::addColumns(medis);
    WeitereMedis::load(medis, WeitereMedis::path());
    GridModel weights;
    Gewichte::addColumns(weights);
    Gewichte::load(weights, Gewichte::path());

    // The records as the main window holds them after loading the files written above.
    RecordSet records;
    records.loadAll();

    // Builds one diary of the given length, prints it several times by one of the two paths and
    // returns the fastest run. Building the diary is not timed.
    auto measure = [&](int rows, int repeats, bool printer) {
        GridModel mess;
        Messungen::addColumns(mess, {"Morgens", "Vormittags", "Mittags", "Nachmittags", "Abends"});
        fillDiary(mess, rows);
        TableSources tables;
        // The sources hold the addresses of mess and of the lists in main, so these must live
        // until the last run is done.
        tables.messungen = &mess;
        tables.labor = &lab;
        tables.medikamente = [&]() -> const GridModel* { return &medis; };
        tables.gewichte = [&]() -> const GridModel* { return &weights; };
        const Bericht::Quellen quellen = PrintSources::from(tables, records, zeitNamenNow());
        // The huge start value makes the first run replace it in any case. The fastest run is kept
        // because other load on the machine can only make a run slower.
        Run best{1e300, 0};
        for (int i = 0; i < repeats; ++i) {
            const QString path = dir.filePath(QStringLiteral("out%1.pdf").arg(rows));
            const Run r = printer ? printerOutput(quellen, path) : pdfOutput(quellen, path, dialogs);
            if (r.ms < best.ms)
                best = r;
        }
        // What is copied is the output of the last repeat, since each one writes to the same path.
        // It has to happen here because the printer measurement later uses the same file name.
        if (!keep.isEmpty() && rows == 365) {
            const QString target =
                keep + (printer ? QStringLiteral("/printout_printer.pdf") : QStringLiteral("/printout_pdf.pdf"));
            // QFile::copy does not overwrite an existing file, so an earlier printout must go
            // first.
            QFile::remove(target);
            QFile::copy(dir.filePath(QStringLiteral("out%1.pdf").arg(rows)), target);
        }
        std::fprintf(stderr, "%s %d rows: %.1f ms, %d pages\n", printer ? "printer" : "pdf", rows, best.ms, best.pages);
        return best;
    };

    // The short diary is repeated more often, as small disturbances weigh more on a short time.
    const Run small = measure(365, 9, false);
    const Run large = measure(36500, 3, false);
    std::printf("printout_pdf_ms_36500: %.0f\n", large.ms);
    std::printf("printout_pdf_pages_36500: %d\n", large.pages);
    // Time per page of the long diary over that of the short one. If 10 pages took 10 ms and 1000
    // pages 1000 ms it would be 1.00; a higher figure means pages get dearer as the diary grows.
    std::printf("printout_ms_per_page_growth: %.2f\n", (large.ms / large.pages) / (small.ms / small.pages));

    const Run printerSmall = measure(365, 3, true);
    const Run printerLarge = measure(36500, 1, true);
    std::printf("printout_printer_ms_36500: %.0f\n", printerLarge.ms);
    std::printf("printout_printer_ms_per_page_growth: %.2f\n",
                (printerLarge.ms / printerLarge.pages) / (printerSmall.ms / printerSmall.pages));
    return 0;
}
