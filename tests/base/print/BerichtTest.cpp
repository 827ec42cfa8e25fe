/*
 * Tests the printed report by running Bericht against a RecordingPrinter, which keeps the lines,
 * fonts, pages and events instead of printing. A test fills the tables and record files first,
 * then calls print, which builds the sources with quellen and hands them to Bericht::drucken along
 * with a job naming the sections. The helpers titles and body pick headings and section text out
 * of the recording. Expected lines are written as "column:text" items joined by "|". One test
 * paints a real PDF and reads it back, because wrapping shows only there.
 */
#include "TestMain.h"
#include "TestFiles.h"
#include "RecordingPrinter.h"
#include "base/core/GridModel.h"
#include "base/core/LineFile.h"
#include "base/core/Person.h"
#include "base/core/Laborwerte.h"
#include "base/core/Messungen.h"
#include "base/core/Gewichte.h"
#include "base/core/Hausarzt.h"
#include "base/core/Notfallperson.h"
#include "base/core/WeitereMedis.h"
#include "base/print/Bericht.h"
#include "base/print/PaintedLinePrinter.h"
#include "PdfReadBack.h"
#include "base/util/TextFile.h"

#include <QDir>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Bericht::Auftrag;
using Bericht::Quellen;

namespace {

// The names of the five times of day, used both as headings of the diary table and, through
// einstellung, as column heads of the printout.
const QStringList kZeiten{QStringLiteral("Früh"), QStringLiteral("Vormittag"), QStringLiteral("Mittag"),
                          QStringLiteral("Nachmittag"), QStringLiteral("Abend")};

// A diary row from its date and a few fields by number (1-based, as in the record file).
QString tag(const QString& date, const QMap<int, QString>& fields = {})
{
    QStringList f(Messungen::FieldCount);
    f[0] = date;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        f[it.key() - 1] = it.value();
    // GridModel::AddRow takes a row as one text with TAB between the cells.
    return f.join(QLatin1Char('\t'));
}

// A print job with just these sections checked.
Auftrag nur(std::initializer_list<int> sections)
{
    Auftrag a;
    // Empties the sections of a default job first, so that nothing but the listed ones is checked:
    // nur({3}) gives 0, 0, 0, 1, 0, 0.
    a.abschnitte = {};
    for (int s : sections)
        a.abschnitte[std::size_t(s)] = 1;
    return a;
}

} // namespace

// QTest runs all tests on one object of this class, so members keep their content from one test to
// the next unless init replaces them.
class BerichtTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<GridModel> m_mess;
    std::unique_ptr<GridModel> m_lab;
    // Not renewed by init, unlike the two tables above; the loaders in quellen empty them before
    // each use.
    GridModel m_weights;
    GridModel m_medis;

    QString file(const QString& name) const { return m_dir->filePath(name); }
    void writeLines(const QString& name, const QStringList& lines) { TextFile::writeLines(file(name), lines); }

    // The person, doctor and emergency records are read right here, so their files must be written
    // before the call. The two lists are read later, when the report asks for them. The result
    // points into this object and must not outlive it or the tables it holds.
    Quellen quellen()
    {
        Quellen q;
        // The raw pointers stay owned by the fixture; the report just reads through them.
        q.messungen = m_mess.get();
        q.labor = m_lab.get();
        q.patient = PersonRecord(LineFile::laden(file(QStringLiteral("person.dat")), Person::layout()).values);
        // The lists as their windows load them.
        q.medikamente = [this]() -> const GridModel* {
            // The table is used again by later calls, so old rows go first or they would be
            // printed twice.
            m_medis.clearRows();
            // Columns are added on the first call alone; adding them again would double them.
            if (m_medis.ColumnCount() == 0)
                WeitereMedis::addColumns(m_medis);
            WeitereMedis::load(m_medis, file(QStringLiteral("weitere_medis.dat")));
            return &m_medis;
        };
        // Works like the medication loader, with the weight table.
        q.gewichte = [this]() -> const GridModel* {
            m_weights.clearRows();
            if (m_weights.ColumnCount() == 0)
                Gewichte::addColumns(m_weights);
            Gewichte::load(m_weights, file(QStringLiteral("gewicht.dat")));
            return &m_weights;
        };
        q.hausarzt = DoctorRecord(LineFile::laden(file(QStringLiteral("hausarzt.dat")), Hausarzt::layout()).values);
        q.notfall = EmergencyContactRecord(
            LineFile::laden(file(QStringLiteral("notfallperson.dat")), Notfallperson::layout()).values);
        // Settings are numbered from 1, the list from 0: setting 2 is kZeiten.at(1), "Vormittag".
        // Any other number gives an empty text.
        q.einstellung = [](int n) { return n >= 1 && n <= 5 ? kZeiten.at(n - 1) : QString(); };
        return q;
    }

    // Reads the files as they are at this moment and runs a whole printout. An exception from the
    // report passes through, so the failure tests call Bericht::drucken directly to keep their
    // recorder.
    RecordingPrinter print(const Auftrag& auftrag)
    {
        RecordingPrinter p;
        Bericht::drucken(p, auftrag, quellen());
        return p;
    }

    static QStringList titles(const RecordingPrinter& p)
    {
        QStringList out;
        // Headings are known by their font size of 18 alone; a change of that size in the report
        // has to be made here and in body too.
        for (const auto& l : p.lines)
            if (l.font.size == 18 && !l.items.isEmpty())
                out << l.items.first().text;
        return out;
    }

    // The lines of the one section printed, after its heading (title and two empty lines).
    static QStringList body(const RecordingPrinter& p)
    {
        // Skips the heading and its two empty lines, hence i + 3, and returns the rest of the
        // recording. With several sections printed, the later ones would be in the result as well.
        for (qsizetype i = 0; i < p.lines.size(); ++i)
            if (p.lines.at(i).font.size == 18)
                return p.texts(i + 3);
        return {};
    }

