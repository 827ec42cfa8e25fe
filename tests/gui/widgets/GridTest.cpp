/*
 * Drives one Grid widget and its GridModel with simulated key and mouse events and checks that
 * rows, selection, signals and painted pixels agree. init() builds a fresh grid before each test
 * and cleanup() deletes it; the tests reach it through grid(), often fill it with plainTable() or
 * weightTable(), and record the editing signals in an EventLog where their order matters. The
 * table counts rows and columns from 1, with current row 0 for none, while Qt's model indexes
 * count from 0, so comparisons between the two carry an offset of one. The last two tests make
 * their own models and views instead.
 */
#include "TestMain.h"
#include "GuiFixtures.h"
#include "ControlsTests.h"
#include "TextFit.h"

#include "gui/widgets/Grid.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <memory>

namespace {

// Owned here between init() and cleanup(). A test that deletes the grid itself has to set this to
// null, or cleanup() would delete it twice.
Grid* g_grid = nullptr;

Grid& grid()
{
    return *g_grid;
}

// The weight list's table with a few rows, editable in place.
void weightTable(const QStringList& rows)
{
    grid().AddColumn("kgDatum", "Datum", 1800, 2, true, 1);
    grid().AddColumn("kgGewicht", "kg", 1400, 2, true, 1);
    grid().setSortColumn("kgDatum");
    grid().setCellEditing(true);
    for (const QString& r : rows)
        grid().AddRow(r);
    grid().setCurrentRow(1);
}

// Rows read "r1", "r2" and so on in column a, with "x" in column b, so firstCells() tells which
// rows are left after a deletion. Zero rows gives the two columns alone.
void plainTable(int rows)
{
    grid().AddColumn("a", "A", 1500);
    grid().AddColumn("b", "B", 1500);
    for (int i = 1; i <= rows; ++i)
        grid().AddRow(QString("r%1\tx").arg(i));
}

// Ctrl+A first, so the typed text replaces what the editor holds instead of being added to it.
void selectAllAndType(QWidget* w, const QString& text)
{
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    typeText(w, text);
}

// Takes the table's numbers counted from 1: cellCentre(4, 1) asks for index (3, 0). The point is
// in viewport coordinates, so mouse events go to viewport(), not to the grid.
QPoint cellCentre(int row, int col)
{
    return grid().visualRect(grid().model()->index(row - 1, col - 1)).center();
}

QStringList firstCells()
{
    QStringList out;
    for (int r = 1; r <= grid().RowCount(); ++r)
        out << grid().CellText(r, 1);
    return out;
}

// Names of the editing events in the order they came.
struct EventLog {
    QStringList events;
    explicit EventLog(Grid& g)
    {
        // The lambdas hold this while the grid is the context object, so the connections last as
        // long as the grid; the log must not be copied, and must live while these signals can
        // still come.
        QObject::connect(&g, &Grid::RowAdded, &g, [this](int r) { events << QString("added:%1").arg(r); });
        QObject::connect(&g, &Grid::RowEdited, &g, [this](int r) { events << QString("edited:%1").arg(r); });
        QObject::connect(&g, &Grid::RowSaved, &g, [this](int r) { events << QString("saved:%1").arg(r); });
        QObject::connect(&g, &Grid::RowsDeleted, &g, [this] { events << "deleted"; });
    }
};

} // namespace

void GridTest::init()
{
    auto* model = new GridModel;
    g_grid = new Grid(*model);
    // Handing the model to the grid after construction makes one delete in cleanup() enough:
    // QObject deletes children after the Grid destructor has run, so the model is still there
    // during it.
    model->setParent(g_grid);
    g_grid->setObjectName("Grid1");
    g_grid->resize(500, 300);
    g_grid->show();
    // Key events and focused() need an active window; without the wait the first key could go
    // nowhere.
    QVERIFY(QTest::qWaitForWindowActive(g_grid));
}

void GridTest::cleanup()
{
    delete g_grid; // may be null
    g_grid = nullptr;
}

