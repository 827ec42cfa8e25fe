/*
 * Runs the weight list and the body-mass index against real files in a temporary folder. A list
 * test writes bytes, lets Gewichte load them into a GridModel, and compares the grid and the bytes
 * that saving produces, so order, date format and line ends are checked together. The index tests
 * feed typed text to Bmi and compare either the formatted result or the number of the AppError.
 * The height test sends a HeightRecord through LineFile and back. init() and cleanup() give each
 * data row a fresh folder, so nothing on disk carries over from one row to the next.
 */
#include "TestFiles.h"
#include "TempDataFolder.h"
#include "TestMain.h"
#include "base/core/GridModel.h"
#include "base/core/LineFile.h"
#include "base/core/Groesse.h"
#include "base/core/Records.h"
#include "base/entry/Bmi.h"
#include "base/core/Gewichte.h"
#include "base/util/AppError.h"
#include "base/util/AppPaths.h"
#include "base/util/TextFile.h"

#include <QDir>
#include <QtTest>

#include <memory>

using TestFiles::readFile;
using TestFiles::writeFile;

// The weight list's file and order, and the body-mass index with its height file.
class WeightBmiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_dir;

    // Valid only between init() and cleanup(), because it dereferences m_dir.
    QString file(const char* name) const { return m_dir->filePath(QLatin1String(name)); }

    // Flattens the grid for comparison. Tabs between cells become semicolons, so the expected rows
    // read like lines of the weight file.
    static QStringList rows(const GridModel& g)
    {
        QStringList out;
        // Grid rows count from 1, so the loop includes RowCount() itself.
        for (int r = 1; r <= g.RowCount(); ++r)
            out << g.RowText(r).replace(QLatin1Char('\t'), QLatin1Char(';'));
        return out;
    }

