/*
 * Checks DataStore against real files in a fresh data folder for each test. The helpers at the top
 * supply the bytes, writeAll() or writeOurs() puts them in place, and the tests then load, change,
 * save or reload and compare cells, signals and the bytes on disk. A DataStore::Result is true
 * when it holds a failure, so QVERIFY(!daten.load(table)) demands success. Read errors are forced
 * per path through TextFile::Testing and have to be switched off again before the file is read for
 * comparison.
 */
#include "Fixtures.h"
#include "TestFiles.h"
#include "TempDataFolder.h"
#include "TestMain.h"

#include "base/core/DataStore.h"
#include "base/core/Messungen.h"
#include "base/util/AppPaths.h"
#include "base/util/TextFile.h"

#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <memory>

using TestFiles::readFile;
using TestFiles::writeFile;
using Table = DataStore::Table;

namespace {

QString fileName(Table table)
{
    switch (table) {
    case Table::Messungen:
        return QStringLiteral("messungen.dat");
    case Table::Laborwerte:
        return QStringLiteral("laborwerte.dat");
    case Table::Gewichte:
        return QStringLiteral("gewicht.dat");
    case Table::WeitereMedis:
        break;
    }
    // The last table leaves the switch by break, so the function ends in a return for every value,
    // and without a default the compiler can warn of a new table not handled here.
    return QStringLiteral("weitere_medis.dat");
}

// Two days of the diary, 38 fields each, as the Windows edition writes them.
QByteArray diaryDays()
{
    // Eight fields and 30 more separators make 37 separators, so 38 fields. The values 200, 140
    // and 50 are chosen to lie above, within and below the limits that loadedCells() checks.
    return "03.02.2025;200;;140;;98;81,5;Notiz" + QByteArray(30, ';')
           + "\r\n"
             "02.02.2025;;50;;;;;"
           + QByteArray(30, ';') + "\r\n";
}

const QByteArray kWeights("14.02.2025;81,5\r\n01.02.2025;82,0\r\n03.01.2025;83\r\n");

// The file of the Windows edition's data folder where there is one, else a small one of ours.
QByteArray windowsFile(Table table)
{
    const QByteArray kept = readFile(QStringLiteral(TESTS_DATA_DIR "/windows/daten/") + fileName(table));
    if (!kept.isEmpty())
        return kept;
    // The weight list stands in for every table but the diary.
    return table == Table::Messungen ? diaryDays() : kWeights;
}

int lineCount(const QByteArray& bytes)
{
    // A last line without CR LF is not counted, so comparing this with RowCount() needs files that
    // end in CR LF.
    return int(bytes.count("\r\n"));
}

} // namespace

