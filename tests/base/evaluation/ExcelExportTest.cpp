/*
 * Checks the Excel export from end to end: tables are filled as grid rows, written to .xlsx files
 * in temporary folders and read back by Python scripts, so the writer is not judged by its own
 * code. The helpers turn a workbook into plain lines of text, which the tests compare with the
 * expected cells or sheet names. Some tests look at the choice of sheet or cell alone and write no
 * file. Failures are injected through TextFile::Testing or thrown from the progress callback; the
 * injected ones belong to no test object and have to be cleared by the test that set them.
 */
#include "TestMain.h"

#include "StopOrDiskFull.h"
#include "base/core/Messungen.h"
#include "base/evaluation/ExcelExport.h"
#include "base/util/AppError.h"
#include "base/util/TextFile.h"

#include <QDir>

#include <cerrno>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The lines a Python script prints about the workbook, or the reason it failed.
QStringList python(const char* script, const QString& xlsx)
{
    QProcess p;
    // Python puts the argument after the -c script into sys.argv[1], where both scripts look for
    // the workbook.
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), xlsx});
    // A failure comes back as a single line with Python's error output, so the caller's comparison
    // fails and shows the reason. A failed assert in a script ends up here too, because it makes
    // Python exit with a non-zero code.
    if (!TestMain::waitForFinished(p, QStringLiteral("python's workbook reader")) || p.exitCode() != 0)
        return {QStringLiteral("python failed: ") + QString::fromUtf8(p.readAllStandardError())};
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The workbook's first sheet read back by Python's zip and XML readers: one line a cell,
// "A1 s Datum" (s text, n number), in sheet order.
QStringList cellsOf(const QString& xlsx)
{
    // Text can sit in the shared string table or inline in the cell; both are reported as s, so
    // the tests do not depend on which form the library picks. A missing type attribute means a
    // number. A number cell without a value makes the script fail, and so does a formula. The
    // output is written as UTF-8 bytes, so umlauts do not depend on the locale.
    static const char* script = R"PY(
import sys, zipfile, xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
shared = []
if 'xl/sharedStrings.xml' in z.namelist():
    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns):
        shared.append(''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])))
root = ET.fromstring(z.read('xl/worksheets/sheet1.xml'))
for c in root.iter('{%s}c' % ns['m']):
    t = c.get('t', 'n')
    if t == 'inlineStr':
        v = ''.join(x.text or '' for x in c.iter('{%s}t' % ns['m'])); t = 's'
    elif t == 's':
        v = shared[int(c.find('m:v', ns).text)]
    else:
        v = c.find('m:v', ns).text
    assert c.find('m:f', ns) is None, 'formula'
    sys.stdout.buffer.write(('%s %s %s\n' % (c.get('r'), t, v)).encode('utf-8'))
)PY";
    return python(script, xlsx);
}

// The names of the workbook's sheets, in order.
QStringList sheetsOf(const QString& xlsx)
{
    static const char* script = R"PY(
import sys, zipfile, xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('xl/workbook.xml'))
for s in root.iter('{%s}sheet' % ns['m']):
    sys.stdout.buffer.write((s.get('name') + '\n').encode('utf-8'))
)PY";
    return python(script, xlsx);
}

// A diary of a few days with values in every exported column, and a weight list.
struct Tables {
    GridModel diary, weights;
    Tables()
    {
        Messungen::addColumns(diary, {QStringLiteral("M"), QStringLiteral("V"), QStringLiteral("Mi"),
                                      QStringLiteral("N"), QStringLiteral("A")});
        // Three days, 10.12.2026 to 12.12.2026: the loop counter becomes the second digit of the
        // day. The other 37 fields all hold 100, and the row goes in as tab-separated text.
        for (int i = 0; i < 3; ++i) {
            QStringList day(38, QStringLiteral("100"));
            day[0] = QStringLiteral("1%1.12.2026").arg(i);
            diary.AddRow(day.join(QLatin1Char('\t')));
        }
        weights.AddColumn(QStringLiteral("kgDatum"), QStringLiteral("Datum"), 1000);
        weights.AddColumn(QStringLiteral("kgGewicht"), QStringLiteral("kg"), 1000);
        weights.AddRow(QStringLiteral("01.02.2026\t80,2"));
    }
    // A name other than the two compared here falls through to the glucose sheet, so a mistyped
    // name is not reported.
    ExcelExport::Blatt blatt(const QString& which) const
    {
        if (which == QLatin1String("gewicht"))
            return ExcelExport::gewicht(weights);
        if (which == QLatin1String("blutdruck"))
            return ExcelExport::blutdruck(diary, {});
        return ExcelExport::blutzucker(diary, {});
    }
};

