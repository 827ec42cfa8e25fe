/*
 * Drives the diary and lab dialogs and the weight and medication lists through their own widgets,
 * then checks what reaches the table and the file. The first test follows a value holding ";" and
 * TAB by keyboard, clipboard or program code and reloads the saved file to see that no field has
 * moved. The second makes the disk write fail and expects the list window to keep its row until a
 * later write succeeds. The third covers the decimal comma in number boxes. For each data row
 * init() builds a new data folder, settings and dialog doubles, and cleanup() takes them down
 * again.
 */
#include "base/core/DataStore.h"
#include "GuiFixtures.h"
#include "TempDataFolder.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "../widgets/TextFit.h"
#include "base/core/Einstellungen.h"
#include "base/core/Settings.h"
#include "base/core/GridModel.h"
#include "base/core/Laborwerte.h"
#include "base/core/Messungen.h"
#include "base/core/Gewichte.h"
#include "base/entry/Laborzeile.h"
#include "base/entry/Messzeile.h"
#include "base/core/WeitereMedis.h"
#include "base/util/AppPaths.h"
#include "base/util/TextFile.h"
#include "gui/entry/gewichtsliste.h"
#include "gui/entry/labor1.h"
#include "gui/entry/messung1.h"
#include "gui/entry/weitere_medis1.h"
#include "doubles/TestDialogs.h"
#include "gui/widgets/Grid.h"
#include "gui/widgets/ListWindow.h"
#include "gui/widgets/TextBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

#include <cerrno>
#include <memory>
#include <vector>

using TestFiles::readFile;
using TestFiles::writeFile;

namespace {

// Selects the file, its field count and the window a data row works with; a new value needs a case
// in both switches below and a branch in the tests.
enum class Record { Diary, Lab, Weight, Medication };
// Typed and Pasted go through a line edit and its input handling. Program sets the text from code,
// so only the later stages can deal with the separators.
enum class Route { Typed, Pasted, Program };

// One ";" and one TAB between three letters make the outcomes distinguishable: "ABC" means both
// were dropped, "A,B C" means both were mapped.
const QString kValue = QStringLiteral("A;B\tC");

// Gives the bare name; path() places it in the data folder.
QString fileName(Record r)
{
    // There is no default label, so a compiler that checks enum switches can point out a value
    // without a case.
    switch (r) {
    case Record::Diary:
        return QStringLiteral("messungen.dat");
    case Record::Lab:
        return QStringLiteral("laborwerte.dat");
    case Record::Weight:
        return QStringLiteral("gewicht.dat");
    case Record::Medication:
        return QStringLiteral("weitere_medis.dat");
    }
    return {};
}

// Takes the count from the record classes themselves, so the separator check follows the format
// when a field is added there.
int fieldCount(Record r)
{
    switch (r) {
    case Record::Diary:
        return Messzeile::FieldCount;
    case Record::Lab:
        return Laborzeile::FieldCount;
    case Record::Weight:
        return Gewichte::FieldCount;
    case Record::Medication:
        return WeitereMedis::FieldCount;
    }
    return 0;
}

// Enters text as a user would. It handles only Typed and Pasted; for Program it would merely
// select the old text, so callers set that value themselves.
void putText(QLineEdit* line, Route route, const QString& text)
{
    line->setFocus();
    // With everything selected, the typed or pasted text replaces the old content instead of being
    // added to it.
    line->selectAll();
    if (route == Route::Typed) {
        typeText(line, text);
    } else if (route == Route::Pasted) {
        // The clipboard is filled here and then pasted through the line edit, because setText() on
        // the line would go round its paste handling.
        QApplication::clipboard()->setText(text);
        line->paste();
    }
}

// Finds the toolbar action by its object name and fires it directly, so the test depends neither
// on the button's position nor on its caption.
void trigger(ListWindow& w, const char* key)
{
    QAction* a = w.Coolbar1->findChild<QAction*>(QLatin1String(key));
    QVERIFY2(a, key);
    a->trigger();
}

// Moves with TAB past the last cell of the open row, which ends its editing.
void finishRow(Grid* grid)
{
    // TAB moves the focus to another cell, so focused() is asked again for each key. The limit of
    // 8 is more than the five columns of the medication list need and keeps a row that never
    // closes from looping forever.
    for (int i = 0; i < 8 && grid->EditState() == 1; ++i)
        QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(grid->EditState(), 0);
}

} // namespace