void GridTest::viewFollowsModel()
{
    plainTable(5);
    QSignalSpy changed(&grid(), &Grid::CurrentRowChanged);
    grid().setCurrentRow(3);
    QCOMPARE(grid().currentIndex().row(), 2);
    QCOMPARE(grid().SelectedCount(), 1);
    QVERIFY(grid().selectionModel()->isRowSelected(2, {}));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 3);

    grid().AddRow("top\tx", 1); // the same row stays current, one further down
    QCOMPARE(grid().CurrentRow(), 4);
    QCOMPARE(grid().currentIndex().row(), 3);
    QCOMPARE(grid().CellText(grid().CurrentRow(), 1), QString("r3"));

    grid().LockRedraw(true);
    grid().AddRow("end\tx");
    grid().setCurrentRow(6);
    grid().LockRedraw(false);
    // Row 6 was added and made current under the lock; the view has to have caught up once it is
    // released.
    QCOMPARE(grid().currentIndex().row(), 5);

    grid().setCurrentRow(0);
    QCOMPARE(grid().SelectedCount(), 0);
}

void GridTest::modelFollowsClick()
{
    plainTable(5);
    grid().setCurrentRow(1);
    QSignalSpy changed(&grid(), &Grid::CurrentRowChanged);
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cellCentre(4, 1));
    QCOMPARE(grid().CurrentRow(), 4);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 4);
    // Extending the selection keeps it: the current row follows without clearing it.
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(2, 2));
    QCOMPARE(grid().CurrentRow(), 2);
    QCOMPARE(grid().SelectedCount(), 2);
}

void GridTest::deleteSelectedRows()
{
    plainTable(5);
    EventLog log(grid());
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cellCentre(2, 1));
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(4, 1));
    QCOMPARE(grid().SelectedCount(), 2);
    // No argument: the selection goes as a whole, two rows with a single event.
    grid().DeleteRow();
    QCOMPARE(firstCells(), (QStringList{"r1", "r3", "r5"}));
    QCOMPARE(log.events, QStringList{"deleted"});
    QVERIFY(grid().CurrentRow() >= 1);
    QCOMPARE(grid().SelectedCount(), 1);
    QCOMPARE(grid().currentIndex().row(), grid().CurrentRow() - 1);

    // Selected rows below the current one: the current row stays, in view and model.
    grid().AddRow("r6\tx");
    grid().AddRow("r7\tx");
    grid().setCurrentRow(1);
    // Index rows 3 and 4 are table rows 4 and 5, here r6 and r7, as the table now reads r1, r3,
    // r5, r6, r7.
    const QItemSelection below(grid().model()->index(3, 0), grid().model()->index(4, 1));
    grid().selectionModel()->select(below, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCOMPARE(grid().SelectedCount(), 2);
    QSignalSpy current(&grid(), &Grid::CurrentRowChanged);
    grid().DeleteRow();
    QCOMPARE(firstCells(), (QStringList{"r1", "r3", "r5"}));
    QCOMPARE(grid().CurrentRow(), 1);
    QCOMPARE(current.count(), 0);
    QCOMPARE(grid().currentIndex().row(), 0);
}

void GridTest::deleteAllBySelectionThenCurrent()
{
    // "Delete all" takes RowCount once and deletes that many times, with rows selected.
    plainTable(5);
    EventLog log(grid());
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cellCentre(1, 1));
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(2, 1));
    const int n = grid().RowCount();
    for (int i = 0; i < n; ++i)
        grid().DeleteRow();
    QCOMPARE(grid().RowCount(), 0);
    QCOMPARE(grid().CurrentRow(), 0);
    QCOMPARE(log.events.count(), 4); // two rows at once, then three single ones, then nothing
}

void GridTest::deleteOnEmptyTable()
{
    plainTable(0);
    grid().setCurrentRow(1);
    EventLog log(grid());
    QSignalSpy failed(&grid(), &Grid::DeleteRowFailed);
    // With no rows the call is a no-op: neither a deletion nor a failure is reported.
    grid().DeleteRow();
    QVERIFY(log.events.isEmpty());
    QCOMPARE(failed.count(), 0);
}