// The five measuring times, used both for the grid's columns and as the headings B1 to F1 of the
// glucose sheet.
const QStringList kNames{QStringLiteral("Früh"), QStringLiteral("Vormittag"), QStringLiteral("Mittag"),
                         QStringLiteral("Nachmittag"), QStringLiteral("Abend")};

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data runs before its namesake and
// fills the rows that QFETCH reads. As the class is defined in a source file, the .moc file has to
// be included at the end.
class ExcelExportTest : public QObject {
    Q_OBJECT
private slots:
    // The export window's three choices: the diary's sheets with the measuring times, the weight
    // list asked for only by its own export, an empty sheet when it cannot be given.
    void sheetOfEachChoice()
    {
        GridModel grid;
        Messungen::addColumns(grid, kNames);
        grid.AddRow(QStringLiteral("17.12.2026\t120"));
        GridModel weights;
        weights.AddColumn(QStringLiteral("kgDatum"), QStringLiteral("Datum"), 1000);
        weights.AddColumn(QStringLiteral("kgGewicht"), QStringLiteral("kg"), 1000);
        weights.AddRow(QStringLiteral("17.12.2026\t80,5"));
        int asked = 0;
        // Counts the requests for the weight list, so the test can tell when it is fetched and not
        // just what comes out.
        const auto gewichte = [&]() -> const GridModel* {
            ++asked;
            return &weights;
        };
        using ExcelExport::Art;
        QCOMPARE(ExcelExport::blatt(Art::Blutzucker, grid, gewichte, kNames).kopf,
                 ExcelExport::blutzucker(grid, kNames).kopf);
        QCOMPARE(ExcelExport::blatt(Art::Blutdruck, grid, gewichte, kNames).zeile(1),
                 ExcelExport::blutdruck(grid, kNames).zeile(1));
        // The two diary exports above must not have touched the callback.
        QCOMPARE(asked, 0);
        const ExcelExport::Blatt kg = ExcelExport::blatt(Art::Gewicht, grid, gewichte, kNames);
        QCOMPARE(asked, 1);
        QCOMPARE(kg.zeile(1), (QStringList{QStringLiteral("17.12.2026"), QStringLiteral("80,5")}));
        // A null weight list is a valid answer and gives a sheet with zero rows, not a crash or an
        // error.
        QCOMPARE(ExcelExport::blatt(
                     Art::Gewicht, grid, [] { return nullptr; }, kNames)
                     .anzahl(),
                 0);
    }

