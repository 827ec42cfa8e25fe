/*
 * Exercises GridModel as a table addressed by row and column numbers that start at 1, where row 0
 * means no current row. Small fixtures pin down padding, insertion, deletion, sorting and colours,
 * with signal spies attached once the setup is done wherever only later signals should count.
 * Larger cases load files and check how the rows lie in memory and how much heap they take. The
 * last case applies thousands of random edits to the model and to a plain list side by side, then
 * compares the two.
 */
#include "TestMain.h"
#include "GridModelTest.h"

#include "Fixtures.h"

#include "base/core/GridModel.h"
#include "base/core/Messungen.h"
#include "base/core/RecordFile.h"
#include "base/util/AppError.h"

#include <QColor>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <malloc.h>

namespace {

// Columns a, b, c and the given rows (cells joined by TAB).
void fill(GridModel& m, const QStringList& rows = {})
{
    m.AddColumn("a", "A", 1500);
    m.AddColumn("b", "B", 1500);
    m.AddColumn("c", "C", 1500);
    for (const QString& r : rows)
        m.AddRow(r);
}

// Reads column 1 from top to bottom, which is enough to identify the rows and their order in these
// fixtures.
QStringList firstCells(const GridModel& m)
{
    QStringList out;
    for (int r = 1; r <= m.RowCount(); ++r)
        out << m.CellText(r, 1);
    return out;
}

// Collects the first argument of each recorded signal, here the row number sent by
// CurrentRowChanged.
QList<int> rowSignals(const QSignalSpy& spy)
{
    QList<int> out;
    for (const auto& args : spy)
        out << args.at(0).toInt();
    return out;
}

} // namespace

void GridModelTest::addRowCells_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("rowText");
    QTest::newRow("exact") << "x\ty\tz" << QStringList{"x", "y", "z"} << "x\ty\tz";
    QTest::newRow("fewer fields padded") << "x" << QStringList{"x", "", ""} << "x\t\t";
    QTest::newRow("empty line") << "" << QStringList{"", "", ""} << "\t\t";
    // With three columns, only the first two TABs separate cells. Whatever follows stays in the
    // last cell with its TABs, so the row text comes back unchanged.
    QTest::newRow("surplus kept in last cell")
        << "x\ty\tz\tu\tv" << QStringList{"x", "y", "z\tu\tv"} << "x\ty\tz\tu\tv";
    QTest::newRow("empty cells between") << "\t\tz" << QStringList{"", "", "z"} << "\t\tz";
}

void GridModelTest::addRowCells()
{
    QFETCH(QString, text);
    QFETCH(QStringList, cells);
    QFETCH(QString, rowText);
    GridModel m;
    fill(m);
    // AddRow returns the number of the new row, which is 1 in an empty table.
    QCOMPARE(m.AddRow(text), 1);
    for (int c = 1; c <= 3; ++c)
        QCOMPARE(m.CellText(1, c), cells.at(c - 1));
    QCOMPARE(m.CellByKey(1, "c"), cells.at(2));
    QCOMPARE(m.RowText(1), rowText);
}

void GridModelTest::addRowPosition()
{
    GridModel m;
    fill(m, {"r1", "r2"});
    QSignalSpy current(&m, &GridModel::CurrentRowChanged);
    // No current row: inserting keeps none.
    QCOMPARE(m.AddRow("top", 1), 1);
    QCOMPARE(m.CurrentRow(), 0);
    QCOMPARE(current.count(), 0);
    QCOMPARE(firstCells(m), (QStringList{"top", "r1", "r2"}));

    // The insertion above moved r1 from row 1 to row 2.
    m.setCurrentRow(2); // r1
    current.clear();
    QCOMPARE(m.AddRow("new", 1), 1);
    QCOMPARE(m.CurrentRow(), 3); // still r1, one further down
    QCOMPARE(m.CellText(m.CurrentRow(), 1), QString("r1"));
    QCOMPARE(rowSignals(current), QList<int>{3});

    // Four rows exist by now. A missing position, 0 and a number past the end all append, giving
    // rows 5, 6 and 7.
    QCOMPARE(m.AddRow("end"), 5);
    QCOMPARE(m.AddRow("end0", 0), 6);
    QCOMPARE(m.AddRow("beyond", 99), 7);
    // Inserting at 3 pushes the current row r1 from 3 to 4.
    QCOMPARE(m.AddRow("third", 3), 3);
    QCOMPARE(m.CurrentRow(), 4);
    QCOMPARE(firstCells(m), (QStringList{"new", "top", "third", "r1", "r2", "end", "end0", "beyond"}));
}

