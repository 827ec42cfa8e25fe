/*
 * Tests the conversion of old semicolon-separated diary and lab files to the current field count,
 * first one line at a time and then on whole files in a temporary folder. The line test feeds a
 * table of old lines to zeileUmwandeln and converts the result once more. The file tests write a
 * file, run Datei_umwandeln on it and load the result into a GridModel as the main tables do. The
 * last test stops a run through its progress callbacks and compares the file with what it was
 * before.
 */
#include "TestMain.h"
#include "TestFiles.h"

#include "base/core/GridModel.h"
#include "base/core/Laborwerte.h"
#include "base/core/Messungen.h"
#include "base/maintenance/Datenreorg.h"
#include "base/util/AppError.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Datenreorg::Teil;
using TestFiles::readFile;
using TestFiles::writeFile;

// QTest::addColumn<Teil> and QFETCH pass the value through a QVariant, which has to know the type.
Q_DECLARE_METATYPE(Datenreorg::Teil)

namespace {

// Joins n fields with n - 1 semicolons: fields(5) gives "01.02.2012;2;3;4;5". From the second on,
// a field holds its own position, so a shifted or lost field shows up in a comparison.
QByteArray fields(int n, const QByteArray& first = "01.02.2012")
{
    QList<QByteArray> f{first};
    for (int i = 2; i <= n; ++i)
        f << QByteArray::number(i);
    return f.join(';');
}

// An old measurement file of n days.
QByteArray oldDiary(int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i) {
        const QDate d = QDate(2012, 1, 1).addDays(i);
        // Field 2 runs from 90 to 139 and starts over after 50 days; day 2 (i = 1) carries 91,
        // which the load test looks up. The decimal comma and the line break mark are there to be
        // carried over unchanged.
        out += d.toString(QStringLiteral("dd.MM.yyyy")).toLatin1() + ";" + QByteArray::number(90 + i % 50)
               + ";;110;;;75,5;Notiz<ZEILENUMBRUCH>zwei;120;80;60;;;;;;;;;;;;\r\n";
    }
    return out;
}

} // namespace

class ConversionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString file(const QString& name = QStringLiteral("messungen.dat")) const { return m_dir->filePath(name); }

