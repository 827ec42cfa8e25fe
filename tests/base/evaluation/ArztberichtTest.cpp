/*
 * Checks the doctor's report from its parts up to the finished files. Grids and records are turned
 * into an Arztbericht::Daten, werte() and the table functions turn that into text and HTML, and
 * erstellen() fills a template and writes the report together with its table files. Small tests
 * compare the HTML of single tables literally, while larger ones compare whole files with golden
 * copies, in UTF-8 and in Windows-1252. Others put special characters into one value at a time, or
 * make a run fail or stop halfway and look at what is left in the folder. The helpers at the top
 * supply the patient record, the sample diary and the golden comparison.
 */
#include "TempDataFolder.h"
#include "TestMain.h"

#include "StopOrDiskFull.h"
#include "base/core/LineFile.h"
#include "base/core/Messungen.h"
#include "base/core/RecordSet.h"
#include "base/util/AppPaths.h"
#include "base/evaluation/Arztbericht.h"
#include "base/util/AppError.h"

#include "TestFiles.h"
#include "base/util/TextFile.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The patient from the fifteen boxes in the report's placeholder order (the birthday before
// "seit" and "Art"), the ticks and the other diseases, as the person's record holds them.
PersonRecord patient(const QStringList& boxes, const QList<bool>& begleit = {}, const QString& sonstige = {})
{
    // Entry i is the record field for box i. Only three differ: box 10, the birthday, goes to
    // field 12, and boxes 11 and 12 move down to fields 10 and 11.
    static constexpr int fileIndex[15] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 10, 11, 13, 14};
    // 15 boxes, 13 ticks and the text for other diseases make 29 fields.
    QStringList values(29);
    for (int i = 0; i < 15; ++i)
        values[fileIndex[i]] = boxes.value(i);
    // value() returns false past the end of the list, so a call without ticks still yields 13
    // valid flags. The boxes are read the same way and default to empty text.
    for (int k = 0; k < 13; ++k)
        values[15 + k] = LineFile::flagText(begleit.value(k));
    values[28] = sonstige;
    return PersonRecord(values);
}

// The names of the five measuring times, used both for the grid's columns and for the table
// headings.
const QStringList kNames{QStringLiteral("Früh"), QStringLiteral("Vormittag"), QStringLiteral("Mittag"),
                         QStringLiteral("Nachmittag"), QStringLiteral("Abend")};

// Puts no line break after the last line. The expected tables rely on this, since a row's <tr>
// follows directly on the </tr> before it.
QString lines(const QStringList& l)
{
    return l.join(QStringLiteral("\r\n"));
}

// The opening tag the expected tables start with. The weight table differs only in its width, so
// its test replaces 100% with 50%.
const QString kTable =
    QStringLiteral("<table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" style=\"border-collapse: "
                   "collapse\" bordercolor=\"#111111\" width=\"100%\">");

// A few days with every kind of cell: empty, hostile, non-ASCII; the lists beside them.
struct GoldenDiary {
    // daten() reads these grids for the four tables; mess serves both the glucose and the
    // blood-pressure table.
    GridModel mess, medis, gewichte;
    GoldenDiary()
    {
        // The columns have to exist before rows are added.
        Messungen::addColumns(mess, kNames);
        for (int i = 0; i < 4; ++i) {
            // Field 0 is the date, 1 to 5 the glucose values, 6 the weight, 7 the note, and from 8
            // on come five groups of systolic, diastolic and pulse. The report's tables use
            // nothing after field 22.
            QStringList day(38);
            // Counts back from 17.12.2026, so the newest day comes first.
            day[0] = QDate(2026, 12, 17).addDays(-i).toString(QStringLiteral("dd.MM.yyyy"));
            // Leaves gaps in a shifting pattern: day 0 lacks the third value and has 91, 92, 94
            // and 95, while day 1 lacks the second and fifth.
            for (int k = 1; k <= 5; ++k)
                day[k] = (i + k) % 3 == 0 ? QString() : QString::number(90 + 7 * i + k);
            day[6] = i == 1 ? QStringLiteral("81,5") : QString();
            // Each day fills the group of a different measuring time: day 0 has 120, 80 and 60 in
            // fields 8 to 10, day 1 has 121, 81 and 61 in fields 11 to 13. The fifth time stays
            // empty on all four days.
            day[8 + 3 * i] = QStringLiteral("12%1").arg(i);
            day[9 + 3 * i] = QStringLiteral("8%1").arg(i);
            day[10 + 3 * i] = QStringLiteral("6%1").arg(i);
            // Day 2 has its own group in fields 14 to 16, so field 9 is free for a lone diastolic
            // text without a systolic value. Field 3 replaces the 107 set by the loop.
            if (i == 2) {
                day[3] = QStringLiteral("<b>&\"'");
                day[9] = QStringLiteral("Größe");
            }
            // A row is passed as one string with tabs between the fields, so no field may contain
            // a tab.
            mess.AddRow(day.join(QLatin1Char('\t')));
        }
        for (const char* key : {"mehrMedikament", "mehrArzneiform", "mehrMorgens", "mehrMittags", "mehrAbends"})
            medis.AddColumn(QString::fromLatin1(key), QString(), 1000);
        medis.AddRow(QStringLiteral("Metformin <500>\tTablette\t1\t0\t1"));
        // The two empty fields are the morning and noon doses; the 12 IE belong to the evening.
        medis.AddRow(QStringLiteral("Insulin \"Lantus\"\tPen & Nadel\t\t\t12 IE"));
        gewichte.AddColumn(QStringLiteral("kgDatum"), QStringLiteral("Datum"), 1000);
        gewichte.AddColumn(QStringLiteral("kgGewicht"), QStringLiteral("kg"), 1000);
        gewichte.AddRow(QStringLiteral("01.02.2026\t80,2"));
        gewichte.AddRow(QStringLiteral("03.01.2026\t81'5"));
    }
    // Builds the report's input anew on each call. Each box gets a number, so two values that swap
    // places show up in the golden comparison.
    Arztbericht::Daten daten() const
    {
        Arztbericht::Daten d;
        QStringList boxes, arzt, notfall;
        QList<bool> begleit;
        for (int i = 0; i < 15; ++i)
            boxes << QStringLiteral("Pätient %1 <&>").arg(i);
        for (int i = 0; i < 12; ++i)
            arzt << QStringLiteral("Ärztin \"%1\"").arg(i);
        for (int i = 0; i < 9; ++i)
            notfall << QStringLiteral("Notfall '%1'").arg(i);
        // Ticks 0, 3, 6, 9 and 12, so that a shift by one place would change the report.
        for (int k = 0; k < 13; ++k)
            begleit << (k % 3 == 0);
        d.patient = patient(boxes, begleit, QStringLiteral("Asthma & <Heuschnupfen>"));
        d.arzt = DoctorRecord(arzt);
        d.notfall = EmergencyContactRecord(notfall);
        using Arztbericht::Art;
        // The measurement and blood-pressure tables need the names of the measuring times for
        // their headings; the other two have fixed columns.
        d.messwerte = Arztbericht::tabelle(Art::Messwerte, mess, kNames);
        d.medis = Arztbericht::tabelle(Art::Medis, medis);
        d.blutdruck = Arztbericht::tabelle(Art::Blutdruck, mess, kNames);
        d.gewicht = Arztbericht::tabelle(Art::Gewicht, gewichte);
        return d;
    }
};