void GridModelTest::cellAccess()
{
    GridModel m;
    fill(m, {"x\ty\tz"});
    m.setCellText(1, 2, "new");
    m.setCellByKey(1, "c", "with\ttab");
    // A TAB inside a cell would shift the fields of the row.
    QCOMPARE(m.RowText(1), QString("x\tnew\twith tab"));
    m.setCellText(1, 2, "");
    QCOMPARE(m.RowText(1), QString("x\t\twith tab"));

    // Runs a call and returns the number of the AppError it throws, or 0 if it throws none, so a
    // call that wrongly succeeds fails the comparison.
    const auto errorOf = [](auto f) {
        try {
            f();
        } catch (const AppError& e) {
            return e.number();
        }
        return 0;
    };
    // An unknown key, a row past the end, a column past the end and row 0 all give error 9. A
    // column key that is already taken gives 5.
    QCOMPARE(errorOf([&] { m.CellByKey(1, "nope"); }), 9);
    QCOMPARE(errorOf([&] { m.CellText(2, 1); }), 9);
    QCOMPARE(errorOf([&] { m.CellText(1, 4); }), 9);
    QCOMPARE(errorOf([&] { m.RowText(0); }), 9);
    QCOMPARE(errorOf([&] { m.AddColumn("a", "again", 100); }), 5);
}

void GridModelTest::currentRowOnEmptyTable()
{
    GridModel m;
    fill(m);
    QSignalSpy current(&m, &GridModel::CurrentRowChanged);
    // With no rows there is nothing to select, so the current row stays 0 and no signal is sent.
    m.setCurrentRow(1);
    QCOMPARE(m.CurrentRow(), 0);
    QCOMPARE(current.count(), 0);
    m.DeleteRow(); // nothing to delete, no error
    QCOMPARE(m.RowCount(), 0);
    m.AddRow("a");
    m.AddRow("b");
    // A number past the end is cut back to the last row, here from 7 to 2.
    m.setCurrentRow(7);
    QCOMPARE(m.CurrentRow(), 2);
}

void GridModelTest::deleteRow_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("currentAfter");
    QTest::addColumn<bool>("signalled");
    // The current row number stays 2, yet the signal is still expected because a different row now
    // lies under that number.
    QTest::newRow("middle: the next row moves up under the cursor") << 3 << 2 << QStringList{"r1", "r3"} << 2 << true;
    QTest::newRow("last: the row before") << 3 << 3 << QStringList{"r1", "r2"} << 2 << true;
    QTest::newRow("first") << 3 << 1 << QStringList{"r2", "r3"} << 1 << true;
    QTest::newRow("only row") << 1 << 1 << QStringList{} << 0 << true;
    // Without a current row, DeleteRow removes nothing and sends no signal.
    QTest::newRow("no current row") << 2 << 0 << QStringList{"r1", "r2"} << 0 << false;
}