private slots:
    // QTest calls init before every test function and every data row, so no run sees the files of
    // the one before.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { m_dir.reset(); }

    void line_data()
    {
        QTest::addColumn<Teil>("teil");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray m23 = fields(23);
        // 23 fields hold 22 separators; 15 more make 37, which is 38 fields, the current length of
        // a diary line.
        QTest::newRow("old day") << Teil::Messungen << m23 << m23 + QByteArray(15, ';');
        QTest::newRow("date with time") << Teil::Messungen << fields(23, "12.03.2012 14:33:10")
                                        << fields(23, "12.03.2012") + QByteArray(15, ';');
        // When a line is converted, its date is brought to dd.MM.yyyy: a time is cut off and
        // 1.2.12 becomes 01.02.2012. An empty field or text that is no date stays as it is, and
        // the line is padded all the same.
        QTest::newRow("short date") << Teil::Messungen << fields(23, "1.2.12")
                                    << fields(23, "01.02.2012") + QByteArray(15, ';');
        QTest::newRow("empty date") << Teil::Messungen << fields(23, "") << fields(23, "") + QByteArray(15, ';');
        QTest::newRow("no date") << Teil::Messungen << fields(23, "gestern")
                                 << fields(23, "gestern") + QByteArray(15, ';');
        QTest::newRow("line break mark") << Teil::Messungen
                                         << QByteArray("01.01.2012;;;;;;;a<ZEILENUMBRUCH>b;;;;;;;;;;;;;;;")
                                         << QByteArray("01.01.2012;;;;;;;a<ZEILENUMBRUCH>b;;;;;;;;;;;;;;;")
                                                + QByteArray(15, ';');
        // The loader ends a field at TAB as well: counted alike, the line loads as exactly 38 fields.
        const QByteArray withTab = fields(23).replace(";8;", ";a\tb;");
        // The TAB splits field 8 in two, so 23 fields count as 24 and 14 separators are enough to
        // reach 38.
        QTest::newRow("TAB in a field") << Teil::Messungen << withTab << withTab + QByteArray(14, ';');
        QTest::newRow("TAB after the date")
            << Teil::Messungen << fields(23, "12.03.2012\tx") << fields(23, "12.03.2012\tx") + QByteArray(14, ';');
        // 14 lab fields and one TAB count as 15, the current lab length, so nothing is added.
        QTest::newRow("TAB makes it current")
            << Teil::Laborwerte << fields(14, "01.01.2012\tx") << fields(14, "01.01.2012\tx");
        // A line that already has its full length is not touched at all: even the short date stays
        // short.
        QTest::newRow("current stays") << Teil::Messungen << fields(38, "1.2.12") << fields(38, "1.2.12");
        QTest::newRow("longer stays") << Teil::Messungen << fields(41) << fields(41);
        QTest::newRow("between is padded") << Teil::Messungen << fields(30) << fields(30) + QByteArray(8, ';');
        QTest::newRow("shorter is padded") << Teil::Messungen << fields(5) << fields(5) + QByteArray(33, ';');
        // An empty line counts as one empty field, so 37 separators are added.
        QTest::newRow("empty line") << Teil::Messungen << QByteArray() << QByteArray(37, ';');
        QTest::newRow("old lab") << Teil::Laborwerte << fields(14) << fields(14) + ";";
        QTest::newRow("lab with time") << Teil::Laborwerte << fields(14, "03.04.2011 08:00")
                                       << fields(14, "03.04.2011") + ";";
        QTest::newRow("current lab") << Teil::Laborwerte << fields(15) << fields(15);
        // Bytes above 0x7f must come through unchanged, without a trip through another encoding.
        // The literal is split before the "e" because the compiler would otherwise read it as a
        // further hex digit of \xdf.
        QTest::newRow("lab cp1252") << Teil::Laborwerte
                                    << QByteArray("01.01.2012;Dr. M\xfcller;;;;;;;;;;;;Gr\xf6\xdf"
                                                  "e")
                                    << QByteArray("01.01.2012;Dr. M\xfcller;;;;;;;;;;;;Gr\xf6\xdf"
                                                  "e;");
    }
    void line()
    {
        QFETCH(Teil, teil);
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, expected);
        bool changed = false;
        const QByteArray once = Datenreorg::zeileUmwandeln(line, teil, &changed);
        QCOMPARE(once, expected);
        // The flag has to agree with the bytes: false for rows such as "current stays", true as
        // soon as a date or the padding differs.
        QCOMPARE(changed, once != line);
        QCOMPARE(Datenreorg::zeileUmwandeln(once, teil), once); // idempotent
    }

    void fileKeepsOrderAndLoadsInTheMainTables()
    {
        QByteArray old = oldDiary(40);
        old.replace("\r\n", "\n"); // line ends of either kind
        writeFile(file(), old);
        QVERIFY(Datenreorg::Datei_umwandeln(file(), Teil::Messungen));
        const QByteArray converted = readFile(file());
        const QList<QByteArray> lines = converted.split('\n');
        // 40 lines that each end in a line feed split into 41 parts, the last one empty.
        QCOMPARE(lines.size(), 41);
        QVERIFY(lines.last().isEmpty());
        for (int i = 0; i < 40; ++i) {
            // The input had bare line feeds; the converted file has CR LF throughout, and 37
            // separators a line.
            QVERIFY(lines.at(i).endsWith('\r'));
            QCOMPARE(lines.at(i).count(';'), 37);
        }
        GridModel grid;
        Messungen::addColumns(grid, {QStringLiteral("M"), QStringLiteral("V"), QStringLiteral("Mi"),
                                     QStringLiteral("N"), QStringLiteral("A")});
        Messungen::load(grid, file(), {}, {});
        QCOMPARE(grid.RowCount(), 40);
        QCOMPARE(grid.CellByKey(1, QStringLiteral("messDatum")), QStringLiteral("01.01.2012"));
        // Row numbers start at 1, so row 40 is 1 January 2012 plus 39 days, 9 February. With row 1
        // this shows that the order of the file was kept.
        QCOMPARE(grid.CellByKey(40, QStringLiteral("messDatum")), QStringLiteral("09.02.2012"));
        QCOMPARE(grid.CellByKey(2, QStringLiteral("messMorgens")), QStringLiteral("91"));
        QCOMPARE(grid.CellByKey(2, QStringLiteral("messSonstiges")), QStringLiteral("Notiz<ZEILENUMBRUCH>zwei"));
        QCOMPARE(grid.CellByKey(2, QStringLiteral("messBlut_sys1")), QStringLiteral("120"));
        // The old line has no value for this column, so the cell is empty.
        QCOMPARE(grid.CellByKey(2, QStringLiteral("messBE_5")), QString());
        // Saving the loaded table gives the converted file back unchanged.
        Messungen::save(grid, file(QStringLiteral("wieder.dat")));
        QCOMPARE(readFile(file(QStringLiteral("wieder.dat"))), converted);
        // A second run changes nothing.
        QVERIFY(Datenreorg::Datei_umwandeln(file(), Teil::Messungen));
        QCOMPARE(readFile(file()), converted);
    }

    void labFileLoadsInTheLabTable()
    {
        writeFile(file(QStringLiteral("laborwerte.dat")),
                  fields(14, "05.06.2011 10:00") + "\r\n" + fields(14) + "\r\n");
        QVERIFY(Datenreorg::Datei_umwandeln(file(QStringLiteral("laborwerte.dat")), Teil::Laborwerte));
        GridModel grid;
        Laborwerte::addColumns(grid);
        Laborwerte::load(grid, file(QStringLiteral("laborwerte.dat")));
        QCOMPARE(grid.RowCount(), 2);
        QCOMPARE(grid.CellByKey(1, QStringLiteral("labDatum")), QStringLiteral("05.06.2011"));
        // Field 14 holds its own number, so "14" here shows that no field has moved; the appended
        // field 15 is the empty labBZnuechtern.
        QCOMPARE(grid.CellByKey(1, QStringLiteral("labSonstiges")), QStringLiteral("14"));
        QCOMPARE(grid.CellByKey(1, QStringLiteral("labBZnuechtern")), QString());
    }

    void emptyAndMissingFiles()
    {
        writeFile(file(), QByteArray());
        // A callback that returns true lets the run go on. No input is a success with zero lines,
        // not a failure.
        const auto result = Datenreorg::umwandeln(QByteArray(), Teil::Messungen, [](int, int) { return true; });
        QVERIFY(result);
        QCOMPARE(result->zeilen, 0);
        QVERIFY(Datenreorg::Datei_umwandeln(file(), Teil::Messungen));
        QCOMPARE(readFile(file()), QByteArray());
        // Caught by hand and not with QVERIFY_THROWS_EXCEPTION, because the error number is
        // checked as well.
        try {
            Datenreorg::Datei_umwandeln(file(QStringLiteral("fehlt.dat")), Teil::Messungen);
            QFAIL("a missing file converted");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), int(AppError::FileNotFound));
        }
        // The failed run must not leave an empty file under the missing name.
        QVERIFY(!QFile::exists(file(QStringLiteral("fehlt.dat"))));
    }

    // Cancelled at any line of either step, the file stays byte for byte as it was.
    void cancelLeavesTheFileUnchanged_data()
    {
        QTest::addColumn<bool>("whileWriting");
        QTest::addColumn<int>("at");
        // The file has 101 lines, so these stops cover the first lines, the middle and the last
        // ones before the end.
        for (int at : {1, 2, 50, 99, 100}) {
            QTest::newRow(qPrintable(QStringLiteral("converting %1").arg(at))) << false << at;
            QTest::newRow(qPrintable(QStringLiteral("writing %1").arg(at))) << true << at;
        }
    }
    void cancelLeavesTheFileUnchanged()
    {
        QFETCH(bool, whileWriting);
        QFETCH(int, at);
        // Large enough that the writer has sent pieces to disk before the cancel.
        QByteArray old = QByteArray(600 * 1024, 'x') + "\r\n";
        old += oldDiary(100);
        writeFile(file(), old);
        auto cancelAt = [at](int done, int total) {
            // QCOMPARE leaves its function with a plain return on failure, which a lambda
            // returning bool can't contain; the inner void lambda takes that return.
            [&] { QCOMPARE(total, 101); }();
            // False at line number "at" asks for the stop; every other line goes on.
            return done != at;
        };
        // The third argument watches the converting and the fourth the writing, so {} skips the
        // first to reach the second.
        const bool finished = whileWriting ? Datenreorg::Datei_umwandeln(file(), Teil::Messungen, {}, cancelAt)
                                           : Datenreorg::Datei_umwandeln(file(), Teil::Messungen, cancelAt);
        QVERIFY(!finished);
        QCOMPARE(readFile(file()), old);
        // One entry, hidden ones counted, means that no half-written helper file is left beside
        // the original.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included at the end of
// the same file.
GLYCORA_TEST(ConversionTest)
#include "ConversionTest.moc"
