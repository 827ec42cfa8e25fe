/*
 * Checks the rules for text that enters the program through its forms: which addresses may be
 * opened, how the doctor's name is put together, how laboratory and daily rows turn into
 * tab-separated fields and back, and how the medication list survives a load and a save. The value
 * tables are data driven, each _data slot feeding the slot of the same name. The medication tests
 * work on real files in the data folder and compare bytes, so encoding and line ends count too.
 * They share weitere_medis.dat, and each puts that path into the state it needs before it loads.
 */
#include "TestFiles.h"
#include "TempDataFolder.h"
#include "TestMain.h"
#include "base/core/GridModel.h"
#include "base/core/Hausarzt.h"
#include "base/core/LineFile.h"
#include "base/core/RecordSet.h"
#include "base/entry/Laborzeile.h"
#include "base/entry/Messzeile.h"
#include "base/core/WeitereMedis.h"
#include "base/util/AppError.h"
#include "base/util/AppPaths.h"
#include "base/util/TextFile.h"

#include <QDir>
#include <QtTest>

using TestFiles::readFile;
using TestFiles::writeFile;

// Qt Test runs the private slots in the order they are declared, on one object, so a file left in
// the data folder by one slot is still there for the next.
class EntryRulesTest : public QObject {
    Q_OBJECT

    TempDataFolder m_dir;
    QString data(const QString& name) const { return AppPaths::dataFile(name); }

    // The medication columns are added here, before any load. With a null parent no other object
    // deletes the table, so the callers hold it in a unique_ptr.
    static GridModel* medisTable(QObject* parent)
    {
        auto* grid = new GridModel(parent);
        WeitereMedis::addColumns(*grid);
        return grid;
    }

private slots:
    // A failure here makes Qt Test skip the other slots, so none of them goes on to read or write
    // without a valid temporary folder.
    void initTestCase() { QVERIFY2(m_dir.valid(), m_dir.why()); }

