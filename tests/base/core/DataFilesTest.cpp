#include "TestMain.h"
#include "TempDataFolder.h"
#include "TestFiles.h"

#include "base/core/Einstellungen.h"
#include "base/core/Gewichte.h"
#include "base/core/Settings.h"
#include "base/core/Laborwerte.h"
#include "base/core/Messungen.h"
#include "base/core/RecordFile.h"
#include "base/core/Startzaehler.h"
#include "base/core/Termine.h"
#include "base/core/WeitereMedis.h"
#include "base/util/AppError.h"
#include "base/util/AppPaths.h"
#include "base/util/TextFile.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTest>

#include <cerrno>
#include <memory>

using TestFiles::errorOf;

namespace {

enum Table { Diary, Lab };

void addColumns(GridModel& grid, Table table)
{
    if (table == Diary)
        Messungen::addColumns(grid, {"M", "V", "Mi", "N", "A"});
    else
        Laborwerte::addColumns(grid);
}

void load(GridModel& grid, Table table, const QString& path)
{
    if (table == Diary)
        Messungen::load(grid, path, Messungen::Limits{}, Messungen::Grenzwertfarben{});
    else
        Laborwerte::load(grid, path);
}

void save(const GridModel& grid, Table table, const QString& path)
{
    if (table == Diary)
        Messungen::save(grid, path);
    else
        Laborwerte::save(grid, path);
}

QByteArray rowsOf(Table table, int n)
{
    QByteArray out;
    const int fields = table == Diary ? Messungen::FieldCount : Laborwerte::FieldCount;
    for (int i = 1; i <= n; ++i)
        out += QByteArray::number(10 + i) + ".03.2024;" + QByteArray::number(i) + QByteArray(fields - 2, ';') + "\r\n";
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Table)

// The diary and lab files, the settings and the small line files on disk.
class DataFilesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TempDataFolder> m_dir;