void GridTest::deleteRunShownOnce()
{
    plainTable(5);
    grid().setCurrentRow(2);
    grid().DeleteRow();
    // r2 goes first, r3 moves up into row 2 and goes next, which leaves r1, r4, r5 with row 2
    // still current.
    grid().DeleteRow();
    QCOMPARE(firstCells(), (QStringList{"r1", "r4", "r5"}));
    QCOMPARE(grid().CurrentRow(), 2);
    // Redrawing may come back only after the run, once events are processed, so the condition is
    // polled instead of checked once.
    GLYCORA_TRY_VERIFY(grid().updatesEnabled());
    QCOMPARE(grid().model()->isLocked(), false);
    QCOMPARE(grid().currentIndex().row(), 1);
    QCOMPARE(grid().SelectedCount(), 1);
    // A caller's own lock is not lifted by the end of the run.
    grid().DeleteRow();
    grid().LockRedraw(true);
    grid().DeleteRow();
    // Lets the end of the run take place while the caller's lock is held; the model must still be
    // locked afterwards.
    QApplication::processEvents();
    QVERIFY(grid().model()->isLocked());
    grid().LockRedraw(false);
    // From r1, r4, r5 with row 2 current, the two deletions took r4 and then r5, and the current
    // row fell back to 1.
    QCOMPARE(firstCells(), QStringList{"r1"});
    QCOMPARE(grid().currentIndex().row(), 0);
}

void GridTest::deleteRunOnLargeTable()
{
    // Deleting a long table row by row leaves nothing behind (bench_widgets measures the time).
    plainTable(0);
    grid().LockRedraw(true);
    for (int i = 0; i < 200000; ++i)
        grid().AddRow("a\tb");
    grid().LockRedraw(false);
    grid().setCurrentRow(1);
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(3, 1));
    QCOMPARE(grid().SelectedCount(), 3);
    const int n = grid().RowCount();
    // The first call takes the three selected rows, so with 200000 calls the last two meet an
    // empty table and must pass quietly.
    for (int i = 0; i < n; ++i)
        grid().DeleteRow();
    QApplication::processEvents();
    QCOMPARE(grid().RowCount(), 0);
    QVERIFY(grid().updatesEnabled());
}

void GridTest::deleteWhileEditing()
{
    // The typed row counts before it goes: the window writes its file on both events.
    weightTable({"03.01.2013\t80"});
    EventLog log(grid());
    grid().BeginNewRow("kgDatum");
    typeText(focused(), "01.02.2013");
    // The open cell is closed first, which turns the typed row into a real one as row 2, and then
    // that row is deleted.
    grid().DeleteRow();
    QCOMPARE(log.events, (QStringList{"added:2", "deleted"}));
    QCOMPARE(grid().EditState(), 0);
    QCOMPARE(firstCells(), QStringList{"03.01.2013"});
    QCOMPARE(grid().CurrentRow(), 1);
}

void GridTest::columnsDriveView()
{
    grid().LockRedraw(true);
    grid().AddColumn("a", "A", 1500);
    grid().AddColumn("b", "B", 3000);
    grid().AddColumn("c", "C", 900);
    grid().setDisplayOptions(true);
    grid().AddRow("1\t2\t3");
    grid().LockRedraw(false);
    QCOMPARE(grid().horizontalHeader()->count(), 3);
    // Widths are set in twips and shown in pixels at 15 to one: 1500 gives 100, 3000 gives 200.
    QCOMPARE(grid().columnWidth(0), 100);
    QCOMPARE(grid().columnWidth(1), 200);
    QCOMPARE(grid().model()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QString("C"));

    grid().setColumnVisible("b", false);
    grid().setColumnWidth(1, 2900);
    grid().setColumnCaption(3, "Neu");
    QVERIFY(grid().isColumnHidden(1));
    QVERIFY(!grid().ColumnVisible("b"));
    // 2900 / 15 is 193.3, shown as 193 pixels; ColumnWidth() still returns the 2900 that was set,
    // so nothing is lost by rounding.
    QCOMPARE(grid().columnWidth(0), 193);
    QCOMPARE(grid().ColumnWidth(1), 2900);
    QCOMPARE(grid().ColumnCaption("c"), QString("Neu"));
    QCOMPARE(grid().RowText(1), QString("1\t2\t3")); // hidden cells stay in the row

    grid().setColumnVisible(2, true);
    QVERIFY(!grid().isColumnHidden(1));
    QCOMPARE(grid().columnWidth(1), 200);
}