// The data model's tables: one load and save path per file, reload after a restore, the
// change signals, and a table whose load failed never written back.
class DataStoreTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TempDataFolder> m_dir;

    static QString data(Table table) { return DataStore::path(table); }

    void writeAll()
    {
        for (Table table : DataStore::tables)
            writeFile(data(table), windowsFile(table));
    }
    // Our own diary and weight list, whose cells the tests know.
    void writeOurs()
    {
        // Fills all four files first; the two with known cells are then replaced, while lab values
        // and medications keep what windowsFile() gives.
        writeAll();
        writeFile(data(Table::Messungen), diaryDays());
        writeFile(data(Table::Gewichte), kWeights);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempDataFolder>();
        QVERIFY2(m_dir->valid(), m_dir->why());
    }
    void cleanup()
    {
        // The mark for an incomplete load is kept by path, outside any DataStore, so a test that
        // forced a read error has to take it back. This comes before the folder is removed.
        for (Table table : DataStore::tables)
            TextFile::setLoadIncomplete(data(table), false);
        m_dir.reset();
    }

    void loadAndSaveAreByteIdentical_data()
    {
        // The column counts are written out here, apart from the model, so a column lost or added
        // in a table shows up.
        QTest::addColumn<Table>("table");
        QTest::addColumn<int>("columns");
        QTest::newRow("diary") << Table::Messungen << Messungen::FieldCount;
        QTest::newRow("lab values") << Table::Laborwerte << 15;
        QTest::newRow("weight list") << Table::Gewichte << 2;
        QTest::newRow("medication list") << Table::WeitereMedis << 5;
    }
    void loadAndSaveAreByteIdentical()
    {
        QFETCH(Table, table);
        QFETCH(int, columns);
        writeAll();
        const QByteArray original = readFile(data(table));
        // With an empty file the comparisons below would hold without showing anything.
        QVERIFY(lineCount(original) > 0);

        DataStore daten;
        QVERIFY(!daten.tried(table));
        QVERIFY(!daten.load(table));
        QVERIFY(daten.tried(table) && daten.loaded(table));
        GridModel& model = daten.model(table);
        QCOMPARE(model.ColumnCount(), columns);
        QCOMPARE(model.RowCount(), lineCount(original));
        QCOMPARE(model.CurrentRow(), 1);
        // The other tables are not touched.
        for (Table other : DataStore::tables)
            if (other != table)
                QCOMPARE(daten.model(other).RowCount(), 0);

        // With the file gone, the bytes compared next can only come from the model, not from a
        // file that save() left alone.
        QFile::remove(data(table));
        QVERIFY(!daten.save(table));
        QCOMPARE(readFile(data(table)), original);
    }

    // The loaded values arrive in their columns, the diary's coloured by the limits in force.
    void loadedCells()
    {
        writeOurs();
        QStringList settings = Fixtures::defaultSettings();
        // The constants number the settings lines from 1, the list counts from 0.
        settings[Einstellungen::FarbeNormal - 1] = QStringLiteral("grün");
        writeFile(Einstellungen::path(), Fixtures::settingsBytes(settings));
        DataStore daten;
        // Comes before the tables, because the diary's cells get their colours from the limits
        // while they load.
        daten.settings().load();
        for (Table table : DataStore::tables)
            QVERIFY(!daten.load(table));
        QCOMPARE(daten.messungen().CellByKey(1, QStringLiteral("messMorgens")), QStringLiteral("200"));
        QCOMPARE(daten.gewichte().CellByKey(3, QStringLiteral("kgGewicht")), QStringLiteral("83"));
        // This date is in the kept lab file; the substitute of windowsFile() begins with
        // 14.02.2025.
        QCOMPARE(daten.laborwerte().CellByKey(1, QStringLiteral("labDatum")), QStringLiteral("12.03.2014"));
        QCOMPARE(daten.weitereMedis().RowCount(), lineCount(windowsFile(Table::WeitereMedis)));
        // Above 180, below 70 and within, by the settings' limits.
        QCOMPARE(daten.messungen().cellColor(1, 2), std::optional<quint32>(255u));
        // Row 2, column 3 holds 50, below the limit of 70.
        QCOMPARE(daten.messungen().cellColor(2, 3), std::optional<quint32>(16711680u));
        // Row 1, column 4 holds 140, within the limits, so it takes the normal colour set to green
        // above: 65280 is 0x00FF00.
        QCOMPARE(daten.messungen().cellColor(1, 4), std::optional<quint32>(65280u));
    }

    // A missing list is an empty list that saves; a missing diary is a failure (53).
    void missingFiles()
    {
        DataStore daten;
        QVERIFY(!daten.load(Table::Gewichte));
        QVERIFY(!daten.load(Table::WeitereMedis));
        QCOMPARE(daten.gewichte().RowCount(), 0);
        QVERIFY(daten.loaded(Table::Gewichte));
        const DataStore::Result failure = daten.load(Table::Messungen);
        QVERIFY(failure);
        QCOMPARE(failure->number(), 53);
        // The columns are there even though the load failed, only the rows are missing.
        QCOMPARE(daten.messungen().ColumnCount(), Messungen::FieldCount);
        // A TAB parts the cells of a row in the grid; on disk it becomes the semicolon expected
        // below.
        daten.gewichte().AddRow(QStringLiteral("01.01.2026\t80"));
        QVERIFY(!daten.save(Table::Gewichte));
        QCOMPARE(readFile(data(Table::Gewichte)), QByteArray("01.01.2026;80\r\n"));
    }

    void failedLoadIsNotSavable_data()
    {
        QTest::addColumn<Table>("table");
        for (Table table : DataStore::tables)
            QTest::newRow(qPrintable(fileName(table))) << table;
    }
    void failedLoadIsNotSavable()
    {
        QFETCH(Table, table);
        writeAll();
        const QByteArray full = readFile(data(table));
        DataStore daten;
        TextFile::Testing::failStep(TextFile::Testing::Step::Read, data(table), EIO);
        const DataStore::Result failure = daten.load(table);
        // Switched off before anything else is asked, so the refusals below stem from the failed
        // load and not from a second read error.
        TextFile::Testing::failStep(TextFile::Testing::Step::Read, data(table), 0);
        QVERIFY(failure);
        QCOMPARE(failure->number(), 57);
        // A failed load counts as tried but not as loaded; ensureLoaded() goes by the first, which
        // is why it reports no failure below and leaves the table empty.
        QVERIFY(daten.tried(table) && !daten.loaded(table));
        QCOMPARE(daten.model(table).RowCount(), 0);
        // A reader asking for it later does not read it again behind the window's back.
        QVERIFY(!daten.ensureLoaded(table));
        QCOMPARE(daten.model(table).RowCount(), 0);

        const DataStore::Result refused = daten.save(table);
        QVERIFY(refused);
        QCOMPARE(refused->number(), 55);
        // The file still has all its rows although the model had none when save() was called.
        QCOMPARE(readFile(data(table)), full);

        // Loaded again, the table is whole and saves.
        daten.model(table).clearRows();
        // An explicit load() reads again even after a failed try, and its success makes the table
        // savable.
        QVERIFY(!daten.load(table));
        QVERIFY(!daten.save(table));
        QCOMPARE(readFile(data(table)), full);
    }

    // A list is read on first use only; released (its window closed), it is read afresh.
    void listsLoadOnFirstUse()
    {
        writeOurs();
        DataStore daten;
        QSignalSpy loaded(&daten, &DataStore::tableLoaded);
        QVERIFY(!daten.ensureLoaded(Table::Gewichte));
        QCOMPARE(daten.gewichte().RowCount(), 3);
        // The file now has one row. Still seeing three after the next call proves that
        // ensureLoaded() did not read it again.
        writeFile(data(Table::Gewichte), "01.01.2030;70\r\n");
        QVERIFY(!daten.ensureLoaded(Table::Gewichte));
        QCOMPARE(daten.gewichte().RowCount(), 3);
        // Two calls of ensureLoaded(), one signal: only the call that read the file reports.
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(loaded.at(0).at(0).value<Table>(), Table::Gewichte);

        // Empties the model and forgets the try, so the next ensureLoaded() finds the single new
        // row.
        daten.release(Table::Gewichte);
        QVERIFY(!daten.tried(Table::Gewichte));
        QCOMPARE(daten.gewichte().RowCount(), 0);
        QVERIFY(!daten.ensureLoaded(Table::Gewichte));
        QCOMPARE(daten.gewichte().RowCount(), 1);
    }

    // After a restore every table shows the restored files, and nothing loaded before is
    // written back over them.
    void reloadAfterFilesChanged()
    {
        writeAll();
        DataStore daten;
        for (Table table : DataStore::tables)
            QVERIFY(!daten.load(table));
        // A row that exists only in memory; if reload() kept it, the row count and the saved bytes
        // checked below would differ.
        daten.messungen().AddRow(QStringLiteral("09.09.2025\t1"), 1); // not saved
        daten.records().loadAll();

        // One separator and 36 more give 37, the 38 fields of a full diary row. Only a full row
        // comes back byte for byte from the save at the end.
        const QByteArray diary = "01.01.2030;77" + QByteArray(36, ';') + "\r\n";
        const QByteArray lab = "02.01.2030" + QByteArray(14, ';') + "\r\n";
        writeFile(data(Table::Messungen), diary);
        writeFile(data(Table::Laborwerte), lab);
        writeFile(data(Table::Gewichte), "01.01.2030;70\r\n");
        writeFile(data(Table::WeitereMedis), "Neu;;;;\r\n");
        writeFile(RecordSet::path(RecordSet::Hausarzt), "Frau Dr.\r\nAnna\r\nSchneider\r\n");
        // The lambda is called on the spot: it changes two lines of the default settings, the
        // first glucose caption and the number of glucose columns.
        writeFile(Einstellungen::path(), Fixtures::settingsBytes([] {
                      QStringList lines = Fixtures::defaultSettings();
                      lines[0] = QStringLiteral("Früh");
                      lines[5] = QStringLiteral(" 1 "); // three glucose columns
                      return lines;
                  }()));

        // The spies are set up after the first loads, so they count the signals of reload() alone.
        QSignalSpy reloaded(&daten, &DataStore::reloaded);
        QSignalSpy loaded(&daten, &DataStore::tableLoaded);
        QSignalSpy recordsRead(&daten.records(), &RecordSet::loaded);
        const auto failures = daten.reload();
        for (const DataStore::Result& f : failures)
            QVERIFY(!f);
        QCOMPARE(reloaded.size(), 1);
        // One signal for each table, the two lists included, although they are only emptied and
        // not read, as tried() shows below.
        QCOMPARE(loaded.size(), 4);
        QCOMPARE(recordsRead.size(), int(RecordSet::files.size()));
        QCOMPARE(daten.records().hausarzt().nachname(), QStringLiteral("Schneider"));

        QCOMPARE(daten.messungen().RowCount(), 1);
        QCOMPARE(daten.messungen().CellByKey(1, QStringLiteral("messMorgens")), QStringLiteral("77"));
        QCOMPARE(daten.messungen().ColumnCaption(2), QStringLiteral("Früh"));
        // With three glucose columns in the settings, columns 3 and 5 are hidden. They still
        // exist, so the keys and the saved fields keep their places.
        QVERIFY(!daten.messungen().ColumnVisible(3) && !daten.messungen().ColumnVisible(5));
        QCOMPARE(daten.laborwerte().RowCount(), 1);
        QVERIFY(!daten.tried(Table::Gewichte) && !daten.tried(Table::WeitereMedis));
        QCOMPARE(daten.gewichte().RowCount(), 0);
        QVERIFY(!daten.ensureLoaded(Table::WeitereMedis));
        QCOMPARE(daten.weitereMedis().CellByKey(1, QStringLiteral("mehrMedikament")), QStringLiteral("Neu"));

        // Saving right after the reload gives the restored bytes again, so neither the unsaved row
        // nor the old diary returns.
        QVERIFY(!daten.save(Table::Messungen));
        QCOMPARE(readFile(data(Table::Messungen)), diary);
    }

    void changeSignals()
    {
        DataStore daten;
        QVERIFY(!daten.load(Table::WeitereMedis));
        QSignalSpy changed(&daten, &DataStore::tableChanged);
        GridModel& medis = daten.weitereMedis();
        medis.AddRow(QStringLiteral("A\tTablette(n)"));
        medis.setCellText(1, 3, QStringLiteral("1"));
        medis.clearRows();
        // Adding, editing and clearing must each report; the lower bound leaves room for an
        // operation that signals more than once.
        QVERIFY(changed.size() >= 3);
        for (const QList<QVariant>& signal : changed)
            QCOMPARE(signal.at(0).value<Table>(), Table::WeitereMedis);

        // A load reports the table once, not once a row.
        writeFile(data(Table::Laborwerte), windowsFile(Table::Laborwerte));
        // Drops the medication signals, which would fail the check for lab values below.
        changed.clear();
        QSignalSpy loaded(&daten, &DataStore::tableLoaded);
        QVERIFY(!daten.load(Table::Laborwerte));
        QCOMPARE(loaded.size(), 1);
        // The bound tells something only if the file has more than two rows; a signal for each row
        // would then exceed it.
        QVERIFY(changed.size() <= 2);
        for (const QList<QVariant>& signal : changed)
            QCOMPARE(signal.at(0).value<Table>(), Table::Laborwerte);
    }
};

// Only the factory is stored during static initialisation; the test object is made when that
// factory is called. The .moc include has to follow because the Q_OBJECT class is defined in a
// source file.
GLYCORA_TEST(DataStoreTest)
#include "DataStoreTest.moc"