private slots:
    // Replacing the pointers also deletes the folder and tables of the test before, which is why
    // there is no cleanup.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_mess = std::make_unique<GridModel>();
        Messungen::addColumns(*m_mess, kZeiten);
        m_lab = std::make_unique<GridModel>();
        Laborwerte::addColumns(*m_lab);
    }

    void sectionsPrintInOrderEachUnderItsHeading()
    {
        m_mess->AddRow(tag(QStringLiteral("02.01.2025")));
        const RecordingPrinter p = print(nur({0, 1, 2, 3, 4, 5}));
        // The printed order is not the order of the numbers: the remarks, section 3, come last,
        // after weights (4) and blood pressure (5).
        QCOMPARE(titles(p),
                 (QStringList{QStringLiteral("Patienteninformation"), QStringLiteral("Aktuelle Messwerte"),
                              QStringLiteral("Letzte Laborwerte"), QStringLiteral("Gewichtsliste in kg"),
                              QStringLiteral("Blutdrucktabelle"), QStringLiteral("Zusätzliche Bemerkungen")}));
        int page = 0;
        for (qsizetype i = 0; i < p.lines.size(); ++i) {
            const auto& l = p.lines.at(i);
            if (l.font.size != 18)
                continue;
            // Each section starts a page of its own, after 4 (patient sheet) or 6 empty lines.
            QCOMPARE(l.page, ++page);
            const int blanks = page == 1 ? 4 : 6;
            QVERIFY(i >= blanks);
            for (int k = 1; k <= blanks; ++k)
                QVERIFY(p.lines.at(i - k).items.isEmpty());
            // Looks one line further back: it has to hold text or belong to an earlier page,
            // otherwise there would be more empty lines than expected.
            if (i > blanks)
                QVERIFY(!p.lines.at(i - blanks - 1).items.isEmpty() || p.lines.at(i - blanks - 1).page < page);
            QCOMPARE(l.items.size(), 1);
            QCOMPARE(l.items.first().column, 5);
            QCOMPARE(l.font.name, QStringLiteral("Arial"));
            QVERIFY(l.font.bold && l.font.underline && !l.font.italic);
            for (int k = 1; k <= 2; ++k) {
                const auto& after = p.lines.at(i + k);
                QVERIFY(after.items.isEmpty());
                // The default font after the heading shows that size, bold and underline were
                // switched back.
                QCOMPARE(after.font, LinePrinter::Font());
            }
        }
        // Six sections on six pages need five breaks, and the one end comes after everything else.
        QCOMPARE(p.events.count(QStringLiteral("break")), 5);
        QCOMPARE(p.events.count(QStringLiteral("end")), 1);
        QCOMPARE(p.events.last(), QStringLiteral("end"));
        QCOMPARE(p.page, 6);
    }

    void chosenSections_data()
    {
        QTest::addColumn<QList<int>>("boxes");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("breaks");
        QTest::addColumn<int>("pages");
        // The columns hold the six boxes by section number, the headings expected, the break
        // events and the last page reached.
        QTest::newRow("remarks alone: one page, no break")
            << QList<int>{0, 0, 0, 1, 0, 0} << QStringList{QStringLiteral("Zusätzliche Bemerkungen")} << 0 << 1;
        QTest::newRow("sheet and remarks")
            << QList<int>{1, 0, 0, 1, 0, 0}
            << QStringList{QStringLiteral("Patienteninformation"), QStringLiteral("Zusätzliche Bemerkungen")} << 1 << 2;
        // Any value other than 0 seen here selects a section: -1 and, further down, 7 work like 1.
        // Breaks and pages are compared separately because they needn't move together: this row
        // has one break but stays on page 1.
        QTest::newRow("preset by a caller (-1)")
            << QList<int>{0, -1, 0, 0, 0, 0} << QStringList{QStringLiteral("Aktuelle Messwerte")} << 1 << 1;
        QTest::newRow("blood-pressure table alone")
            << QList<int>{0, 0, 0, 0, 0, 1} << QStringList{QStringLiteral("Blutdrucktabelle")} << 1 << 1;
        // Box 3 stands before boxes 4 and 5, yet its heading is expected after theirs.
        QTest::newRow("weights before blood pressure, remarks last")
            << QList<int>{0, 0, 0, 7, 1, 1}
            << QStringList{QStringLiteral("Gewichtsliste in kg"), QStringLiteral("Blutdrucktabelle"),
                           QStringLiteral("Zusätzliche Bemerkungen")}
            << 2 << 3;
        QTest::newRow("nothing") << QList<int>{0, 0, 0, 0, 0, 0} << QStringList{} << 0 << 1;
    }
    void chosenSections()
    {
        QFETCH(QList<int>, boxes);
        QFETCH(QStringList, expected);
        QFETCH(int, breaks);
        QFETCH(int, pages);
        Auftrag a;
        // All six boxes are overwritten, so the defaults of the job play no part.
        for (int i = 0; i < 6; ++i)
            a.abschnitte[std::size_t(i)] = boxes.at(i);
        const RecordingPrinter p = print(a);
        QCOMPARE(titles(p), expected);
        QCOMPARE(p.events.count(QStringLiteral("break")), breaks);
        QCOMPARE(p.page, pages);
        // The document is ended also when nothing was printed.
        QCOMPARE(p.events.count(QStringLiteral("end")), 1);
        // With no box checked the printer sees nothing but the end: no line, no break.
        if (expected.isEmpty())
            QCOMPARE(p.events, QStringList{QStringLiteral("end")});
    }

    void dayCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("printed");
        QTest::newRow("equal to the rows") << QStringLiteral("3") << 3 << false << 3;
        // With 3 rows, 3 days pass and 4 are refused. Text that is no number and an empty box are
        // refused with the same message.
        QTest::newRow("one more") << QStringLiteral("4") << 3 << true << 0;
        QTest::newRow("letters") << QStringLiteral("abc") << 3 << true << 0;
        QTest::newRow("empty box") << QString() << 3 << true << 0;
        QTest::newRow("blanks around") << QStringLiteral(" 2 ") << 3 << false << 2;
        // The comma is the decimal sign, and the fraction is dropped, not rounded: "2,7" gives 2.
        QTest::newRow("fraction is cut down") << QStringLiteral("2,7") << 3 << false << 2;
        QTest::newRow("zero") << QStringLiteral("0") << 3 << false << 0;
        // A negative count passes the check and is then treated as 0 rows.
        QTest::newRow("negative") << QStringLiteral("-5") << 3 << false << 0;
        QTest::newRow("empty table, zero days") << QStringLiteral("0") << 0 << false << 0;
    }
    void dayCount()
    {
        QFETCH(QString, text);
        QFETCH(int, rows);
        QFETCH(bool, refused);
        QFETCH(int, printed);
        // The check returns a message when it refuses and nothing when the text is accepted;
        // Tage_anzahl is asked here just for accepted text.
        const auto message = Bericht::Tage_pruefen(text, rows);
        QCOMPARE(message.has_value(), refused);
        if (refused)
            QCOMPARE(*message, QStringLiteral("Der von Ihnen eingebene Wert:\n\n") + text
                                   + QStringLiteral(" Tage\n\nüberschreitet die tatsächliche Anzahl."));
        else
            QCOMPARE(Bericht::Tage_anzahl(text, rows), printed);
    }

    void measurementsPrintTheFirstNRows_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("days");
        QTest::addColumn<int>("rows");
        // With all rows wanted the day box is not evaluated, so even letters in it do no harm.
        QTest::newRow("all rows") << true << QStringLiteral("letters are never read") << 4;
        QTest::newRow("last 3") << false << QStringLiteral("3") << 3;
        QTest::newRow("last 0: head line only") << false << QStringLiteral("0") << 0;
    }
    void measurementsPrintTheFirstNRows()
    {
        QFETCH(bool, all);
        QFETCH(QString, days);
        // Fields 2 to 6 are the five times of day and 7 is the weight. Two rows share a date and
        // one value is no number, to show that cells are printed as they stand, without sorting or
        // parsing.
        QFETCH(int, rows);
        // Row order, not dates, decides: the newest entries stand first, whatever they carry.
        m_mess->AddRow(tag(QStringLiteral("05.01.2025"), {{2, QStringLiteral("101")}, {7, QStringLiteral("81,5")}}));
        m_mess->AddRow(tag(QStringLiteral("05.01.2025"), {{3, QStringLiteral("102")}, {6, QStringLiteral("abc")}}));
        m_mess->AddRow(tag(QStringLiteral("01.12.2024"), {{4, QStringLiteral("103,4")}}));
        m_mess->AddRow(tag(QStringLiteral("30.11.2024"), {{5, QStringLiteral("104")}}));
        Auftrag a = nur({1});
        a.alleTage = all;
        a.tageText = days;
        const RecordingPrinter p = print(a);
        const QStringList lines = body(p);
        QStringList expected{
            QStringLiteral("10:Datum|30:Früh|45:Vormittag|63:Mittag|75:Nachmittag|93:Abend|105:Gewicht"),
            QStringLiteral("10:05.01.2025|30:101|45:|63:|75:|93:|105:81,5"),
            QStringLiteral("10:05.01.2025|30:|45:102|63:|75:|93:abc|105:"),
            QStringLiteral("10:01.12.2024|30:|45:|63:103,4|75:|93:|105:"),
            QStringLiteral("10:30.11.2024|30:|45:|63:|75:104|93:|105:")};
        // The head line is always expected, followed by the first "rows" lines: with 3 days,
        // mid(0, 4) leaves out the row of 30.11.2024.
        QCOMPARE(lines, expected.mid(0, 1 + rows));
        const qsizetype head = p.find(QStringLiteral("Datum"));
        QCOMPARE(RecordingPrinter::style(p.lines.at(head)), QStringLiteral("underline"));
        for (int r = 1; r <= rows; ++r)
            QCOMPARE(RecordingPrinter::style(p.lines.at(head + r)), QStringLiteral("italic"));
    }

    void missingSettingsLeaveEmptyHeads()
    {
        Quellen q = quellen();
        // Answers for the second time of day alone; the other heads must be printed empty at their
        // columns, not left out, or the columns would shift.
        q.einstellung = [](int n) { return n == 2 ? QStringLiteral("Vormittag") : QString(); };
        RecordingPrinter p;
        // Called without drucken there is no section heading, so the head line is the very first
        // line.
        Bericht::Messwerte_drucken(p, Auftrag{}, q);
        QCOMPARE(p.texts(0, 1), QStringList{QStringLiteral("10:Datum|30:|45:Vormittag|63:|75:|93:|105:Gewicht")});
    }

    void labValuesPrintTheNewestSetAsAForm()
    {
        // The 15 values follow the column order of the lab table. The 14th is not part of the
        // form, and its text says so for the check at the end.
        m_lab->AddRow(QStringList{"12.11.2024", "Frau Dr. Schneider", "84,5", "178", "135", "85", "72", "210", "48",
                                  "130", "160", "0,9", "6,8", "nicht gedruckt", "118"}
                          .join(QLatin1Char('\t')));
        // A second, older set: the form takes the first row of the table, so nothing of this one
        // may appear.
        m_lab->AddRow(QStringList{"01.06.2020", "Dr. Alt", "99", "", "", "", "", "", "", "", "", "", "", "", ""}.join(
            QLatin1Char('\t')));
        const RecordingPrinter p = print(nur({2}));
        // Labels and values take turns by line. Pulse shares the line of the dashes between
        // systole and diastole, which is why 72 stands beside "-----".
        const QStringList expected{"10:Datum|25:: 12.11.2024",
                                   "",
                                   "10:Behandelnder Arzt / behandelnde Ärztin:",
                                   "10:Frau Dr. Schneider",
                                   "",
                                   "10:Gewicht in kg|30:Größe in cm",
                                   "10:84,5|28:178",
                                   "",
                                   "10:Blutdruck|30:Puls",
                                   "10:135|14: Systole",
                                   "10:-----|28:72",
                                   "10:85|14: Diastole",
                                   "",
                                   "",
                                   "10:Cholesterin|30:HDL|40:LDL",
                                   "10:210|28:48|38:130",
                                   "",
                                   "",
                                   "10:Tryglyceride|30:Serum-Kreatinin",
                                   "10:160|28:0,9",
                                   "",
                                   "",
                                   "10:HbA1c",
                                   "10:6,8",
                                   "",
                                   "",
                                   "10:Blutzucker nüchtern:",
                                   "10:118"};
        QCOMPARE(body(p), expected);
        // One style for each of the 28 expected lines, by the same index. The empty lines count
        // too, so a style that is switched off too late is noticed.
        const QStringList styles{"regular",   "regular",   "underline", "bold",    "regular",   "underline", "bold",
                                 "regular",   "underline", "bold",      "bold",    "bold",      "regular",   "regular",
                                 "underline", "bold",      "regular",   "regular", "underline", "bold",      "regular",
                                 "regular",   "underline", "bold",      "regular", "regular",   "underline", "bold"};
        const qsizetype first = p.find(QStringLiteral("Datum"));
        for (int i = 0; i < styles.size(); ++i)
            QCOMPARE(RecordingPrinter::style(p.lines.at(first + i)), styles.at(i));
        // find returns a negative number when the text was not printed.
        QVERIFY(p.find(QStringLiteral("Dr. Alt")) < 0);
        QVERIFY(p.find(QStringLiteral("nicht gedruckt")) < 0);
    }

    void labValuesOfAnEmptyTablePrintTheBlankForm()
    {
        const RecordingPrinter p = print(nur({2}));
        const QStringList lines = body(p);
        // The blank form has as many lines as a filled one; labels stay and values are empty.
        QCOMPARE(lines.size(), 28);
        QCOMPARE(lines.first(), QStringLiteral("10:Datum|25:: "));
        QCOMPARE(lines.at(9), QStringLiteral("10:|14: Systole"));
        QCOMPARE(lines.last(), QStringLiteral("10:"));
    }

    void aLineWhoseDataCannotBeReadIsLeftOut()
    {
        // A lab table without the pulse column: line 11 goes, with its "-----"; the rest prints.
        GridModel lab;
        // Builds the table from the known keys with one missing, so that reading the pulse fails
        // while the other cells can be read.
        for (const QString& key : Laborwerte::keys())
            if (key != QLatin1String("labPuls"))
                lab.AddColumn(key, key, 1000);
        lab.AddRow(QStringLiteral("12.11.2024"));
        Quellen q = quellen();
        // The local table is declared before the sources that point to it, so it lasts until the
        // printing is over.
        q.labor = &lab;
        RecordingPrinter p;
        Bericht::Laborwerte_drucken(p, q);
        // The section is printed without its heading: 28 lines of the form less the one dropped.
        QCOMPARE(p.lines.size(), 27);
        QCOMPARE(p.find(QStringLiteral("-----")), -1);
        QCOMPARE(p.texts(0, 1), QStringList{QStringLiteral("10:Datum|25:: 12.11.2024")});
        // Index 10 usually holds the dashes and the pulse; with that line gone the diastole moves
        // up from index 11.
        QCOMPARE(p.texts(10, 1), QStringList{QStringLiteral("10:|14: Diastole")});
    }

    void weightListPrintsNewestFirst()
    {
        // The file is out of order on purpose, and one date is in short form. The loader is
        // expected to sort by date, newest first, and to write 3.1.2025 as 03.01.2025.
        writeLines(QStringLiteral("gewicht.dat"), {QStringLiteral("14.02.2025;81,5"), QStringLiteral("3.1.2025;83"),
                                                   QStringLiteral("01.02.2025;82,0")});
        const RecordingPrinter p = print(nur({4}));
        QCOMPARE(body(p),
                 (QStringList{QStringLiteral("10:Datum|30:Gewicht"), QStringLiteral("10:14.02.2025|30:81,5 kg"),
                              QStringLiteral("10:01.02.2025|30:82,0 kg"), QStringLiteral("10:03.01.2025|30:83 kg")}));
        const qsizetype head = p.find(QStringLiteral("Datum"));
        QCOMPARE(RecordingPrinter::style(p.lines.at(head)), QStringLiteral("underline"));
        QCOMPARE(RecordingPrinter::style(p.lines.at(head + 3)), QStringLiteral("italic"));
    }

    void weightListWithoutItsFile_data()
    {
        QTest::addColumn<bool>("folderInstead");
        QTest::newRow("missing file") << false;
        QTest::newRow("file that cannot be read") << true;
    }
    void weightListWithoutItsFile()
    {
        QFETCH(bool, folderInstead);
        // A folder under the file's name exists but can't be opened as a file, which gives a read
        // error whatever rights the user running the test has.
        if (folderInstead)
            QVERIFY(QDir().mkpath(file(QStringLiteral("gewicht.dat"))));
        Quellen q = quellen();
        bool reported = false;
        // Takes a copy of the real loader before the wrapper replaces it; calling q.gewichte
        // inside the wrapper would call the wrapper itself.
        auto laden = q.gewichte;
        q.gewichte = [&]() -> const GridModel* {
            try {
                return laden();
            } catch (const AppError&) {
                reported = true;
                // A null pointer tells the report that there is no list. The error ends here, so
                // the rest of the printout can go on.
                return nullptr;
            }
        };
        RecordingPrinter p;
        Bericht::drucken(p, nur({4, 5}), q);
        // A missing file is no error for the loader and gives an empty table; just the unreadable
        // one throws.
        QCOMPARE(reported, folderInstead);
        // The head line prints, no rows; the printout goes on with the next section.
        const qsizetype head = p.find(QStringLiteral("Datum"));
        QCOMPARE(p.texts(head, 1), QStringList{QStringLiteral("10:Datum|30:Gewicht")});
        QCOMPARE(titles(p).last(), QStringLiteral("Blutdrucktabelle"));
        // The line after the head is an empty one and not a weight row.
        QCOMPARE(p.lines.at(head + 1).items.size(), 0);
    }

    void bloodPressurePrintsEveryRowInThreeLines()
    {
        // Each time of day has three fields: upper value, lower value and pulse. The first starts
        // at 9 and the fifth at 9 + 3 * 4 = 21, so 21 to 23 belong to the evening.
        m_mess->AddRow(tag(QStringLiteral("05.01.2025"), {{9, QStringLiteral("135")},
                                                          {10, QStringLiteral("85")},
                                                          {11, QStringLiteral("72")},
                                                          {21, QStringLiteral("150")},
                                                          {22, QStringLiteral("95")},
                                                          {23, QStringLiteral("80")}}));
        // A day without values still takes its three lines, with the bare " / " where a pair would
        // stand.
        m_mess->AddRow(tag(QStringLiteral("04.01.2025")));
        Auftrag a = nur({5});
        a.alleTage = false;
        a.tageText = QStringLiteral("1"); // the day count belongs to the diary section alone
        const RecordingPrinter p = print(a);
        // Both days are expected although the job asks for one. Each day is a line of pairs, a
        // line of pulses and an empty line.
        QCOMPARE(body(p), (QStringList{QStringLiteral("10:Datum|30:Früh|45:Vormittag|63:Mittag|77:Nachmittag|96:Abend"),
                                       QStringLiteral("10:05.01.2025|30:135 / 85|45: / |63: / |77: / |96:150 / 95"),
                                       QStringLiteral("10:Puls:|30:72|45:|63:|77:|96:80"), QString(),
                                       QStringLiteral("10:04.01.2025|30: / |45: / |63: / |77: / |96: / "),
                                       QStringLiteral("10:Puls:|30:|45:|63:|77:|96:"), QString()}));
        const qsizetype head = p.find(QStringLiteral("Datum"));
        QCOMPARE(RecordingPrinter::style(p.lines.at(head)), QStringLiteral("underline"));
        for (int i = 1; i <= 6; ++i)
            QCOMPARE(RecordingPrinter::style(p.lines.at(head + i)), QStringLiteral("italic"));
    }

    void emptyDiaryPrintsHeadsOnly()
    {
        const RecordingPrinter p = print(nur({1, 5}));
        // The last line recorded is the head of the blood-pressure table: the date and five times
        // make six items, and no row or empty line follows.
        QCOMPARE(p.lines.last().items.size(), 6);
        QCOMPARE(p.lines.last().items.first().text, QStringLiteral("Datum"));
        QCOMPARE(titles(p).size(), 2);
    }

    void remarksAreOneLineAtColumn10_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        // Line breaks of either kind stay inside the one item; splitting the text is not the
        // report's work.
        QTest::newRow("three lines") << QStringLiteral("eins\r\nzwei\nDrei");
    }
    void remarksAreOneLineAtColumn10()
    {
        QFETCH(QString, text);
        Auftrag a = nur({3});
        a.bemerkung = text;
        const RecordingPrinter p = print(a);
        QCOMPARE(body(p), QStringList{QStringLiteral("10:") + text});
        QCOMPARE(RecordingPrinter::style(p.lines.last()), QStringLiteral("regular"));
        // After the remarks comes the end directly, with no page break between.
        QCOMPARE(p.events.mid(p.events.size() - 2), (QStringList{QStringLiteral("line"), QStringLiteral("end")}));
    }

    void patientReadFromPersonDat()
    {
        // The record has 15 lines of text, then 13 flags, then the free text, 29 in all. The
        // position alone decides what a line means.
        QStringList person{"Herr", "Hans",   "Muster",     "Weg 1", "12345",      "Ort",       "01",     "02",
                           "03",   "h@x.de", "14.03.2009", "Typ 2", "02.07.1958", "Metformin", "2 x 500"};
        // The flags are stored with blanks around them and still have to be read as numbers. The
        // first and the last are set, so an index that is off by one is noticed at either end.
        for (int i = 0; i < 13; ++i)
            person << (i == 0 || i == 12 ? QStringLiteral(" 1 ") : QStringLiteral(" 0 "));
        person << QStringLiteral("Gicht");
        // A record saved twice: only the first counts.
        writeLines(QStringLiteral("person.dat"), person + person);
        const PersonRecord p = quellen().patient;
        QCOMPARE(p.seit(), QStringLiteral("14.03.2009"));
        QCOMPARE(p.art(), QStringLiteral("Typ 2"));
        QCOMPARE(p.geburtstag(), QStringLiteral("02.07.1958"));
        QCOMPARE(p.dosierung(), QStringLiteral("2 x 500"));
        QCOMPARE(p.begleit(0), 1);
        QCOMPARE(p.begleit(1), 0);
        QCOMPARE(p.begleit(12), 1);
        QCOMPARE(p.sonstiges(), QStringLiteral("Gicht"));
        // A missing file gives a record too: texts are empty and flags are 0, so the report needs
        // no special case for it.
        const PersonRecord none(LineFile::laden(file(QStringLiteral("fehlt.dat")), Person::layout()).values);
        QVERIFY(none.vorname().isEmpty());
        QCOMPARE(none.begleit(0), 0);
    }

    void patientSheet()
    {
        QStringList person{"Herr",   "Hans",   "Muster",     "Weg 1", "12345",      "Köln",      "0221 1", "0221 2",
                           "0171 3", "h@x.de", "14.03.2009", "Typ 2", "02.07.1958", "Metformin", "2 x 500"};
        // Flag 0 is Bluthochdruck at the top left. Flag 10 is Mund-/Zahn, second in the fourth
        // column: counted down columns of three, 3 * 3 + 1 = 10.
        for (int i = 0; i < 13; ++i)
            person << (i == 0 || i == 10 ? QStringLiteral(" 1 ") : QStringLiteral(" 0 "));
        person << QStringLiteral("Gicht");
        writeLines(QStringLiteral("person.dat"), person);
        writeLines(QStringLiteral("hausarzt.dat"), {"Frau Dr.", "Anna", "Arzt", "Innere", "Domweg 5", "50668", "Köln",
                                                    "T8", "F9", "M10", "www.w11.de", "e12@x.de"});
        writeLines(QStringLiteral("notfallperson.dat"),
                   {"Frau", "Maria", "Muster", "Weg 1", "12345", "Köln", "N7", "", "N9"});
        writeLines(QStringLiteral("weitere_medis.dat"), {"Ramipril;Tablette(n);1;0;0", "ASS 100;Tablette(n);0;1;0"});
        const RecordingPrinter p = print(nur({0}));
        // Patient and doctor share lines as two blocks, at columns 10 and 80. Where one block has
        // nothing to say the line holds the other's items alone, as with "Ort". The full stop
        // after the diabetes type is an item of its own at column 0.
        const QStringList expected{
            "10:Patientendaten:|80:Behandelnder Arzt:",
            "",
            "10:Anrede|25:: Herr|80:Anrede|95:: Frau Dr.",
            "10:Vorname|25:: Hans|80:Vorname|95:: Anna",
            "10:Nachname|25:: Muster|80:Nachname|95:: Arzt",
            "10:Straße|25:: Weg 1|80:Facharzt|95:: Innere",
            "10:PLZ|25:: 12345|80:Straße|95:: Domweg 5",
            "10:Wohnort|25:: Köln|80:PLZ|95:: 50668",
            "80:Ort|95:: Köln",
            "",
            "10:Telefon|25:: 0221 1|80:Telefon|95:: T8",
            "10:Fax|25:: 0221 2|80:Fax|95:: F9",
            "10:Mobil|25:: 0171 3|80:Mobil|95:: M10",
            "",
            "10:eMail|25:: h@x.de|80:eMail|95:: e12@x.de",
            "10:Geburtstag|25:: 02.07.1958|80:Internet|95:: www.w11.de",
            "",
            "10:" + QString(90, QLatin1Char('_')),
            "",
            "10:Der/die Patient(in), Hans Muster, leidet seit dem 14.03.2009 an Diabetes Typ 2|0:.",
            "10:Dies wurde von Frau Dr. Anna Arzt diagnostiziert.",
            "10:Der/die Patient(in) erhält folgende Medikation: Metformin in der Dosierung: 2 x 500.",
            "10:" + QString(90, QLatin1Char('_')),
            "",
            "10:Weiter nimmt der/die Patient(in) folgende Medikation ein:",
            "",
            "10:Medikament|40:Arzneiform|70:Dosis Morgens|90:Dosis Mittags|110:Dosis Abends",
            "10:Ramipril|40:Tablette(n)|70:1|90:0|110:0",
            "10:ASS 100|40:Tablette(n)|70:0|90:1|110:0",
            "",
            "",
            "10:Bereits vorhandene Begleit- und/oder Folgeerkrankungen:",
            "",
            "10:[ 1 ] Bluthochdruck|40:[ 0 ] Herzinfarkt|80:[ 0 ] Nephropathie|110:[ 0 ] Erblindung",
            "10:[ 0 ] Diab. Retinpathie|40:[ 0 ] Art. Verschlusskrankheit|80:[ 0 ] Diab. Fußsyndrom|110:[ 1 ] "
            "Mund-/Zahn",
            "10:[ 0 ] Neuropathie|40:[ 0 ] Schlaganfall|80:[ 0 ] Amputation|110:[ 0 ] Pilzbefall",
            "",
            "10:Sonstiges: Gicht",
            "",
            "",
            "10:Bei einem evtl. auftretenden Notfall soll folgende Person informiert werden:",
            "",
            "10:Frau|50:Telefon|65:: N7",
            "10:Maria Muster|50:Arbeit|65:: ",
            "10:Weg 1|50:Mobil|65:: N9",
            "10:12345 Köln"};
        QCOMPARE(body(p), expected);

        // Gives the style of the line where the item is found. The item has to be on the sheet, as
        // the result of find is used as an index unchecked.
        auto styleOf = [&](const QString& item) { return RecordingPrinter::style(p.lines.at(p.find(item))); };
        QCOMPARE(styleOf(QStringLiteral("Patientendaten:")), QStringLiteral("underline"));
        QCOMPARE(styleOf(QStringLiteral("Anrede")), QStringLiteral("regular"));
        QCOMPARE(styleOf(QStringLiteral("Weiter nimmt der/die Patient(in) folgende Medikation ein:")),
                 QStringLiteral("bold+underline"));
        QCOMPARE(styleOf(QStringLiteral("Medikament")), QStringLiteral("underline"));
        QCOMPARE(styleOf(QStringLiteral("Ramipril")), QStringLiteral("italic"));
        QCOMPARE(styleOf(QStringLiteral("[ 1 ] Bluthochdruck")), QStringLiteral("regular"));
        QCOMPARE(styleOf(QStringLiteral("Bereits vorhandene Begleit- und/oder Folgeerkrankungen:")),
                 QStringLiteral("bold+underline"));
        QCOMPARE(styleOf(QStringLiteral("Frau")), QStringLiteral("regular"));
        // The empty line under the bold heading is printed before bold goes off.
        const qsizetype heads = p.find(QStringLiteral("Medikament"));
        QCOMPARE(RecordingPrinter::style(p.lines.at(heads - 1)), QStringLiteral("bold+underline"));
    }

    // On paper: a doctor's web address too long for its column goes on under that column, not
    // at the left edge under the patient's birthday.
    void patientSheetKeepsALongWebAddressInItsColumn()
    {
        // Too long for the space right of the doctor's labels, and without a blank where it could
        // be broken.
        const QString web = QStringLiteral("https://www.praxis-dr-anna-schneider-innere-medizin.example/"
                                           "sprechzeiten/termine-und-vertretung.html");
        // Thirteen lines reach as far as the birthday, which stands on the same printed line as
        // the web address.
        writeLines(QStringLiteral("person.dat"),
                   {"Herr", "Hans", "Muster", "Weg 1", "12345", "Köln", "", "", "", "", "", "", "02.07.1958"});
        writeLines(QStringLiteral("hausarzt.dat"), {"Frau Dr.", "Anna", "Schneider", "Innere", "Domweg 5", "50668",
                                                    "Köln", "", "", "", web, "praxis@example.de"});
        // The block below matters: writer and printer are destroyed at its end, which completes
        // the PDF before it is read. The printer is declared second and so goes first, while its
        // writer still exists.
        const QString path = file(QStringLiteral("patient.pdf"));
        {
            // A4 with the margins the printer gets.
            QPdfWriter writer(path);
            writer.setResolution(1200);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(8, 10, 5, 10), QPageLayout::Millimeter);
            PaintedLinePrinter printer(&writer);
            Bericht::drucken(printer, nur({0}), quellen());
        }
        const auto pages = PdfReadBack::pages(path);
        QVERIFY(!pages.isEmpty());
        const auto lines = PdfReadBack::lines(pages.first());
        // Finds the first line that has the word as a whole, or -1.
        auto lineOf = [&](const QString& word) {
            for (qsizetype i = 0; i < lines.size(); ++i)
                for (const auto& w : lines.at(i))
                    if (w.text == word)
                        return i;
            return qsizetype(-1);
        };
        const qsizetype internet = lineOf(QStringLiteral("Internet"));
        const qsizetype rule = lineOf(QString(90, QLatin1Char('_')));
        QVERIFY(internet > 0 && rule > internet);
        // The doctor's column: where ": Frau Dr." begins.
        const qsizetype anrede = lineOf(QStringLiteral("Anrede"));
        // The words are Anrede, ":", Herr, Anrede, ":", Frau and Dr., so index 4 is the colon of
        // the doctor's block. Its left edge marks the column.
        QCOMPARE(lines.at(anrede).size(), 7);
        QCOMPARE(lines.at(anrede).at(4).text, QStringLiteral(":"));
        const double column = lines.at(anrede).at(4).xMin;

        QString printed;
        // One empty line stands between the address and the rule, so a one-line address puts the
        // rule at most two lines further on.
        QVERIFY2(rule - internet > 2, "the address takes more than one line");
        for (qsizetype i = internet; i < rule; ++i) {
            for (const auto& w : lines.at(i)) {
                // The first line also holds the patient's block and the label, all left of the
                // column; the following lines get no such exception. Half a unit of tolerance
                // allows for rounding in the PDF.
                if (i == internet && w.xMin < column - 0.5)
                    continue; // "Geburtstag", its date and "Internet"
                QVERIFY2(w.xMin > column - 0.5, qPrintable(w.text));
                // The other edge: no piece of the address may run over the right side of the page.
                QVERIFY2(w.xMax < pages.first().width, qPrintable(w.text));
                printed += w.text;
            }
        }
        // The pieces put together must give the address exactly, so no character is lost, doubled
        // or added where it wraps.
        QCOMPARE(printed, QStringLiteral(":") + web);
    }

    void patientSheetWithoutDoctorOrList()
    {
        // No doctor, emergency contact, person or medication file: labels with ": " and nothing.
        const RecordingPrinter p = print(nur({0}));
        const QStringList lines = body(p);
        QCOMPARE(lines.at(2), QStringLiteral("10:Anrede|25:: |80:Anrede|95:: "));
        // Title, first and last name are empty, but the blanks around and between them stay: four
        // in a row.
        QCOMPARE(lines.at(20), QStringLiteral("10:Dies wurde von    diagnostiziert."));
        const qsizetype heads = lines.indexOf(
            QStringLiteral("10:Medikament|40:Arzneiform|70:Dosis Morgens|90:Dosis Mittags|110:Dosis Abends"));
        QVERIFY(heads > 0);
        // The two empty lines follow the heads at once, so no medication row was printed.
        QCOMPARE(lines.mid(heads + 1, 3),
                 (QStringList{QString(), QString(),
                              QStringLiteral("10:Bereits vorhandene Begleit- und/oder Folgeerkrankungen:")}));
        QCOMPARE(lines.at(lines.indexOf(QStringLiteral("10:Sonstiges: "))), QStringLiteral("10:Sonstiges: "));
        // Counted from the heads: two empty lines, the heading, one more empty line, then the
        // boxes. Without a person file they all show 0.
        QCOMPARE(
            lines.at(heads + 5),
            QStringLiteral("10:[ 0 ] Bluthochdruck|40:[ 0 ] Herzinfarkt|80:[ 0 ] Nephropathie|110:[ 0 ] Erblindung"));
    }

    void printerFailureEndsThePrintoutOnce()
    {
        RecordingPrinter p;
        // Fails from the first line on, with all six sections asked for: if the report carried on
        // after a failure, there would be many "failed" events.
        p.failFromLine = 1;
        m_mess->AddRow(tag(QStringLiteral("05.01.2025")));
        // The caller must still get the exception after the document has been ended.
        QVERIFY_THROWS_EXCEPTION(PrinterFailure, Bericht::drucken(p, nur({0, 1, 2, 3, 4, 5}), quellen()));
        // One failed step, then the document is ended: not one failure for every line.
        QCOMPARE(p.events, (QStringList{QStringLiteral("failed"), QStringLiteral("end")}));

        RecordingPrinter q;
        // Here the printing works and the end itself fails. The exception is passed on, and the
        // end is not tried a second time.
        q.failOnEnd = true;
        QVERIFY_THROWS_EXCEPTION(PrinterFailure, Bericht::drucken(q, nur({3}), quellen()));
        QCOMPARE(q.events.count(QStringLiteral("end")), 1);
    }
};

GLYCORA_TEST(BerichtTest)
#include "BerichtTest.moc"
