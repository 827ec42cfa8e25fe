/*
 * Prints the chosen report sections line by line through a LinePrinter and supplies their titles
 * and the day-count check. drucken walks Reihenfolge and gives each checked section its heading,
 * its body and, except after the remarks, a page break. Lines are printed inside Schritt, so
 * unreadable data costs a line, while a PrinterFailure climbs up to drucken, which ends the
 * document and throws it on. Font settings are printer state that carries over from line to line,
 * so a section switches off what it switched on before it returns.
 */
#include "base/print/Bericht.h"

#include "base/core/GridModel.h"
#include "base/util/Numbers.h"

#include <cmath>

namespace Bericht {

namespace {

// Column number of a key in a table, resolved once per section; a table without the column
// leaves out every line that needs it.
int spalte(const GridModel& table, const QString& key)
{
    // Columns count from 1, so anything lower means the key is missing. The tables catch the
    // AppError and print no rows; in Laborwerte_drucken Schritt swallows it and just the line
    // concerned is lost.
    const int col = table.columnNumber(key);
    if (col < 1)
        throw AppError(AppError::OutOfRange, QStringLiteral("Spalte %1 fehlt").arg(key));
    return col;
}

// A cell as stored; a row the table does not have reads as empty text.
QString zelle(const GridModel& table, int row, int col)
{
    if (row < 1 || row > table.RowCount())
        return QString();
    return table.CellText(row, col);
}

void leerzeilen(LinePrinter& p, int n)
{
    // Each blank line is a step of its own, so one that fails does not take the others with it.
    for (int i = 0; i < n; ++i)
        Schritt([&] { p.Zeile_drucken({}); });
}

QString einstellung(const Quellen& q, int n)
{
    // Without a function the name is empty: the measuring-time column stays, but its head is
    // blank.
    return q.einstellung ? q.einstellung(n) : QString();
}

const QStringList& messzeiten()
{
    // The order matters: entry i belongs to settings line i + 1 and to position spalten[i] in
    // Messwerte_drucken.
    static const QStringList keys{QStringLiteral("messMorgens"), QStringLiteral("messVormittags"),
                                  QStringLiteral("messMittags"), QStringLiteral("messNachmittags"),
                                  QStringLiteral("messAbends")};
    return keys;
}

} // namespace

QString Beschriftung(int abschnitt)
{
    switch (abschnitt) {
    case Patientenblatt:
        return QStringLiteral("Patientenblatt");
    case AktuelleMesswerte:
        return QStringLiteral("Aktuelle Messwerte");
    case LetzteLaborwerte:
        return QStringLiteral("Letzte Laborwerte");
    case Bemerkungen:
        return QStringLiteral("Zusätzliche Bemerkungen");
    case Gewichtsliste:
        return QStringLiteral("Gewichtsliste");
    case Blutdrucktabelle:
        return QStringLiteral("Blutdrucktabelle");
    default:
        return QString();
    }
}

QString Titel(int abschnitt)
{
    // Just two sections print a title that differs from their caption. The others fall back to
    // Beschriftung, which gives empty text for an unknown number.
    switch (abschnitt) {
    case Patientenblatt:
        return QStringLiteral("Patienteninformation");
    case Gewichtsliste:
        return QStringLiteral("Gewichtsliste in kg");
    default:
        return Beschriftung(abschnitt);
    }
}

QString Dokumenttitel(const Auftrag& auftrag)
{
    // The default choice, sections 0, 1 and 2, gives the list "Patienteninformation, Aktuelle
    // Messwerte, Letzte Laborwerte" after the dash. With nothing chosen, the program name stands
    // alone, without a dash.
    QStringList titel;
    for (int abschnitt : Reihenfolge)
        if (auftrag.gewaehlt(abschnitt))
            titel << Titel(abschnitt);
    if (titel.isEmpty())
        return QStringLiteral("Glycora");
    return QStringLiteral("Glycora – ") + titel.join(QStringLiteral(", "));
}

std::optional<QString> Tage_pruefen(const QString& tageText, int rowCount)
{
    // Checks the upper limit alone. With 40 rows, "90" brings the message and "40" passes; "0"
    // passes as well, and Tage_anzahl then yields no rows for it.
    const std::optional<double> n = Numbers::parse(tageText);
    if (n && *n <= rowCount)
        return std::nullopt;
    return QStringList{QStringLiteral("Der von Ihnen eingebene Wert:"), QString(), tageText + QStringLiteral(" Tage"),
                       QString(), QStringLiteral("überschreitet die tatsächliche Anzahl.")}
        .join(QLatin1Char('\n'));
}

int Tage_anzahl(const QString& tageText, int rowCount)
{
    const std::optional<double> n = Numbers::parse(tageText);
    // Written as a negated >= so that a value that is not a number also ends here; a plain < 1
    // would let it through to the conversion below.
    if (!n || !(*n >= 1))
        return 0;
    const double whole = std::floor(*n);
    // The comparison is made in double before the conversion, because a huge entry would not fit
    // an int. With 40 rows, 7.9 gives 7 and 90 gives 40, so the result never exceeds the table
    // even if Tage_pruefen was not called.
    return whole >= rowCount ? rowCount : int(whole);
}

void Ueberschrift(LinePrinter& p, int abschnitt)
{
    leerzeilen(p, abschnitt == Patientenblatt ? 4 : 6);
    p.setFontName(QStringLiteral("Arial"));
    p.setFontSize(18);
    p.setFontBold(true);
    p.setFontUnderline(true);
    Schritt([&] { p.Zeile_drucken({at(5, Titel(abschnitt))}); });
    // Back to the plain body font. The section bodies change bold, italic and underline but not
    // name or size, so they rely on this reset.
    p.setFontName(QStringLiteral("Arial"));
    p.setFontSize(10);
    p.setFontBold(false);
    p.setFontUnderline(false);
    leerzeilen(p, 2);
}

void drucken(LinePrinter& p, const Auftrag& auftrag, const Quellen& quellen)
{
    try {
        for (int abschnitt : Reihenfolge) {
            // With no section checked the loop prints nothing, and the document is still ended
            // below.
            if (!auftrag.gewaehlt(abschnitt))
                continue;
            Ueberschrift(p, abschnitt);
            switch (abschnitt) {
            case Patientenblatt:
                Patientenblatt_drucken(p, quellen);
                break;
            case AktuelleMesswerte:
                Messwerte_drucken(p, auftrag, quellen);
                break;
            case LetzteLaborwerte:
                Laborwerte_drucken(p, quellen);
                break;
            case Gewichtsliste:
                Gewichtsliste_drucken(p, quellen);
                break;
            case Blutdrucktabelle:
                Blutdruck_drucken(p, quellen);
                break;
            case Bemerkungen:
                Bemerkungen_drucken(p, auftrag);
                break;
            }
            // The remarks are always the last section; the document ends after them.
            if (abschnitt != Bemerkungen)
                Schritt([&] { p.Seite_umbrechen(); });
        }
    } catch (const PrinterFailure&) {
        // Ending the document on a failed printer may fail too. That second error is swallowed so
        // that the throw below passes on the original PrinterFailure.
        try {
            p.Druck_beenden();
        } catch (...) {
        }
        throw;
    }
    // Stands outside the try block: a failure here goes straight to the caller and does not cause
    // a second Druck_beenden.
    p.Druck_beenden();
}

void Messwerte_drucken(LinePrinter& p, const Auftrag& auftrag, const Quellen& q)
{
    // Shared by head and rows, so changing a position moves the whole column.
    static constexpr int spalten[5] = {30, 45, 63, 75, 93};
    p.setFontUnderline(true);
    // The settings are read inside the step; if one name cannot be read, the whole head line is
    // left out and the rows still follow.
    Schritt([&] {
        PrintItems head{at(10, QStringLiteral("Datum"))};
        for (int i = 0; i < 5; ++i)
            head << at(spalten[i], einstellung(q, i + 1));
        head << at(105, QStringLiteral("Gewicht"));
        p.Zeile_drucken(head);
    });
    p.setFontUnderline(false);
    if (!q.messungen)
        return;
    const GridModel& t = *q.messungen;
    int datum = 0, gewicht = 0;
    int werte[5] = {};
    bool lesbar = true;
    // The columns are looked up before the first row. A single missing one ends the section with
    // just its head, instead of failing again on each row.
    try {
        datum = spalte(t, QStringLiteral("messDatum"));
        gewicht = spalte(t, QStringLiteral("messGewicht"));
        for (int i = 0; i < 5; ++i)
            werte[i] = spalte(t, messzeiten().at(i));
    } catch (const AppError&) {
        lesbar = false;
    }
    if (!lesbar)
        return;
    // The number counts table rows, not calendar days: "7" prints the first seven rows, which are
    // the newest entries.
    const int rows = auftrag.alleTage ? t.RowCount() : Tage_anzahl(auftrag.tageText, t.RowCount());
    p.setFontItalic(true);
    // One line is reused for all rows: slot 0 holds the date, 1 to 5 the measurements, 6 the
    // weight. Each pass sets all seven again, so a row that broke off halfway leaves nothing
    // behind in the next.
    PrintItems line(7);
    for (int row = 1; row <= rows; ++row) {
        Schritt([&] {
            line[0] = at(10, t.CellText(row, datum));
            for (int i = 0; i < 5; ++i)
                line[i + 1] = at(spalten[i], t.CellText(row, werte[i]));
            line[6] = at(105, t.CellText(row, gewicht));
            p.Zeile_drucken(line);
        });
    }
    p.setFontItalic(false);
}

void Laborwerte_drucken(LinePrinter& p, const Quellen& q)
{
    // Every value comes from row 1, the set entered last.
    auto wert = [&](const char* key) -> QString {
        // Without a table the value lines are left out while the heads still print. A table
        // without rows is different: zelle reads empty text and the lines print with empty values.
        if (!q.labor)
            throw AppError(AppError::OutOfRange, QStringLiteral("keine Laborwerte"));
        return zelle(*q.labor, 1, spalte(*q.labor, QLatin1String(key)));
    };
    // build must run inside the step, because wert throws for a missing table or column. If the
    // items were made beforehand, the error would leave this method instead of costing one line.
    auto zeile = [&](auto build) { Schritt([&] { p.Zeile_drucken(build()); }); };
    auto kopf = [&](PrintItems items) {
        p.setFontUnderline(true);
        Schritt([&] { p.Zeile_drucken(items); });
        p.setFontUnderline(false);
    };
    // Bold is switched outside the step, so it also goes off when the line was left out.
    auto fett = [&](auto build) {
        p.setFontBold(true);
        zeile(build);
        p.setFontBold(false);
    };

    zeile([&] { return PrintItems{at(10, QStringLiteral("Datum")), at(25, QStringLiteral(": ") + wert("labDatum"))}; });
    leerzeilen(p, 1);
    kopf({at(10, QStringLiteral("Behandelnder Arzt / behandelnde Ärztin:"))});
    fett([&] { return PrintItems{at(10, wert("labArzt"))}; });
    leerzeilen(p, 1);
    kopf({at(10, QStringLiteral("Gewicht in kg")), at(30, QStringLiteral("Größe in cm"))});
    fett([&] { return PrintItems{at(10, wert("labGewicht")), at(28, wert("labGroesse"))}; });
    leerzeilen(p, 1);
    kopf({at(10, QStringLiteral("Blutdruck")), at(30, QStringLiteral("Puls"))});
    // The next three lines form a fraction, systole over dashes over diastole, with the pulse
    // beside the dashes. An unreadable pulse therefore takes the dashes with it.
    p.setFontBold(true);
    zeile([&] { return PrintItems{at(10, wert("labSYS")), at(14, QStringLiteral(" Systole"))}; });
    zeile([&] { return PrintItems{at(10, QStringLiteral("-----")), at(28, wert("labPuls"))}; });
    zeile([&] { return PrintItems{at(10, wert("labDIA")), at(14, QStringLiteral(" Diastole"))}; });
    p.setFontBold(false);
    leerzeilen(p, 2);
    kopf({at(10, QStringLiteral("Cholesterin")), at(30, QStringLiteral("HDL")), at(40, QStringLiteral("LDL"))});
    fett([&] { return PrintItems{at(10, wert("labCholesterin")), at(28, wert("labHDL")), at(38, wert("labLDL"))}; });
    leerzeilen(p, 2);
    kopf({at(10, QStringLiteral("Tryglyceride")), at(30, QStringLiteral("Serum-Kreatinin"))});
    fett([&] { return PrintItems{at(10, wert("labTryglyceride")), at(28, wert("labKreatinin"))}; });
    leerzeilen(p, 2);
    kopf({at(10, QStringLiteral("HbA1c"))});
    fett([&] { return PrintItems{at(10, wert("labHbA1c"))}; });
    leerzeilen(p, 2);
    kopf({at(10, QStringLiteral("Blutzucker nüchtern:"))});
    fett([&] { return PrintItems{at(10, wert("labBZnuechtern"))}; });
}

void Gewichtsliste_drucken(LinePrinter& p, const Quellen& q)
{
    p.setFontUnderline(true);
    Schritt([&] { p.Zeile_drucken({at(10, QStringLiteral("Datum")), at(30, QStringLiteral("Gewicht"))}); });
    p.setFontUnderline(false);
    const GridModel* t = nullptr;
    // Fetching the list may fail as well; t then stays null and the section ends after its head,
    // as it does without a function.
    Schritt([&] { t = q.gewichte ? q.gewichte() : nullptr; });
    if (!t)
        return;
    int datum = 0, kg = 0;
    try {
        datum = spalte(*t, QStringLiteral("kgDatum"));
        kg = spalte(*t, QStringLiteral("kgGewicht"));
    } catch (const AppError&) {
        return;
    }
    p.setFontItalic(true);
    for (int row = 1; row <= t->RowCount(); ++row) {
        Schritt([&] {
            p.Zeile_drucken({at(10, t->CellText(row, datum)), at(30, t->CellText(row, kg) + QStringLiteral(" kg"))});
        });
    }
    p.setFontItalic(false);
}

void Blutdruck_drucken(LinePrinter& p, const Quellen& q)
{
    // The positions differ from those of Messwerte_drucken in the last two columns, so the two
    // arrays cannot be exchanged.
    static constexpr int spalten[5] = {30, 45, 63, 77, 96};
    p.setFontUnderline(true);
    Schritt([&] {
        PrintItems head{at(10, QStringLiteral("Datum"))};
        for (int i = 0; i < 5; ++i)
            head << at(spalten[i], einstellung(q, i + 1));
        p.Zeile_drucken(head);
    });
    p.setFontUnderline(false);
    if (!q.messungen)
        return;
    const GridModel& t = *q.messungen;
    int datum = 0;
    int sys[5] = {}, dia[5] = {}, puls[5] = {};
    try {
        datum = spalte(t, QStringLiteral("messDatum"));
        // For i = 0 the keys are messBlut_sys1, messBlut_dia1 and messPuls_1. With the date that
        // makes 16 columns, and one missing is enough to print no rows.
        for (int i = 0; i < 5; ++i) {
            sys[i] = spalte(t, QStringLiteral("messBlut_sys%1").arg(i + 1));
            dia[i] = spalte(t, QStringLiteral("messBlut_dia%1").arg(i + 1));
            puls[i] = spalte(t, QStringLiteral("messPuls_%1").arg(i + 1));
        }
    } catch (const AppError&) {
        return;
    }
    const QString slash = QStringLiteral(" / ");
    p.setFontItalic(true);
    PrintItems drucke(6), pulse(6);
    // The label is the same for each row and is set once; the loop rewrites slots 1 to 5 only.
    pulse[0] = at(10, QStringLiteral("Puls:"));
    // Every row prints, whatever day count the diary section was given.
    for (int row = 1; row <= t.RowCount(); ++row) {
        // Each row takes three steps: pressures, pulses and a blank line. An unreadable pulse thus
        // leaves the pressures standing. Stored values 120 and 80 appear as "120 / 80".
        Schritt([&] {
            drucke[0] = at(10, t.CellText(row, datum));
            for (int i = 0; i < 5; ++i)
                drucke[i + 1] = at(spalten[i], t.CellText(row, sys[i]) + slash + t.CellText(row, dia[i]));
            p.Zeile_drucken(drucke);
        });
        Schritt([&] {
            for (int i = 0; i < 5; ++i)
                pulse[i + 1] = at(spalten[i], t.CellText(row, puls[i]));
            p.Zeile_drucken(pulse);
        });
        Schritt([&] { p.Zeile_drucken({}); });
    }
    p.setFontItalic(false);
}

// The remarks go out as one item in one step, so they are printed or left out as a whole.
void Bemerkungen_drucken(LinePrinter& p, const Auftrag& auftrag)
{
    // Only the first line of the remarks stands at column 10; the others begin at the left edge.
    Schritt([&] { p.Zeile_drucken({at(10, auftrag.bemerkung)}); });
}

} // namespace Bericht