void GridModelTest::deleteRow()
{
    QFETCH(int, rows);
    QFETCH(int, current);
    QFETCH(QStringList, left);
    QFETCH(int, currentAfter);
    QFETCH(bool, signalled);
    GridModel m;
    fill(m);
    for (int i = 1; i <= rows; ++i)
        m.AddRow(QString("r%1").arg(i));
    m.setCurrentRow(current);
    // The spy is attached after setCurrentRow, so it counts only what DeleteRow sends.
    QSignalSpy spy(&m, &GridModel::CurrentRowChanged);
    m.DeleteRow();
    QCOMPARE(firstCells(m), left);
    QCOMPARE(m.CurrentRow(), currentAfter);
    QCOMPARE(spy.count(), signalled ? 1 : 0);
    if (signalled)
        QCOMPARE(spy.at(0).at(0).toInt(), currentAfter);
}

void GridModelTest::deleteRowLoopEmptiesTable()
{
    // "Delete all": take RowCount once and delete that many times.
    GridModel m;
    fill(m, {"1", "2", "3", "4", "5"});
    // Starting in the middle covers both moves of the cursor. Rows "3", "4" and "5" go first as
    // each next row moves up, then "2" and "1" as the cursor falls back to the new last row.
    m.setCurrentRow(3);
    const int n = m.RowCount();
    for (int i = 0; i < n; ++i)
        m.DeleteRow();
    QCOMPARE(m.RowCount(), 0);
    QCOMPARE(m.CurrentRow(), 0);
}

void GridModelTest::removeSeveralRows_data()
{
    QTest::addColumn<QList<int>>("remove");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("currentCell");
    // The row after the first removed one becomes current, so the cursor lands on "3" and not on
    // "5", the neighbour of the old current row.
    QTest::newRow("current among them: the row after the first")
        << QList<int>{2, 4} << 4 << QStringList{"1", "3", "5"} << "3";
    // The current row "4" survives, but its number drops from 4 to 2 because two rows above it are
    // gone.
    QTest::newRow("current stays, number shifts") << QList<int>{1, 2} << 4 << QStringList{"3", "4", "5"} << "4";
    QTest::newRow("tail: the new last row") << QList<int>{4, 5} << 5 << QStringList{"1", "2", "3"} << "3";
    // Row 5 is listed twice but removed once, and the numbers refer to the table as it was before
    // the call. The current row "3" then has number 2.
    QTest::newRow("duplicates and order ignored") << QList<int>{5, 1, 5} << 3 << QStringList{"2", "3", "4"} << "3";
    QTest::newRow("all") << QList<int>{1, 2, 3, 4, 5} << 2 << QStringList{} << "";
}

void GridModelTest::removeSeveralRows()
{
    QFETCH(QList<int>, remove);
    QFETCH(int, current);
    QFETCH(QStringList, left);
    QFETCH(QString, currentCell);
    GridModel m;
    fill(m, {"1", "2", "3", "4", "5"});
    m.setCurrentRow(current);
    m.removeRowsAt(remove);
    QCOMPARE(firstCells(m), left);
    // An empty text stands for no current row. Reading the cell of row 0 would throw.
    QCOMPARE(m.CurrentRow() == 0 ? QString() : m.CellText(m.CurrentRow(), 1), currentCell);
}

