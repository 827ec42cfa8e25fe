/*
 * Checks how the lab value dialog moves fifteen values between its boxes and a row of the grid,
 * and how it takes over the doctor's name from the record set. Most tests fill the grid, build the
 * dialog on it, click a button and compare whole rows; one goes on through load and save to the
 * bytes of the file. The data folder, the grid and the record set live for the whole run. init()
 * therefore clears the rows and removes the doctor's file before each test, while the columns
 * stay.
 */
#include "TestFiles.h"
#include "TempDataFolder.h"
#include "TestMain.h"
#include "base/core/GridModel.h"
#include "base/core/Laborwerte.h"
#include "base/core/RecordSet.h"
#include "base/entry/Laborzeile.h"
#include "base/util/AppPaths.h"
#include "gui/entry/labor1.h"
#include "doubles/TestDialogs.h"
#include "gui/widgets/TextBox.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using TestFiles::writeFile;

class Labor1Test : public QObject {
    Q_OBJECT

    TempDataFolder m_dir;
    std::unique_ptr<TestDialogs> m_dialogs;
    // Shared by all tests of the class. Rows go in init(), but a test that needs certain rows or a
    // current row has to set them itself.
    GridModel m_grid;
    RecordSet m_records;

    // Builds a row whose cells name their own column, such as a1, a2 up to a15, joined by tabs as
    // AddRow() takes them. A value that lands in the wrong column is thus recognisable in a failed
    // comparison.
    QString row(const QString& prefix) const
    {
        QStringList cells;
        for (int c = 1; c <= 15; ++c)
            cells << QStringLiteral("%1%2").arg(prefix).arg(c);
        return cells.join(QLatin1Char('\t'));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_dir.valid(), m_dir.why());
        // The columns are added once only. Access by key such as labDatum depends on them, so
        // init() may clear rows but must not lose columns.
        Laborwerte::addColumns(m_grid);
    }

    void init()
    {
        m_dialogs = std::make_unique<TestDialogs>();
        m_grid.clearRows();
        // The doctor's file written for one data row would otherwise still be there for the next,
        // and the case without a file would not be one.
        QFile::remove(AppPaths::dataFile(QStringLiteral("hausarzt.dat")));
    }

    void cleanup() { m_dialogs.reset(); }

    void fifteenBoxesAndTheLook()
    {
        labor1 d(&m_grid, m_records);
        QCOMPARE(d.objectName(), QStringLiteral("labor1"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Laborwerte"));
        QCOMPARE(d.bannerTitle()->text(), QStringLiteral("Ihre Laborwerte"));
        QVERIFY(d.bannerHint()->text().startsWith(QStringLiteral("Geben Sie hier Ihre Laborwerte ein.")));
        // Fields count from 1. The lookup by object name and the one by number must lead to the
        // same box, as the tests use both.
        for (int field = 1; field <= 15; ++field) {
            auto* b = d.findChild<TextBox*>(Laborzeile::boxName(field));
            QVERIFY2(b, qPrintable(Laborzeile::boxName(field)));
            QCOMPARE(d.box(field), b);
            QVERIFY(b->Text().isEmpty());
            // A semicolon separates the fields in the file and a tab the cells of a grid row, so
            // either one typed into a box would split a value in two.
            QCOMPARE(b->refusedCharacters(), QStringLiteral(";\t"));
        }
        QVERIFY(d.labor_Datum->isDateBox());
        QCOMPARE(d.labor_Datum->maxLength(), 10);
        QVERIFY(d.labor_Sonstiges->isMultiLine());
        QCOMPARE(d.Command4->text(), QStringLiteral("Mein &Hausarzt"));
        QCOMPARE(d.Command4->toolTip(), QStringLiteral("Klicken Sie hier um Ihren Hausarzt in das Feld einzutragen."));
        QCOMPARE(d.Command2->text(), QStringLiteral("&Zurück"));
        QCOMPARE(d.Command1->text(), QStringLiteral("&Eintragen"));
        QCOMPARE(d.Command3->text(), QStringLiteral("&Editieren"));
        // The two confirm buttons share one place, which works because setMode() hides one of
        // them.
        QCOMPARE(d.Command1->geometry(), d.Command3->geometry());
        // Every caption reads whole beside its box.
        for (QLabel* l : d.body()->findChildren<QLabel*>())
            QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width() || l->text().isEmpty(),
                     qPrintable(l->text()));
    }

    void modeShowsExactlyOneConfirmButton()
    {
        // The dialog is not shown here, so isVisible() would be false for both buttons. isHidden()
        // tells whether a button itself was hidden.
        labor1 d(&m_grid, m_records);
        d.setMode(true);
        QVERIFY(d.editMode());
        QVERIFY(!d.Command3->isHidden());
        QVERIFY(d.Command1->isHidden());
        d.setMode(false);
        QVERIFY(!d.editMode());
        QVERIFY(d.Command3->isHidden());
        QVERIFY(!d.Command1->isHidden());
    }

    void eintragenPutsTheSetOnTop()
    {
        // An older row has to be there to show that the new one goes in at row 1 and pushes it to
        // row 2.
        m_grid.AddRow(row(QStringLiteral("alt")));
        labor1 d(&m_grid, m_records);
        d.show();
        d.labor_Datum->setText(QStringLiteral("12.03.2014"));
        d.labor_HbA1c->setText(QStringLiteral("6,8"));
        // The line break must not reach the grid as such: the cell holds the marker
        // <ZEILENUMBRUCH> in its place, and the value stays on one line.
        d.labor_Sonstiges->setText(QStringLiteral("nüchtern\nKontrolle in 3 Monaten"));
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(m_grid.RowCount(), 2);
        QCOMPARE(m_grid.CurrentRow(), 1);
        QCOMPARE(m_grid.CellByKey(1, QStringLiteral("labDatum")), QStringLiteral("12.03.2014"));
        QCOMPARE(m_grid.CellByKey(1, QStringLiteral("labHbA1c")), QStringLiteral("6,8"));
        QCOMPARE(m_grid.CellByKey(1, QStringLiteral("labSonstiges")),
                 QStringLiteral("nüchtern<ZEILENUMBRUCH>Kontrolle in 3 Monaten"));
        QCOMPARE(m_grid.RowText(2), row(QStringLiteral("alt")));
    }

    void eintragenWithEmptyBoxesAddsAnEmptyRow()
    {
        labor1 d(&m_grid, m_records);
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        QCOMPARE(m_grid.RowCount(), 1);
        // Fifteen empty cells are joined by fourteen tabs.
        QCOMPARE(m_grid.RowText(1), QString(14, QLatin1Char('\t')));
    }

    void editierenChangesOnlyTheCurrentRow()
    {
        m_grid.AddRow(row(QStringLiteral("a")));
        m_grid.AddRow(row(QStringLiteral("b")));
        m_grid.AddRow(row(QStringLiteral("c")));
        // Puts the stored form of a line break into the row, so the test covers both directions:
        // marker to line break in fuellen(), and back when Editieren writes the row.
        m_grid.setCellByKey(2, QStringLiteral("labSonstiges"), QStringLiteral("x<ZEILENUMBRUCH>y"));
        // fuellen() is given its row as a number, whereas Editieren works on the grid's current
        // row, so both have to name row 2.
        m_grid.setCurrentRow(2);
        labor1 d(&m_grid, m_records);
        d.fuellen(2);
        // b1 and b15 are the first and last cells of the row, so a shift by one column would show
        // at either end.
        QCOMPARE(d.labor_Datum->Text(), QStringLiteral("b1"));
        QCOMPARE(d.labor_BZnuechtern->Text(), QStringLiteral("b15"));
        QCOMPARE(d.labor_Sonstiges->Text(), QStringLiteral("x\ny"));
        d.labor_Puls->setText(QStringLiteral("72"));
        d.setMode(true);
        QTest::mouseClick(d.Command3, Qt::LeftButton);
        QCOMPARE(m_grid.RowCount(), 3);
        QCOMPARE(m_grid.CurrentRow(), 2);
        QCOMPARE(m_grid.CellByKey(2, QStringLiteral("labPuls")), QStringLiteral("72"));
        QCOMPARE(m_grid.CellByKey(2, QStringLiteral("labSonstiges")), QStringLiteral("x<ZEILENUMBRUCH>y"));
        // The neighbours above and below are compared whole, which would reveal a write to the
        // wrong row.
        QCOMPARE(m_grid.RowText(1), row(QStringLiteral("a")));
        QCOMPARE(m_grid.RowText(3), row(QStringLiteral("c")));
    }

    // A row of the file with fields past the 15th: editing keeps them as they are, whether the
    // last box was left alone or changed in front of them.
    void editierenKeepsSurplusFields_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("line");
        // The line has 17 fields. Changing the seventh, the pulse, must leave extra1 and extra2 in
        // places 16 and 17.
        QTest::newRow("another box") << "labor_Puls"
                                     << "72" << QByteArray("01.02.2024;Dr. A;80;;;;72;;;;;;;;;extra1;extra2\r\n");
        // The new text carries the surplus fields itself: 90 lands in field 15, and its own
        // semicolons separate extra1 and extra2 again in the saved line.
        QTest::newRow("last box") << "labor_BZnuechtern"
                                  << "90;extra1;extra2"
                                  << QByteArray("01.02.2024;Dr. A;80;;;;;;;;;;;;90;extra1;extra2\r\n");
    }
    void editierenKeepsSurplusFields()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QByteArray, line);
        const QString path = AppPaths::dataFile(QStringLiteral("laborwerte.dat"));
        writeFile(path, "01.02.2024;Dr. A;80;;;;;;;;;;;;;extra1;extra2\r\n");
        Laborwerte::load(m_grid, path);
        m_grid.setCurrentRow(1);
        labor1 d(&m_grid, m_records);
        d.fuellen(1);
        // Loading puts everything from field 15 on into the last cell. Field 15 is empty here, so
        // the text begins with the semicolon that stood before extra1.
        QCOMPARE(d.labor_BZnuechtern->Text(), QStringLiteral(";extra1;extra2"));
        // setText() lets the semicolons through, although the box refuses them as typed
        // characters. Without that the surplus fields could not pass through the box.
        d.findChild<TextBox*>(box)->setText(text);
        d.setMode(true);
        QTest::mouseClick(d.Command3, Qt::LeftButton);
        Laborwerte::save(m_grid, path);
        QCOMPARE(TestFiles::readFile(path), line);
    }

    void editierenWithoutCurrentRowWritesNothing()
    {
        // init() left the grid without rows, so there is no row to change. The click must not add
        // one in its place.
        labor1 d(&m_grid, m_records);
        d.labor_Puls->setText(QStringLiteral("72"));
        d.setMode(true);
        QTest::mouseClick(d.Command3, Qt::LeftButton);
        QCOMPARE(m_grid.RowCount(), 0);
        QVERIFY(!d.isVisible());
    }

    void zurueckAndEscapeLeaveTheTable()
    {
        m_grid.AddRow(row(QStringLiteral("a")));
        // Both ways out run against the same row. The second pass is meaningful only because the
        // first left the table as it was.
        for (bool escape : {false, true}) {
            labor1 d(&m_grid, m_records);
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            d.labor_HDL->setText(QStringLiteral("55"));
            // Escape goes to the editor of the multi-line box, which handles many keys itself; the
            // key still has to reach the dialog.
            if (escape)
                QTest::keyClick(d.labor_Sonstiges->editor(), Qt::Key_Escape);
            else
                QTest::mouseClick(d.Command2, Qt::LeftButton);
            QVERIFY(!d.isVisible());
            QCOMPARE(d.result(), int(QDialog::Rejected));
            QCOMPARE(m_grid.RowCount(), 1);
            QCOMPARE(m_grid.RowText(1), row(QStringLiteral("a")));
        }
    }

    void hausarztUebernehmen_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<QString>("arzt");
        // Form of address, first name and family name are joined by single blanks, even when they
        // are empty. Three empty parts leave two blanks, and a family name alone gets two in
        // front.
        QTest::newRow("no file: two blanks") << QByteArray() << QStringLiteral("  ");
        QTest::newRow("family name only") << QByteArray("\r\n\r\nWei\xdf\r\n") << QStringLiteral("  Weiß");
        // Only the first three lines are used; the fourth, "Innere", does not appear. In the next
        // case the semicolon becomes a comma, while the tab and the lone carriage return each
        // become a blank.
        QTest::newRow("whole name") << QByteArray("Frau Dr. med.\r\nGrete\r\nWei\xdf\r\nInnere\r\n")
                                    << QStringLiteral("Frau Dr. med. Grete Weiß");
        // The doctor's file may hold what a lab cell cannot.
        QTest::newRow("separators") << QByteArray("Dr.;med.\r\nA\tB\r\nC\rD\r\n") << QStringLiteral("Dr.,med. A B C D");
    }

    void hausarztUebernehmen()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, arzt);
        // An empty column stands for a missing file, which init() has already removed; writing
        // zero bytes would be a different case.
        if (!file.isEmpty())
            writeFile(AppPaths::dataFile(QStringLiteral("hausarzt.dat")), file);
        // Read as at the start; the button takes the record set's doctor.
        m_records.load(RecordSet::Hausarzt);
        labor1 d(&m_grid, m_records);
        d.show();
        // Existing text shows that the button replaces the content of the box and does not append
        // to it.
        d.labor_Arzt->setText(QStringLiteral("vorher"));
        QTest::mouseClick(d.Command4, Qt::LeftButton);
        QCOMPARE(d.labor_Arzt->Text(), arzt);
        QVERIFY(d.isVisible());
    }
};

// The .moc include after this line supplies the meta-object code for the class above, as it is
// declared in a source file and not in a header.
GLYCORA_TEST(Labor1Test)
#include "Labor1Test.moc"