const QString kGolden = QStringLiteral(TESTS_DATA_DIR "/bericht/");

// GLYCORA_GOLDEN_OUT names a folder that gets the files as written, to renew the golden copies.
void compareToGolden(const QString& written, const QString& golden)
{
    // The copy is made before the comparison, so a run that fails still delivers the new file.
    // QFile::copy() does not overwrite, so the folder must not already hold files of these names.
    const QString out = qEnvironmentVariable("GLYCORA_GOLDEN_OUT");
    if (!out.isEmpty())
        QFile::copy(written, out + QLatin1Char('/') + golden);
    const QByteArray expected = TestFiles::readFile(kGolden + golden);
    // Without this check an empty golden file would match an empty report. The macros here return
    // from this function only; the calling test goes on.
    QVERIFY2(!expected.isEmpty(), qPrintable(golden));
    QCOMPARE(TestFiles::readFile(written), expected);
}

} // namespace

// The class has no fields. Each test builds its own grids, records and folder, so the tests do not
// depend on their order.
class ArztberichtTest : public QObject {
    Q_OBJECT
private slots:
    // A run's data come from the tables and the record set without a window: the patient as
    // the tab shows it, the doctor's web and mail addresses each in its own placeholder, a list
    // that cannot be given as no rows.
    void datenFromTheRecordSet()
    {
        // Has to come first: the three files are written to the paths AppPaths gives, and the
        // record set then loads from there.
        const TempDataFolder dir;
        QVERIFY2(dir.valid(), dir.why());
        for (const char* name : {"person.dat", "hausarzt.dat", "notfallperson.dat"})
            TestFiles::writeFile(
                AppPaths::dataFile(QLatin1String(name)),
                TestFiles::readFile(QStringLiteral(TESTS_DATA_DIR "/windows/daten/") + QLatin1String(name)));
        RecordSet records;
        records.loadAll();
        // Starts from the loaded values and changes two of them. The draft is set but not saved,
        // so finding the changes in the report proves that it takes what is typed, not what is on
        // disk.
        QStringList typed = records.values(RecordSet::Person);
        typed[12] = QStringLiteral("24.09.1955"); // the birthday, typed and not saved
        // Field 16 is the second tick, since the ticks begin at field 15. The blanks around the 1
        // must not matter: B1 is expected as "1" below.
        typed[16] = QStringLiteral(" 1 ");
        records.setPersonDraft(typed);
        const GoldenDiary g;
        // The weight list is left unset on purpose; its table must then come out without rows
        // instead of failing the run.
        TableSources t;
        t.messungen = &g.mess;
        t.medikamente = [&g]() -> const GridModel* { return &g.medis; };
        const Arztbericht::Daten d = Arztbericht::daten(t, records, kNames);
        QCOMPARE(d.messwerte.zeilen.size(), g.mess.RowCount());
        QCOMPARE(d.blutdruck.zeilen.size(), g.mess.RowCount());
        QCOMPARE(d.messwerte.namen, kNames);
        QCOMPARE(d.medis.zeilen.size(), g.medis.RowCount());
        QVERIFY(d.gewicht.zeilen.isEmpty());
        const auto werte = Arztbericht::werte(d);
        // Returns a marker for an unknown name, so that a missing placeholder is not mistaken for
        // one with an empty value.
        const auto wert = [&](const char* name) {
            for (const auto& [n, v] : werte)
                if (n == QLatin1String(name))
                    return v;
            return QStringLiteral("<fehlt>");
        };
        QCOMPARE(wert("Patient_Geburtstag"), QStringLiteral("24.09.1955"));
        QCOMPARE(wert("Patient_Seit"), QStringLiteral("01.04.1998"));
        QCOMPARE(wert("Patient_Typ"), QStringLiteral("Typ 2 (insulinpflichtig)"));
        QCOMPARE(wert("B0"), QStringLiteral("1"));
        QCOMPARE(wert("B1"), QStringLiteral("1"));
        QCOMPARE(wert("B3"), QStringLiteral("0"));
        QCOMPARE(wert("Arzt_Internet"), QStringLiteral("www.praxis-weiss.de"));
        QCOMPARE(wert("Arzt_eMail"), QStringLiteral("praxis@weiss-duesseldorf.de"));
        QCOMPARE(wert("Notfall_Arbeit"), QStringLiteral("0211 55 44 33 - 12"));
        QCOMPARE(wert("Krankheiten_Sonstige"), QStringLiteral("Schilddrüse; Heuschnupfen € 50"));
    }

