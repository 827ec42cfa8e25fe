// The evaluation, the report for the doctor and the workbook export over ten years of diary.
#include "base/core/Messungen.h"
#include "base/evaluation/Auswertung.h"
#include "base/evaluation/Arztbericht.h"
#include "base/evaluation/ExcelExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <variant>
#include <vector>

namespace {

const QStringList kNames{QStringLiteral("Morgens"), QStringLiteral("Vormittags"), QStringLiteral("Mittags"),
                         QStringLiteral("Nachmittags"), QStringLiteral("Abends")};

// Puts rows straight into the grid, without a file, newest day first. A row has 1 + 5 + 1 + 1 + 15
// = 23 tab-separated fields with the eighth left empty. The columns are added before the first
// row, and the constant seed gives the same values in each run.
void fill(GridModel& grid, int rows)
{
    Messungen::addColumns(grid, kNames);
    QRandomGenerator rng(4711);
    QDate day(2026, 12, 1);
    grid.reserveRows(rows);
    for (int i = 0; i < rows; ++i, day = day.addDays(-1)) {
        QStringList f{day.toString(QStringLiteral("dd.MM.yyyy"))};
        for (int k = 0; k < 5; ++k)
            f << (rng.bounded(6) == 0 ? QString() : QString::number(60 + rng.bounded(200)));
        f << QStringLiteral("%1,%2").arg(70 + rng.bounded(20)).arg(rng.bounded(10)) << QString();
        for (int k = 0; k < 5; ++k)
            f << QString::number(110 + rng.bounded(50)) << QString::number(70 + rng.bounded(25))
              << QString::number(55 + rng.bounded(40));
        grid.AddRow(f.join(QLatin1Char('\t')));
    }
}

// The best of a few runs, in milliseconds.
template <typename F>
double best(int runs, F&& f)
{
    // Any real time is below 1e300, so the first run replaces it. Taking the minimum drops runs
    // that other load on the machine slowed down; runs = 0 would return 1e300 itself.
    double out = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        // Nanoseconds divided by 1e6 keep the fraction of a millisecond that elapsed() would cut
        // off.
        out = std::min(out, t.nsecsElapsed() / 1e6);
    }
    return out;
}

// The glucose sheet's cells as the export types them, worked out before the clock runs.
using Cell = std::variant<std::monostate, lxw_datetime, double, std::string>;