    // The choice for each cell, made before the library sees it: an empty cell is left empty,
    // never written as an empty text (which the library would drop, so the file cannot show it).
    void cellChoice_data()
    {
        QTest::addColumn<QByteArray>("stored"); // Windows-1252
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("text");
        using A = ExcelExport::Zelle::Art;
        QTest::newRow("empty") << QByteArray() << int(A::Leer) << QString();
        QTest::newRow("date") << QByteArray("17.12.2026") << int(A::Datum) << "17.12.2026";
        QTest::newRow("number") << QByteArray("75,5") << int(A::Zahl) << "75,5";
        QTest::newRow("blank") << QByteArray(" ") << int(A::Text) << " ";
        QTest::newRow("formula is text") << QByteArray("=SUMME(A1)") << int(A::Text) << "=SUMME(A1)";
        // The literal is split before the e because a hex escape takes as many hex digits as
        // follow: \xdfe would be read as one character too large for a byte.
        QTest::newRow("Windows-1252 text") << QByteArray("5 \x80 \x84gut\x93 \x96 Gr\xf6\xdf"
                                                         "e")
                                           << int(A::Text) << QStringLiteral("5 € „gut“ – Größe");
    }
    void cellChoice()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, art);
        QFETCH(QString, text);
        ExcelExport::Zelle z;
        // The cell is filled beforehand, so the empty row passes only if zelle also overwrites
        // what a reused cell still holds.
        z.text = QStringLiteral("left from the cell before");
        ExcelExport::zelle(stored, z);
        QCOMPARE(int(z.art), art);
        QCOMPARE(z.text, text);
        if (z.art == ExcelExport::Zelle::Art::Datum)
            QCOMPARE(z.datum, QDate(2026, 12, 17));
        if (z.art == ExcelExport::Zelle::Art::Zahl)
            QCOMPARE(z.zahl, 75.5);
    }

    void glucoseAndBloodPressure()
    {
        GridModel grid;
        Messungen::addColumns(grid, kNames);
        // Fields 0, 1, 3 and 6 end up in columns A, B, D and G of the glucose sheet; 8, 9 and 10
        // make up the first blood pressure text. The rest stay empty.
        QStringList day(38);
        day[0] = QStringLiteral("17.12.2026");
        day[1] = QStringLiteral("120");
        day[3] = QStringLiteral("=HYPERLINK(\"x\")");
        day[6] = QStringLiteral("75,5");
        day[8] = QStringLiteral("120");
        day[9] = QStringLiteral("80");
        day[10] = QStringLiteral("70");
        grid.AddRow(day.join(QLatin1Char('\t')));
        // A day with nothing but its date shows how each sheet treats missing values.
        QStringList older(38);
        older[0] = QStringLiteral("16.12.2026");
        grid.AddRow(older.join(QLatin1Char('\t')));

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bz.xlsx"));
        QList<int> progress;
        // The callback gets the row counted from 1 and the total without the heading row: two days
        // give (1, 2) and then (2, 2).
        ExcelExport::schreiben(file, ExcelExport::blutzucker(grid, kNames), [&](int row, int rows) {
            QCOMPARE(rows, 2);
            progress << row;
        });
        QCOMPARE(progress, (QList<int>{1, 2}));
        const QStringList cells = cellsOf(file);
        QCOMPARE(cells.mid(0, 7), (QStringList{"A1 s Datum", "B1 s Früh", "C1 s Vormittag", "D1 s Mittag",
                                               "E1 s Nachmittag", "F1 s Abend", "G1 s Gewicht"}));
        QVERIFY(cells.contains(QStringLiteral("A2 n 46373"))); // 17.12.2026 as a date serial
        QVERIFY(cells.contains(QStringLiteral("B2 n 120")));
        QVERIFY(cells.contains(QStringLiteral("D2 s =HYPERLINK(\"x\")"))); // text, never a formula
        QVERIFY(cells.contains(QStringLiteral("G2 n 75.5")));
        QVERIFY(cells.contains(QStringLiteral("A3 n 46372")));
        // Seven headings, four filled fields of the first day (A, B, D, G) and the lone date of
        // the second. A cell written for an empty field would raise the count.
        QCOMPARE(cells.size(), 7 + 4 + 1);

        const QString bp = dir.filePath(QStringLiteral("rr.xlsx"));
        ExcelExport::schreiben(bp, ExcelExport::blutdruck(grid, kNames));
        const QStringList bpCells = cellsOf(bp);
        QVERIFY(bpCells.contains(QStringLiteral("B2 s 120 / 80 Puls: 70")));
        // Unlike the glucose sheet, this one gives text even for missing values: the separators
        // and the word Puls stay, with nothing between them.
        QVERIFY(bpCells.contains(QStringLiteral("D3 s  /  Puls: ")));
        QCOMPARE(bpCells.first(), QStringLiteral("A1 s Datum"));
    }

    void weightAndEmptyTable()
    {
        GridModel weights;
        weights.AddColumn(QStringLiteral("kgDatum"), QStringLiteral("Datum"), 1000);
        weights.AddColumn(QStringLiteral("kgGewicht"), QStringLiteral("kg"), 1000);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("kg.xlsx"));
        // A table without rows is refused before anything appears at the path. The same grid then
        // gets a row and is written to the same file name.
        QVERIFY_THROWS_EXCEPTION(AppError, ExcelExport::schreiben(file, ExcelExport::gewicht(weights)));
        QVERIFY(!QFile::exists(file));
        weights.AddRow(QStringLiteral("01.02.2026\t80,2"));
        ExcelExport::schreiben(file, ExcelExport::gewicht(weights));
        // The heading is the export's own, not the grid's caption kg. The decimal comma of 80,2
        // becomes a real number, and 01.02.2026 becomes the serial 46054.
        QCOMPARE(cellsOf(file), (QStringList{"A1 s Datum", "B1 s Gewicht in kg", "A2 n 46054", "B2 n 80.2"}));
    }

    void sheetsHaveGermanNames_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("name");
        QTest::newRow("glucose") << QStringLiteral("blutzucker") << QStringLiteral("Blutzuckerwerte");
        QTest::newRow("weight") << QStringLiteral("gewicht") << QStringLiteral("Gewichtsdaten");
        QTest::newRow("blood pressure") << QStringLiteral("blutdruck") << QStringLiteral("Blutdruckwerte");
    }
    void sheetsHaveGermanNames()
    {
        QFETCH(QString, which);
        QFETCH(QString, name);
        const Tables tables;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("x.xlsx"));
        ExcelExport::schreiben(file, tables.blatt(which));
        // Comparing the whole list also shows that the workbook has just this one sheet.
        QCOMPARE(sheetsOf(file), QStringList{name});
    }

    // A full disk is error 61, a cancel no error of ours; neither leaves a file or a scrap.
    void fullDiskOrCancelLeavesNoFile_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("full disk") << false;
        QTest::newRow("cancelled") << true;
    }
    void fullDiskOrCancelLeavesNoFile()
    {
        QFETCH(bool, cancel);
        const Tables tables;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("x.xlsx"));
        // Stays empty in the full disk case, so schreiben also has to work without a callback.
        ExcelExport::Fortschritt progress;
        if (cancel)
            progress = [](int row, int) {
                // The table has three rows, so the cancel comes midway, when writing has begun but
                // is not finished.
                if (row == 2)
                    throw Stop{};
            };
        else
            TextFile::Testing::failStep(TextFile::Testing::Step::Write, QString(), ENOSPC);
        expectStopOrDiskFull(
            cancel, [&] { ExcelExport::schreiben(file, tables.blatt(QStringLiteral("blutzucker")), progress); });
        // By default a failed check inside the helper returns from the helper only, so the
        // injected failure is still lifted here.
        TextFile::Testing::clearFailures();
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // The workbook's own folder fails with the same numbers as every other write.
    void folderFailsByItsErrno_data()
    {
        QTest::addColumn<int>("err");
        QTest::addColumn<int>("number");
        QTest::newRow("disk full") << ENOSPC << 61;
        // Different causes can share a number: a read-only file system and a missing permission
        // both give 70.
        QTest::newRow("read-only file system") << EROFS << 70;
        QTest::newRow("no permission") << EACCES << 70;
        QTest::newRow("I/O error") << EIO << 57;
    }
    void folderFailsByItsErrno()
    {
        QFETCH(int, err);
        QFETCH(int, number);
        QTemporaryDir temp;
        // The temporary folder of this test stands for the system's.
        struct TempDir {
            // The old value is read by the member initializer, before the constructor body
            // replaces it. tempDir is declared after temp and so destroyed first: the variable is
            // restored before the folder it names is deleted.
            QByteArray old = qgetenv("TMPDIR");
            explicit TempDir(const QString& path) { qputenv("TMPDIR", QFile::encodeName(path)); }
            // A null array means the variable was not set, which differs from set but empty, so it
            // is removed again instead of being set to nothing.
            ~TempDir() { old.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", old); }
        } tempDir(temp.path());
        TextFile::Testing::failStep(TextFile::Testing::Step::MakeFolder, QString(), err);
        // 0 is none of the expected numbers, so a call that throws nothing fails the comparison
        // below.
        int thrown = 0;
        QString description;
        try {
            ExcelExport::neueDatei(QStringLiteral("Blutzucker.xlsx"));
        } catch (const AppError& e) {
            thrown = e.number();
            description = e.description();
        }
        // Lifted before the first check, since a failing check leaves the function and the later
        // call of neueDatei needs a working step.
        TextFile::Testing::clearFailures();
        QCOMPARE(thrown, number);
        QVERIFY2(description.contains(QDir::toNativeSeparators(temp.path())), qPrintable(description));
        QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

        // Without the failure the folder is made there, only the owner's.
        const QString path = ExcelExport::neueDatei(QStringLiteral("Blutzucker.xlsx"));
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Blutzucker.xlsx"));
        const QFileInfo folder(QFileInfo(path).absolutePath());
        QVERIFY(folder.isDir());
        QCOMPARE(folder.absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
        // Qt also reports the current user's own rights as the User flags. They are masked out, so
        // what remains must be exactly the owner's three rights, with none for group or others.
        QCOMPARE(folder.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

GLYCORA_TEST(ExcelExportTest)
#include "ExcelExportTest.moc"
