/*
 * Exercises the medication list window from loading to closing, with real key presses, toolbar
 * actions and a file in a temporary data folder. Most tests write a known file, open the window,
 * change the table and compare the file's bytes, because finishing or deleting a row saves at
 * once. The rest look at the edges: a missing file, an unreadable one, a write that fails, and
 * leaving with Escape. The error dialogs and messages are caught by doubles that init() sets up
 * before any window opens.
 */
#include "base/core/DataStore.h"
#include "TestFiles.h"
#include "TempDataFolder.h"
#include "TestMain.h"
#include "GuiFixtures.h"
#include "base/core/WeitereMedis.h"
#include "base/util/AppPaths.h"
#include "base/util/TextFile.h"
#include "gui/entry/weitere_medis1.h"
#include "doubles/TestDialogs.h"
#include "gui/widgets/Grid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QClipboard>
#include <QSignalSpy>
#include <QToolBar>
#include <QtTest>

#include <memory>
#include <vector>

using TestFiles::readFile;
using TestFiles::writeFile;

namespace {

// Two complete rows with CRLF line ends. Cells 3 and 4 of the second row are empty, which gives
// the tests a place to enter something without replacing a value.
const QByteArray kTwo("Ramipril 5 mg;Tablette(n);1;0;0\r\nSimvastatin;Filmtablette(n);;;1\r\n");

} // namespace