    QString data(const QString& name) const { return AppPaths::dataFile(name); }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempDataFolder>();
        QVERIFY2(m_dir->valid(), m_dir->why());
    }
    void cleanup()
    {
        RecordFile::Testing::setNarrowRowCopy(false);
        m_dir.reset();
    }

    // A diary or lab file that exists but cannot be read loads as an empty table; the next
    // save must not write that empty table over the whole file.
    void unreadableTableIsNotWiped_data()
    {
        QTest::addColumn<Table>("table");
        QTest::addColumn<int>("err");
        QTest::addColumn<int>("number");
        QTest::newRow("diary, I/O error") << Diary << EIO << 57;
        QTest::newRow("diary, permission") << Diary << EACCES << 70;
        QTest::newRow("diary, access error") << Diary << EBUSY << 75;
        QTest::newRow("lab values, I/O error") << Lab << EIO << 57;
        QTest::newRow("lab values, permission") << Lab << EPERM << 70;
    }
    void unreadableTableIsNotWiped()
    {
        QFETCH(Table, table);
        QFETCH(int, err);
        QFETCH(int, number);
        const QString path = data(table == Diary ? "messungen.dat" : "laborwerte.dat");
        const QByteArray full = rowsOf(table, 3);
        TestFiles::writeFile(path, full);

        GridModel grid;
        addColumns(grid, table);
        TextFile::Testing::failStep(TextFile::Testing::Step::Read, path, err);
        QCOMPARE(errorOf([&] { load(grid, table, path); }), number);
        TextFile::Testing::failStep(TextFile::Testing::Step::Read, path, 0);
        QCOMPARE(grid.RowCount(), 0);

        QCOMPARE(errorOf([&] { save(grid, table, path); }), 55);
        // Another reader (a backup, say) reading the file meanwhile does not fill the table.
        QCOMPARE(TextFile::readBytes(path), full);
        QCOMPARE(errorOf([&] { save(grid, table, path); }), 55);
        QCOMPARE(TestFiles::readFile(path), full);

        // Loaded again, the table is whole and saves.
        load(grid, table, path);
        QCOMPARE(grid.RowCount(), 3);
        save(grid, table, path);
        QCOMPARE(TestFiles::readFile(path), full);
    }

    void folderInPlaceOfTable()
    {
        const QString path = data("messungen.dat");
        QVERIFY(QDir().mkpath(path));
        GridModel grid;
        addColumns(grid, Diary);
        QCOMPARE(errorOf([&] { load(grid, Diary, path); }), 75);
        QVERIFY(TextFile::isLoadIncomplete(path));
        QCOMPARE(errorOf([&] { save(grid, Diary, path); }), 55);
        QVERIFY(QFileInfo(path).isDir());
    }

    // Only a missing file may be created by the first save.
    void missingTableIsCreated()
    {
        const QString path = data("laborwerte.dat");
        GridModel grid;
        addColumns(grid, Lab);
        QCOMPARE(errorOf([&] { load(grid, Lab, path); }), 53);
        grid.AddRow(QStringLiteral("01.02.2024\tDr. A"));
        save(grid, Lab, path);
        QCOMPARE(TestFiles::readFile(path), QByteArray("01.02.2024;Dr. A;;;;;;;;;;;;;\r\n"));
    }

    void tableWithLfLineEnds()
    {
        const QString path = data("laborwerte.dat");
        TestFiles::writeFile(path, "1.2.2024;A\n03.02.2024;B\r\n04.02.2024;C\rD");
        GridModel grid;
        addColumns(grid, Lab);
        load(grid, Lab, path);
        QCOMPARE(grid.RowCount(), 3);
        QCOMPARE(grid.CellText(1, 1), QStringLiteral("01.02.2024"));
        QCOMPARE(grid.CellText(2, 2), QStringLiteral("B"));
        // A lone CR is no line end; it reads as a blank, so no writer can pass it on as one.
        QCOMPARE(grid.CellText(3, 2), QStringLiteral("C D"));
    }

    // A ";" in a cell before the last, or a line break in any, would move the row's later
    // fields (or cut the row) when the file is read again: the save refuses the whole table
    // and the file stays as it was. The last cell keeps surplus fields joined by ";".
    void saveRefusesSeparatorsInCells_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("field"); // named in the message
        QTest::newRow("diary note ;") << "messungen.dat" << 8 << "a;b" << true << "Sonstiges";
        QTest::newRow("diary first cell LF") << "messungen.dat" << 1 << "01.02.2024\nx" << true << "Datum";
        QTest::newRow("diary CR") << "messungen.dat" << 3 << "1\r2" << true << "";
        QTest::newRow("diary last cell ;") << "messungen.dat" << 38 << "5;extra" << false << "";
        QTest::newRow("lab doctor ;") << "laborwerte.dat" << 2 << "Dr. A; Innere" << true << "Arzt";
        QTest::newRow("lab last cell LF") << "laborwerte.dat" << 15 << "90\n" << true << "";
        QTest::newRow("lab plain") << "laborwerte.dat" << 2 << "Dr. A, Innere" << false << "";
        QTest::newRow("weight date ;") << "gewicht.dat" << 1 << "1;2" << true << "Datum";
        QTest::newRow("medication name ;") << "weitere_medis.dat" << 1 << "A;B" << true << "Medikament / Bezeichnung";
        QTest::newRow("medication dose CR LF") << "weitere_medis.dat" << 5 << "1\r\n" << true << "";
    }
    void saveRefusesSeparatorsInCells()
    {
        QFETCH(QString, file);
        QFETCH(int, column);
        QFETCH(QString, value);
        QFETCH(bool, refused);
        QFETCH(QString, field);
        const QString path = data(file);
        GridModel grid;
        if (file == QLatin1String("messungen.dat"))
            addColumns(grid, Diary);
        else if (file == QLatin1String("laborwerte.dat"))
            addColumns(grid, Lab);
        else if (file == QLatin1String("gewicht.dat"))
            Gewichte::addColumns(grid);
        else
            WeitereMedis::addColumns(grid);
        const QByteArray before("01.01.2024" + QByteArray(grid.ColumnCount() - 1, ';') + "\r\n");
        TestFiles::writeFile(path, before);
        grid.AddRow(QStringLiteral("01.01.2024"));
        grid.AddRow(QStringLiteral("02.01.2024"));
        grid.setCellText(2, column, value);
        try {
            RecordFile::save(grid, path);
            QVERIFY2(!refused, "saved");
        } catch (const AppError& e) {
            QVERIFY2(refused, qPrintable(e.description()));
            QCOMPARE(e.number(), 5);
            QVERIFY2(e.description().startsWith(QStringLiteral("Zeile 2, Feld")), qPrintable(e.description()));
            QVERIFY2(e.description().contains(file), qPrintable(e.description()));
            if (!field.isEmpty())
                QVERIFY2(e.description().contains(QStringLiteral("„%1“").arg(field)), qPrintable(e.description()));
            QCOMPARE(TestFiles::readFile(path), before);
            QCOMPARE(QDir(AppPaths::dataFolder()).entryList(QDir::Files | QDir::Hidden),
                     QStringList{file}); // no temporary file left
            return;
        }
        // Read back, every column stays where it was.
        GridModel again;
        if (file == QLatin1String("messungen.dat"))
            addColumns(again, Diary);
        else
            addColumns(again, Lab);
        RecordFile::load(again, path, QString());
        QCOMPARE(again.RowCount(), 2);
        QCOMPARE(again.CellText(2, column).replace(QLatin1Char('\t'), QLatin1Char(';')), value);
        QCOMPARE(again.CellText(2, 1), QStringLiteral("02.01.2024"));
    }

    // The writer copies a row in blocks of 32 or 16 bytes, the last one ending at the row's end,
    // and counts its TABs in byte-wide counters for the padding: rows of every length, and rows
    // whose TABs fill one counter past 255, are written as a byte-by-byte copy writes them.
    void saveWritesRowsOfEveryLength_data()
    {
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("allTabs"); // or a TAB at random, one byte in five
        for (const bool narrow : {false, true}) {
            const char* how = narrow ? "16 a step" : "widest";
            QTest::addRow("%s, 0 to 300 bytes", how) << narrow << 0 << 300 << false;
            QTest::addRow("%s, about 255 blocks of 16", how) << narrow << 4050 << 4100 << true;
            QTest::addRow("%s, about 255 blocks of 32", how) << narrow << 8100 << 8200 << true;
        }
    }
    void saveWritesRowsOfEveryLength()
    {
        QFETCH(bool, narrow);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, allTabs);
        RecordFile::Testing::setNarrowRowCopy(narrow);
        const int columns = to + 2; // more than any row has TABs: every row is padded
        QList<RecordFile::ColumnSpec> columnList;
        for (int c = 1; c <= columns; ++c)
            columnList.append({QString::number(c), QString(), 100});
        GridModel grid;
        RecordFile::addColumns(grid, columnList);
        const QByteArray letters("abz09 ,.-\xC4\xD6\xFC\x80");
        QRandomGenerator random(4711);
        QByteArray expected;
        for (int length = from; length <= to; ++length) {
            QByteArray row(length, 'x');
            for (int i = 0; i < length; ++i) {
                const bool tab = allTabs || random.bounded(5) == 0;
                row[i] = tab ? '\t' : letters.at(random.bounded(int(letters.size())));
            }
            grid.AddRow(TextFile::decode(row));
            const int tabs = int(row.count('\t'));
            expected += row.replace('\t', ';') + QByteArray(columns - 1 - tabs, ';') + "\r\n";
        }
        const QString path = m_dir->filePath(QStringLiteral("rows.dat"));
        RecordFile::save(grid, path);
        const QByteArray written = TestFiles::readFile(path);
        QCOMPARE(written.size(), expected.size());
        QVERIFY(written == expected);
    }

    // A ";" in a cell before the last, a CR or an LF is found wherever the blocks put it: in the
    // first block, in the middle, in the last block that overlaps the one before.
    void saveFindsSeparatorsAnywhere_data()
    {
        QTest::addColumn<bool>("narrow");
        QTest::newRow("widest") << false;
        QTest::newRow("16 a step") << true;
    }
    void saveFindsSeparatorsAnywhere()
    {
        QFETCH(bool, narrow);
        RecordFile::Testing::setNarrowRowCopy(narrow);
        const QString path = m_dir->filePath(QStringLiteral("rows.dat"));
        for (const int length : {1, 15, 16, 17, 31, 32, 33, 47, 48, 63, 64, 65, 200, 4100, 8200})
            for (const int at : {0, length / 2, length - 2, length - 1}) {
                if (at < 0)
                    continue;
                for (const char c : {';', '\r', '\n'}) {
                    GridModel grid;
                    RecordFile::addColumns(grid, {{"a", "A", 100}, {"b", "B", 100}});
                    grid.AddRow(QStringLiteral("x\ty"));
                    QByteArray cell(length, 'x');
                    cell[at] = c;
                    grid.AddRow(TextFile::decode(cell) + QStringLiteral("\ty"));
                    const QByteArray where = QByteArray::number(length) + " bytes, at " + QByteArray::number(at);
                    try {
                        RecordFile::save(grid, path);
                        QFAIL("saved: " + where);
                    } catch (const AppError& e) {
                        QVERIFY2(e.number() == 5 && e.description().startsWith(QStringLiteral("Zeile 2, Feld „A“")),
                                 where + ": " + e.description().toUtf8());
                    }
                }
            }
        QVERIFY(!QFile::exists(path));
    }

    // A settings file saved by a Linux editor reads as one with CR LF.
    void settingsWithLfLineEnds_data()
    {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("LF") << QByteArray("\n");
    }
    void settingsWithLfLineEnds()
    {
        QFETCH(QByteArray, lineEnd);
        QStringList first16;
        for (int i = 1; i <= 16; ++i)
            first16 << QStringLiteral("Wert %1").arg(i);
        QByteArray bytes =
            TextFile::encode(
                Einstellungen::fileLines(first16, Settings::Hersteller_Webadresse()).join(QString::fromLatin1(lineEnd)))
            + lineEnd;
        TestFiles::writeFile(Einstellungen::path(), bytes);

        const QStringList whole = TextFile::splitLines(TextFile::readText(Einstellungen::path()));
        QCOMPARE(whole.size(), 64);
        Settings settings;
        settings.load();
        QCOMPARE(settings.firstLines(), first16);
        QCOMPARE(settings.firstLines(), whole.mid(0, 16));

        // Written back, always with CR LF.
        Einstellungen::speichern(Einstellungen::path(), whole.mid(0, 16));
        const QByteArray saved = TestFiles::readFile(Einstellungen::path());
        QCOMPARE(saved.count("\r\n"), 64);
        QCOMPARE(saved.count('\n'), 64);
    }

    void lineFilesWithLfLineEnds()
    {
        TestFiles::writeFile(Startzaehler::path(), " 41 \n");
        QCOMPARE(Startzaehler::lesen(Startzaehler::path()), qint16(41));

        TestFiles::writeFile(Termine::path(), "05.03.2024\n08:15\n05.03.2024\n10:30\n");
        const auto due = Termine::faellig(Termine::path(), QDate(2024, 3, 5));
        QCOMPARE(due.size(), 2);
        QVERIFY(due.at(0).text.contains(QStringLiteral("08:15 Uhr")));
        QVERIFY(due.at(1).text.contains(QStringLiteral("10:30 Uhr")));
    }

    // The start counter's file cannot be read: counted as 0, but not overwritten with 1.
    void unreadableCounterIsKept()
    {
        const QString path = Startzaehler::path();
        TestFiles::writeFile(path, " 120 \r\n");
        TextFile::Testing::failStep(TextFile::Testing::Step::Read, path, EIO);
        QCOMPARE(Startzaehler::lesen(path), qint16(0));
        TextFile::Testing::failStep(TextFile::Testing::Step::Read, path, 0);
        QCOMPARE(errorOf([&] { Startzaehler::schreiben(path, 1); }), 55);
        QCOMPARE(TestFiles::readFile(path), QByteArray(" 120 \r\n"));
    }

    // An unreadable settings file is not replaced by the dialog's lines.
    void unreadableSettingsAreKept()
    {
        const QString path = Einstellungen::path();
        const QByteArray old("Morgens\r\n");
        TestFiles::writeFile(path, old);
        Settings settings;
        TextFile::Testing::failStep(TextFile::Testing::Step::Read, path, EACCES);
        settings.load();
        QCOMPARE(settings.firstLines().first(), QString());
        QCOMPARE(errorOf([&] { settings.threeColumns(); }), 70);
        TextFile::Testing::failStep(TextFile::Testing::Step::Read, path, 0);
        QCOMPARE(errorOf([&] { Einstellungen::speichern(path, QStringList()); }), 55);
        QCOMPARE(TestFiles::readFile(path), old);
        settings.load();
        QCOMPARE(settings.firstLines().first(), QStringLiteral("Morgens"));
        Einstellungen::speichern(path, {QStringLiteral("Früh")});
        settings.load();
        QCOMPARE(settings.firstLines().first(), QStringLiteral("Früh"));
    }
};

GLYCORA_TEST(DataFilesTest)

#include "DataFilesTest.moc"
