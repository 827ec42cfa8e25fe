/*
 * Tests the program core from its data files up to the main window: settings, start counter,
 * appointments, the diary and lab tables, then loading through the splash screen and the commands
 * of the diary tab. The file tests write exact bytes, load them and compare what a save writes.
 * The window tests put their files in place before Form_Load or laden, which read them, and create
 * TestDialogs before the window so that its dialogs are caught. The clock stands at 17.12.2026,
 * 9:30, and the sample dates are chosen around that day.
 */
#include "StatisticsTab.h"
#include "TestMain.h"
#include "Fixtures.h"
#include "GuiFixtures.h"
#include "TempDataFolder.h"
#include "TestFiles.h"
#include "base/core/Einstellungen.h"
#include "gui/core/Form1.h"
#include "gui/widgets/TableFile.h"
#include "gui/mail/MailPage.h"
#include "gui/core/WelcomePage.h"
#include "base/core/Messungen.h"
#include "base/core/Startzaehler.h"
#include "base/core/Termine.h"
#include "gui/widgets/Grid.h"
#include "gui/core/frmSplash.h"
#include "gui/core/hinweis_arzttermin.h"
#include "base/core/Laborwerte.h"
#include "gui/widgets/TextBox.h"
#include "gui/entry/messung1.h"
#include "base/util/AppError.h"
#include "base/util/AppPaths.h"
#include "base/util/Clock.h"
#include "doubles/TestDialogs.h"
#include "base/util/TextFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QMenu>
#include <QtTest>

#include <memory>

namespace {

// A label of the welcome page, by its name.
QLabel* welcomeLabel(const Form1& main, const char* name)
{
    // Searches just the welcome page, so a label of the same name on another page cannot be taken
    // by mistake. An unknown name gives null.
    return child<QWidget>(main, "tabWillkommen")->findChild<QLabel*>(QLatin1String(name));
}

using TestFiles::readFile;
using TestFiles::writeFile;

// Line n of the settings is entry n - 1, and the first five are the captions of the glucose
// columns. Tests that change a line do so in a copy.
const QStringList& kDefaults = Fixtures::defaultSettings();

// Builds one diary line without its line end: date in field 1, glucose values from field 2, rest
// in field 8.
QString row38(const QString& date, const QStringList& glucose, const QString& rest = QString())
{
    QStringList f{date};
    f << glucose;
    // Fills up to seven fields so that rest lands in the eighth. With two values there are three
    // fields and four empty ones follow; the second loop then pads to 38 fields, which makes 37
    // semicolons.
    while (f.size() < 7)
        f << QString();
    f << rest;
    while (f.size() < 38)
        f << QString();
    return f.join(QLatin1Char(';'));
}

} // namespace

class CoreTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_dir;
    QString data(const QString& name) const { return m_dir->filePath(QStringLiteral("daten/") + name); }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempDataFolder>();
        QVERIFY2(m_dir->valid(), m_dir->why());
        // No waiting between the steps of the splash screen.
        frmSplash::setStepSeconds(0);
        // Fixes what counts as today for the reminders and for the date offered in a new entry.
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(9, 30)));
    }
    void cleanup()
    {
        // Windows go first, while the clock and the folder they work with are still in place.
        deleteTopLevelWindows();
        Clock::setFixed(QDateTime());
        m_dir.reset();
    }

    void shippedSettingsMatchTheLayout()
    {
        QVERIFY(AppPaths::installDefaults());
        const QByteArray shipped = readFile(data(QStringLiteral("einstellungen.dat")));
        QCOMPARE(shipped, Fixtures::settingsBytes(kDefaults));
        const QStringList lines = TextFile::splitLines(TextFile::decode(shipped));
        QCOMPARE(lines.size(), 64);
        // These four lines form the footer; each is 73 characters wide, frame included.
        for (int n : {61, 62, 63, 64})
            QCOMPARE(lines.at(n - 1).size(), 73);
        // A default never replaces the user's file.
        writeFile(data(QStringLiteral("einstellungen.dat")), "mein");
        // Succeeds although the file is already there, and must leave its content alone.
        QVERIFY(AppPaths::installDefaults());
        QCOMPARE(readFile(data(QStringLiteral("einstellungen.dat"))), QByteArray("mein"));
        QVERIFY(QFile::exists(data(QStringLiteral("floskeln/farben.dat"))));
    }

    void footerCentresTheWebAddress()
    {
        // Between the two # are 71 places. 14 characters leave 57 blanks, 28 on the left and 29 on
        // the right, so the odd one goes to the right.
        const QString line63 = Einstellungen::fixedLine(63, QStringLiteral("www.abcdef.de1")); // 14 characters
        QCOMPARE(line63, QLatin1Char('#') + QString(28, QLatin1Char(' ')) + QStringLiteral("www.abcdef.de1")
                             + QString(29, QLatin1Char(' ')) + QLatin1Char('#'));
        // This line has fixed text and takes no notice of the address.
        const QString line62 = Einstellungen::fixedLine(62, QString());
        QCOMPARE(line62, QLatin1Char('#') + QString(15, QLatin1Char(' '))
                             + QStringLiteral("Einstellungen von Glycora 2013") + QString(26, QLatin1Char(' '))
                             + QLatin1Char('#'));
        QCOMPARE(Einstellungen::fixedLine(17, QString()), QStringLiteral("<Zeile 17>"));
        QCOMPARE(Einstellungen::fixedLine(60, QString()), QStringLiteral("<Zeile 60>"));
    }

    void words_data()
    {
        // Each word is looked up in four separate tables, and each column holds the number
        // expected from one of them. Colours have red in the lowest byte: 255 is red, 65280 green,
        // 16777215 white.
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("colour");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("menu");
        QTest::addColumn<int>("toolbar");
        // -1: no match
        QTest::newRow("rot") << "rot" << 255 << -1 << -1 << -1;
        // Words match exactly: a capital letter or a trailing blank is enough to miss.
        QTest::newRow("Rot") << "Rot" << -1 << -1 << -1 << -1;
        QTest::newRow("rot blank") << "rot " << -1 << -1 << -1 << -1;
        QTest::newRow("weiss") << QStringLiteral("weiß") << 16777215 << -1 << -1 << -1;
        QTest::newRow("gruen") << QStringLiteral("grün") << 65280 << -1 << -1 << -1;
        // The same word stands for a different number in each table, here 4 for tabs and 99 for
        // the toolbar, and the menu does not know it.
        QTest::newRow("System") << "System-Style" << -1 << 4 << -1 << 99;
        QTest::newRow("Office XP") << "Office XP" << -1 << -1 << 2 << -1;
        QTest::newRow("XP") << "XP-Style" << -1 << 1 << -1 << 2;
    }
    void words()
    {
        QFETCH(QString, word);
        QFETCH(int, colour);
        QFETCH(int, tab);
        QFETCH(int, menu);
        QFETCH(int, toolbar);
        // The cast to int comes before the choice of -1, so that "no match" differs from every
        // colour in the rows.
        QCOMPARE(Einstellungen::Farbtabelle(word).has_value() ? int(*Einstellungen::Farbtabelle(word)) : -1, colour);
        QCOMPARE(Einstellungen::tabStyle(word).value_or(-1), tab);
        QCOMPARE(Einstellungen::menuStyle(word).value_or(-1), menu);
        QCOMPARE(Einstellungen::toolbarStyle(word).value_or(-1), toolbar);
    }

    void countFile_data()
    {
        // Each row gives the file's content, the count read from it and the bytes written for the
        // next start. The count is written with a blank on either side and CR LF, however it was
        // stored before.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("49") << QByteArray(" 49 \r\n") << 49 << QByteArray(" 50 \r\n");
        QTest::newRow("no blanks") << QByteArray("7") << 7 << QByteArray(" 8 \r\n");
        QTest::newRow("empty") << QByteArray() << 0 << QByteArray(" 1 \r\n");
        QTest::newRow("junk") << QByteArray("abc\r\n") << 0 << QByteArray(" 1 \r\n");
        // Above 32767, the largest 16-bit count, the file counts as junk: it reads as 0 and starts
        // again at 1.
        QTest::newRow("too big") << QByteArray(" 40000 \r\n") << 0 << QByteArray(" 1 \r\n");
        QTest::newRow("negative") << QByteArray("-5 \r\n") << 0 << QByteArray(" 1 \r\n");
        // At the top the count stays where it is instead of overflowing.
        QTest::newRow("at the top") << QByteArray(" 32767 \r\n") << 32767 << QByteArray(" 32767 \r\n");
    }
    void countFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, count);
        QFETCH(QByteArray, written);
        const QString file = data(QStringLiteral("zaehler.dat"));
        writeFile(file, content);
        const qint16 n = Startzaehler::lesen(file);
        QCOMPARE(int(n), count);
        Startzaehler::schreiben(file, Startzaehler::naechster(n));
        QCOMPARE(readFile(file), written);
        // A missing file is no error and counts as 0.
        QCOMPARE(int(Startzaehler::lesen(m_dir->filePath(QStringLiteral("fehlt.dat")))), 0);
    }

    void countReminders()
    {
        // The reminder to make a backup comes at 50. At 100 another text takes its place, and the
        // backup reminder follows one start later, at 101.
        QVERIFY(Startzaehler::Hinweis(50).endsWith(QStringLiteral("Bitte denken Sie an eine Datensicherung.")));
        QVERIFY(Startzaehler::Hinweis(100).contains(QStringLiteral("100x gestartet. Prüfen Sie")));
        QVERIFY(Startzaehler::Hinweis(101).contains(QStringLiteral("101x gestartet. Bitte denken")));
        // Among the silent counts is 250, so not every multiple of 50 brings a hint.
        for (int n : {0, 49, 51, 102, 152, 202, 250})
            QVERIFY2(Startzaehler::Hinweis(qint16(n)).isEmpty(), qPrintable(QString::number(n)));
    }

    void appointments_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("blood test today") << QByteArray("17.12.2026\r\n08:15\r\n01.01.2027\r\n10:00\r\n 1 \r\n")
                                          << QStringList{QStringLiteral("Termin zur Blutabnahme")};
        QTest::newRow("both today") << QByteArray("17.12.2026\r\n08:15\r\n17.12.2026\r\n11:00\r\n")
                                    << QStringList{QStringLiteral("Termin zur Blutabnahme"),
                                                   QStringLiteral("Termin zur Besprechung")};
        // 31.02. is no date and is passed over without losing the second appointment, whose empty
        // time does not matter either.
        QTest::newRow("invalid first, discussion today") << QByteArray("31.02.2026\r\n08:15\r\n17.12.2026\r\n\r\n")
                                                         << QStringList{QStringLiteral("Termin zur Besprechung")};
        // One day before or after is not due.
        QTest::newRow("past and future") << QByteArray("16.12.2026\r\n08:15\r\n18.12.2026\r\n11:00\r\n")
                                         << QStringList{};
        QTest::newRow("no file") << QByteArray() << QStringList{};
    }
    void appointments()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, titles);
        const QString path = data(QStringLiteral("termine.dat"));
        // Empty content means that no file is written, so the last row tests a missing file.
        if (!file.isEmpty())
            writeFile(path, file);
        QStringList got;
        for (const auto& e : Termine::faellig(path, QDate(2026, 12, 17)))
            got << e.titel;
        QCOMPARE(got, titles);
    }

    void appointmentTexts()
    {
        const QString path = data(QStringLiteral("termine.dat"));
        writeFile(path, "17.12.2026\r\n08:15\r\n17.12.2026\r\n\r\n");
        const auto due = Termine::faellig(path, QDate(2026, 12, 17));
        QCOMPARE(due.size(), 2);
        QCOMPARE(due[0].text, QStringLiteral("Sie haben heute um 08:15 Uhr einen Termin zur Blutabnahme."));
        // The empty time leaves two blanks in a row, and the line break inside the text is a lone
        // CR.
        QCOMPARE(due[1].text, QStringLiteral("Sie haben heute um  Uhr einen Termin zur Besprechung Ihrer\r"
                                             "Blutwerte vom 17.12.2026."));
        // Empty values still give the full frame of the label.
        QCOMPARE(Termine::Beschriftung(QString(), QString()), QStringLiteral("Am: \r\n\r\nUm:  Uhr"));
    }

    void diaryRoundTripIsByteExact()
    {
        const QString path = data(QStringLiteral("messungen.dat"));
        QByteArray file;
        // 190 lies above the upper limit of 180 and 69,9 just below the lower one of 70. The
        // second line has values exactly on both limits and an empty cell between them.
        file += TextFile::encode(row38(QStringLiteral("17.12.2026"), {QStringLiteral("190"), QStringLiteral("69,9")},
                                       QStringLiteral("Grippe<ZEILENUMBRUCH>müde"))
                                 + QStringLiteral("\r\n"));
        file += TextFile::encode(
            row38(QStringLiteral("16.12.2026"), {QStringLiteral("70"), QString(), QStringLiteral("180")})
            + QStringLiteral("\r\n"));
        writeFile(path, file);
        GridModel grid;
        Messungen::addColumns(grid, kDefaults.mid(0, 5));
        Messungen::load(grid, path, {180.0, 70.0}, {255u, 16711680u, 0u});
        QCOMPARE(grid.RowCount(), 2);
        QCOMPARE(grid.CellByKey(1, QStringLiteral("messSonstiges")), QStringLiteral("Grippe<ZEILENUMBRUCH>müde"));
        // 99 is none of the three colours, so a cell left without colour fails here instead of
        // passing as 0.
        QCOMPARE(grid.cellColor(1, 2).value_or(99), 255u);      // above
        QCOMPARE(grid.cellColor(1, 3).value_or(99), 16711680u); // below
        QCOMPARE(grid.cellColor(2, 2).value_or(99), 0u);        // on the lower limit: in range
        QVERIFY(!grid.cellColor(2, 3));                         // empty stays uncoloured
        QCOMPARE(grid.cellColor(2, 4).value_or(99), 0u);        // on the upper limit: in range
        const QString out = data(QStringLiteral("out.dat"));
        Messungen::save(grid, out);
        QCOMPARE(readFile(out), file);

        GridModel empty;
        Messungen::addColumns(empty, kDefaults.mid(0, 5));
        // Saved over the file written above: a table without rows has to leave an empty file, with
        // no header and none of the old lines.
        Messungen::save(empty, out);
        QCOMPARE(readFile(out).size(), 0);
    }

    void diaryBadInput()
    {
        // Short, long, blank and LF-only lines, a date with a time, junk glucose, an unterminated last line,
        // and bytes that Windows-1252 leaves undefined.
        const QString path = data(QStringLiteral("messungen.dat"));
        QByteArray file;
        file += "25.11.2012 14:33:12;abc;250\r\n"; // short, time of day
        file += row38(QStringLiteral("1.2.2014"), {QStringLiteral("65")}).toLatin1() + ";extra;more\r\n"; // long
        file += "\r\n";                                                                                   // blank
        file += "kein Datum;100\n";                                                                       // LF only
        file += "03.03.2014;\x81\x8d\xfc;;;;;;\x80"; // no final CR LF
        writeFile(path, file);
        GridModel grid;
        Messungen::addColumns(grid, kDefaults.mid(0, 5));
        Messungen::load(grid, path, {180.0, 70.0}, {255u, 16711680u, 0u});
        QCOMPARE(grid.RowCount(), 5);
        // The time of day is dropped and the date kept.
        QCOMPARE(grid.CellText(1, 1), QStringLiteral("25.11.2012"));
        QVERIFY(!grid.cellColor(1, 2)); // "abc" stays uncoloured, the load goes on
        // 250 is still coloured although "abc" stands before it in the same row.
        QCOMPARE(grid.cellColor(1, 3).value_or(99), 255u);
        QCOMPARE(grid.CellText(2, 1), QStringLiteral("01.02.2014"));
        // Fields 39 and 40 stay in the last cell, each behind a TAB. The cell's own text is empty,
        // so it begins with one.
        QCOMPARE(grid.CellText(2, 38), QStringLiteral("\textra\tmore"));
        // A blank line is a row too: 38 empty cells joined by 37 TABs.
        QCOMPARE(grid.RowText(3), QString(37, QLatin1Char('\t')));
        QCOMPARE(grid.CellText(4, 1), QStringLiteral("kein Datum"));

        const QString out = data(QStringLiteral("out.dat"));
        Messungen::save(grid, out);
        const QList<QByteArray> lines = readFile(out).split('\n');
        QCOMPARE(lines.size(), 6); // five lines and the empty piece after the last CR LF
        QVERIFY(lines[0].startsWith("25.11.2012;abc;250;"));
        // Three fields were read and 38 are written, so there are 37 separators.
        QCOMPARE(lines[0].count(';'), 37);
        QVERIFY(lines[1].endsWith(";;extra;more\r")); // surplus fields kept
        QCOMPARE(lines[2], QByteArray(37, ';') + '\r');
        QVERIFY(lines[4].startsWith("03.03.2014;\x81\x8d\xfc;")); // undefined bytes survive
        // The last line came with seven separators, so 30 are added behind \x80, and it gets the
        // line end it did not have.
        QVERIFY(lines[4].endsWith("\x80" + QByteArray(30, ';') + "\r"));
    }

    void limitsThatAreNoNumbersColourNothing()
    {
        const QString path = data(QStringLiteral("messungen.dat"));
        writeFile(path, row38(QStringLiteral("17.12.2026"), {QStringLiteral("3,6"), QStringLiteral("12")}).toLatin1()
                            + "\r\n");
        GridModel grid;
        Messungen::addColumns(grid, kDefaults.mid(0, 5));
        // With the upper limit missing nothing is coloured, although 3,6 is below the lower limit
        // of 70.
        Messungen::load(grid, path, {std::nullopt, 70.0}, {255u, 16711680u, 0u});
        QVERIFY(!grid.cellColor(1, 2));
        // Decimal limits compare unrounded: 3,6 is below 3,9.
        Messungen::colourRow(grid, 1, {10.0, 3.9}, {255u, 16711680u, 0u});
        QCOMPARE(grid.cellColor(1, 2).value_or(99), 16711680u);
        QCOMPARE(grid.cellColor(1, 3).value_or(99), 255u);
    }

    void failedWriteKeepsTheOldFile()
    {
        const QString path = data(QStringLiteral("messungen.dat"));
        const QByteArray old = row38(QStringLiteral("17.12.2026"), {QStringLiteral("100")}).toLatin1() + "\r\n";
        writeFile(path, old);
        GridModel grid;
        Messungen::addColumns(grid, kDefaults.mid(0, 5));
        Messungen::load(grid, path, {180.0, 70.0}, {});
        // The cells are separated by TAB, and the row goes in at position 1. From here on the
        // table and its file differ.
        grid.AddRow(QStringLiteral("18.12.2026\t120"), 1);
        // A directory in the way of the temporary file's rename makes the write fail.
        const QString blocked = data(QStringLiteral("blocked.dat"));
        QDir().mkpath(blocked + QStringLiteral("/x"));
        QVERIFY_THROWS_EXCEPTION(AppError, Messungen::save(grid, blocked));
        // Here the target folder does not exist.
        QVERIFY_THROWS_EXCEPTION(AppError, Messungen::save(grid, data(QStringLiteral("fehlt/messungen.dat"))));
        // Neither failure may touch the diary on disk or the rows in memory, so the user can still
        // save elsewhere.
        QCOMPARE(readFile(path), old);
        QCOMPARE(grid.RowCount(), 2);
    }

    void incompleteLoadIsNeverSavedBack()
    {
        const QString path = data(QStringLiteral("messungen.dat"));
        writeFile(path, "17.12.2026;100\r\n");
        GridModel grid; // a load that breaks off half way
        Messungen::addColumns(grid, kDefaults.mid(0, 5));
        // The callback throws in the middle of the load, which leaves the file marked as
        // incomplete.
        QVERIFY_THROWS_EXCEPTION(
            AppError, RecordFile::load(grid, path, QString(), [](int) { throw AppError(AppError::TypeMismatch); }));
        // Saving now would replace the whole file by the part that was read, so it has to be
        // refused.
        QVERIFY_THROWS_EXCEPTION(AppError, Messungen::save(grid, path));
        QCOMPARE(readFile(path), QByteArray("17.12.2026;100\r\n"));
        // A load that completes makes the file savable again.
        GridModel again;
        Messungen::addColumns(again, kDefaults.mid(0, 5));
        // Another table reads the same file to its end. The mark belongs to the path and not to
        // the table, so this is enough for the save below.
        Messungen::load(again, path, {}, {});
        Messungen::save(again, path);
    }

    void mainWindowLoads()
    {
        // The defaults come first and three files are then written over them, so the window finds
        // a complete folder with known content.
        QVERIFY(AppPaths::installDefaults());
        writeFile(data(QStringLiteral("zaehler.dat")), " 50 \r\n");
        writeFile(data(QStringLiteral("termine.dat")), "17.12.2026\r\n08:15\r\n20.12.2026\r\n10:30\r\n");
        writeFile(data(QStringLiteral("messungen.dat")),
                  row38(QStringLiteral("17.12.2026"), {QStringLiteral("190"), QStringLiteral("60")}).toLatin1()
                      + "\r\n");
        // Must exist before loading, which may already open dialogs.
        TestDialogs dialogs;
        frmSplash splash;
        // Runs all loading steps and returns the finished main window, which is not deleted in
        // this test.
        Form1* main = splash.laden();
        QVERIFY(main);
        QCOMPARE(splash.ProgressBar->value(), 100);
        QCOMPARE(splash.Label2->text(), QStringLiteral("Programm wird geöffnet..."));
        QCOMPARE(main->windowTitle(), QStringLiteral("Glycora"));
        QCOMPARE(child<QTabWidget>(*main, "sevTabStrip1")->count(), 6);
        QCOMPARE(child<QTabWidget>(*main, "sevTabStrip1")->currentIndex(), 0);
        QCOMPARE(welcomeLabel(*main, "Label4")->text(), QStringLiteral(GLYCORA_VERSION));
        QCOMPARE(welcomeLabel(*main, "Label7")->text(), QStringLiteral("Am: 17.12.2026\r\n\r\nUm: 08:15 Uhr"));
        QCOMPARE(welcomeLabel(*main, "Label8")->text(), QStringLiteral("Am: 20.12.2026\r\n\r\nUm: 10:30 Uhr"));
        // The count shown is the one from the file; this run is added on closing.
        QVERIFY(welcomeLabel(*main, "Label9")->text().contains(QStringLiteral("50x")));
        QCOMPARE(StatisticsTab::label(*main, 3)->text(), QStringLiteral("Morgens"));
        QCOMPARE(StatisticsTab::label(*main, 26)->text(), QStringLiteral("n/v"));
        QVERIFY(!StatisticsTab::marker(*main)->isVisible());
        QVERIFY(
            !child<MailPage>(*main, "tabMail")->findChild<QProgressBar*>(QStringLiteral("xpProgress1"))->isVisible());
        QVERIFY(!child<MailPage>(*main, "tabMail")->findChild<QLabel*>(QStringLiteral("lblStatus"))->isVisible());
        QCOMPARE(child<Grid>(*main, "Grid1")->RowCount(), 1);
        QCOMPARE(child<Grid>(*main, "Grid1")->CurrentRow(), 1);
        // Columns 1 to 7 are date and day values; the hidden ones are checked at both ends, 8 and
        // 38.
        QVERIFY(child<Grid>(*main, "Grid1")->ColumnVisible(7) && !child<Grid>(*main, "Grid1")->ColumnVisible(8)
                && !child<Grid>(*main, "Grid1")->ColumnVisible(38));
        QCOMPARE(child<Grid>(*main, "Grid1")->ColumnCaption(2), QStringLiteral("Morgens"));
        // 190 and 60 lie outside the default limits on either side, so both colours must have come
        // from the settings.
        QCOMPARE(child<Grid>(*main, "Grid1")->model()->cellColor(1, 2).value_or(99), 255u);
        QCOMPARE(child<Grid>(*main, "Grid1")->model()->cellColor(1, 3).value_or(99), 16711680u);
        QVERIFY(dialogs.messages.isEmpty());
        // The blood test is today and the discussion three days later, so one reminder opens.
        QCOMPARE(main->reminders.size(), 1);
        QCOMPARE(main->reminders[0]->lblTitel->text(), QStringLiteral("Termin zur Blutabnahme"));
        QVERIFY(QDir(m_dir->filePath(QStringLiteral("report"))).exists());

        // The close box quits without asking and counts this run once.
        main->close();
        // 50 in the file becomes 51; a run counted twice would show 52.
        QCOMPARE(readFile(data(QStringLiteral("zaehler.dat"))), QByteArray(" 51 \r\n"));
        QVERIFY(dialogs.messages.isEmpty());
    }

    void quitAsksFirst()
    {
        QVERIFY(AppPaths::installDefaults());
        writeFile(data(QStringLiteral("zaehler.dat")), " 100 \r\n");
        TestDialogs dialogs;
        Form1 main;
        main.Form_Load();
        main.show();
        QVERIFY(welcomeLabel(main, "Label9")->text().contains(QStringLiteral("Update")));
        // The answer is queued beforehand because the question is asked and answered within
        // trigger().
        dialogs.queueAnswer(Dialogs::No);
        main.findChild<QAction*>(QStringLiteral("beenden"))->trigger();
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].title, QStringLiteral("Programm beenden"));
        QVERIFY(main.isVisible());
        // After No the window stays and the run is not counted yet.
        QCOMPARE(readFile(data(QStringLiteral("zaehler.dat"))), QByteArray(" 100 \r\n"));
        dialogs.queueAnswer(Dialogs::Yes);
        // A second action leads to the same question, now answered with Yes, and counts the run.
        main.findChild<QAction*>(QStringLiteral("ende"))->trigger();
        QVERIFY(!main.isVisible());
        QCOMPARE(readFile(data(QStringLiteral("zaehler.dat"))), QByteArray(" 101 \r\n"));
    }

    void loadGoesOnAfterAFailingStep()
    {
        // Settings with the older placeholder line 16 and a junk column-mode line; no settings lines for names.
        QStringList lines = kDefaults;
        lines[5] = QStringLiteral("x");
        lines[15] = QStringLiteral("<Zeile 16>");
        writeFile(data(QStringLiteral("einstellungen.dat")), Fixtures::settingsBytes(lines));
        // Diary and lab files are put in place so that no error about a missing file joins the
        // expected one.
        writeFile(data(QStringLiteral("messungen.dat")), "17.12.2026;100\r\n");
        writeFile(data(QStringLiteral("laborwerte.dat")), QByteArray());
        TestDialogs dialogs;
        ErrorWindowCapture errors(dialogs);
        // A reference, so it shows the errors that are added during Form_Load.
        const QStringList& numbers = errors.numbers;
        Form1 main;
        main.Form_Load();
        QCOMPARE(numbers, QStringList{QStringLiteral("13")});
        // The steps after the failing one still ran.
        QVERIFY(!child<Grid>(main, "Grid1")->ColumnVisible(8));
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].title, QStringLiteral("Automatische Updateprüfung"));
        QVERIFY(dialogs.messages[0].text.startsWith(
            QStringLiteral("Sie haben ein Update von \"Glycora 2011\" installiert. \n")));
        QCOMPARE(dialogs.messages[0].text.count(QLatin1Char('\n')), 7);
        // OK on the offer opens the settings dialog.
        QVERIFY(dialogs.execs.contains(QStringLiteral("einstellungen1")));
    }

    void missingDiaryIsReportedAndTheFirstSaveCreatesIt()
    {
        QVERIFY(AppPaths::installDefaults());
        // Makes sure that no diary is there, whatever the defaults brought along.
        QFile::remove(data(QStringLiteral("messungen.dat")));
        TestDialogs dialogs;
        ErrorWindowCapture errors(dialogs);
        const QStringList& numbers = errors.numbers;
        Form1 main;
        main.Form_Load();
        // Error 53 reports the missing file.
        QCOMPARE(numbers, QStringList{QStringLiteral("53")});
        // The columns are set up all the same, so the table can take rows and be saved.
        QCOMPARE(child<Grid>(main, "Grid1")->model()->ColumnCount(), 38);
        // A missing file does not count as an incomplete load, or this save would be refused.
        TableFile::save(main.dataStore(), DataStore::Table::Messungen, &main);
        QVERIFY(QFile::exists(data(QStringLiteral("messungen.dat"))));
    }

    void diaryTabCommands()
    {
        QVERIFY(AppPaths::installDefaults());
        const QString file = data(QStringLiteral("messungen.dat"));
        const QByteArray two = row38(QStringLiteral("16.12.2026"), {QStringLiteral("100")}).toLatin1() + "\r\n"
                               + row38(QStringLiteral("15.12.2026"), {QStringLiteral("110")}).toLatin1() + "\r\n";
        writeFile(file, two);
        TestDialogs dialogs;
        Form1 main;
        main.Form_Load();
        // Away from row 1, so that the check for the current row after adding shows a real move.
        child<Grid>(main, "Grid1")->setCurrentRow(2);

        // "Neue Messung" closed with "Zurück" adds nothing; the file is rewritten unchanged.
        dialogs.onExec(QStringLiteral("messung1"), [](QDialog* d) {
            d->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
            return 0;
        });
        child<QPushButton>(main, "Command7")->click();
        QCOMPARE(child<Grid>(main, "Grid1")->RowCount(), 2);
        QCOMPARE(readFile(file), two);

        // A new day with a value above the limit becomes row 1, current, coloured and saved.
        QString seenDate;
        bool addMode = false;
        dialogs.onExec(QStringLiteral("messung1"), [&](QDialog* d) {
            // The name given to onExec tells which class the dialog has, so the cast relies on
            // both matching.
            auto* dlg = static_cast<messung1*>(d);
            // Kept in variables outside, as the dialog may be gone once the click returns.
            seenDate = dlg->mess_Datum->Text();
            // isVisibleTo tells whether the button would show along with the dialog, even while
            // the dialog itself is not on screen.
            addMode = dlg->findChild<QPushButton*>(QStringLiteral("Command1"))->isVisibleTo(dlg);
            dlg->mess_Morgens->setText(QStringLiteral("250"));
            // A real line break would cut the record in two, so it is stored as a marker, as
            // checked below.
            dlg->mess_Sonstiges->setText(QStringLiteral("a\nb"));
            dlg->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            return 0;
        });
        child<QPushButton>(main, "Command7")->click();
        QCOMPARE(seenDate, QStringLiteral("17.12.2026"));
        QVERIFY(addMode);
        QCOMPARE(child<Grid>(main, "Grid1")->RowCount(), 3);
        QCOMPARE(child<Grid>(main, "Grid1")->CurrentRow(), 1);
        QCOMPARE(child<Grid>(main, "Grid1")->CellText(1, 8), QStringLiteral("a<ZEILENUMBRUCH>b"));
        QCOMPARE(child<Grid>(main, "Grid1")->model()->cellColor(1, 2).value_or(99), 255u);
        // 250 is field 2 and the remark field 8, with six semicolons between them.
        QVERIFY(readFile(file).startsWith("17.12.2026;250;;;;;;a<ZEILENUMBRUCH>b;"));
        // The older days follow unchanged.
        QVERIFY(readFile(file).endsWith(two));

        // Editing row 2 shows its values and writes them back over it.
        child<Grid>(main, "Grid1")->setCurrentRow(2);
        QString shown;
        dialogs.onExec(QStringLiteral("messung1"), [&](QDialog* d) {
            auto* dlg = static_cast<messung1*>(d);
            shown = dlg->mess_Morgens->Text();
            dlg->mess_Morgens->setText(QStringLiteral("60"));
            // An existing row is confirmed with Command3, a new one with Command1.
            dlg->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
            return 0;
        });
        child<QPushButton>(main, "Command10")->click();
        QCOMPARE(shown, QStringLiteral("100"));
        QCOMPARE(child<Grid>(main, "Grid1")->CellText(2, 2), QStringLiteral("60"));
        QCOMPARE(child<Grid>(main, "Grid1")->model()->cellColor(2, 2).value_or(99), 16711680u); // below 70 now
        QCOMPARE(child<Grid>(main, "Grid1")->CurrentRow(), 2);
        // Second line, second field: the change has reached the file and not just the table.
        QCOMPARE(TextFile::splitLines(TextFile::readText(file)).value(1).section(QLatin1Char(';'), 1, 1),
                 QStringLiteral("60"));

        // Delete the current row, then "Alle Messungen löschen" answered No and Yes.
        child<QToolButton>(main, "Command8")->click();
        QCOMPARE(child<Grid>(main, "Grid1")->RowCount(), 2);
        QCOMPARE(TextFile::splitLines(TextFile::readText(file)).size(), 2);
        QAction* all = child<QToolButton>(main, "Command8")->menu()->actions().first();
        dialogs.queueAnswer(Dialogs::No);
        // Emits the menu's own signal for this entry, so no popup has to open.
        child<QToolButton>(main, "Command8")->menu()->triggered(all);
        QCOMPARE(child<Grid>(main, "Grid1")->RowCount(), 2);
        QCOMPARE(dialogs.messages.last().title, QStringLiteral("Achtung - Please note !!!"));
        dialogs.queueAnswer(Dialogs::Yes);
        child<QToolButton>(main, "Command8")->menu()->triggered(all);
        // After Yes both the table and the file are empty.
        QCOMPARE(child<Grid>(main, "Grid1")->RowCount(), 0);
        QCOMPARE(readFile(file).size(), 0);

        // With no day left, "Messung bearbeiten" and opening a row open nothing.
        const int runs = dialogs.execs.size();
        child<QPushButton>(main, "Command10")->click();
        // Row 1 no longer exists; the signal must still be harmless.
        emit child<Grid>(main, "Grid1")->RowOpened(1, 1);
        QCOMPARE(dialogs.execs.size(), runs);
    }

    void labTableRoundTrip()
    {
        const QString file = data(QStringLiteral("laborwerte.dat"));
        // An older 14-field line, a short date, a blank line, a date with a time, no final line end.
        writeFile(file, "1.2.2014;Praxis;82;178;130;85;72;210;55;130;150;0,9;6,8;n\xfc"
                        "chtern<ZEILENUMBRUCH>Kontrolle\r\n"
                        "\r\n"
                        "25.11.2012 14:33:12;Dr. \xdc;;;;;;;;;;;;;110");
        GridModel grid;
        Laborwerte::addColumns(grid);
        QCOMPARE(grid.ColumnCaption(12), QStringLiteral("Serum-Kreatinin "));
        Laborwerte::load(grid, file);
        QCOMPARE(grid.RowCount(), 3);
        QCOMPARE(grid.CellByKey(1, QStringLiteral("labDatum")), QStringLiteral("01.02.2014"));
        // The line has 14 fields, so the fifteenth reads as empty.
        QCOMPARE(grid.CellByKey(1, QStringLiteral("labBZnuechtern")), QString());
        QCOMPARE(grid.CellByKey(3, QStringLiteral("labDatum")), QStringLiteral("25.11.2012"));
        Laborwerte::save(grid, file);
        // Saved with 15 fields each: the first line gains one semicolon, the blank one becomes 14
        // of them, and the last gets its line end.
        const QByteArray expected = "01.02.2014;Praxis;82;178;130;85;72;210;55;130;150;0,9;6,8;n\xfc"
                                    "chtern<ZEILENUMBRUCH>Kontrolle;\r\n"
                                    ";;;;;;;;;;;;;;\r\n"
                                    "25.11.2012;Dr. \xdc;;;;;;;;;;;;;110\r\n";
        QCOMPARE(readFile(file), expected);
        // Loaded and saved unchanged, a file the program wrote comes back byte for byte.
        GridModel again;
        Laborwerte::addColumns(again);
        Laborwerte::load(again, file);
        // The first save brought the dates and the padding into their final form, so a second pass
        // must change nothing.
        Laborwerte::save(again, file);
        QCOMPARE(readFile(file), expected);
    }

    void threeColumnMode()
    {
        QStringList lines = kDefaults;
        // The mode counts as 1 despite the blanks around it.
        lines[5] = QStringLiteral(" 1 ");
        writeFile(data(QStringLiteral("einstellungen.dat")), Fixtures::settingsBytes(lines));
        writeFile(data(QStringLiteral("messungen.dat")), QByteArray());
        TestDialogs dialogs;
        Form1 main;
        main.Form_Load();
        // Of the day's columns, 3 and 5 are hidden while 2 and 4 stay.
        QVERIFY(!child<Grid>(main, "Grid1")->ColumnVisible(3) && !child<Grid>(main, "Grid1")->ColumnVisible(5));
        QVERIFY(child<Grid>(main, "Grid1")->ColumnVisible(2) && child<Grid>(main, "Grid1")->ColumnVisible(4));
        // Column 1, the date, has its own width in this mode.
        QCOMPARE(child<Grid>(main, "Grid1")->model()->columnWidth(1), 2900);
        QVERIFY(dialogs.messages.isEmpty());
    }
};

GLYCORA_TEST(CoreTest)
#include "CoreTest.moc"