private slots:
    void init()
    {
        // Qt Test calls init() before each data row too, and assigning a new object here replaces
        // the folder of the row before. heightFile() has to create the data folder itself.
        m_dir = std::make_unique<TempDataFolder>(TempDataFolder::NoDataFolder);
        QVERIFY2(m_dir->valid(), m_dir->why());
    }
    void cleanup() { m_dir.reset(); }

    // Each row gives the bytes on disk, the rows expected in the grid after loading, and the bytes
    // expected after saving. The column names must match the QFETCH names in the test.
    void weightListIsNewestFirst_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QByteArray>("saved");
        // The weight is carried as text: "82,0" keeps its zero and "83" gains no decimals.
        QTest::newRow("dates out of order") << QByteArray("03.01.2025;83\r\n14.02.2025;81,5\r\n01.02.2025;82,0\r\n")
                                            << QStringList{"14.02.2025;81,5", "01.02.2025;82,0", "03.01.2025;83"}
                                            << QByteArray("14.02.2025;81,5\r\n01.02.2025;82,0\r\n03.01.2025;83\r\n");
        // By the day, not the text: 01.12.2024 is older than 02.01.2025 though its text sorts after.
        QTest::newRow("by the day, across years") << QByteArray("01.12.2024;80\r\n02.01.2025;79\r\n31.12.2024;81\r\n")
                                                  << QStringList{"02.01.2025;79", "31.12.2024;81", "01.12.2024;80"}
                                                  << QByteArray("02.01.2025;79\r\n31.12.2024;81\r\n01.12.2024;80\r\n");
        // Loading drops the time of day and pads the date, so "1.2.2013" becomes "01.02.2013". The
        // new form is also what gets saved.
        QTest::newRow("dates re-formatted as read")
            << QByteArray("25.11.2012 14:33:12;90\r\n1.2.2013;88\r\n") << QStringList{"01.02.2013;88", "25.11.2012;90"}
            << QByteArray("01.02.2013;88\r\n25.11.2012;90\r\n");
        // Nothing is dropped: a date that is none keeps its row, after the dated ones, and an
        // empty date comes last.
        QTest::newRow("rows without a date kept, last")
            << QByteArray(";80\r\nca. Mai;85\r\n31.02.2014;86\r\n10.10.2010;87\r\n2013;84\r\n")
            << QStringList{"10.10.2010;87", "ca. Mai;85", "31.02.2014;86", "2013;84", ";80"}
            << QByteArray("10.10.2010;87\r\nca. Mai;85\r\n31.02.2014;86\r\n2013;84\r\n;80\r\n");
        // The sort must be stable: weights 1 and 3 share a day and stay in that order, while 2, a
        // day later, moves ahead of both.
        QTest::newRow("same day keeps the file's order")
            << QByteArray("05.05.2020;1\r\n06.05.2020;2\r\n05.05.2020;3\r\n")
            << QStringList{"06.05.2020;2", "05.05.2020;1", "05.05.2020;3"}
            << QByteArray("06.05.2020;2\r\n05.05.2020;1\r\n05.05.2020;3\r\n");
        // Bare LF is accepted on reading and becomes CRLF on saving. A line with only a date gets
        // an empty weight, and so a trailing semicolon when saved.
        QTest::newRow("weight as typed, a lone date, LF only")
            << QByteArray("01.01.2020;ca. 80\n02.01.2020\n") << QStringList{"02.01.2020;", "01.01.2020;ca. 80"}
            << QByteArray("02.01.2020;\r\n01.01.2020;ca. 80\r\n");
        QTest::newRow("empty file") << QByteArray() << QStringList{} << QByteArray();
    }
    // There is no call to sortieren() here: load() alone must deliver the sorted, re-formatted
    // rows. Saving goes to the same path, so the final comparison sees the input replaced.
    void weightListIsNewestFirst()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, rows);
        QFETCH(QByteArray, saved);
        // QFETCH declares a local variable named file that hides the method, hence this->. The
        // local rows needs the class name in front of the helper for the same reason.
        const QString path = this->file("gewicht.dat");
        writeFile(path, file);
        GridModel g;
        Gewichte::addColumns(g);
        QCOMPARE(g.ColumnKey(1), QStringLiteral("kgDatum"));
        QCOMPARE(g.ColumnCaption(1), QStringLiteral("Datum"));
        QCOMPARE(g.ColumnKey(2), QStringLiteral("kgGewicht"));
        QCOMPARE(g.ColumnCaption(2), QStringLiteral("kg"));
        Gewichte::load(g, path);
        QCOMPARE(WeightBmiTest::rows(g), rows);
        Gewichte::save(g, path);
        QCOMPARE(readFile(path), saved);
    }

    // A date typed later is sorted by its day at once, and stored as typed.
    void typedDateSortsByItsDay()
    {
        const QString path = file("gewicht.dat");
        writeFile(path, "14.02.2025;81,5\r\n03.01.2025;83\r\n");
        GridModel g;
        Gewichte::addColumns(g);
        Gewichte::load(g, path);
        // AddRow() takes the cells separated by tabs, not by the semicolon of the file. Unlike in
        // load(), the date is not padded: "1.2.2025" lands between 14.02. and 03.01. and is saved
        // as it stands.
        g.AddRow(QStringLiteral("1.2.2025\t82"));
        Gewichte::sortieren(g);
        Gewichte::save(g, path);
        QCOMPARE(readFile(path), QByteArray("14.02.2025;81,5\r\n1.2.2025;82\r\n03.01.2025;83\r\n"));
    }

    // A missing file is no error: load() returns without throwing and leaves no rows, in contrast
    // to the unreadable file in the next test.
    void missingWeightFileIsAnEmptyList()
    {
        const QString path = file("gewicht.dat");
        GridModel g;
        Gewichte::addColumns(g);
        Gewichte::load(g, path);
        QCOMPARE(g.RowCount(), 0);
        Gewichte::save(g, path);
        QCOMPARE(readFile(path), QByteArray());
    }

    void unreadableWeightFileIsNeverWrittenBack()
    {
        const QString path = file("gewicht.dat");
        // A folder under the file's name makes a path that exists but cannot be read as a file.
        QVERIFY(QDir().mkpath(path));
        GridModel g;
        Gewichte::addColumns(g);
        QVERIFY_THROWS_EXCEPTION(AppError, Gewichte::load(g, path));
        // After the failed load the grid is empty, and saving it would wipe out the user's data.
        // save() therefore has to refuse with its own error number.
        try {
            Gewichte::save(g, path);
            QFAIL("saved over a file that could not be read");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), int(AppError::FileAlreadyOpen));
        }
        // Clears the mark for this path, which is kept outside the grid and would otherwise
        // outlast the test.
        TextFile::setLoadIncomplete(path, false);
    }

    void index_data()
    {
        QTest::addColumn<QString>("groesse");
        QTest::addColumn<QString>("gewicht");
        QTest::addColumn<QString>("wert"); // "" when it fails
        QTest::addColumn<int>("fehler");   // 0 when it does not
        // The height is in centimetres: 72.5 / (1.75 * 1.75) = 72.5 / 3.0625 = 23.673, shown as
        // 23,67.
        QTest::newRow("worked example") << "175"
                                        << "72,5"
                                        << "23,67" << 0;
        QTest::newRow("blanks around") << " 180 "
                                       << " 81 "
                                       << "25,00" << 0;
        QTest::newRow("decimal height") << "162,5"
                                        << "58"
                                        << "21,96" << 0;
        QTest::newRow("weight 0") << "175"
                                  << "0"
                                  << "0,00" << 0;
        // A negative weight is calculated, not rejected: -70 / 3.0625 = -22.857. It is klasse()
        // that gives no class for such a value.
        QTest::newRow("negative weight") << "175"
                                         << "-70"
                                         << "-22,86" << 0;
        // Read whole, as typed: a single "." is the decimal point; never a part of the text.
        QTest::newRow("weight typed with a dot") << "175"
                                                 << "90.1"
                                                 << "29,42" << 0;
        QTest::newRow("height typed with a dot") << "162.5"
                                                 << "58"
                                                 << "21,96" << 0;
        // With a comma after it, the dot separates thousands: 1090.5 / 3.0625 = 356.08. Without a
        // comma, a single dot is the decimal point, as in the two rows above.
        QTest::newRow("grouped weight") << "175"
                                        << "1.090,5"
                                        << "356,08" << 0;
        // Two dots and no comma fit neither reading, so the text is refused instead of being cut
        // to 90.1.
        QTest::newRow("weight with two dots") << "175"
                                              << "90.1.5"
                                              << "" << 13;
        QTest::newRow("weight with a dot after the comma") << "175"
                                                           << "90,1.5"
                                                           << "" << 13;
        QTest::newRow("weight not chosen") << "175"
                                           << "n/v"
                                           << "" << 13;
        QTest::newRow("weight in words") << "175"
                                         << "ca. 80"
                                         << "" << 13;
        QTest::newRow("empty weight") << "175"
                                      << ""
                                      << "" << 13;
        QTest::newRow("empty height") << ""
                                      << "72,5"
                                      << "" << 13;
        QTest::newRow("height in words") << "groß"
                                         << "72,5"
                                         << "" << 13;
        // Zero is a readable number, so it gets past the check that gives 13 and fails at the
        // division with 11.
        QTest::newRow("height 0") << "0"
                                  << "72,5"
                                  << "" << 11;
        // Zero by zero must also raise the error and not return a NaN, though a weight of 0 alone
        // is fine.
        QTest::newRow("height 0,0 and weight 0") << "0,0"
                                                 << "0"
                                                 << "" << 11;
        // The height is 1e-201, above zero as typed, but its square is too small for a double and
        // becomes 0. It has to end in the same error as a height of 0.
        QTest::newRow("height too small to square") << "0," + QString(200, QLatin1Char('0')) + "1"
                                                    << "72,5"
                                                    << "" << 11;
        // 0,00001 cm is 1e-7 m, squared 1e-14. 1e300 / 1e-14 = 1e314 exceeds the largest double,
        // about 1.8e308, and must fail instead of giving infinity.
        QTest::newRow("index beyond the range") << "0,00001"
                                                << "1" + QString(300, QLatin1Char('0')) << "" << 6;
    }
    void index()
    {
        QFETCH(QString, groesse);
        QFETCH(QString, gewicht);
        QFETCH(QString, wert);
        QFETCH(int, fehler);
        try {
            const double bmi = Bmi::berechnen(groesse, gewicht);
            // Catches a row that should have failed but returned a value. The reverse case, an
            // unexpected AppError, fails in the handler, where its number is compared with 0.
            QCOMPARE(fehler, 0);
            QCOMPARE(Bmi::wertText(bmi), wert);
        } catch (const AppError& e) {
            QCOMPARE(e.number(), fehler);
        }
    }

    // A limit belongs to the class below it: 16, 17, 18.5, 25, 30 and 40 exactly still get the
    // lower class, and the next one starts just above.
    void weightClass_data()
    {
        QTest::addColumn<double>("bmi");
        QTest::addColumn<QString>("titel"); // "" for no class
        QTest::newRow("0 is none") << 0.0 << "";
        QTest::newRow("negative is none") << -3.0 << "";
        QTest::newRow("just above 0") << 0.01 << "Sie haben starkes Untergewicht.";
        QTest::newRow("16 exactly") << 16.0 << "Sie haben starkes Untergewicht.";
        QTest::newRow("above 16") << 16.0001 << "Sie haben mässiges Untergewicht.";
        QTest::newRow("17 exactly") << 17.0 << "Sie haben mässiges Untergewicht.";
        QTest::newRow("18.5 exactly") << 18.5 << "Sie haben leichtes Untergewicht.";
        QTest::newRow("above 18.5") << 18.51 << "Sie sind normalgewichtig!";
        QTest::newRow("25 exactly") << 25.0 << "Sie sind normalgewichtig!";
        QTest::newRow("shows as 25,00") << 24.996 << "Sie sind normalgewichtig!";
        // 25.001 is also shown as 25,00, like 24.996 in the row before, yet falls into the next
        // class. The label alone does not tell the class.
        QTest::newRow("above 25") << 25.001 << "Sie haben leichtes Übergewicht (Präadipositas).";
        QTest::newRow("30 exactly") << 30.0 << "Sie haben leichtes Übergewicht (Präadipositas).";
        QTest::newRow("above 30") << 30.5 << "Vorsicht: ADIPOSITAS Grad 1";
        QTest::newRow("above 35") << 35.5 << "Vorsicht: ADIPOSITAS Grad 2";
        QTest::newRow("40 exactly") << 40.0 << "Vorsicht: ADIPOSITAS Grad 2";
        QTest::newRow("above 40") << 52.0 << "Vorsicht: ADIPOSITAS Grad 3";
    }
    void weightClass()
    {
        QFETCH(double, bmi);
        QFETCH(QString, titel);
        const QString klasse = Bmi::klasse(bmi);
        // The class text is a title, a blank line and the advice. Only the part before the first
        // blank line is compared here; weightClassTexts() looks at the advice.
        if (titel.isEmpty())
            QVERIFY(klasse.isEmpty());
        else
            QCOMPARE(klasse.section(QStringLiteral("\r\n\r\n"), 0, 0), titel);
    }

    void weightClassTexts()
    {
        QCOMPARE(Bmi::klasse(23.67), QStringLiteral("Sie sind normalgewichtig!\r\n\r\nWählen Sie unten bitte Ihre "
                                                    "Altergruppe aus um das Ergebnis zu verfestigen."));
        // 36 and 31 lie in grades 2 and 1, whose texts may differ in nothing but the number.
        QCOMPARE(Bmi::klasse(36), Bmi::klasse(31).replace(QStringLiteral("Grad 1"), QStringLiteral("Grad 2")));
        QVERIFY(Bmi::klasse(41).endsWith(QStringLiteral("über eine deutliche Gewichtsreduktion zu sprechen.")));
        // Rounded for the label, classed by the unrounded value.
        QCOMPARE(Bmi::wertText(24.996), QStringLiteral("25,00"));
        QVERIFY(Bmi::klasse(10).endsWith(QStringLiteral("da Ihr Gewicht lebensbedrohlich sein kann.")));
    }

    // The file has two lines, first the height and then the flag for keeping it.
    void heightFile_data()
    {
        QTest::addColumn<bool>("behalten");
        QTest::addColumn<QString>("groesse");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("kept") << true << "175" << QByteArray("175\r\n 1 \r\n");
        // The expected bytes come from a stored file, so writing 178,5 must reproduce that file
        // exactly.
        QTest::newRow("kept, Windows edition")
            << true << "178,5" << readFile(QStringLiteral(TESTS_DATA_DIR "/windows/daten/groesse.dat"));
        QTest::newRow("kept as typed") << true << "1,80 m" << QByteArray("1,80 m\r\n 1 \r\n");
        // The height line stays but is empty, and the flag is " 0" without the trailing blank that
        // " 1 " has.
        QTest::newRow("not kept") << false << "175" << QByteArray("\r\n 0\r\n");
    }
    void heightFile()
    {
        QFETCH(bool, behalten);
        QFETCH(QString, groesse);
        QFETCH(QByteArray, bytes);
        QVERIFY(QDir().mkpath(AppPaths::dataFolder()));
        QCOMPARE(Groesse::path(), AppPaths::dataFile(QStringLiteral("groesse.dat")));
        const HeightRecord written(behalten, groesse);
        LineFile::speichern(Groesse::path(), Groesse::layout(), written.values());
        QCOMPARE(readFile(Groesse::path()), bytes);
        const LineFile::Record read = LineFile::laden(Groesse::path(), Groesse::layout());
        // The error has to be ruled out before the values are used to build a record.
        QVERIFY(!read.error);
        const HeightRecord back(read.values);
        QCOMPARE(back, written);
        // A height that is not to be kept comes back empty, whatever was typed.
        QCOMPARE(back.groesse(), behalten ? groesse : QString());
        QCOMPARE(back.behalten(), behalten);
    }
};

// Q_OBJECT in a .cpp file needs the moc output included below the class, where the full
// declaration is known.
GLYCORA_TEST(WeightBmiTest)
#include "WeightBmiTest.moc"