void GridTest::newRowTypedWithTab()
{
    weightTable({"03.01.2013\t80"});
    EventLog log(grid());
    // The new row counts in RowCount() and is current at once, but RowAdded waits until the row is
    // finished.
    grid().BeginNewRow("kgDatum");
    QCOMPARE(grid().EditState(), 1);
    QCOMPARE(grid().RowCount(), 2);
    QCOMPARE(grid().CurrentRow(), 2);
    QVERIFY(qobject_cast<QLineEdit*>(focused()));
    typeText(focused(), "01.02.2013");
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(grid().EditState(), 1); // on to the weight
    QCOMPARE(grid().currentIndex().column(), 1);
    QVERIFY(log.events.isEmpty());
    typeText(focused(), "82,5");
    QTest::keyClick(focused(), Qt::Key_Tab); // past the last cell: the row is added
    QCOMPARE(log.events, QStringList{"added:2"});
    QCOMPARE(grid().EditState(), 0);
    QCOMPARE(grid().RowText(2), QString("01.02.2013\t82,5"));

    // A row left by a click elsewhere is added with what was typed.
    log.events.clear();
    grid().BeginNewRow("kgDatum");
    typeText(focused(), "02.02.2013");
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cellCentre(1, 2));
    QCOMPARE(log.events, QStringList{"added:3"});
    // The weight was never typed, so the text ends with a tab and an empty cell.
    QCOMPARE(grid().RowText(3), QString("02.02.2013\t"));
    QCOMPARE(grid().CurrentRow(), 1);
}

void GridTest::newRowCancelledWithEsc()
{
    weightTable({"03.01.2013\t80"});
    EventLog log(grid());
    grid().BeginNewRow("kgDatum");
    typeText(focused(), "01.02.2013");
    QTest::keyClick(focused(), Qt::Key_Tab);
    // Escape in the second cell drops the whole new row, including the date that TAB had already
    // taken over.
    QTest::keyClick(focused(), Qt::Key_Escape);
    QCOMPARE(grid().EditState(), 0);
    QCOMPARE(grid().RowCount(), 1);
    QVERIFY(log.events.isEmpty());
    QCOMPARE(grid().CurrentRow(), 1);
}

void GridTest::enterDiscardedWhileEditing()
{
    weightTable({"03.01.2013\t80"});
    EventLog log(grid());
    // The list windows discard Enter while a cell is open, so rows end with TAB only.
    const auto connection = connect(&grid(), &Grid::KeyPress, this, [](int& key) {
        if (grid().EditState() == 1 && key == 13)
            key = 0;
    });
    grid().BeginNewRow("kgDatum");
    typeText(focused(), "x");
    QTest::keyClick(focused(), Qt::Key_Return);
    QCOMPARE(grid().EditState(), 1);
    QVERIFY(log.events.isEmpty());
    disconnect(connection);
    // With the handler gone, Enter ends the row from its first cell without going on to the
    // weight.
    QTest::keyClick(focused(), Qt::Key_Return);
    QCOMPARE(grid().EditState(), 0);
    QCOMPARE(log.events, QStringList{"added:2"});
    QCOMPARE(grid().CellText(2, 1), QString("x"));
}