// QTest::addColumn and QFETCH carry the values as Qt metatypes, which needs these declarations.
// They have to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Record)
Q_DECLARE_METATYPE(Route)

// The four record files, each fed a value with ";" and TAB the three ways a value arrives.
class RecordEntryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_dir;
    // Loaded anew by init() and handed to each diary dialog.
    Settings m_settings;
    // Stands in for message boxes and dialogs, so that a test can inspect them and does not wait
    // for a user.
    std::unique_ptr<TestDialogs> m_dialogs;
    // One data model per window opened, as the main window gives each opening a fresh table.
    std::vector<std::unique_ptr<DataStore>> m_stores;
    // Gets one entry for each "Fehler" dialog that was run; a test whose save must succeed expects
    // it to be empty.
    QStringList m_errorWindows;

    // Worked out at each call, because every data row runs in a new folder.
    QString path(Record r) const { return AppPaths::dataFile(fileName(r)); }

    // Opens a list window on a new store. The store belongs to m_stores, not to the window, so it
    // outlives the window the test holds; growing the vector moves only the pointers, never the
    // stores.
    template <class Window>
    std::unique_ptr<Window> openList()
    {
        auto w = std::make_unique<Window>(*m_stores.emplace_back(std::make_unique<DataStore>()));
        w->show();
        w->activateWindow();
        // Keys are sent to the focused widget, so the window should be active before a test starts
        // typing.
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window did not become active");
        return w;
    }