// The medication list, driven through its toolbar keys and its table.
class WeitereMedisTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_dir;
    // Collects the messages and answers the dialogs; it must exist before open(), since loading
    // can already report an error.
    std::unique_ptr<TestDialogs> m_dialogs;
    // One data model per window opened, as the main window gives each opening a fresh table.
    std::vector<std::unique_ptr<DataStore>> m_stores;
    // The text of the Fehlernummer label of each error dialog, in the order they appeared.
    QStringList m_errors;

    QString file() const { return WeitereMedis::path(); }

    // The new store stays with m_stores until cleanup(), so it outlives the window returned here.
    // A test may open two windows, each on its own store.
    std::unique_ptr<weitere_medis1> open()
    {
        auto w = std::make_unique<weitere_medis1>(*m_stores.emplace_back(std::make_unique<DataStore>()));
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window did not become active");
        return w;
    }

    // Fires a toolbar action by its object name, without a mouse click.
    static void key(weitere_medis1& w, const char* name)
    {
        QAction* a = w.Coolbar1->findChild<QAction*>(QLatin1String(name));
        QVERIFY2(a, name);
        a->trigger();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempDataFolder>();
        QVERIFY2(m_dir->valid(), m_dir->why());
        m_dialogs = std::make_unique<TestDialogs>();
        m_errors.clear();
        for (int i = 0; i < 3; ++i)
            m_dialogs->onExec(QStringLiteral("Fehler"), [this](QDialog* d) {
                // The label is read while the dialog is being run, as the dialog may be gone once
                // the handler returns.
                m_errors << d->findChild<QLabel*>(QStringLiteral("Fehlernummer"))->text();
                return int(QDialog::Accepted);
            });
    }

    // The mark for an incomplete load is kept by path and would survive the test; it is cleared
    // while file() still names this test's folder.
    void cleanup()
    {
        m_dialogs.reset();
        m_stores.clear();
        TextFile::setLoadIncomplete(file(), false);
        m_dir.reset();
    }

    void loadsTheFileIntoFiveColumns()
    {
        writeFile(file(), kTwo);
        auto w = open();
        QCOMPARE(w->objectName(), QStringLiteral("weitere_medis1"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Weitere Medikamente"));
        QVERIFY(!w->banner());
        QVERIFY(!w->footer());
        QVERIFY(w->Label1->isHidden());
        QCOMPARE(w->Grid1->ColumnCount(), 5);
        QCOMPARE(w->Grid1->RowCount(), 2);
        // Row 1 is current right after loading. The tests of the delete key rely on this, as they
        // choose no row first.
        QCOMPARE(w->Grid1->CurrentRow(), 1);
        QVERIFY(w->Grid1->CellEditing());
        QCOMPARE(w->Grid1->CellByKey(2, QStringLiteral("mehrAbends")), QStringLiteral("1"));
        const QStringList keys{"save_grid", "neu_grid", "grid_edit", "grid_weg", "schlie_bar"};
        // Paired with keys by index, so both lists must keep the same order.
        const QStringList tips{"Datensatz speichern", "Datensatz hinzufügen", "Datensatz bearbeiten",
                               "Datensatz löschen", "Fenster schließen"};
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(w->Coolbar1->findChild<QAction*>(keys.at(i))->toolTip(), tips.at(i));
        QVERIFY(m_errors.isEmpty());
    }

    // A missing file counts as loaded, so saving is allowed. An existing file that cannot be read
    // is treated differently, see unreadableFileIsNeverWrittenBack().
    void missingFileIsAnEmptyListWithoutReport()
    {
        auto w = open();
        QCOMPARE(w->Grid1->RowCount(), 0);
        QVERIFY(m_errors.isEmpty());
        QVERIFY(w->loaded());
        key(*w, "save_grid");
        QCOMPARE(readFile(file()), QByteArray());
    }

    // Fills a new row cell by cell and checks that the file stays as it was until the last TAB,
    // when the whole row is added in one write.
    void newRowTypedWithTabIsWritten()
    {
        writeFile(file(), kTwo);
        auto w = open();
        key(*w, "neu_grid");
        QVERIFY(w->Label1->isVisible());
        QCOMPARE(w->Label1->text(),
                 QStringLiteral("Bitte alle Felder mit der TAB-Taste abarbeiten um den Datensatz zu speichern."));
        QCOMPARE(w->Grid1->EditState(), 1);
        typeText(focused(), QStringLiteral("Aspirin"));
        QTest::keyClick(focused(), Qt::Key_Tab);
        // Column 2 offers the 21 dosage forms.
        auto* combo = qobject_cast<QComboBox*>(focused());
        QVERIFY(combo);
        QCOMPARE(combo->count(), 21);
        for (int i = 0; i < 21; ++i)
            QCOMPARE(combo->itemText(i), WeitereMedis::arzneiformen().at(i));
        // Chosen by its text, so the test does not depend on the position of the entry.
        combo->setCurrentIndex(combo->findText(QStringLiteral("Brausetablette(n)")));
        QTest::keyClick(focused(), Qt::Key_Tab);
        typeText(focused(), QStringLiteral("1"));
        // Enter in an open cell does nothing: the user moves on with TAB.
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(w->Grid1->EditState(), 1);
        // Three cells are filled by now, but an open row is not part of the file yet.
        QCOMPARE(readFile(file()), kTwo);
        // The first TAB leaves column 3, the second passes column 4, which stays empty; the "½"
        // then goes into column 5.
        QTest::keyClick(focused(), Qt::Key_Tab);
        QTest::keyClick(focused(), Qt::Key_Tab);
        typeText(focused(), QStringLiteral("½"));
        QTest::keyClick(focused(), Qt::Key_Tab); // past the last cell: the row is added
        QVERIFY(w->Label1->isHidden());
        QVERIFY(w->Label1->text().isEmpty());
        // The "½" is stored as the single byte BD; in UTF-8 it would take two bytes.
        QCOMPARE(readFile(file()), kTwo + QByteArray("Aspirin;Brausetablette(n);1;;\xbd\r\n"));
    }

    // The list of dosage forms is a suggestion only: a text that is not in it is kept as well.
    void typedFormIsStoredAsTyped()
    {
        writeFile(file(), kTwo);
        auto w = open();
        QVERIFY(w->Grid1->EditCell(1, 2));
        auto* combo = qobject_cast<QComboBox*>(focused());
        QVERIFY(combo);
        combo->lineEdit()->selectAll();
        // Starting in column 2, four TABs pass columns 2 to 5 and so finish the row.
        typeText(focused(), QStringLiteral("Kaudragee"));
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(focused(), Qt::Key_Tab); // past the last cell: the row is saved
        QVERIFY(readFile(file()).startsWith("Ramipril 5 mg;Kaudragee;1;0;0\r\n"));
    }

    // A typed ";" is dropped and reported by a signal, while the letters around it arrive: "A;B"
    // becomes "AB".
    void separatorsAreRefusedWithTheHint()
    {
        auto w = open();
        // The spy has to be connected before the typing, or it would miss the signal.
        QSignalSpy refused(w->Grid1, &Grid::inputRefused);
        key(*w, "neu_grid");
        typeText(focused(), QStringLiteral("A;B"));
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.at(0).at(0).value<QChar>(), QLatin1Char(';'));
        QCOMPARE(qobject_cast<QLineEdit*>(focused())->text(), QStringLiteral("AB"));
    }

    // Pasted into a cell, ";", TAB and line breaks are mapped as everywhere a value enters a
    // record cell from elsewhere, not dropped: the dose "1;2" stays "1,2", not "12".
    void pastedSeparatorsAreMapped_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("cell");
        QTest::newRow("semicolon") << "1;2"
                                   << "1,2";
        QTest::newRow("tab") << "1\t2"
                             << "1 2";
        // CR and LF together count as one line break and give one blank, not two.
        QTest::newRow("line break") << "1\r\n2"
                                    << "1 2";
        QTest::newRow("all of them, and a character the file cannot hold")
            << QStringLiteral("½;1\tmg\nΩ") << QStringLiteral("½,1 mg ");
    }
    // Checks the cell right after pasting and again in the saved file, so the mapping must happen
    // on entry and not only on writing.
    void pastedSeparatorsAreMapped()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, cell);
        QApplication::clipboard()->setText(clipboard);
        if (QApplication::clipboard()->text() != clipboard)
            QSKIP("no clipboard on this platform");
        writeFile(file(), kTwo);
        auto w = open();
        // This cell is empty in kTwo, so its text afterwards is exactly what the paste produced.
        QVERIFY(w->Grid1->EditCell(2, 3));
        auto* line = qobject_cast<QLineEdit*>(focused());
        QVERIFY(line);
        line->paste();
        QCOMPARE(line->text(), cell);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(focused(), Qt::Key_Tab); // past the last cell: the row is saved
        // The expected cell goes through the file's own encoding, because one data row holds a
        // "½". The ";;1" after it is the empty column 4 and the "1" in column 5.
        QCOMPARE(readFile(file()), QByteArray("Ramipril 5 mg;Tablette(n);1;0;0\r\nSimvastatin;Filmtablette(n);")
                                       + TextFile::encode(cell) + QByteArray(";;1\r\n"));
    }

    void editedCellIsWritten()
    {
        writeFile(file(), kTwo);
        auto w = open();
        // Sending the signal directly takes the place of the mouse, so no cell position has to be
        // worked out.
        emit w->Grid1->CellActivated(2, 3); // a double click opens the cell
        QCOMPARE(w->Grid1->EditState(), 1);
        typeText(focused(), QStringLiteral("1"));
        QTest::keyClick(focused(), Qt::Key_Tab);
        QTest::keyClick(focused(), Qt::Key_Tab);
        QTest::keyClick(focused(), Qt::Key_Tab); // past the last cell
        QCOMPARE(readFile(file()),
                 QByteArray("Ramipril 5 mg;Tablette(n);1;0;0\r\nSimvastatin;Filmtablette(n);1;;1\r\n"));
    }

    // Each deletion is written without a further key. Removing the first row leaves the second as
    // the current one, so the same key then empties the list and the file.
    void deleteKeyWritesAtOnce()
    {
        writeFile(file(), kTwo);
        auto w = open();
        key(*w, "grid_weg");
        QCOMPARE(w->Grid1->RowCount(), 1);
        QCOMPARE(readFile(file()), QByteArray("Simvastatin;Filmtablette(n);;;1\r\n"));
        key(*w, "grid_weg");
        QCOMPARE(readFile(file()), QByteArray());
        key(*w, "grid_weg"); // an empty table: nothing happens
        QCOMPARE(w->Grid1->RowCount(), 0);
        QVERIFY(m_dialogs->messages.isEmpty());
    }

    // The edit key changes neither the table nor the file; it only tells the user to double-click
    // the field.
    void editKeyOnlyExplains()
    {
        writeFile(file(), kTwo);
        auto w = open();
        key(*w, "grid_edit");
        QCOMPARE(m_dialogs->messages.size(), 1);
        QCOMPARE(m_dialogs->messages.at(0).title, QStringLiteral("Editieren"));
        QCOMPARE(m_dialogs->messages.at(0).icon, Dialogs::Information);
        QCOMPARE(m_dialogs->messages.at(0).text,
                 QStringLiteral(
                     "Um einen Eintrag zu editieren, klicken Sie mit der Maus\n2 Mal in das entsprechende Feld."));
        QCOMPARE(readFile(file()), kTwo);
        QCOMPARE(w->Grid1->RowCount(), 2);
    }

    // Closing with the key saves and gives Accepted. Leaving with Escape saves nothing, not even a
    // row that was being typed.
    void closeKeyWritesEscapeDoesNot()
    {
        // A file of the Windows edition's form: the close key writes it back, unchanged here.
        writeFile(file(), "A;B\nC;D;E;F;G\n");
        {
            auto w = open();
            key(*w, "schlie_bar");
            QVERIFY(!w->isVisible());
            QCOMPARE(w->result(), int(QDialog::Accepted));
        }
        // The short line is filled up to five fields, "A;B" becoming "A;B;;;", and the LF line
        // ends become CRLF.
        QCOMPARE(readFile(file()), QByteArray("A;B;;;\r\nC;D;E;F;G\r\n"));

        writeFile(file(), kTwo);
        auto w = open();
        key(*w, "neu_grid");
        typeText(focused(), QStringLiteral("Verloren"));
        QTest::keyClick(focused(), Qt::Key_Escape); // closes at once, the open row is dropped
        QVERIFY(!w->isVisible());
        QCOMPARE(readFile(file()), kTwo);
    }

    // Takes the folder away under an open window. The deletion stays in the table although it
    // could not be written, so one later save is enough to bring the file up to date.
    void failedWriteKeepsTheRows()
    {
        writeFile(file(), kTwo);
        auto w = open();
        // Done after open(), since the window has to read the file first.
        QVERIFY(QDir(AppPaths::dataFolder()).removeRecursively());
        key(*w, "grid_weg");
        QCOMPARE(w->Grid1->RowCount(), 1);
        QCOMPARE(m_dialogs->messages.size(), 1);
        QCOMPARE(m_dialogs->messages.at(0).title, QStringLiteral("Fehler - Error"));
        // The folder is back: the next write has everything the table holds.
        QVERIFY(QDir().mkpath(AppPaths::dataFolder()));
        key(*w, "save_grid");
        QCOMPARE(readFile(file()), QByteArray("Simvastatin;Filmtablette(n);;;1\r\n"));
    }

    // When loading fails, the table does not show what is on disk, so writing it back could
    // destroy data. The window remembers this in loaded(), and the close key then reports a
    // message instead of saving.
    void unreadableFileIsNeverWrittenBack()
    {
        // mkpath() makes a folder of the file's own name: the path exists, but it cannot be read
        // as a file.
        QVERIFY(QDir().mkpath(file())); // a folder where the file should be
        auto w = open();
        // The error is reported once, while the window opens; the message counted below comes from
        // the close key.
        QCOMPARE(m_errors.size(), 1);
        QVERIFY(!w->loaded());
        key(*w, "schlie_bar");
        QCOMPARE(m_dialogs->messages.size(), 1);
        QVERIFY(m_dialogs->messages.at(0).text.contains(QStringLiteral("\n55\n")));
        QVERIFY(QFileInfo(file()).isDir());
    }
};

GLYCORA_TEST(WeitereMedisTest)
#include "WeitereMedisTest.moc"