    void measurementTable()
    {
        GridModel grid;
        Messungen::addColumns(grid, kNames);
        // An empty diary still gives the heading row, closed properly, and nothing else.
        QCOMPARE(Arztbericht::tabelleMesswerte(grid, kNames).count(QStringLiteral("<tr>")), 1);
        QVERIFY(Arztbericht::tabelleMesswerte(grid, kNames).endsWith(QStringLiteral("</tr></table>")));
        // Sets a date, the first glucose value and the weight. The four times between must appear
        // as empty cells, so the weight stays in the last column.
        QStringList day(38);
        day[0] = QStringLiteral("17.12.2026");
        day[1] = QStringLiteral("<b>&100");
        day[6] = QStringLiteral("80");
        grid.AddRow(day.join(QLatin1Char('\t')));
        // Compared character for character, line breaks included. The widths add up to 100: 16 for
        // the date and six times 14.
        const QString expected =
            lines({kTable, "<tr>", " <td width=\"16%\" align=\"center\"><b><font face=\"Arial\">Datum</font></b></td>",
                   " <td width=\"14%\" align=\"center\"><b><font face=\"Arial\">Früh</font></b></td>",
                   " <td width=\"14%\" align=\"center\"><b><font face=\"Arial\">Vormittag</font></b></td>",
                   " <td width=\"14%\" align=\"center\"><b><font face=\"Arial\">Mittag</font></b></td>",
                   " <td width=\"14%\" align=\"center\"><b><font face=\"Arial\">Nachmittag</font></b></td>",
                   " <td width=\"14%\" align=\"center\"><b><font face=\"Arial\">Abend</font></b></td>",
                   " <td width=\"14%\" align=\"center\"><b><font face=\"Arial\">Gewicht</font></b></td>", "</tr>"})
            + lines({"<tr>", " <td width=\"16%\" align=\"center\"><font face=\"Arial\">17.12.2026</font></td>",
                     " <td width=\"14%\" align=\"center\"><font face=\"Arial\">&lt;b&gt;&amp;100</font></td>",
                     " <td width=\"14%\" align=\"center\"><font face=\"Arial\"></font></td>",
                     " <td width=\"14%\" align=\"center\"><font face=\"Arial\"></font></td>",
                     " <td width=\"14%\" align=\"center\"><font face=\"Arial\"></font></td>",
                     " <td width=\"14%\" align=\"center\"><font face=\"Arial\"></font></td>",
                     " <td width=\"14%\" align=\"center\"><font face=\"Arial\">80</font></td>", "</tr>"})
            + QStringLiteral("</table>");
        QCOMPARE(Arztbericht::tabelleMesswerte(grid, kNames), expected);
    }