// Turns the sheet's texts into typed values, so that plainWorkbook has no parsing to do inside its
// timing. Data rows count from 1 up to and including anzahl(). "01.12.2026" splits into three
// parts and becomes the date {2026, 12, 1}, "81,5" becomes the number 81.5, and what fits neither
// stays a string.
std::vector<std::vector<Cell>> typedCells(const GridModel& grid)
{
    const ExcelExport::Blatt blatt = ExcelExport::blutzucker(grid, kNames);
    std::vector<std::vector<Cell>> rows;
    for (int row = 1; row <= blatt.anzahl(); ++row) {
        std::vector<Cell> cells;
        for (const QString& v : blatt.zeile(row)) {
            const QStringList dmy = v.split(QLatin1Char('.'));
            // An empty text is taken out first and becomes monostate, which later writes no cell.
            // The number test below works on a copy, because replace changes a QString in place
            // and v is const; its ok flag lives in the if statement and alone decides the branch.
            if (v.isEmpty())
                cells.emplace_back(std::monostate{});
            else if (dmy.size() == 3)
                cells.emplace_back(lxw_datetime{dmy[2].toInt(), dmy[1].toInt(), dmy[0].toInt(), 0, 0, 0});
            else if (bool ok = false; (void)QString(v).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok), ok)
                cells.emplace_back(QString(v).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
            else
                cells.emplace_back(v.toStdString());
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

// A plain program: the same cells straight into libxlsxwriter, with the same options.
void plainWorkbook(const std::string& path, const std::string& tmpdir, const std::vector<std::vector<Cell>>& rows)
{
    lxw_workbook_options options{};
    // With constant_memory libxlsxwriter keeps just the current row in memory and flushes it when
    // a later one begins. Cells therefore have to be written in row order, the header in row 0
    // first.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(tmpdir.c_str());
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Blutzuckerwerte");
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd.mm.yyyy");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    const char* head[7] = {"Datum", "Morgens", "Vormittags", "Mittags", "Nachmittags", "Abends", "Gewicht"};
    for (int c = 0; c < 7; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), head[c], bold);
    // Sheet row r + 1 leaves room for the header. get_if returns null for a type the cell does not
    // hold, so a monostate cell falls through the three branches and nothing is written.
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const Cell& cell = rows[r][c];
            const auto row = lxw_row_t(r + 1);
            const auto col = lxw_col_t(c);
            if (auto* d = std::get_if<lxw_datetime>(&cell))
                worksheet_write_datetime(sheet, row, col, const_cast<lxw_datetime*>(d), dateFormat);
            else if (auto* n = std::get_if<double>(&cell))
                worksheet_write_number(sheet, row, col, *n, nullptr);
            else if (auto* s = std::get_if<std::string>(&cell))
                worksheet_write_string(sheet, row, col, s->c_str(), nullptr);
        }
    worksheet_set_column(sheet, 0, 6, 14, nullptr);
    // Closing assembles and packs the file and frees the book with its sheet and formats, so it
    // belongs inside the timed call and none of these pointers may be used afterwards.
    workbook_close(book);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    GridModel grid;
    fill(grid, 36500);
    QTemporaryDir dir;

    const double evaluation = best(5, [&] {
        // The filter returns true for whatever it is asked, so it excludes nothing from the count.
        const auto e = Auswertung::zaehlen(grid, [](int, int, int, int) { return true; });
        Auswertung::anzeige(*e, QStringLiteral("mg/dl"));
    });
    std::printf("evaluation_ms_36500: %.1f\n", evaluation);

    // The template is copied from the program's resources to a real file before the clock runs.
    // QFile::copy does not overwrite, which is no hindrance in a fresh temporary folder.
    const QString tpl = dir.filePath(QStringLiteral("vorlage.html"));
    QFile::copy(QStringLiteral(":/defaults/vorlagen/patienteninformation.html"), tpl);
    // Both tables are built anew inside each run, so the figure covers table building as well as
    // the report itself.
    const double report = best(3, [&] {
        Arztbericht::Daten d;
        d.messwerte = Arztbericht::tabelle(Arztbericht::Art::Messwerte, grid, kNames);
        d.blutdruck = Arztbericht::tabelle(Arztbericht::Art::Blutdruck, grid, kNames);
        Arztbericht::erstellen(d, tpl, dir.filePath(QStringLiteral("anlagen")), QDateTime::currentDateTime());
    });
    std::printf("report_ms_36500: %.1f\n", report);
    {
        // Where the time goes: this process's processor time against the wall clock (the rest is
        // the disk making the files durable).
        const std::clock_t cpu = std::clock();
        QElapsedTimer wall;
        wall.start();
        Arztbericht::Daten d;
        d.messwerte = Arztbericht::tabelle(Arztbericht::Art::Messwerte, grid, kNames);
        d.blutdruck = Arztbericht::tabelle(Arztbericht::Art::Blutdruck, grid, kNames);
        Arztbericht::erstellen(d, tpl, dir.filePath(QStringLiteral("anlagen")), QDateTime::currentDateTime());
        // Goes to stderr, so stdout carries just the "name: value" lines. With 300 ms processor
        // and 500 ms wall, 200 ms were spent waiting.
        std::fprintf(stderr, "report: %.1f ms processor, %.1f ms wall\n",
                     double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC, wall.nsecsElapsed() / 1e6);
    }

    const double xlsx = best(3, [&] {
        ExcelExport::schreiben(dir.filePath(QStringLiteral("bz.xlsx")), ExcelExport::blutzucker(grid, kNames));
    });
    std::printf("xlsx_ms_36500: %.1f\n", xlsx);

    // Turn about with the plain program, so both meet the same load of the machine.
    const auto cells = typedCells(grid);
    // The C library takes paths as bytes, and encodeName converts them to the encoding the file
    // system uses.
    const std::string tmpdir = QFile::encodeName(dir.path()).toStdString();
    const std::string plainPath = QFile::encodeName(dir.filePath(QStringLiteral("plain.xlsx"))).toStdString();
    // best(1, ...) times a single run, so the minimum over the five rounds is kept here. Ours
    // includes building the sheet from the grid, while the plain program gets finished cells: 300
    // ms against 200 ms prints a ratio of 1.50.
    double ours = 1e300, plain = 1e300;
    for (int i = 0; i < 5; ++i) {
        ours = std::min(ours, best(1, [&] {
                            ExcelExport::schreiben(dir.filePath(QStringLiteral("bz.xlsx")),
                                                   ExcelExport::blutzucker(grid, kNames));
                        }));
        plain = std::min(plain, best(1, [&] { plainWorkbook(plainPath, tmpdir, cells); }));
    }
    std::printf("xlsx_plain_ms_36500: %.1f\n", plain);
    std::printf("xlsx_ratio_vs_plain_36500: %.2f\n", ours / plain);
    return 0;
}