private slots:
    // Qt Test runs this before every data row, not just once per test function.
    void init()
    {
        m_dir = std::make_unique<TempDataFolder>();
        QVERIFY2(m_dir->valid(), m_dir->why());
        // Fixed settings are written first and then loaded, so each data row starts from the same
        // values whatever an earlier one did.
        Einstellungen::speichern(Einstellungen::path(), {"Morgens", "Vormittags", "Mittags", "Nachmittags", "Abends",
                                                         " 0 ", "180", "70", "rot", "blau", "schwarz"});
        m_settings.load();
        m_dialogs = std::make_unique<TestDialogs>();
        m_errorWindows.clear();
        for (int i = 0; i < 4; ++i)
            m_dialogs->onExec(QStringLiteral("Fehler"), [this](QDialog*) {
                // Noting the dialog and answering it at once keeps a modal error window from
                // blocking the run.
                m_errorWindows << QStringLiteral("Fehler");
                return int(QDialog::Accepted);
            });
    }

    // Runs even when a check has ended the test early, so state that lives outside this object is
    // reset here rather than at the end of a test.
    void cleanup()
    {
        TextFile::Testing::clearFailures();
        m_dialogs.reset();
        // The windows are locals of the test functions and are gone by now, so no window still
        // uses a store.
        m_stores.clear();
        // The marks are kept by path, so they must be cleared while path() still names this run's
        // folder, before m_dir is reset.
        for (Record r : {Record::Weight, Record::Medication})
            TextFile::setLoadIncomplete(path(r), false);
        m_dir.reset();
    }

    // Typed, ";" and TAB are refused; pasted into a dialog's box or a list's cell they are
    // mapped; by program they are mapped where the value enters the row, or the
    // file's writer refuses the row and writes nothing. Either way every line of the file keeps
    // its field count and every value its column.
    void separatorsNeverMoveAField_data()
    {
        QTest::addColumn<Record>("record");
        QTest::addColumn<Route>("route");
        QTest::addColumn<QString>("stored"); // empty: the save is refused
        const std::pair<Record, const char*> records[] = {{Record::Diary, "diary"},
                                                          {Record::Lab, "lab"},
                                                          {Record::Weight, "weight"},
                                                          {Record::Medication, "medication"}};
        for (const auto& [record, name] : records) {
            QTest::addRow("%s typed", name) << record << Route::Typed << QStringLiteral("ABC");
            // What is pasted is mapped as a value from elsewhere: a dose "1;2" never becomes "12".
            QTest::addRow("%s pasted", name) << record << Route::Pasted << QStringLiteral("A,B C");
        }
        // The diary dialog maps a value set by code just as it maps a pasted one.
        QTest::addRow("diary by program") << Record::Diary << Route::Program << QStringLiteral("A,B C");
        // "Mein Hausarzt" joins three lines of hausarzt.dat, which may hold ";" and TAB.
        QTest::addRow("lab by program") << Record::Lab << Route::Program << QStringLiteral("A,B C  ");
        // In both lists the value is put straight into the model, past the cell editor, so it is
        // still unmapped when the writer meets it.
        QTest::addRow("weight by program") << Record::Weight << Route::Program << QString();
        QTest::addRow("medication by program") << Record::Medication << Route::Program << QString();
    }

    // Puts kValue into one field and a known value into a later one, saves, and loads the file
    // into a second table. If the ";" got through, the line would have one field too many and the
    // known value would turn up one column further right.
    void separatorsNeverMoveAField()
    {
        QFETCH(Record, record);
        QFETCH(Route, route);
        QFETCH(QString, stored);
        if (route == Route::Pasted) {
            QApplication::clipboard()->setText(kValue);
            // Reading the text back shows whether the platform has a working clipboard; without
            // one the pasted rows are skipped instead of failing.
            if (QApplication::clipboard()->text() != kValue)
                QSKIP("no clipboard on this platform");
        }
        const QString file = path(record);
        int field = 0;      // the field the value goes into
        int checkField = 0; // a later field that must stay where it is
        QString checkValue;
        GridModel table;

        if (record == Record::Diary) {
            Messungen::addColumns(table, {"M", "V", "Mi", "N", "A"});
            messung1 d(&table, m_settings);
            d.show();
            // boxNames() counts from 0 and the table's columns from 1, hence the + 1.
            field = Messzeile::boxNames().indexOf(QStringLiteral("mess_IT1")) + 1;
            if (route == Route::Program)
                d.mess_IT1->setText(kValue);
            else
                putText(d.mess_IT1->lineEdit(), route, kValue);
            d.mess_Gewicht->setText(QStringLiteral("95,5"));
            checkField = Messzeile::boxNames().indexOf(QStringLiteral("mess_Gewicht")) + 1;
            checkValue = QStringLiteral("95,5");
            // Command1 takes the boxes into the table; the file is written only by the save that
            // follows.
            QTest::mouseClick(d.Command1, Qt::LeftButton);
            Messungen::save(table, file);
        } else if (record == Record::Lab) {
            Laborwerte::addColumns(table);
            RecordSet records;
            labor1 d(&table, records);
            d.show();
            // The column of labor_Arzt; labor_Gewicht, the check field, is the next one.
            field = 2;
            if (route == Route::Program) {
                // The second and third lines are empty. Joined with blanks, the three lines give
                // "A,B C" and two trailing blanks, which is the text the data row expects. The
                // file must be loaded before Command4 is clicked, as the button fills in what
                // records holds.
                writeFile(AppPaths::dataFile(QStringLiteral("hausarzt.dat")), "A;B\tC\r\n\r\n\r\n");
                records.load(RecordSet::Hausarzt);
                QTest::mouseClick(d.Command4, Qt::LeftButton);
                TextFit::screenshot(&d, QStringLiteral("labor1_hausarzt"));
            } else {
                putText(d.labor_Arzt->lineEdit(), route, kValue);
            }
            d.labor_Gewicht->setText(QStringLiteral("95,5"));
            checkField = 3;
            checkValue = QStringLiteral("95,5");
            QTest::mouseClick(d.Command1, Qt::LeftButton);
            Laborwerte::save(table, file);
        } else {
            // The lists start with one complete row on disk. Its second field is the check value,
            // and its bytes show later whether a refused save left the file alone.
            const QByteArray before = record == Record::Weight ? QByteArray("03.01.2025;83\r\n")
                                                               : QByteArray("Ramipril;Tablette(n);1;0;0\r\n");
            writeFile(file, before);
            std::unique_ptr<ListWindow> w;
            if (record == Record::Weight)
                w = openList<gewichtsliste>();
            else
                w = openList<weitere_medis1>();
            field = 1;
            checkField = 2;
            checkValue = record == Record::Weight ? QStringLiteral("83") : QStringLiteral("Tablette(n)");
            if (route == Route::Program) {
                // Writing to the model leaves out the editor's own checks, so the file's writer is
                // the last place that can stop the separators.
                w->Grid1->model()->setCellText(1, 1, kValue);
                trigger(*w, "schlie_bar");
                // Refused whole: the old file, an error naming the row, and the window with its row.
                QCOMPARE(readFile(file), before);
                QCOMPARE(m_dialogs->messages.size(), 1);
                QVERIFY2(m_dialogs->messages.at(0).text.contains(QStringLiteral("Zeile 1, Feld")),
                         qPrintable(m_dialogs->messages.at(0).text));
                QVERIFY(w->isVisible());
                QCOMPARE(w->Grid1->RowCount(), 1);
                // Ties this branch to the data table: a Program row for a list must have been
                // declared as refused.
                QVERIFY(stored.isEmpty());
                TextFit::screenshot(w.get(), w->objectName() + QStringLiteral("_refused"));
                return;
            }
            // Opening the cell gives its editor the focus, which is how the next line gets hold of
            // it.
            QVERIFY(w->Grid1->EditCell(1, 1));
            auto* line = qobject_cast<QLineEdit*>(focused());
            QVERIFY(line);
            putText(line, route, kValue);
            // The row has to leave editing first, so that the close key saves the new value and
            // not an open cell.
            finishRow(w->Grid1);
            trigger(*w, "schlie_bar");
            QVERIFY(!w->isVisible());
        }

        QVERIFY(m_dialogs->messages.isEmpty());
        QVERIFY(m_errorWindows.isEmpty());
        const QList<QByteArray> lines = readFile(file).split('\n');
        // A file with one finished line splits into that line and an empty rest, so 2 parts mean
        // exactly one record.
        QCOMPARE(lines.size(), 2);
        // Fields are separated, not ended, by ";": the five fields of a medication line have four
        // of them.
        QCOMPARE(lines.at(0).count(';'), fieldCount(record) - 1);
        // A second, empty table makes sure the values compared below come from the file and not
        // from the first table.
        GridModel again;
        if (record == Record::Diary) {
            Messungen::addColumns(again, {"M", "V", "Mi", "N", "A"});
            Messungen::load(again, file, Messungen::Limits{}, Messungen::Grenzwertfarben{});
        } else if (record == Record::Lab) {
            Laborwerte::addColumns(again);
            Laborwerte::load(again, file);
        } else if (record == Record::Weight) {
            Gewichte::addColumns(again);
            Gewichte::load(again, file);
        } else {
            WeitereMedis::addColumns(again);
            WeitereMedis::load(again, file);
        }
        QCOMPARE(again.RowCount(), 1);
        QCOMPARE(again.CellText(1, field), stored);
        QCOMPARE(again.CellText(1, checkField), checkValue);
    }

    // The close key writes the list first; when that fails the window stays open with every
    // row, so the user can try again (or leave with Esc, knowingly).
    void failedSaveKeepsTheListOpen_data()
    {
        QTest::addColumn<Record>("record");
        // An empty entry is passed with TAB alone and must come out as an empty field: the five
        // medication cells give "Aspirin;;1;;".
        QTest::addColumn<QStringList>("typed"); // the new row's cells, one per column
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("weight") << Record::Weight << QStringList{"05.03.2025", "80"} << QByteArray("05.03.2025;80\r\n");
        QTest::newRow("medication") << Record::Medication << QStringList{"Aspirin", "", "1", "", ""}
                                    << QByteArray("Aspirin;;1;;\r\n");
    }

    // Counts the messages to tell the two failed writes apart: the first comes when the finished
    // row is added, the second from the close key. Only after the third attempt may the window
    // close.
    void failedSaveKeepsTheListOpen()
    {
        QFETCH(Record, record);
        QFETCH(QStringList, typed);
        QFETCH(QByteArray, line);
        const QString file = path(record);
        std::unique_ptr<ListWindow> w;
        if (record == Record::Weight)
            w = openList<gewichtsliste>();
        else
            w = openList<weitere_medis1>();
        QCOMPARE(w->Grid1->RowCount(), 0);

        // Fails the creation of the temporary file with ENOSPC, as a full disk would. It is set
        // before the row is typed, because finishing the row already writes.
        TextFile::Testing::failStep(TextFile::Testing::Step::CreateTemp, QString(), ENOSPC);
        trigger(*w, "neu_grid");
        for (int c = 0; c < typed.size(); ++c) {
            if (!typed.at(c).isEmpty()) {
                // Whatever the cell shows on opening is replaced, not extended.
                if (auto* edit = qobject_cast<QLineEdit*>(focused()))
                    edit->selectAll();
                typeText(focused(), typed.at(c));
            }
            QTest::keyClick(focused(), Qt::Key_Tab);
        }
        // One TAB per column has gone past the last cell, so the row is closed and in the table.
        QCOMPARE(w->Grid1->EditState(), 0);
        QCOMPARE(w->Grid1->RowCount(), 1);
        QCOMPARE(m_dialogs->messages.size(), 1); // adding the row tried to write it

        trigger(*w, "schlie_bar");
        QCOMPARE(m_dialogs->messages.size(), 2);
        QVERIFY(w->isVisible());
        QCOMPARE(w->Grid1->RowCount(), 1);
        // There was no file before the test, so a failed write must not leave one behind, not even
        // an empty one.
        QVERIFY(!QFileInfo::exists(file));
        TextFit::screenshot(w.get(), w->objectName() + QStringLiteral("_failed"));

        // Room on the disk again: the same key writes the row and closes.
        TextFile::Testing::failStep(TextFile::Testing::Step::CreateTemp, QString(), 0);
        // The row is not typed again: what gets written is what the window kept through both
        // failures.
        trigger(*w, "schlie_bar");
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(readFile(file), line);
    }

    // A "." typed or pasted into a number box of the day and lab dialogs is the decimal comma;
    // other boxes keep it.
    void decimalPointBecomesComma_data()
    {
        QTest::addColumn<bool>("lab");
        // The object name of the box; it serves both to find the widget and to work out its
        // column.
        QTest::addColumn<QString>("box");
        QTest::addColumn<Route>("route");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        QTest::newRow("glucose typed") << false << "mess_Morgens" << Route::Typed << "112.5"
                                       << "112,5";
        QTest::newRow("glucose pasted") << false << "mess_Abends" << Route::Pasted << "98.7"
                                        << "98,7";
        QTest::newRow("weight typed") << false << "mess_Gewicht" << Route::Typed << "95.5"
                                      << "95,5";
        QTest::newRow("units pasted") << false << "messIE2" << Route::Pasted << "4.5"
                                      << "4,5";
        // Text that already has a comma is left alone; turning the point as well would give
        // "1,234,5".
        QTest::newRow("grouped pasted stays") << false << "mess_Morgens" << Route::Pasted << "1.234,5"
                                              << "1.234,5";
        QTest::newRow("insulin name keeps dot") << false << "mess_IT1" << Route::Typed << "Lantus 1.5"
                                                << "Lantus 1.5";
        QTest::newRow("date keeps dot") << false << "mess_Datum" << Route::Typed << "01.02.2024"
                                        << "01.02.2024";
        QTest::newRow("lab weight typed") << true << "labor_Gewicht" << Route::Typed << "95.5"
                                          << "95,5";
        QTest::newRow("lab HbA1c pasted") << true << "labor_HbA1c" << Route::Pasted << "6.8"
                                          << "6,8";
        QTest::newRow("lab fasting typed") << true << "labor_BZnuechtern" << Route::Typed << "5.6"
                                           << "5,6";
        QTest::newRow("lab doctor keeps dot") << true << "labor_Arzt" << Route::Typed << "Dr. A"
                                              << "Dr. A";
        QTest::newRow("lab date keeps dot") << true << "labor_Datum" << Route::Typed << "01.02.2024"
                                            << "01.02.2024";
    }

    // Enters the text into a single box of the chosen dialog and checks it twice: in the box right
    // after input, and in the table after Command1.
    void decimalPointBecomesComma()
    {
        QFETCH(bool, lab);
        QFETCH(QString, box);
        QFETCH(Route, route);
        QFETCH(QString, input);
        QFETCH(QString, text);
        if (route == Route::Pasted) {
            QApplication::clipboard()->setText(input);
            if (QApplication::clipboard()->text() != input)
                QSKIP("no clipboard on this platform");
        }
        // The dialog gets pointers to these, so they are declared before it and destroyed after
        // it.
        GridModel table;
        const RecordSet records;
        std::unique_ptr<DialogFrame> d;
        if (lab) {
            Laborwerte::addColumns(table);
            d = std::make_unique<labor1>(&table, records);
        } else {
            Messungen::addColumns(table, {"M", "V", "Mi", "N", "A"});
            d = std::make_unique<messung1>(&table, m_settings);
        }
        d->show();
        auto* b = d->findChild<TextBox*>(box);
        QVERIFY(b);
        // Empties the box first, so that a preset value cannot be part of the result.
        b->setText(QString());
        putText(b->lineEdit(), route, input);
        // Checked before Command1 is clicked, so the comma must come from the input itself and not
        // from saving.
        QCOMPARE(b->Text(), text);
        TextFit::screenshot(d.get(), d->objectName() + QStringLiteral("_") + box);
        // Stored as shown.
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        QCOMPARE(table.RowCount(), 1);
        const int field = (lab ? Laborzeile::boxNames() : Messzeile::boxNames()).indexOf(box) + 1;
        QCOMPARE(table.CellText(1, field), text);
    }
};

GLYCORA_TEST(RecordEntryTest)
#include "RecordEntryTest.moc"
