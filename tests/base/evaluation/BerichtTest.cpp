/*
 * Checks the HTML parts of a diary report and how they get into a template. The table tests fill a
 * GridModel and compare the markup with expected text, down to spaces and CRLF line ends. The
 * template test fills a Bericht::Daten, has werte turn it into placeholder values and lets
 * ausfuellen insert them. A last test fixes the format of the time stamp.
 */
#include "TestMain.h"

#include "base/core/Messungen.h"
#include "base/evaluation/Bericht.h"

#include <QTest>

namespace {

const QStringList kNames{QStringLiteral("Früh"), QStringLiteral("Vormittag"), QStringLiteral("Mittag"),
                         QStringLiteral("Nachmittag"), QStringLiteral("Abend")};

// Puts CRLF between the parts but none after the last, so where two blocks are added together, the
// closing row tag and the next opening one share a line.
QString lines(const QStringList& l)
{
    return l.join(QStringLiteral("\r\n"));
}

const QString kTable = QStringLiteral("<table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" style=\"border-collapse: "
                                      "collapse\" bordercolor=\"#111111\" width=\"100%\">");

} // namespace

class BerichtTest : public QObject {
    Q_OBJECT
private slots:
    void measurementTable()
    {
        GridModel grid;
        Messungen::addColumns(grid, kNames);
        // Without days the table still has its heading row.
        QCOMPARE(Bericht::tabelleMesswerte(grid, kNames).count(QStringLiteral("<tr>")), 1);
        QVERIFY(Bericht::tabelleMesswerte(grid, kNames).endsWith(QStringLiteral("</tr></table>")));
        // This table shows cells 0 to 6: the date, five glucose texts and the weight. The rest
        // stay empty.
        QStringList day(38);
        day[0] = QStringLiteral("17.12.2026");
        // Markup characters in a cell must come out escaped, and the ampersands of the new
        // entities must not be escaped a second time.
        day[1] = QStringLiteral("<b>&100");
        day[6] = QStringLiteral("80");
        grid.AddRow(day.join(QLatin1Char('\t')));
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
        QCOMPARE(Bericht::tabelleMesswerte(grid, kNames), expected);
    }