void GridTest::editExistingRow()
{
    weightTable({"03.01.2013\t80", "04.01.2013\t81"});
    EventLog log(grid());
    QVERIFY(grid().EditCell(1, 2));
    // The cursor goes behind the old text, so typing "5" turns "80" into "805" rather than
    // replacing it.
    QTest::keyClick(focused(), Qt::Key_End);
    typeText(focused(), "5");
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(grid().EditState(), 0);
    QCOMPARE(grid().CellText(1, 2), QString("805"));
    QCOMPARE(log.events, (QStringList{"edited:1", "saved:1"}));

    // A changed cell counts even when a later cell of the row is cancelled.
    log.events.clear();
    QVERIFY(grid().EditCell(2, 1));
    selectAllAndType(focused(), "05.01.2013");
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(grid().EditState(), 1);
    QVERIFY(log.events.isEmpty());
    typeText(focused(), "junk");
    QTest::keyClick(focused(), Qt::Key_Escape);
    QCOMPARE(grid().RowText(2), QString("05.01.2013\t81"));
    QCOMPARE(log.events, (QStringList{"edited:2", "saved:2"}));

    // Not editable: nothing opens.
    grid().setCellEditing(false);
    QVERIFY(!grid().EditCell(1, 1));
    QCOMPARE(grid().EditState(), 0);
}

void GridTest::unchangedEditReportsNothing()
{
    weightTable({"03.01.2013\t80"});
    EventLog log(grid());
    QVERIFY(grid().EditCell(1, 1));
    QTest::keyClick(focused(), Qt::Key_Tab);
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(grid().EditState(), 0);
    QVERIFY(log.events.isEmpty());
    // The table has one row and two columns, so row 5 and column 3 are refused.
    QVERIFY(!grid().EditCell(5, 1));
    QVERIFY(!grid().EditCell(1, 3));
}

void GridTest::resortFromRowAdded()
{
    // The weight list re-sorts when a row is added or edited.
    weightTable({"03.01.2013\t80", "05.01.2013\t79"});
    // Resort() runs inside the signal, before the grid has finished with the row, so the grid must
    // follow the row to its new place.
    connect(&grid(), &Grid::RowAdded, this, [] { grid().Resort(); });
    connect(&grid(), &Grid::RowEdited, this, [] { grid().Resort(); });
    QStringList saved;
    connect(&grid(), &Grid::RowSaved, this, [&saved](int row) { saved << grid().RowText(row); });
    grid().BeginNewRow("kgDatum");
    typeText(focused(), "01.01.2013");
    QTest::keyClick(focused(), Qt::Key_Tab);
    typeText(focused(), "82");
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(firstCells(), (QStringList{"01.01.2013", "03.01.2013", "05.01.2013"}));
    // Appended as row 3, the earliest date moves to row 1, and the current row goes with it.
    QCOMPARE(grid().CurrentRow(), 1);
    QCOMPARE(grid().currentIndex().row(), 0);

    // Changing the date to the latest moves the row from 1 to 3, and RowSaved, coming after the
    // sort, must carry 3. The new row above produced no RowSaved.
    QVERIFY(grid().EditCell(1, 1));
    selectAllAndType(focused(), "06.01.2013");
    QTest::keyClick(focused(), Qt::Key_Tab);
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(firstCells(), (QStringList{"03.01.2013", "05.01.2013", "06.01.2013"}));
    QCOMPARE(grid().CurrentRow(), 3);
    QCOMPARE(saved, QStringList{"06.01.2013\t82"}); // the saved row is reported where it now stands
}