void GridModelTest::columnProperties()
{
    GridModel m;
    m.AddColumn("d", "Datum", 1800, 2, true, 1);
    // The last argument is the column type, which ColumnType returns unchanged.
    m.AddColumn("f", "Form", 2000, 2, true, 64);
    QSignalSpy changed(&m, &GridModel::columnsChanged);
    QCOMPARE(m.ColumnKey(2), QString("f"));
    QCOMPARE(m.ColumnType(2), 64);
    QCOMPARE(m.columnNumber("d"), 1);
    // An unknown key gives 0 here instead of an error, unlike CellByKey.
    QCOMPARE(m.columnNumber("x"), 0);
    m.setColumnCaption("d", "Tag");
    m.setColumnVisible(2, false);
    m.setColumnWidth("f", 900);
    QCOMPARE(m.ColumnCaption(1), QString("Tag"));
    // Qt's own model interface counts from 0, so section 0 is column 1.
    QCOMPARE(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Tag"));
    QVERIFY(!m.ColumnVisible(2));
    QCOMPARE(m.columnWidth(2), 900);
    // Caption, visibility and width each announce one change.
    QCOMPARE(changed.count(), 3);
    // Hidden cells still belong to the row.
    m.AddRow("1.2.2013\tSaft");
    QCOMPARE(m.RowText(1), QString("1.2.2013\tSaft"));
}

void GridModelTest::colours()
{
    GridModel m;
    fill(m, {"1\t2\t3", "4\t5\t6"});
    m.CellColor(2, "b", 0x0000FF); // &H0000FF is red
    m.setCellColor(2, 3, 0xFF0000);
    // Model index (1, 1) is row 2, column 2 in the model's own numbering. The stored number has
    // red in the lowest byte, so 0x0000FF must arrive as QColor(255, 0, 0).
    QCOMPARE(m.data(m.index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    QCOMPARE(m.data(m.index(1, 2), Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
    // A cell without a colour returns an invalid value, which leaves the choice of text colour to
    // the view.
    QVERIFY(!m.data(m.index(0, 1), Qt::ForegroundRole).isValid());
    m.AddRow("top", 1); // the colours stay with their row
    QCOMPARE(m.cellColor(3, 2), std::optional<quint32>(0x0000FF));
    QVERIFY(!m.cellColor(2, 2).has_value());
    m.clearCellColor(3, 2);
    QVERIFY(!m.cellColor(3, 2).has_value());
}

void GridModelTest::lockRedraw()
{
    GridModel m;
    QSignalSpy aboutToReset(&m, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    // Everything up to the unlock happens silently. The steps below would each send their own
    // signals otherwise, and clearRows or Resort must not open a second reset inside the pending
    // one.
    m.LockRedraw(true);
    fill(m, {"1", "2", "3", "4"});
    m.removeRowsAt({1, 2});
    m.clearRows();
    m.AddRow("x");
    m.setSortColumn("a");
    m.Resort();
    QCOMPARE(inserted.count(), 0);
    m.LockRedraw(false);
    // One reset for the whole locked phase, never nested.
    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(reset.count(), 1);
    // Of the four rows, two were removed and the rest cleared, so only "x" is left.
    QCOMPARE(m.rowCount(), 1);
}

void GridModelTest::dayNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("day");
    QTest::newRow("plain") << "25.11.2012" << QDate(2012, 11, 25);
    QTest::newRow("with time") << "25.11.2012 14:33:12" << QDate(2012, 11, 25);
    QTest::newRow("short parts") << "1.2.2013" << QDate(2013, 2, 1);
    // Two-digit years are split between the centuries: 13 becomes 2013 and 95 becomes 1995.
    QTest::newRow("two-digit year, recent") << "01.02.13" << QDate(2013, 2, 1);
    QTest::newRow("two-digit year, old") << "01.02.95" << QDate(1995, 2, 1);
    QTest::newRow("blanks around") << "  3.4.2020 " << QDate(2020, 4, 3);
    // The shape is right but the calendar has no such day, so it counts as no date.
    QTest::newRow("no day") << "31.02.2013" << QDate();
    QTest::newRow("word") << "gestern" << QDate();
    QTest::newRow("bare number") << "2013" << QDate();
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("trailing junk") << "1.2.2013x" << QDate();
    QTest::newRow("three-digit year") << "1.2.201" << QDate();
}

void GridModelTest::dayNumber()
{
    QFETCH(QString, text);
    QFETCH(QDate, day);
    // A date is turned into its Julian day number, which makes days comparable as integers. Text
    // that is no date gives 0.
    QCOMPARE(GridModel::dayNumber(text), day.isValid() ? day.toJulianDay() : 0);
}

void GridModelTest::resort_data()
{
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("sorted");
    // 1.2.2013 and 01.02.2013 are the same day written in two ways. They keep this order in both
    // directions, so equal days are neither swapped nor reversed.
    const QStringList mixed{"", "15.03.2013", "abc", "1.2.2013", "31.12.2012 23:59", "01.02.2013"};
    QTest::newRow("ascending: days, then text, then empty")
        << mixed << int(Qt::AscendingOrder)
        << QStringList{"31.12.2012 23:59", "1.2.2013", "01.02.2013", "15.03.2013", "abc", ""};
    // Only the days turn round. Text that is no date still follows them, and empty cells still
    // come last.
    QTest::newRow("descending keeps empty cells last")
        << mixed << int(Qt::DescendingOrder)
        << QStringList{"15.03.2013", "1.2.2013", "01.02.2013", "31.12.2012 23:59", "abc", ""};
    // Compared as text, 01.01.2014 would come first. As a day it comes last.
    QTest::newRow("year before month") << QStringList{"01.01.2014", "31.12.2013", "02.01.2013"}
                                       << int(Qt::AscendingOrder)
                                       << QStringList{"02.01.2013", "31.12.2013", "01.01.2014"};
    QTest::newRow("empty table") << QStringList{} << int(Qt::AscendingOrder) << QStringList{};
}

void GridModelTest::resort()
{
    QFETCH(QStringList, dates);
    QFETCH(int, order);
    QFETCH(QStringList, sorted);
    GridModel m;
    m.AddColumn("kgDatum", "Datum", 1800);
    m.AddColumn("kgGewicht", "kg", 1400);
    for (const QString& d : dates)
        m.AddRow(d + "\tw");
    m.setSortColumn("kgDatum", GridModel::SortKind::Date, Qt::SortOrder(order));
    m.Resort();
    QCOMPARE(firstCells(m), sorted);
}

void GridModelTest::resortKeepsCurrentRowAndColours()
{
    GridModel m;
    m.AddColumn("kgDatum", "Datum", 1800);
    m.AddColumn("kgGewicht", "kg", 1400);
    m.AddRow("03.01.2013\t80");
    m.AddRow("01.01.2013\t82");
    m.AddRow("02.01.2013\t81");
    m.setCellColor(2, 2, 0x0000FF);
    m.setCurrentRow(2);
    QSignalSpy current(&m, &GridModel::CurrentRowChanged);
    QSignalSpy layout(&m, &QAbstractItemModel::layoutChanged);
    // Points at the cell "82" in row 2. Sorting must carry this index along to row 1, which is row
    // 0 in Qt's counting.
    const QPersistentModelIndex kept(m.index(1, 1));
    m.setSortColumn("kgDatum");
    m.Resort();
    QCOMPARE(firstCells(m), (QStringList{"01.01.2013", "02.01.2013", "03.01.2013"}));
    QCOMPARE(m.CurrentRow(), 1);
    QCOMPARE(m.CellText(m.CurrentRow(), 2), QString("82"));
    // The current row keeps its content and changes its number from 2 to 1, so one signal with the
    // new number is due.
    QCOMPARE(rowSignals(current), QList<int>{1});
    QCOMPARE(m.cellColor(1, 2), std::optional<quint32>(0x0000FF));
    // Sorting is announced as a layout change. A model reset would invalidate the persistent index
    // checked next.
    QCOMPARE(layout.count(), 1);
    QCOMPARE(kept.row(), 0); // views keep their place on the same row
    // Without a sort column nothing moves.
    GridModel plain;
    fill(plain, {"b", "a"});
    plain.Resort();
    QCOMPARE(firstCells(plain), (QStringList{"b", "a"}));
}

void GridModelTest::largeTableLoadSortRead()
{
    // Ten years of a diary many times over: load, prepend, sort and read back lose nothing
    // (bench_widgets measures the time).
    const int n = 365000;
    GridModel m;
    m.LockRedraw(true);
    for (int c = 1; c <= 38; ++c)
        m.AddColumn(QString("k%1").arg(c), QString(), 600);
    m.reserveRows(n);
    // 37 filled cells follow the date, which makes 38 in all, one for each column.
    const QString rest = QString("\t123").repeated(37);
    for (int i = 0; i < n; ++i) {
        // The dates repeat after 7000 days, so the sort meets many equal keys.
        const QDate day = QDate(2000, 1, 1).addDays(i % 7000);
        m.AddRow(day.toString("dd.MM.yyyy") + rest);
    }
    m.LockRedraw(false);
    m.setCurrentRow(1);
    // The table is unlocked and has a current row here, so each of the 2000 insertions at the top
    // also has to move that row down.
    for (int i = 0; i < 2000; ++i)
        m.AddRow("01.01.1999" + rest, 1);
    m.setSortColumn("k1");
    m.Resort();
    // Adding up the lengths forces each row to be read back after the sort.
    qint64 total = 0;
    for (int r = 1; r <= m.RowCount(); ++r)
        total += m.RowText(r).size();
    QCOMPARE(m.RowCount(), n + 2000);
    QVERIFY(total > 0);
    // 01.01.1999 lies before the earliest loaded date, 01.01.2000, so a prepended row must come
    // out on top.
    QCOMPARE(m.CellText(1, 1), QString("01.01.1999"));
}

void GridModelTest::loadedRowsKeepTheFileBytes()
{
    // A loaded table holds the file's bytes once, not a copy per row.
    QTemporaryDir dir;
    const QString path = dir.filePath("tabelle.dat");
    QStringList lines;
    for (int i = 0; i < 500; ++i)
        lines << QString("%1.01.2020;Zeile %2;Grüße").arg(1 + i % 28, 2, 10, QChar('0')).arg(i);
    TextFile::writeAtomic(path, Fixtures::crlf(lines));
    GridModel m;
    fill(m);
    RecordFile::load(m, path, "a");
    QCOMPARE(m.RowCount(), 500);
    // Each row is compared with its successor, so the loop stops one row before the end.
    for (int r = 1; r < m.RowCount(); ++r) {
        const QByteArray row = m.storedRow(r);
        // Compares addresses, not contents: the next row has to start right behind this one and
        // its two line-end bytes. Rows held in separate buffers would fail this.
        QVERIFY(m.storedRow(r + 1).constData() == row.constData() + row.size() + 2); // CR LF between
    }
    // The last line has i = 499, and 1 + 499 % 28 = 24 gives the day.
    QCOMPARE(m.RowText(500), QString("24.01.2020\tZeile 499\tGrüße"));
}

void GridModelTest::loadedDiaryCostsLittleMoreThanItsText()
{
    // Heap in use for a loaded, coloured diary: its text and a few bytes a row (a QByteArray
    // per row and a vector of colours per row cost well over a hundred).
    const int rows = 20000;
    QStringList lines;
    const QString rest = QString(";").repeated(Messungen::FieldCount - 7);
    for (int i = 0; i < rows; ++i)
        lines << QDate(2000, 1, 1).addDays(i).toString("dd.MM.yyyy")
                     + QString(";%1;%2;%3;%4;%5")
                           .arg(60 + i % 200)
                           .arg(70 + i % 150)
                           .arg(80 + i % 130)
                           .arg(90 + i % 120)
                           .arg(100 + i % 110)
                     + rest;
    const QByteArray bytes = Fixtures::crlf(lines);
    QTemporaryDir dir;
    const QString path = dir.filePath("messungen.dat");
    TextFile::writeAtomic(path, bytes);

    // Adds the bytes in use on the ordinary heap and those in blocks mapped separately. Large
    // buffers usually land in the second group and would be missed by the first figure alone.
    auto inUse = [] {
        const struct mallinfo2 info = mallinfo2();
        return qint64(info.uordblks + info.hblkhd);
    };
    GridModel m;
    Messungen::addColumns(m, {"M", "V", "Mi", "N", "A"});
    m.LockRedraw(true);
    // Measured after the columns are set up, so the difference covers the load alone.
    const qint64 before = inUse();
    // The limits are 180 and 70. The colour numbers are red, blue and black, again with red in the
    // lowest byte.
    Messungen::load(m, path, {180.0, 70.0}, {255u, 16711680u, 0u});
    const qint64 grown = inUse() - before;
    m.LockRedraw(false);
    QCOMPARE(m.RowCount(), rows);
    // The first value of the last line is 60 + 19999 % 200 = 259, which is above 180. This shows
    // that colouring took place and is part of the measured cost.
    QVERIFY(m.cellColor(rows, 2).has_value());
    // The text itself is taken off first. What is left is the bookkeeping for each row, colours
    // included.
    const qint64 perRow = (grown - bytes.size()) / rows;
    QVERIFY2(perRow < 80, qPrintable(QString("%1 bytes a row beyond the text").arg(perRow)));
}

void GridModelTest::editsKeepEveryRow()
{
    // Edits, colours, inserts and deletes in any order, against a plain list of the rows.
    GridModel m;
    fill(m);
    QList<QStringList> cells;
    QList<QHash<int, quint32>> colours;
    // A fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    QRandomGenerator rng(17);
    auto text = [&](int length) { return QString(length, QChar('a' + rng.bounded(26))); };
    for (int step = 0; step < 20000; ++step) {
        const int n = int(cells.size());
        // An empty table allows only an insert. Otherwise 0 and 1 insert, 2 to 5 edit a cell, 6
        // and 7 set a colour, 8 clears one and 9 removes a row.
        const int what = n == 0 ? 0 : rng.bounded(10);
        if (what <= 1) {
            const QStringList row{text(rng.bounded(40)), text(rng.bounded(40)), text(rng.bounded(40))};
            // Gives 1 to n + 1, where n + 1 appends behind the last row.
            const int at = n == 0 ? 1 : 1 + rng.bounded(n + 1);
            m.AddRow(row.join('\t'), at);
            cells.insert(qMin(at - 1, n), row);
            colours.insert(qMin(at - 1, n), {});
        } else if (what <= 5) {
            const int r = rng.bounded(n), c = rng.bounded(3);
            // New texts have up to 199 characters while inserted ones have at most 39, so rows
            // both grow and shrink in place.
            cells[r][c] = text(rng.bounded(200));
            m.setCellText(r + 1, c + 1, cells[r][c]);
        } else if (what <= 7) {
            const int r = rng.bounded(n), c = 1 + rng.bounded(3);
            // Gives one of four greys from 0 to 0xC0C0C0. The 0 matters: black that was set must
            // stay distinct from no colour.
            const quint32 bgr = rng.bounded(4) * 0x404040u;
            // The reference list counts rows from 0 but keys its colours by column numbers from 1,
            // as the model does.
            colours[r][c] = bgr;
            m.setCellColor(r + 1, c, bgr);
        } else if (what == 8) {
            const int r = rng.bounded(n), c = 1 + rng.bounded(3);
            colours[r].remove(c);
            m.clearCellColor(r + 1, c);
        } else {
            const int r = rng.bounded(n);
            m.removeRowAt(r + 1);
            cells.removeAt(r);
            colours.removeAt(r);
        }
    }
    QCOMPARE(m.RowCount(), int(cells.size()));
    for (int r = 0; r < cells.size(); ++r) {
        QCOMPARE(m.RowText(r + 1), cells.at(r).join('\t'));
        for (int c = 1; c <= 3; ++c) {
            const auto expected =
                colours.at(r).contains(c) ? std::optional<quint32>(colours.at(r).value(c)) : std::nullopt;
            QCOMPARE(m.cellColor(r + 1, c), expected);
        }
    }
}

GLYCORA_TEST(GridModelTest)