    void bloodPressureAndWeight()
    {
        GridModel grid;
        Messungen::addColumns(grid, kNames);
        QStringList day(38);
        day[0] = QStringLiteral("17.12.2026");
        // Cells 8 to 10 belong to the first time of day: two pressure values and the pulse, shown
        // as 120 / 80 with 70 on the next line.
        day[8] = QStringLiteral("120");
        day[9] = QStringLiteral("80");
        day[10] = QStringLiteral("70");
        grid.AddRow(day.join(QLatin1Char('\t')));
        const QString bp = Bericht::tabelleBlutdruck(grid, kNames);
        // Times without a reading keep their slash and line break. The comparison is exact: the
        // Nachmittag cell has no leading space, so even tidying the whitespace of the markup would
        // fail here.
        const QString row =
            lines({"<tr>", " <td width=\"16%\" align=\"center\"><font face=\"Arial\">17.12.2026<br>", "Puls:</font></td>",
                   " <td width=\"16%\" align=\"center\"><font face=\"Arial\">120 / 80<br>", "70</font></td>",
                   " <td width=\"17%\" align=\"center\"><font face=\"Arial\"> / <br>", "</font></td>",
                   " <td width=\"17%\" align=\"center\"><font face=\"Arial\"> / <br>", "</font></td>",
                   "<td width=\"17%\" align=\"center\"><font face=\"Arial\"> / <br>", "</font></td>",
                   " <td width=\"17%\" align=\"center\"><font face=\"Arial\"> / <br>", "</font></td>", "</tr>"});
        QVERIFY(bp.startsWith(lines({kTable, "<tr>"})));
        QVERIFY(bp.contains(QStringLiteral(" <td width=\"16%\" align=\"center\"><b><font face=\"Arial\">Früh</font></b></td>")));
        QVERIFY(bp.endsWith(QStringLiteral("</tr>") + row + QStringLiteral("</table>")));

        GridModel weights;
        weights.AddColumn(QStringLiteral("kgDatum"), QStringLiteral("Datum"), 1000);
        weights.AddColumn(QStringLiteral("kgGewicht"), QStringLiteral("kg"), 1000);
        weights.AddRow(QStringLiteral("01.02.2026\t80,2"));
        // The weight table has the same opening tag at half the width. It is changed in a copy,
        // because replace works in place and kTable is const.
        QCOMPARE(Bericht::tabelleGewicht(weights),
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
        // The column titles are empty, yet the heading must read Medikament below, so it cannot
        // come from the model.
        for (const char* key : {"mehrMedikament", "mehrArzneiform", "mehrMorgens", "mehrMittags", "mehrAbends"})
            medis.AddColumn(QString::fromLatin1(key), QString(), 1000);
        const QString empty = Bericht::tabelleMedis(medis);
        QCOMPARE(empty.split(QStringLiteral("\r\n")).size(), 23);
        QVERIFY(empty.endsWith(QStringLiteral("</tr></table>")));
        QVERIFY(empty.contains(QStringLiteral("\r\n   <b><font face=\"Arial\">Medikament</font></b></div>\r\n")));
        medis.AddRow(QStringLiteral("Metformin\tTablette\t1\t0\t1"));
        // The closing table tag has 8 characters, so cutting at size minus 8 skips the unchanged
        // heading and leaves the new row with the closing tag.
        const QStringList row = Bericht::tabelleMedis(medis).mid(empty.size() - 8).split(QStringLiteral("\r\n"));
        QCOMPARE(row.size(), 12);
        QCOMPARE(row[2], QStringLiteral("  <font face=\"Arial\">Metformin</font></td>"));
        QCOMPARE(row[4], QStringLiteral("  <p align=\"center\"><font face=\"Arial\">Tablette</font></td>"));
        // A cell takes two lines, its opening tag and its text, so column n has its text at 2 + 2
        // * n: the midday dose, n = 3, is at 8. Its 0 is printed, not left blank.
        QCOMPARE(row[8], QStringLiteral("  <font face=\"Arial\">0</font></td>"));
        QVERIFY(row[7].endsWith(QStringLiteral("height=\"20\" align=\"center\">")));
    }

    void fillInOnePass()
    {
        // Placeholders have escaped angle brackets, as the template is HTML. Names are
        // case-sensitive, and those without a value, such as patient_vorname and Unbekannt, stay
        // as they are.
        const QString tpl = QStringLiteral("<p>&lt;Patient_Vorname&gt; &lt;Patient_Vorname&gt; &lt;patient_vorname&gt; "
                                           "&lt;Arzt_eMail&gt;/&lt;Arzt_Internet&gt; &lt;B11&gt;&lt;B0&gt; &lt;&lt;B12&gt; "
                                           "&lt;Unbekannt&gt; &lt;MESSWERTE&gt;</p>");
        Bericht::Daten d;
        d.patient = QStringList(15);
        // The value itself contains a placeholder. It must come out escaped and not be filled in,
        // which would go wrong if values were replaced one after another over text already
        // inserted.
        d.patient[1] = QStringLiteral("Eva &lt;Arzt_eMail&gt; <i>");
        d.arzt = QStringList(12);
        d.arzt[10] = QStringLiteral("www.praxis.de");
        d.arzt[11] = QStringLiteral("praxis@example.de");
        d.begleit = QList<bool>(13, false);
        // Flags are written as 1 or 0, so B11 and B0 side by side give 10. The extra bracket in
        // front of B12 stays and does not keep that placeholder from being found.
        d.begleit[11] = true;
        d.begleit[12] = true;
        // Tables go in as raw HTML, while the patient texts are escaped.
        d.messwerte = QStringLiteral("<table></table>");
        const QString out = Bericht::ausfuellen(tpl, Bericht::werte(d));
        QCOMPARE(out, QStringLiteral("<p>Eva &amp;lt;Arzt_eMail&amp;gt; &lt;i&gt; Eva &amp;lt;Arzt_eMail&amp;gt; &lt;i&gt; "
                                     "&lt;patient_vorname&gt; praxis@example.de/www.praxis.de 10 &lt;1 "
                                     "&lt;Unbekannt&gt; <table></table></p>"));
        // Far fewer fields of d are set than there are entries, so empty ones are entered too.
        // Without an entry their placeholders would stay visible in the report.
        QCOMPARE(Bericht::werte(d).size(), 54);
    }

    void stamp()
    {
        // Day, month and four-digit year, then the 24-hour time, padded with zeros: 5 March gives
        // 0503, and 14:07:09 gives 140709.
        QCOMPARE(Bericht::stempel(QDateTime(QDate(2013, 3, 5), QTime(14, 7, 9))), QStringLiteral("05032013_140709"));
    }
};

GLYCORA_TEST(BerichtTest)
#include "BerichtTest.moc"