    void webAddressOpensOnlyAsHttp_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url"); // empty: not opened
        QTest::newRow("no scheme gets http") << "www.praxis-weiss.de"
                                             << "http://www.praxis-weiss.de";
        QTest::newRow("blanks around") << "  www.praxis.de/team "
                                       << "http://www.praxis.de/team";
        QTest::newRow("https stays") << "https://praxis.de/a?b=c"
                                     << "https://praxis.de/a?b=c";
        // QUrl puts scheme and host into lower case, so the scheme has to be recognised whatever
        // its case.
        QTest::newRow("HTTP upper case") << "HTTP://Praxis.de"
                                         << "http://praxis.de";
        // By URL syntax "praxis.de" before the colon could itself be a scheme name. It has to be
        // taken as host and port, or the address would be refused like the unknown schemes below.
        QTest::newRow("host with port") << "praxis.de:8080/x"
                                        << "http://praxis.de:8080/x";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "";
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "";
        QTest::newRow("ftp") << "ftp://praxis.de"
                             << "";
        QTest::newRow("mailto is not a web page") << "mailto:a@b.de"
                                                  << "";
        QTest::newRow("program path") << "/usr/bin/xterm"
                                      << "";
        // A host without a dot, again with a colon that could end a scheme name: "localhost" must
        // not be read as one.
        QTest::newRow("localhost with port") << "localhost:8080"
                                             << "http://localhost:8080";
    }

    void webAddressOpensOnlyAsHttp()
    {
        QFETCH(QString, text);
        QFETCH(QString, url);
        const QUrl result = Hausarzt::webUrl(text);
        // A refused address comes back as an invalid QUrl. The message shows the address that got
        // through when this fails.
        if (url.isEmpty())
            QVERIFY2(!result.isValid(), qPrintable(result.toString()));
        else
            QCOMPARE(result.toString(), url);
    }

    void mailAddressIsPercentEncoded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("plain") << "praxis@weiss.de" << QByteArray("mailto:praxis@weiss.de");
        // "?", "=" and "&" become %3F, %3D and %26, so the whole text stays part of the address
        // and cannot set a body or a copy recipient.
        QTest::newRow("query cannot add a body")
            << "a@b.de?body=x&cc=c@d.de" << QByteArray("mailto:a@b.de%3Fbody%3Dx%26cc%3Dc@d.de");
        QTest::newRow("umlaut") << QStringLiteral("jürgen@weiß.de") << QByteArray("mailto:j%C3%BCrgen@wei%C3%9F.de");
        // A bare comma separates recipients in a mailto address; as %2C it leaves a single one.
        QTest::newRow("second address") << "a@b.de,c@d.de" << QByteArray("mailto:a@b.de%2Cc@d.de");
        QTest::newRow("empty") << "" << QByteArray("mailto:");
    }

    void mailAddressIsPercentEncoded()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, encoded);
        const QUrl url = Hausarzt::mailUrl(text);
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        // The encoded bytes are compared because the display form of a QUrl may show escapes
        // decoded.
        QCOMPARE(url.toEncoded(), encoded);
        QVERIFY(url.query().isEmpty());
    }

    void doctorsNameFromTheFirstThreeLines()
    {
        const QString path = data(QStringLiteral("hausarzt.dat"));
        QFile::remove(path);
        // A new RecordSet for each call, so each comparison sees the file as it is on disk at that
        // moment.
        const auto name = [] {
            RecordSet records;
            records.load(RecordSet::Hausarzt);
            return records.hausarzt().name();
        };
        // No file gives three empty parts, still joined by two blanks. The blanks are not trimmed:
        // with only the third line filled the name starts with both of them. A fourth line does
        // not enter the name.
        QCOMPARE(name(), QStringLiteral("  "));
        writeFile(path, "\r\n\r\nWei\xdf\r\n");
        QCOMPARE(name(), QStringLiteral("  Weiß"));
        writeFile(path, "Frau Dr. med.\r\nGrete\r\nWei\xdf\r\nInnere\r\n");
        QCOMPARE(name(), QStringLiteral("Frau Dr. med. Grete Weiß"));
    }

    void labRowJoinsFifteenFields()
    {
        QCOMPARE(Laborzeile::boxNames().size(), 15);
        QCOMPARE(Laborzeile::boxName(14), QStringLiteral("labor_Sonstiges"));
        QCOMPARE(Laborzeile::boxName(16), QString());
        // Fifteen empty fields need fourteen tabs: missing fields are filled up, so a joined row
        // has its full width even from an empty list.
        QCOMPARE(Laborzeile::join({}), QString(14, QLatin1Char('\t')));
        QStringList f;
        for (int i = 1; i <= 15; ++i)
            f << QString::number(i);
        QCOMPARE(Laborzeile::join(f).split(QLatin1Char('\t')), f);
        // LF and CR LF each become one marker, which keeps the note on one line of the file. The
        // way back gives LF, so a CR LF does not return as such.
        QCOMPARE(Laborzeile::noteToField(QStringLiteral("a\nb\r\nc")),
                 QStringLiteral("a<ZEILENUMBRUCH>b<ZEILENUMBRUCH>c"));
        QCOMPARE(Laborzeile::fieldToNote(QStringLiteral("a<ZEILENUMBRUCH>b")), QStringLiteral("a\nb"));
    }

    // A stored row back in the boxes: the note with its line breaks, the surplus fields of the
    // last one joined by ";" as the file has them, a field beyond the table's columns empty.
    void rowCellsAsTheBoxesShowThem()
    {
        GridModel lab;
        for (int c = 1; c <= Laborzeile::FieldCount; ++c)
            lab.AddColumn(QStringLiteral("k%1").arg(c), QString(), 1000);
        QStringList f;
        for (int i = 1; i <= 13; ++i)
            f << QString::number(i);
        // Fields 14 to 17. Box 14 is the note; box 15 is the last, so it takes "95", "mehr" and
        // the empty field, and that empty field is why its text ends in ";".
        f << QStringLiteral("a<ZEILENUMBRUCH>b") << QStringLiteral("95") << QStringLiteral("mehr") << QString();
        const int row = lab.AddRow(f.join(QLatin1Char('\t')));
        QCOMPARE(Laborzeile::boxText(lab, row, 1), QStringLiteral("1"));
        QCOMPARE(Laborzeile::boxText(lab, row, 14), QStringLiteral("a\nb"));
        QCOMPARE(Laborzeile::boxText(lab, row, 15), QStringLiteral("95;mehr;"));

        // Only two columns here, so the note field and the last field lie outside the table and
        // must read as empty text.
        GridModel day;
        day.AddColumn(QStringLiteral("messDatum"), QString(), 1000);
        day.AddColumn(QStringLiteral("messMorgens"), QString(), 1000);
        const int dayRow = day.AddRow(QStringLiteral("17.12.2026\t100"));
        QCOMPARE(Messzeile::boxText(day, dayRow, 2), QStringLiteral("100"));
        QCOMPARE(Messzeile::boxText(day, dayRow, Messzeile::NoteField), QString());
        QCOMPARE(Messzeile::boxText(day, dayRow, Messzeile::FieldCount), QString());
    }

    // Text that reaches a field by program: nothing in it may split the field or the row.
    void separatorsBecomeBlanksOrCommas_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");      // LineFile::oneCell, every field but the last
        QTest::addColumn<QString>("lastField"); // the last field keeps ";" (surplus fields)
        QTest::newRow("plain") << "Dr. A"
                               << "Dr. A"
                               << "Dr. A";
        QTest::newRow("semicolon") << "Dr. A; Innere"
                                   << "Dr. A, Innere"
                                   << "Dr. A; Innere";
        QTest::newRow("tab") << "A\tB"
                             << "A B"
                             << "A B";
        // CR LF counts as one break and gives one blank, not two. The Unicode line separator
        // U+2028 counts as a break as well.
        QTest::newRow("line breaks") << "a\r\nb\rc\nd\u2028e"
                                     << "a b c d e"
                                     << "a b c d e";
        // Each character is replaced by itself: the blanks that result are neither merged nor
        // trimmed.
        QTest::newRow("all") << ";\t\n"
                             << ",  "
                             << ";  ";
    }
    void separatorsBecomeBlanksOrCommas()
    {
        QFETCH(QString, text);
        QFETCH(QString, cell);
        QFETCH(QString, lastField);
        // Three ways to the same rule: Messzeile is told by a flag whether the field is the last,
        // Laborzeile by the field number, where 15 is the last and 2 stands for the others.
        QCOMPARE(LineFile::oneCell(text), cell);
        QCOMPARE(Messzeile::toField(text, false), cell);
        QCOMPARE(Messzeile::toField(text, true), lastField);
        QCOMPARE(Laborzeile::toField(text, 2), cell);
        QCOMPARE(Laborzeile::toField(text, 15), lastField);
        // The line files keep ";" and TAB: only line breaks go.
        QCOMPARE(LineFile::oneLine(QStringLiteral("a;b\tc\nd")), QStringLiteral("a;b\tc d"));
    }

    void medicationColumnsAndForms()
    {
        std::unique_ptr<GridModel> grid(medisTable(nullptr));
        QCOMPARE(grid->ColumnCount(), 5);
        const QStringList captions{"Medikament / Bezeichnung", "Arzneiform", "Dosis Morgens", "Dosis Mittags",
                                   "Dosis Abends"};
        // Table columns count from 1, the key and caption lists from 0. Column 2, the form of the
        // medicine, is the one whose type differs.
        for (int c = 1; c <= 5; ++c) {
            QCOMPARE(grid->ColumnKey(c), WeitereMedis::keys().at(c - 1));
            QCOMPARE(grid->ColumnCaption(c), captions.at(c - 1));
            QCOMPARE(grid->ColumnType(c), c == 2 ? 64 : 1);
        }
        QCOMPARE(WeitereMedis::arzneiformen().size(), 21);
        QCOMPARE(WeitereMedis::arzneiformen().first(), QStringLiteral("Tablette(n)"));
        QCOMPARE(WeitereMedis::arzneiformen().at(2), QStringLiteral("Dragée(s)"));
        QCOMPARE(WeitereMedis::arzneiformen().last(), QStringLiteral("Zäpfchen"));
    }

    void medicationListLoadsAndSaves_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("empty file") << QByteArray() << 0 << QByteArray();
        QTest::newRow("full rows") << QByteArray("Ramipril;Tablette(n);1;0;0\r\nX;;;;1\r\n") << 2
                                   << QByteArray("Ramipril;Tablette(n);1;0;0\r\nX;;;;1\r\n");
        QTest::newRow("fewer fields are padded")
            << QByteArray("Aspirin;Tablette(n)\r\n") << 1 << QByteArray("Aspirin;Tablette(n);;;\r\n");
        // A blank line is not skipped: it counts as a row and is saved as five empty cells, that
        // is four semicolons.
        QTest::newRow("blank line is a row of empty cells")
            << QByteArray("a;b;c;d;e\r\n\r\n") << 2 << QByteArray("a;b;c;d;e\r\n;;;;\r\n");
        QTest::newRow("surplus fields stay in the last cell")
            << QByteArray("a;b;c;d;e;f\r\n") << 1 << QByteArray("a;b;c;d;e;f\r\n");
        // Both line ends are accepted and a last row without one is still read; saving writes CR
        // LF after each row.
        QTest::newRow("LF and no final line end")
            << QByteArray("a;b;c;d;e\nf;g;h;i;j") << 2 << QByteArray("a;b;c;d;e\r\nf;g;h;i;j\r\n");
        // The bytes must come back as they were, without a change to UTF-8. In the literal the hex
        // escape ends at "p", which is no hex digit.
        QTest::newRow("Windows-1252 kept")
            << QByteArray("Z\xe4pfchen;\x80;;;\r\n") << 1 << QByteArray("Z\xe4pfchen;\x80;;;\r\n");
    }

    void medicationListLoadsAndSaves()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, rows);
        QFETCH(QByteArray, saved);
        const QString path = data(QStringLiteral("weitere_medis.dat"));
        writeFile(path, file);
        std::unique_ptr<GridModel> grid(medisTable(nullptr));
        WeitereMedis::load(*grid, path);
        QCOMPARE(grid->RowCount(), rows);
        WeitereMedis::save(*grid, path);
        QCOMPARE(readFile(path), saved);
    }

    void missingMedicationListIsEmpty()
    {
        const QString path = data(QStringLiteral("weitere_medis.dat"));
        QFile::remove(path);
        std::unique_ptr<GridModel> grid(medisTable(nullptr));
        // A missing file counts as an empty list and is not created by reading. It also leaves
        // saving allowed, unlike the failed read in the next test.
        WeitereMedis::load(*grid, path); // no throw
        QCOMPARE(grid->RowCount(), 0);
        QVERIFY(!QFile::exists(path));
        WeitereMedis::save(*grid, path);
        QCOMPARE(readFile(path), QByteArray());
    }

    void unreadableMedicationListIsNotWrittenBack()
    {
        const QString path = data(QStringLiteral("weitere_medis.dat"));
        QFile::remove(path);
        // A folder in place of the file: the path exists but cannot be read as a file, so this is
        // not the missing-file case.
        QVERIFY(QDir().mkpath(path));
        std::unique_ptr<GridModel> grid(medisTable(nullptr));
        QVERIFY_THROWS_EXCEPTION(AppError, WeitereMedis::load(*grid, path));
        // After the failed load the table is empty, and writing it would replace a list that was
        // never read. The save has to refuse with this error number.
        try {
            WeitereMedis::save(*grid, path);
            QFAIL("written after a failed read");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), int(AppError::FileAlreadyOpen));
        }
        // The next test uses the same path, so both the folder and the mark of an incomplete load,
        // which TextFile keeps by path, must be gone.
        QDir(path).removeRecursively();
        TextFile::setLoadIncomplete(path, false);
    }

    void windowsMedicationListRoundTrip()
    {
        const QByteArray golden = readFile(QStringLiteral(TESTS_DATA_DIR "/windows/daten/weitere_medis.dat"));
        // An empty sample would pass the round trip without proving anything.
        QVERIFY(!golden.isEmpty());
        const QString path = data(QStringLiteral("weitere_medis.dat"));
        writeFile(path, golden);
        std::unique_ptr<GridModel> grid(medisTable(nullptr));
        WeitereMedis::load(*grid, path);
        QCOMPARE(grid->RowCount(), 5);
        // Reading a cell of the last column shows that the row was split into its columns; equal
        // bytes alone would not show that.
        QCOMPARE(grid->CellByKey(2, QStringLiteral("mehrAbends")), QStringLiteral("1"));
        WeitereMedis::save(*grid, path);
        QCOMPARE(readFile(path), golden);
    }
};

GLYCORA_TEST(EntryRulesTest)
#include "EntryRulesTest.moc"