    void bloodPressureAndWeight()
    {
        GridModel grid;
        Messungen::addColumns(grid, kNames);
        QStringList day(38);
        day[0] = QStringLiteral("17.12.2026");
        // Fields 8 to 10 are systolic, diastolic and pulse of the first measuring time.
        day[8] = QStringLiteral("120");
        day[9] = QStringLiteral("80");
        day[10] = QStringLiteral("70");
        grid.AddRow(day.join(QLatin1Char('\t')));
        const QString bp = Arztbericht::tabelleBlutdruck(grid, kNames);
        // A time without values keeps its slash and line break. The cell of the fourth time has no
        // leading blank, unlike its neighbours; that is part of the expected bytes and must not be
        // evened out.
        const QString row =
            lines({"<tr>", " <td width=\"16%\" align=\"center\"><font face=\"Arial\">17.12.2026<br>",
                   "Puls:</font></td>", " <td width=\"16%\" align=\"center\"><font face=\"Arial\">120 / 80<br>",
                   "70</font></td>", " <td width=\"17%\" align=\"center\"><font face=\"Arial\"> / <br>", "</font></td>",
                   " <td width=\"17%\" align=\"center\"><font face=\"Arial\"> / <br>", "</font></td>",
                   "<td width=\"17%\" align=\"center\"><font face=\"Arial\"> / <br>", "</font></td>",
                   " <td width=\"17%\" align=\"center\"><font face=\"Arial\"> / <br>", "</font></td>", "</tr>"});
        QVERIFY(bp.startsWith(lines({kTable, "<tr>"})));
        QVERIFY(bp.contains(
            QStringLiteral(" <td width=\"16%\" align=\"center\"><b><font face=\"Arial\">Früh</font></b></td>")));
        // The row follows the heading's closing tag without a line break between them.
        QVERIFY(bp.endsWith(QStringLiteral("</tr>") + row + QStringLiteral("</table>")));

        GridModel weights;
        weights.AddColumn(QStringLiteral("kgDatum"), QStringLiteral("Datum"), 1000);
        weights.AddColumn(QStringLiteral("kgGewicht"), QStringLiteral("kg"), 1000);
        weights.AddRow(QStringLiteral("01.02.2026\t80,2"));
        // The heading says "Gewicht in kg", not the column's caption "kg". The date cell of a row
        // is indented by two blanks and the weight cell by one.
        QCOMPARE(
            Arztbericht::tabelleGewicht(weights),
            lines({QString(kTable).replace(QStringLiteral("100%"), QStringLiteral("50%")), "<tr>",
                   " <td width=\"50%\" align=\"center\"><b><font face=\"Arial\">Datum</font></b></td>",
                   " <td width=\"50%\" align=\"center\"><b><font face=\"Arial\">Gewicht in kg</font></b></td>",
                   "</tr>"})
                + lines({"<tr>", "  <td width=\"50%\" align=\"center\"><font face=\"Arial\">01.02.2026</font></td>",
                         " <td width=\"50%\" align=\"center\"><font face=\"Arial\">80,2</font></td>", "</tr>"})
                + QStringLiteral("</table>"));
    }

    void medicationTable()
    {
        GridModel medis;
        for (const char* key : {"mehrMedikament", "mehrArzneiform", "mehrMorgens", "mehrMittags", "mehrAbends"})
            medis.AddColumn(QString::fromLatin1(key), QString(), 1000);
        // The table without medicines serves twice: to check the heading, and to measure where the
        // first row begins.
        const QString empty = Arztbericht::tabelleMedis(medis);
        QCOMPARE(empty.split(QStringLiteral("\r\n")).size(), 23);
        QVERIFY(empty.endsWith(QStringLiteral("</tr></table>")));
        QVERIFY(empty.contains(QStringLiteral("\r\n   <b><font face=\"Arial\">Medikament</font></b></div>\r\n")));
        medis.AddRow(QStringLiteral("Metformin\tTablette\t1\t0\t1"));
        // "</table>" has 8 characters, so everything before the last 8 of the empty table is
        // heading. What follows from there in the filled table is the new row and the closing tag.
        const QStringList row = Arztbericht::tabelleMedis(medis).mid(empty.size() - 8).split(QStringLiteral("\r\n"));
        QCOMPARE(row.size(), 12);
        QCOMPARE(row[2], QStringLiteral("  <font face=\"Arial\">Metformin</font></td>"));
        QCOMPARE(row[4], QStringLiteral("  <p align=\"center\"><font face=\"Arial\">Tablette</font></td>"));
        QCOMPARE(row[8], QStringLiteral("  <font face=\"Arial\">0</font></td>"));
        QVERIFY(row[7].endsWith(QStringLiteral("height=\"20\" align=\"center\">")));
    }

    void fillInOnePass()
    {
        // Covers a repeated name, a name in the wrong case, two names without a gap, a doubled
        // opening bracket, an unknown name and a table.
        const QString tpl =
            QStringLiteral("<p>&lt;Patient_Vorname&gt; &lt;Patient_Vorname&gt; &lt;patient_vorname&gt; "
                           "&lt;Arzt_eMail&gt;/&lt;Arzt_Internet&gt; &lt;B11&gt;&lt;B0&gt; &lt;&lt;B12&gt; "
                           "&lt;Unbekannt&gt; &lt;MESSWERTE&gt;</p>");
        Arztbericht::Daten d;
        QStringList boxes(15);
        // A value that looks like a placeholder itself. Were the result searched again, the
        // doctor's address would end up in the patient's name.
        boxes[1] = QStringLiteral("Eva &lt;Arzt_eMail&gt; <i>");
        QList<bool> begleit(13, false);
        begleit[11] = true;
        begleit[12] = true;
        d.patient = patient(boxes, begleit);
        QStringList arzt(12);
        // Field 10 is the web address and field 11 the mail address, the reverse of their order in
        // the template.
        arzt[10] = QStringLiteral("www.praxis.de");
        arzt[11] = QStringLiteral("praxis@example.de");
        d.arzt = DoctorRecord(arzt);
        auto values = Arztbericht::werte(d);
        // werte() holds only the text values. The table is added by hand and has to arrive as
        // markup, whereas the <i> in the patient's name must come out escaped.
        values.append({QStringLiteral("MESSWERTE"), QStringLiteral("<table></table>")});
        const QString out = Arztbericht::ausfuellen(tpl, values);
        // B11 is ticked and B0 is not, which gives "10"; B11 must not be read as B1 and a 1. Of
        // the doubled bracket before B12 the first stays as text, leaving "&lt;1". Unknown or
        // differently cased names stay in place.
        QCOMPARE(out,
                 QStringLiteral("<p>Eva &amp;lt;Arzt_eMail&amp;gt; &lt;i&gt; Eva &amp;lt;Arzt_eMail&amp;gt; &lt;i&gt; "
                                "&lt;patient_vorname&gt; praxis@example.de/www.praxis.de 10 &lt;1 "
                                "&lt;Unbekannt&gt; <table></table></p>"));
        // 15 patient values, 13 ticks, other diseases, 12 for the doctor and 9 for the emergency
        // contact: 50 without the four tables.
        QCOMPARE(Arztbericht::werte(d).size(), 50);
    }

