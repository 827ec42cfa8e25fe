// The table and text-box controls on long data: the figures the unit tests only check for
// correctness. Figures go to stdout as "name: value" (median of three runs), details to stderr.
#include "base/core/GridModel.h"
#include "gui/widgets/Grid.h"
#include "gui/widgets/TextBox.h"

#include "BenchDiary.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// "delete all" on a long list: one row after another, before the view gets control back.
double gridDeleteRun(int rows)
{
    GridModel table;
    Grid grid(table);
    grid.resize(500, 300);
    grid.show();
    grid.AddColumn(QStringLiteral("a"), QStringLiteral("A"), 1500);
    grid.AddColumn(QStringLiteral("b"), QStringLiteral("B"), 1500);
    grid.LockRedraw(true);
    for (int i = 0; i < rows; ++i)
        grid.AddRow(QStringLiteral("a\tb"));
    grid.LockRedraw(false);
    grid.setCurrentRow(1);
    QApplication::processEvents();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < rows; ++i)
        grid.DeleteRow();
    QApplication::processEvents();
    if (grid.RowCount() != 0)
        std::fprintf(stderr, "rows left: %d\n", grid.RowCount());
    return ms(t);
}

// The diary's 38 columns filled, shown, scrolled to the end and to the middle.
double gridShow(int rows)
{
    GridModel table;
    Grid grid(table);
    grid.resize(500, 300);
    grid.show();
    QApplication::processEvents();
    QElapsedTimer t;
    t.start();
    grid.LockRedraw(true);
    for (int c = 1; c <= 38; ++c)
        grid.AddColumn(QStringLiteral("k%1").arg(c), QStringLiteral("Spalte %1").arg(c), 1200);
    grid.setDisplayOptions(true);
    const QString rest = QStringLiteral("\t120").repeated(37);
    for (int i = 0; i < rows; ++i)
        grid.AddRow(QDate(2000, 1, 1).addDays(i % 9000).toString(QStringLiteral("dd.MM.yyyy")) + rest);
    grid.LockRedraw(false);
    grid.RefreshGrid();
    grid.setCurrentRow(1);
    for (int c = 8; c <= 38; ++c)
        grid.setColumnVisible(c, false);
    QApplication::processEvents();
    grid.setCurrentRow(rows);
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum() / 2);
    QApplication::processEvents();
    return ms(t);
}

// The table model alone: load, rows inserted at the top, sort by date, every row read back.
double modelLoadSortRead(int rows)
{
    QElapsedTimer t;
    t.start();
    GridModel m;
    m.LockRedraw(true);
    for (int c = 1; c <= 38; ++c)
        m.AddColumn(QStringLiteral("k%1").arg(c), QString(), 600);
    m.reserveRows(rows);
    const QString rest = QStringLiteral("\t123").repeated(37);
    for (int i = 0; i < rows; ++i)
        m.AddRow(QDate(2000, 1, 1).addDays(i % 7000).toString(QStringLiteral("dd.MM.yyyy")) + rest);
    m.LockRedraw(false);
    m.setCurrentRow(1);
    for (int i = 0; i < 2000; ++i)
        m.AddRow(QStringLiteral("01.01.1999") + rest, 1);
    m.setSortColumn(QStringLiteral("k1"));
    m.Resort();
    qint64 total = 0;
    for (int r = 1; r <= m.RowCount(); ++r)
        total += m.RowText(r).size();
    if (total == 0)
        std::fprintf(stderr, "nothing read back\n");
    return ms(t);
}

// The report builds its tables in hidden boxes, one row at a time.
double textBoxInserts(int rows)
{
    TextBox hidden;
    hidden.setMultiLine(true);
    hidden.setText(QString());
    const QString row = QStringLiteral("<tr><td>01.02.2013</td><td>123</td><td>80,5</td></tr>\r\n");
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < rows; ++i)
        hidden.InsertText(row);
    const qsizetype size = hidden.Text().size();
    const double took = ms(t);
    if (size != (row.size() - 1) * rows)
        std::fprintf(stderr, "text size %lld\n", static_cast<long long>(size));
    return took;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("grid_delete_run_ms_200000: %.1f\n", median(3, [] { return gridDeleteRun(200000); }));
    std::printf("grid_fill_and_show_ms_365000x38: %.1f\n", median(3, [] { return gridShow(365000); }));
    std::printf("gridmodel_load_sort_read_ms_365000x38: %.1f\n", median(3, [] { return modelLoadSortRead(365000); }));
    std::printf("textbox_insert_ms_40000: %.1f\n", median(3, [] { return textBoxInserts(40000); }));
    return 0;
}