void GridTest::dropDownList()
{
    grid().AddColumn("mehrMedikament", "Medikament / Bezeichnung", 3380, 2, true, 1);
    grid().AddColumn("mehrArzneiform", "Arzneiform", 2000, 2, true, 64);
    grid().setCellEditing(true);
    grid().AddRow("Aspirin\tTablette(n)");
    grid().setCurrentRow(1);
    QList<int> opened;
    // The grid asks for entries when a list cell opens; the handler adds them then, and opened
    // records which columns asked.
    connect(&grid(), &Grid::ListOpening, this, [&opened](int col) {
        opened << col;
        if (grid().ColumnKey(col) == "mehrArzneiform")
            for (const char* form : {"Tablette(n)", "Filmtablette(n)", "Dragée(s)"})
                grid().AddListItem(QString::fromUtf8(form));
    });
    grid().AddListItem("ignored: no list is opening");

    QVERIFY(grid().EditCell(1, 1));
    QCOMPARE(opened, QList<int>{}); // a plain column has no list
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(opened, QList<int>{2});
    auto* combo = qobject_cast<QComboBox*>(focused());
    QVERIFY(combo);
    // Three entries and not four: the item offered before any list was opening is left out.
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->currentText(), QString("Tablette(n)"));
    combo->setCurrentIndex(2);
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(grid().CellByKey(1, "mehrArzneiform"), QString::fromUtf8("Dragée(s)"));

    // The list is supplied afresh each time; a typed form is stored as typed, not completed.
    QVERIFY(grid().EditCell(1, 2));
    QCOMPARE(opened, (QList<int>{2, 2}));
    // "Tab" is the start of "Tablette(n)", so automatic completion would show up as a different
    // text.
    selectAllAndType(focused(), "Tab");
    QTest::keyClick(focused(), Qt::Key_Return);
    QCOMPARE(grid().CellByKey(1, "mehrArzneiform"), QString("Tab"));
}

void GridTest::refusedCharactersInCell()
{
    weightTable({"03.01.2013\t80"});
    QSignalSpy refused(&grid(), &Grid::inputRefused);
    QVERIFY(grid().EditCell(1, 2));
    selectAllAndType(focused(), QString::fromUtf8("8;2€Ł,5"));
    // The semicolon and the Ł are refused one by one; 8, 2, €, the comma and 5 get through.
    QCOMPARE(refused.count(), 2);
    QCOMPARE(refused.at(0).at(0).value<QChar>(), QChar(';'));
    QCOMPARE(QToolTip::text(), QString::fromUtf8("Das Zeichen „Ł“ kann hier nicht gespeichert werden."));
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(grid().CellText(1, 2), QString::fromUtf8("82€,5"));
    QCOMPARE(grid().RowText(1).count('\t'), 1);
}

void GridTest::keyPressAndActivation()
{
    plainTable(3);
    grid().setCurrentRow(1);
    QSignalSpy activated(&grid(), &Grid::CellActivated);
    QSignalSpy opened(&grid(), &Grid::RowOpened);
    QList<int> keys;
    bool discardEnter = false;
    connect(&grid(), &Grid::KeyPress, this, [&](int& key) {
        keys << key;
        if (discardEnter && key == 13)
            key = 0;
    });

    // A double click begins with a click.
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cellCentre(2, 2));
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, cellCentre(2, 2));
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.at(0), (QList<QVariant>{2, 2}));
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).toInt(), 2);

    QTest::keyClick(&grid(), Qt::Key_Return);
    QCOMPARE(activated.count(), 2);
    QCOMPARE(activated.at(1).at(0).toInt(), 2);
    QCOMPARE(keys, QList<int>{13});

    discardEnter = true;
    QTest::keyClick(&grid(), Qt::Key_Return);
    QCOMPARE(activated.count(), 2);
    QTest::keyClick(&grid(), Qt::Key_Escape);
    QTest::keyClick(&grid(), Qt::Key_Down); // no character: no KeyPress
    // The discarded Enter is logged, since the handler sees the key before it clears it; Escape
    // adds 27, and Down adds nothing but still moves the current row from 2 to 3.
    QCOMPARE(keys, (QList<int>{13, 13, 27}));
    QCOMPARE(grid().CurrentRow(), 3);
}