    void runWritesReportAndTables()
    {
        QTemporaryDir dir;
        const QString tpl = dir.filePath(QStringLiteral("vorlage.html"));
        QVERIFY(QFile::copy(QStringLiteral(":/defaults/vorlagen/patienteninformation.html"), tpl));
        // Neither this folder nor its parent exists yet; erstellen() has to create both.
        const QString anlagen = dir.filePath(QStringLiteral("daten/anlagen"));
        GridModel grid;
        Messungen::addColumns(grid, kNames);
        grid.AddRow(QStringLiteral("17.12.2026\t100"));
        Arztbericht::Daten d;
        // Only two of the four tables are given. The medicine and weight tables keep their default
        // state, which the checks below make use of.
        d.patient = patient(QStringList(15, QStringLiteral("Jürgen <&>")), QList<bool>(13, true));
        d.messwerte = Arztbericht::tabelle(Arztbericht::Art::Messwerte, grid, kNames);
        d.blutdruck = Arztbericht::tabelle(Arztbericht::Art::Blutdruck, grid, kNames);
        QList<int> steps;
        const QString report = Arztbericht::erstellen(d, tpl, anlagen, QDateTime(QDate(2013, 3, 5), QTime(14, 7, 9)),
                                                      [&](int p) { steps << p; });
        // 25 after the template, then with the rows up to 100, never back.
        QCOMPARE(steps.first(), 25);
        QCOMPARE(steps.last(), 100);
        QVERIFY(std::is_sorted(steps.begin(), steps.end()));
        // The first and last step are fixed at 25 and 100, so a third one shows that progress is
        // also reported while the rows are built.
        QVERIFY(steps.size() >= 3);
        // The file name is the time of the run: 05.03.2013, 14:07:09.
        QCOMPARE(report, anlagen + QStringLiteral("/05032013_140709.html"));
        const QString text = QString::fromUtf8(TestFiles::readFile(report));
        QVERIFY(text.contains(QStringLiteral("Jürgen &lt;&amp;&gt;")));
        QVERIFY2(!text.contains(QStringLiteral("&lt;Patient_")) && !text.contains(QStringLiteral("&lt;B"))
                     && !text.contains(QStringLiteral("&lt;Arzt_")) && !text.contains(QStringLiteral("&lt;MEDIS")),
                 "every placeholder of the shipped template is filled");
        // The table file holds exactly the HTML that tabelleHtml() returns, in the encoding of the
        // template, here UTF-8.
        QCOMPARE(TestFiles::readFile(anlagen + QStringLiteral("/werte_.html")),
                 Arztbericht::tabelleHtml(d.messwerte).toUtf8());
        // A table that was never built leaves no bytes, not even a heading.
        QCOMPARE(TestFiles::readFile(anlagen + QStringLiteral("/medis_.html")), QByteArray());

        // Well-formed: every table, row, cell and block element that opens also closes, in order.
        static const char* check = R"PY(
import sys
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(self):
        super().__init__(); self.stack = []
    def handle_starttag(self, tag, a):
        if tag in ('table','tr','td','div','h1','h2','body','html','head','style','title'): self.stack.append(tag)
    def handle_endtag(self, tag):
        if tag in ('table','tr','td','div','h1','h2','body','html','head','style','title'):
            assert self.stack and self.stack[-1] == tag, (tag, self.stack[-3:])
            self.stack.pop()
p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read()); p.close()
assert not p.stack, p.stack
)PY";
        // Needs python3 on the machine. After -c, the report's path reaches the script as
        // sys.argv[1]. The script leaves out the p tag, because the medicine cells open one
        // without closing it.
        QProcess py;
        py.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(check), report});
        QVERIFY(TestMain::waitForFinished(py, QStringLiteral("python's HTML check")));
        // A failed assertion in the script gives a non-zero exit code, and its message is taken
        // from the error output.
        QVERIFY2(py.exitCode() == 0, py.readAllStandardError().constData());

        // A template of the Windows edition in its code page gets a report in the same code page.
        TestFiles::writeFile(tpl, TextFile::encode(QStringLiteral("<p>&lt;Patient_Vorname&gt; Größe</p>")));
        // One second later than the first run, so this report gets a name of its own.
        const QString old = Arztbericht::erstellen(d, tpl, anlagen, QDateTime(QDate(2013, 3, 5), QTime(14, 7, 10)));
        QCOMPARE(TestFiles::readFile(old), TextFile::encode(QStringLiteral("<p>Jürgen &lt;&amp;&gt; Größe</p>")));

        // A missing template has to raise an AppError rather than produce an empty report.
        QVERIFY_THROWS_EXCEPTION(AppError, Arztbericht::erstellen(d, dir.filePath(QStringLiteral("fehlt.html")),
                                                                  anlagen, QDateTime::currentDateTime()));
    }

    // The report and its tables keep their bytes, in either template encoding.
    void runKeepsItsBytes_data()
    {
        // The second column is the name of the golden file, not of the report, whose name comes
        // from the time of the run.
        QTest::addColumn<QString>("vorlage");
        QTest::addColumn<QString>("report");
        QTest::newRow("shipped template")
            << QStringLiteral(":/defaults/vorlagen/patienteninformation.html") << QStringLiteral("bericht_utf8.html");
        QTest::newRow("Windows-1252 template")
            << QString(kGolden + QStringLiteral("vorlage_1252.html")) << QStringLiteral("bericht_1252.html");
    }
    void runKeepsItsBytes()
    {
        QFETCH(QString, vorlage);
        QFETCH(QString, report);
        QTemporaryDir dir;
        const QString tpl = dir.filePath(QStringLiteral("vorlage.html"));
        QVERIFY(QFile::copy(vorlage, tpl));
        const GoldenDiary diary;
        const QString anlagen = dir.filePath(QStringLiteral("anlagen"));
        // The time is fixed, so neither the name nor the content depends on when the test runs.
        const QString written =
            Arztbericht::erstellen(diary.daten(), tpl, anlagen, QDateTime(QDate(2013, 3, 5), QTime(14, 7, 9)));
        QCOMPARE(written, anlagen + QStringLiteral("/05032013_140709.html"));
        compareToGolden(written, report);
        // Only the row with the built-in template, whose path starts with a colon, compares the
        // table files. The table files follow the template's encoding, so the Windows-1252 run
        // writes other bytes than these golden copies hold.
        if (vorlage.startsWith(QLatin1Char(':')))
            for (const char* table : Arztbericht::TabellenDateien)
                compareToGolden(QDir(anlagen).filePath(QString::fromLatin1(table)), QString::fromLatin1(table));
        // The report and four tables make five. Hidden files are counted too, so a temporary file
        // left behind would be noticed.
        QCOMPARE(QDir(anlagen).entryList(QDir::Files | QDir::Hidden).size(), 5);
    }

    // Stored cells are Windows-1252: its characters of 0x80-0x9F (the euro, typographic quotes
    // and dashes) come out as themselves in each of the four tables, in a report written as
    // UTF-8 and in one written as Windows-1252.
    void typographicCharactersInTheTables_data()
    {
        QTest::addColumn<int>("table"); // index into TabellenPlatzhalter
        QTest::addColumn<bool>("utf8");
        // Four tables in two encodings give eight rows.
        for (int t = 0; t < 4; ++t)
            for (bool utf8 : {true, false})
                QTest::addRow("%s %s", Arztbericht::TabellenPlatzhalter[t], utf8 ? "UTF-8" : "Windows-1252")
                    << t << utf8;
    }
    void typographicCharactersInTheTables()
    {
        QFETCH(int, table);
        QFETCH(bool, utf8);
        // Contains no character that HTML escaping changes; the quotes are typographic, not ASCII.
        // The text can therefore be looked for in the output unchanged.
        const QString text = QStringLiteral("5 € – „gut“ — ‚ok‘ … Größe");
        GridModel mess;
        Messungen::addColumns(mess, kNames);
        QStringList day(38, QStringLiteral("1"));
        day[0] = QStringLiteral("17.12.2026");
        day[6] = text;  // the weight, in the glucose table
        day[10] = text; // the first pulse, in the blood-pressure table
        mess.AddRow(day.join(QLatin1Char('\t')));
        GridModel medis;
        for (const char* key : {"mehrMedikament", "mehrArzneiform", "mehrMorgens", "mehrMittags", "mehrAbends"})
            medis.AddColumn(QString::fromLatin1(key), QString(), 1000);
        medis.AddRow(text + QStringLiteral("\tPen\t1\t0\t1"));
        GridModel gewichte;
        gewichte.AddColumn(QStringLiteral("kgDatum"), QStringLiteral("Datum"), 1000);
        gewichte.AddColumn(QStringLiteral("kgGewicht"), QStringLiteral("kg"), 1000);
        gewichte.AddRow(QStringLiteral("01.02.2026\t") + text);

        using Arztbericht::Art;
        Arztbericht::Daten d;
        d.messwerte = Arztbericht::tabelle(Art::Messwerte, mess, kNames);
        d.medis = Arztbericht::tabelle(Art::Medis, medis);
        d.blutdruck = Arztbericht::tabelle(Art::Blutdruck, mess, kNames);
        d.gewicht = Arztbericht::tabelle(Art::Gewicht, gewichte);
        // The order must match TabellenPlatzhalter and TabellenDateien, because one index picks
        // from all three.
        const Arztbericht::Tabelle* tables[4] = {&d.messwerte, &d.medis, &d.blutdruck, &d.gewicht};
        // Checks the HTML before a file is written, so a fault in building the table can be told
        // from one in encoding it.
        QVERIFY2(Arztbericht::tabelleHtml(*tables[table]).contains(text),
                 qPrintable(Arztbericht::tabelleHtml(*tables[table])));

        // A template of the one table; "Größe" in Windows-1252 is no UTF-8, which makes it that kind.
        const QString tpl = QStringLiteral("<p>Größe</p>")
                            + Arztbericht::platzhalter(QString::fromLatin1(Arztbericht::TabellenPlatzhalter[table]));
        QTemporaryDir dir;
        const QString tplPath = dir.filePath(QStringLiteral("vorlage.html"));
        TestFiles::writeFile(tplPath, utf8 ? tpl.toUtf8() : TextFile::encode(tpl));
        const QString anlagen = dir.filePath(QStringLiteral("anlagen"));
        const QString report =
            Arztbericht::erstellen(d, tplPath, anlagen, QDateTime(QDate(2013, 3, 5), QTime(14, 7, 9)));
        // The same text in the template's encoding: the euro sign is E2 82 AC in UTF-8 and the
        // single byte 80 in Windows-1252.
        const QByteArray expected = utf8 ? text.toUtf8() : TextFile::encode(text);
        // The template's encoding applies to the table file as well as to the report, so both are
        // searched for the same bytes.
        for (const QString& file :
             {report, QDir(anlagen).filePath(QString::fromLatin1(Arztbericht::TabellenDateien[table]))}) {
            const QByteArray written = TestFiles::readFile(file);
            // On failure the bytes are printed as hex, since a wrong encoding could not be judged
            // from the text.
            QVERIFY2(written.contains(expected),
                     qPrintable(file + QLatin1Char(' ') + QString::fromLatin1(written.toHex())));
        }
    }

    // One hostile value in one place at a time: every text placeholder, every measuring-time
    // name and every cell of the four tables comes out escaped, in the report and its table file.
    void everyValueIsEscaped_data()
    {
        // The first column names the list that gets the hostile value, the second its position
        // there.
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("index");
        for (int i = 0; i < 15; ++i)
            QTest::addRow("patient %d", i) << QStringLiteral("patient") << i;
        for (int i = 0; i < 12; ++i)
            QTest::addRow("arzt %d", i + 1) << QStringLiteral("arzt") << i;
        for (int i = 0; i < 9; ++i)
            QTest::addRow("notfall %d", i + 1) << QStringLiteral("notfall") << i;
        QTest::newRow("Krankheiten_Sonstige") << QStringLiteral("sonstige") << 0;
        for (int i = 0; i < 5; ++i)
            QTest::addRow("Messzeit %d", i + 1) << QStringLiteral("namen") << i;
        // Fields 0 to 22 are date, five glucose values, weight, note and five groups of three
        // blood-pressure values. Without the note, 22 rows remain.
        for (int field = 0; field < 23; ++field)
            if (field != 7) // the note is in no table
                QTest::addRow("Tagebuch Feld %d", field + 1) << QStringLiteral("messungen") << field;
        for (int field = 0; field < 5; ++field)
            QTest::addRow("Medikament Feld %d", field + 1) << QStringLiteral("medis") << field;
        for (int field = 0; field < 2; ++field)
            QTest::addRow("Gewicht Feld %d", field + 1) << QStringLiteral("gewichte") << field;
    }
    void everyValueIsEscaped()
    {
        QFETCH(QString, where);
        QFETCH(int, index);
        // Holds the five characters that must be escaped: both angle brackets, the ampersand and
        // both kinds of quote.
        const QString hostile = QStringLiteral("<b>&\"'");
        const QByteArray escaped = "&lt;b&gt;&amp;&quot;&#39;";
        // Replaces one entry, and only in the list the data row names. The calls below go through
        // each list, yet just one value in the whole report is hostile.
        auto put = [&](QStringList& list, const QString& group) {
            if (where == group)
                list[index] = hostile;
        };
        // The names are set before the columns are added, because they are used for the grid as
        // well as for the table headings.
        QStringList names(5, QStringLiteral("Zeit"));
        put(names, QStringLiteral("namen"));
        GridModel mess;
        Messungen::addColumns(mess, names);
        QStringList day(38, QStringLiteral("1"));
        day[0] = QStringLiteral("17.12.2026");
        put(day, QStringLiteral("messungen"));
        mess.AddRow(day.join(QLatin1Char('\t')));
        GridModel medis;
        for (const char* key : {"mehrMedikament", "mehrArzneiform", "mehrMorgens", "mehrMittags", "mehrAbends"})
            medis.AddColumn(QString::fromLatin1(key), QString(), 1000);
        QStringList medi(5, QStringLiteral("m"));
        put(medi, QStringLiteral("medis"));
        medis.AddRow(medi.join(QLatin1Char('\t')));
        GridModel gewichte;
        gewichte.AddColumn(QStringLiteral("kgDatum"), QStringLiteral("Datum"), 1000);
        gewichte.AddColumn(QStringLiteral("kgGewicht"), QStringLiteral("kg"), 1000);
        QStringList kg{QStringLiteral("01.02.2026"), QStringLiteral("80")};
        put(kg, QStringLiteral("gewichte"));
        gewichte.AddRow(kg.join(QLatin1Char('\t')));

        Arztbericht::Daten d;
        QStringList boxes(15, QStringLiteral("p")), arzt(12, QStringLiteral("a")), notfall(9, QStringLiteral("n"));
        put(boxes, QStringLiteral("patient"));
        put(arzt, QStringLiteral("arzt"));
        put(notfall, QStringLiteral("notfall"));
        // The other diseases are a single text, not a list, so they bypass put() and the index is
        // not used.
        d.patient =
            patient(boxes, QList<bool>(13, true), where == QLatin1String("sonstige") ? hostile : QStringLiteral("s"));
        d.arzt = DoctorRecord(arzt);
        d.notfall = EmergencyContactRecord(notfall);
        using Arztbericht::Art;
        d.messwerte = Arztbericht::tabelle(Art::Messwerte, mess, names);
        d.medis = Arztbericht::tabelle(Art::Medis, medis);
        d.blutdruck = Arztbericht::tabelle(Art::Blutdruck, mess, names);
        d.gewicht = Arztbericht::tabelle(Art::Gewicht, gewichte);

        // A template with every placeholder there is.
        QStringList tpl;
        // Taking the names from werte() keeps the template complete: a placeholder added there is
        // tested here without a change.
        for (const auto& [name, value] : Arztbericht::werte(d))
            tpl << Arztbericht::platzhalter(name);
        for (const char* table : Arztbericht::TabellenPlatzhalter)
            tpl << Arztbericht::platzhalter(QString::fromLatin1(table));
        QTemporaryDir dir;
        const QString tplPath = dir.filePath(QStringLiteral("vorlage.html"));
        TestFiles::writeFile(tplPath, tpl.join(QStringLiteral("\r\n")).toUtf8());
        const QString anlagen = dir.filePath(QStringLiteral("anlagen"));
        const QString report =
            Arztbericht::erstellen(d, tplPath, anlagen, QDateTime(QDate(2013, 3, 5), QTime(14, 7, 9)));
        // The report and the four table files are searched as one, so a single unescaped copy in
        // any of them fails the test.
        QByteArray all = TestFiles::readFile(report);
        for (const char* table : Arztbericht::TabellenDateien)
            all += TestFiles::readFile(QDir(anlagen).filePath(QString::fromLatin1(table)));
        QVERIFY2(!all.contains(hostile.toUtf8()), "the value went in unescaped");
        // Needed beside the check above, which would also pass if the value had been left out
        // altogether.
        QVERIFY2(all.contains(escaped), "the value is missing");
    }

    // A report that cannot be written takes the table files of its run with it and keeps the old
    // ones; a cancelled run leaves nothing either.
    void failedOrCancelledRunLeavesNothing_data()
    {
        // "failing" names the file whose rename is made to fail, and "left" lists what the folder
        // may hold afterwards.
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("left");
        const QStringList old{QStringLiteral("werte_.html")};
        // The report is put in place before the tables. If that already fails, the old table file
        // has not been touched and must survive.
        QTest::newRow("report cannot be written") << false << QStringLiteral("05032013_140709.html") << old;
        // The report and the table files before the failing one were in place already: they go.
        QTest::newRow("last table cannot be written") << false << QStringLiteral("gewicht_.html") << QStringList();
        // A cancelled run stops before any file is put in place, so the old table file stays.
        QTest::newRow("cancelled") << true << QString() << old;
    }
    void failedOrCancelledRunLeavesNothing()
    {
        QFETCH(bool, cancel);
        QFETCH(QString, failing);
        QFETCH(QStringList, left);
        QTemporaryDir dir;
        const QString tpl = dir.filePath(QStringLiteral("vorlage.html"));
        QVERIFY(QFile::copy(QStringLiteral(":/defaults/vorlagen/patienteninformation.html"), tpl));
        const QString anlagen = dir.filePath(QStringLiteral("anlagen"));
        QVERIFY(QDir().mkpath(anlagen));
        // Stands for the table of an earlier run. Its content tells an untouched file from one
        // written anew under the same name.
        TestFiles::writeFile(QDir(anlagen).filePath(QStringLiteral("werte_.html")), "alt");
        const GoldenDiary diary;
        const QDateTime when(QDate(2013, 3, 5), QTime(14, 7, 9));
        // Stays empty in the failure rows, so erstellen() also has to cope with a progress
        // function that is not set.
        std::function<void(int)> progress;
        if (cancel)
            progress = [](int percent) {
                // 25 is reported once the template is read. Throwing only above that stops the run
                // while the tables are being built, not at its start.
                if (percent > 25)
                    throw Stop{};
            };
        else
            TextFile::Testing::failStep(TextFile::Testing::Step::Rename, QDir(anlagen).filePath(failing), ENOSPC);
        expectStopOrDiskFull(cancel, [&] { Arztbericht::erstellen(diary.daten(), tpl, anlagen, when, progress); });
        // The injected failure is not tied to this test's objects and has to be removed before
        // anything else writes files.
        TextFile::Testing::clearFailures();
        // Hidden files are listed as well, so temporary files of the broken run count as
        // leftovers.
        QCOMPARE(QDir(anlagen).entryList(QDir::Files | QDir::Hidden), left);
        if (!left.isEmpty())
            QCOMPARE(TestFiles::readFile(QDir(anlagen).filePath(QStringLiteral("werte_.html"))), QByteArray("alt"));
    }

    void stamp()
    {
        // Day, month and time are padded to two digits: 5 March becomes 0503 and 14:07:09 becomes
        // 140709. Without the zeros, different times could give the same file name.
        QCOMPARE(Arztbericht::stempel(QDateTime(QDate(2013, 3, 5), QTime(14, 7, 9))),
                 QStringLiteral("05032013_140709"));
    }
};

// The moc output has to follow the class, since Q_OBJECT stands in a .cpp file.
GLYCORA_TEST(ArztberichtTest)
#include "ArztberichtTest.moc"