void GridTest::cellToolTip()
{
    plainTable(2);
    QList<QList<int>> asked;
    connect(&grid(), &Grid::CellToolTip, this, [&asked](int row, int col, QString& text) {
        asked << QList<int>{row, col};
        if (!grid().CellText(row, col).isEmpty() && col == 1)
            text = "Linksklick öffnet das Dokument.";
    });
    const QPoint pos = cellCentre(2, 1);
    // Sent directly, as a hover would depend on time and the real pointer. The event needs the
    // same spot twice, in viewport and in global coordinates.
    QHelpEvent help(QEvent::ToolTip, pos, grid().viewport()->mapToGlobal(pos));
    QApplication::sendEvent(grid().viewport(), &help);
    QCOMPARE(asked, (QList<QList<int>>{{2, 1}}));
    QCOMPARE(QToolTip::text(), QString("Linksklick öffnet das Dokument."));
    const QPoint pos2 = cellCentre(1, 2);
    QHelpEvent help2(QEvent::ToolTip, pos2, grid().viewport()->mapToGlobal(pos2));
    QApplication::sendEvent(grid().viewport(), &help2);
    QCOMPARE(asked.last(), (QList<int>{1, 2}));
}

void GridTest::destroyedWhileEditing()
{
    weightTable({"03.01.2013\t80"});
    bool reported = false;
    connect(&grid(), &Grid::RowAdded, this, [&reported] { reported = true; });
    grid().BeginNewRow("kgDatum");
    typeText(focused(), "01.02.2013");
    // The half-typed row is dropped without a signal, unlike with DeleteRow(), which adds it
    // first.
    delete g_grid; // a window closing while a row is typed
    g_grid = nullptr;
    QVERIFY(!reported);
}

void GridTest::largeTableShows()
{
    const int n = 365000;
    grid().LockRedraw(true);
    for (int c = 1; c <= 38; ++c)
        grid().AddColumn(QString("k%1").arg(c), QString("Spalte %1").arg(c), 1200);
    grid().setDisplayOptions(true);
    const QString rest = QString("\t120").repeated(37);
    for (int i = 0; i < n; ++i)
        grid().AddRow(QDate(2000, 1, 1).addDays(i % 9000).toString("dd.MM.yyyy") + rest);
    grid().LockRedraw(false);
    grid().RefreshGrid();
    grid().setCurrentRow(1);
    for (int c = 8; c <= 38; ++c)
        grid().setColumnVisible(c, false);
    QApplication::processEvents();
    grid().setCurrentRow(n);
    grid().verticalScrollBar()->setValue(grid().verticalScrollBar()->maximum() / 2);
    QApplication::processEvents();
    // Scrolling to the middle moves the view, not the current row, which is still the last.
    QCOMPARE(grid().currentIndex().row(), n - 1);
}

void GridTest::currentRowKeepsCellColours()
{
    grid().AddColumn("datum", "Datum", 1500);
    grid().AddColumn("morgens", "Morgens", 1000);
    grid().AddColumn("abends", "Abends", 1000);
    grid().AddRow("01.02.2013\t888\t888");
    grid().AddRow("02.02.2013\t888\t888");
    // The low byte is red in this colour value, the other way round from QRgb.
    grid().CellColor(1, "morgens", 0x0000FF); // red, a high value
    grid().CellColor(2, "morgens", 0x0000FF);
    grid().setCurrentRow(1);
    grid().setFocus();
    QCoreApplication::processEvents();
    const QImage shot = grid().viewport()->grab().toImage();
    const auto cellRect = [](int row, int col) { return grid().visualRect(grid().model()->index(row - 1, col - 1)); };
    // Counts the pixels of a cell that pass a test, because antialiased text has many shades and
    // no single pixel can be relied on.
    const auto count = [&](const QRect& r, auto test) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += test(QColor(shot.pixel(x, y))) ? 1 : 0;
        return n;
    };
    const auto red = [](const QColor& c) { return c.red() > 170 && c.green() < 100 && c.blue() < 100; };
    const auto dark = [](const QColor& c) { return c.lightness() < 90; };
    // Shows first that the colour is painted at all in an ordinary row; without it, a failure of
    // the next check could not be put down to the current row.
    QVERIFY(count(cellRect(2, 2), red) > 0);
    QVERIFY2(count(cellRect(1, 2), red) > 0, "the current row hides the cell's colour");
    QVERIFY2(count(cellRect(1, 3), dark) > 0, "an uncoloured cell of the current row lost its dark text");
    // The current row still stands out from the others.
    const QPoint corner(3, 3);
    // Three pixels in from the corner is meant to hit background rather than text, at the same
    // place in the same column of both rows.
    QVERIFY(shot.pixel(cellRect(1, 3).topLeft() + corner) != shot.pixel(cellRect(2, 3).topLeft() + corner));
    TextFit::screenshot(&grid(), "gridCurrentRow");
}

void GridTest::headsReadWhole()
{
    // 1000 twips is about 66 pixels, too narrow for the longest of these captions, so the grid has
    // to widen such columns on screen.
    for (const char* caption : {"Vormittags", "Nachmittags", "Gewicht in kg", "Vor dem Schlafengehen"})
        grid().AddColumn(caption, caption, 1000);
    grid().AddColumn("breit", "B", 3000);
    grid().AddRow("1\t2\t3\t4\t5");
    QCoreApplication::processEvents();
    VERIFY_READS_WHOLE(&grid());
    QCOMPARE(grid().columnWidth(4), 200);  // a wide column keeps its width
    QCOMPARE(grid().ColumnWidth(1), 1000); // the table's own width stays as set
    grid().setColumnCaption(5, "Bemerkung zum Tag mit einem langen Namen");
    VERIFY_READS_WHOLE(&grid());
    // A column hidden and shown again is measured again.
    grid().setColumnVisible(2, false);
    grid().setColumnVisible(2, true);
    VERIFY_READS_WHOLE(&grid());
    TextFit::screenshot(&grid(), "gridHeads");
}

void GridTest::editKeepsWhatTheCellHeld()
{
    // A separator that came with the data stays when the user types into the cell; a typed one
    // is refused.
    weightTable({"03.01.2013\ta;b"});
    QVERIFY(grid().EditCell(1, 2));
    QTest::keyClick(focused(), Qt::Key_End);
    typeText(focused(), ";c");
    QTest::keyClick(focused(), Qt::Key_Tab);
    // Typing ";c" at the end adds the c alone, while the semicolon from the loaded text survives.
    QCOMPARE(grid().CellText(1, 2), QString("a;bc"));
}

GLYCORA_TEST(GridTest)

// A view made for a table that was filled before (a list a reader loaded first) shows its
// column set and its current row at once.
void GridTest::viewOfFilledTable()
{
    // Declared before the view, which keeps referring to it, so it is destroyed after the view.
    GridModel table;
    table.AddColumn("a", "A", 3000);
    table.AddColumn("b", "B", 1500, 2, false);
    table.AddColumn("c", "C", 1500);
    for (int i = 1; i <= 5; ++i)
        table.AddRow(QString("r%1\tx\ty").arg(i));
    table.setCurrentRow(3);

    Grid view(table);
    view.resize(500, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(!view.isColumnHidden(0));
    QVERIFY(view.isColumnHidden(1));
    // Width, hidden column and current row were set before the view existed, so they can come only
    // from the view taking over the table's state.
    QCOMPARE(view.horizontalHeader()->sectionSize(0), 200);
    QCOMPARE(view.currentIndex().row(), 2);
    QCOMPARE(view.CurrentRow(), 3);
}

// Two views of one table show the same rows; the operations act on the table, and a view
// that goes leaves the table whole.
void GridTest::viewsShareTheTable()
{
    GridModel table;
    // Held by pointer so this view can be destroyed midway while the second one stays in use.
    auto first = std::make_unique<Grid>(table);
    Grid second(table);
    first->AddColumn("a", "A", 1500);
    first->AddRow("eins");
    second.AddRow("zwei");
    QCOMPARE(table.RowCount(), 2);
    QCOMPARE(first->RowCount(), 2);
    QCOMPARE(first->model(), &table);
    second.setCurrentRow(2);
    // The current row belongs to the table, so setting it through one view moves it in the other.
    QCOMPARE(first->CurrentRow(), 2);
    first.reset();
    QCOMPARE(table.RowCount(), 2);
    QCOMPARE(second.CellText(1, 1), QStringLiteral("eins"));
}
