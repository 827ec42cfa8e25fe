/*
 * Prints the patient sheet: two columns of addresses, the diabetes text, the further medications,
 * the boxes for accompanying diseases and the emergency contact. Lines are built and printed
 * inside Schritt, so a failure of the data drops a line and the sheet goes on. Bold, underline and
 * italic stay on in the printer until switched off, so the order of font calls and lines decides
 * how the sheet looks.
 */
#include "base/print/Bericht.h"

#include "base/core/GridModel.h"

namespace Bericht {

namespace {

QString regel()
{
    // The rule is text, 90 underscores, so its length on paper depends on the font in use.
    return QString(90, QLatin1Char('_'));
}

QString kreuz(const PersonRecord& p, int box, const char* name)
{
    // The stored value goes between the brackets as it is: an X in box 2 gives "[ X ]
    // Neuropathie". The names are decoded as UTF-8 because one of them contains an ß.
    return QStringLiteral("[ %1 ] %2").arg(p.begleit(box)).arg(QString::fromUtf8(name));
}

} // namespace

void Patientenblatt_drucken(LinePrinter& pr, const Quellen& q)
{
    const PersonRecord& pat = q.patient;
    const DoctorRecord& arzt = q.hausarzt;
    const EmergencyContactRecord& nf = q.notfall;
    const QString dp = QStringLiteral(": ");
    // Takes a function rather than finished items, so that the texts are put together inside the
    // step, where a failure is caught.
    auto zeile = [&](auto build) { Schritt([&] { pr.Zeile_drucken(build()); }); };
    auto leer = [&](int n) {
        for (int i = 0; i < n; ++i)
            Schritt([&] { pr.Zeile_drucken({}); });
    };

    // Addresses: the doctor's entries stand one line lower from the street on.
    pr.setFontUnderline(true);
    zeile([&] {
        return PrintItems{at(10, QStringLiteral("Patientendaten:")), at(80, QStringLiteral("Behandelnder Arzt:"))};
    });
    leer(1);
    pr.setFontUnderline(false);
    // Prints one line with a patient entry on the left and a doctor's entry on the right. The
    // references may be captured because zeile runs the function before paar returns.
    auto paar = [&](const QString& links, const QString& wert, const QString& rechts, const QString& arztWert) {
        zeile([&] {
            // A long doctor's entry (a web address) goes on under its own column.
            return PrintItems{at(10, links), at(25, dp + wert), at(80, rechts), inColumn(95, dp + arztWert)};
        });
    };
    paar(QStringLiteral("Anrede"), pat.anrede(), QStringLiteral("Anrede"), arzt.anrede());
    paar(QStringLiteral("Vorname"), pat.vorname(), QStringLiteral("Vorname"), arzt.vorname());
    paar(QStringLiteral("Nachname"), pat.nachname(), QStringLiteral("Nachname"), arzt.nachname());
    // The doctor's extra entry Facharzt causes the shift: from here on the left and right labels
    // of a line differ, down to Wohnort beside PLZ.
    paar(QStringLiteral("Straße"), pat.strasse(), QStringLiteral("Facharzt"), arzt.schwerpunkt());
    paar(QStringLiteral("PLZ"), pat.plz(), QStringLiteral("Straße"), arzt.strasse());
    paar(QStringLiteral("Wohnort"), pat.wohnort(), QStringLiteral("PLZ"), arzt.plz());
    // Ort is left over by the shift and has no patient entry beside it. After the blank line both
    // columns are level again at Telefon.
    zeile([&] { return PrintItems{at(80, QStringLiteral("Ort")), inColumn(95, dp + arzt.ort())}; });
    leer(1);
    paar(QStringLiteral("Telefon"), pat.telefon(), QStringLiteral("Telefon"), arzt.telefon());
    paar(QStringLiteral("Fax"), pat.fax(), QStringLiteral("Fax"), arzt.fax());
    paar(QStringLiteral("Mobil"), pat.mobil(), QStringLiteral("Mobil"), arzt.mobil());
    leer(1);
    paar(QStringLiteral("eMail"), pat.email(), QStringLiteral("eMail"), arzt.email());
    paar(QStringLiteral("Geburtstag"), pat.geburtstag(), QStringLiteral("Internet"), arzt.internet());
    leer(1);

    // Diabetes and medication.
    zeile([&] { return PrintItems{at(10, regel())}; });
    leer(1);
    zeile([&] {
        return PrintItems{at(10, QStringLiteral("Der/die Patient(in), ") + pat.vorname() + QLatin1Char(' ')
                                     + pat.nachname() + QStringLiteral(", leidet seit dem ") + pat.seit()
                                     + QStringLiteral(" an Diabetes ") + pat.art()),
                          PrintItem{QStringLiteral(".")}};
    });
    zeile([&] {
        return PrintItems{at(10, QStringLiteral("Dies wurde von ") + arzt.anrede() + QLatin1Char(' ') + arzt.vorname()
                                     + QLatin1Char(' ') + arzt.nachname() + QStringLiteral(" diagnostiziert."))};
    });
    zeile([&] {
        return PrintItems{at(10, QStringLiteral("Der/die Patient(in) erhält folgende Medikation: ") + pat.medikament()
                                     + QStringLiteral(" in der Dosierung: ") + pat.dosierung() + QLatin1Char('.'))};
    });
    zeile([&] { return PrintItems{at(10, regel())}; });
    leer(1);

    // Further medications.
    pr.setFontBold(true);
    pr.setFontUnderline(true);
    zeile([&] {
        return PrintItems{at(10, QStringLiteral("Weiter nimmt der/die Patient(in) folgende Medikation ein:"))};
    });
    leer(1);
    // Just bold ends here; the underline stays on for the column heads and goes off after them.
    pr.setFontBold(false);
    zeile([&] {
        return PrintItems{at(10, QStringLiteral("Medikament")), at(40, QStringLiteral("Arzneiform")),
                          at(70, QStringLiteral("Dosis Morgens")), at(90, QStringLiteral("Dosis Mittags")),
                          at(110, QStringLiteral("Dosis Abends"))};
    });
    pr.setFontUnderline(false);
    // The list is read right after its heads: a list that cannot be read leaves the heads alone.
    const GridModel* medis = nullptr;
    // No function, a null result and a failure while fetching all leave medis null. The rows are
    // then skipped and the sheet continues below.
    Schritt([&] { medis = q.medikamente ? q.medikamente() : nullptr; });
    if (medis) {
        static const char* const keys[5] = {"mehrMedikament", "mehrArzneiform", "mehrMorgens", "mehrMittags",
                                            "mehrAbends"};
        // Entry i belongs to keys[i]. The positions repeat those of the column heads printed
        // above, so both places must be changed together.
        static constexpr int spalten[5] = {10, 40, 70, 90, 110};
        for (int row = 1; row <= medis->RowCount(); ++row) {
            // Italic is switched outside the step, so it goes off again even when the row was left
            // out because a cell could not be read.
            pr.setFontItalic(true);
            Schritt([&] {
                PrintItems items;
                for (int i = 0; i < 5; ++i)
                    items << at(spalten[i], medis->CellByKey(row, QLatin1String(keys[i])));
                pr.Zeile_drucken(items);
            });
            pr.setFontItalic(false);
        }
    }
    // Stands outside the condition, so the gap to the next block is the same with and without a
    // list.
    leer(2);

    // Accompanying and secondary diseases: the printout's own short names.
    pr.setFontBold(true);
    pr.setFontUnderline(true);
    zeile(
        [&] { return PrintItems{at(10, QStringLiteral("Bereits vorhandene Begleit- und/oder Folgeerkrankungen:"))}; });
    pr.setFontBold(false);
    pr.setFontUnderline(false);
    leer(1);
    zeile([&] {
        return PrintItems{at(10, kreuz(pat, 0, "Bluthochdruck")), at(40, kreuz(pat, 3, "Herzinfarkt")),
                          at(80, kreuz(pat, 6, "Nephropathie")), at(110, kreuz(pat, 9, "Erblindung"))};
    });
    zeile([&] {
        return PrintItems{at(10, kreuz(pat, 1, "Diab. Retinpathie")), at(40, kreuz(pat, 4, "Art. Verschlusskrankheit")),
                          at(80, kreuz(pat, 7, "Diab. Fußsyndrom")), at(110, kreuz(pat, 10, "Mund-/Zahn"))};
    });
    zeile([&] {
        return PrintItems{at(10, kreuz(pat, 2, "Neuropathie")), at(40, kreuz(pat, 5, "Schlaganfall")),
                          at(80, kreuz(pat, 8, "Amputation")), at(110, kreuz(pat, 11, "Pilzbefall"))};
    });
    leer(1);
    zeile([&] { return PrintItems{at(10, QStringLiteral("Sonstiges: ") + pat.sonstiges())}; });
    leer(2);

    // Whom to call in an emergency.
    pr.setFontBold(true);
    pr.setFontUnderline(true);
    zeile([&] {
        return PrintItems{
            at(10, QStringLiteral("Bei einem evtl. auftretenden Notfall soll folgende Person informiert werden:"))};
    });
    pr.setFontBold(false);
    pr.setFontUnderline(false);
    leer(1);
    // The contact's address runs down the left without labels while the three telephone numbers
    // stand on the right. The address has four lines, so the last one, postcode and town, has
    // nothing beside it.
    zeile([&] {
        return PrintItems{at(10, nf.anrede()), at(50, QStringLiteral("Telefon")), at(65, dp + nf.telefon())};
    });
    zeile([&] {
        return PrintItems{at(10, nf.vorname() + QLatin1Char(' ') + nf.nachname()), at(50, QStringLiteral("Arbeit")),
                          at(65, dp + nf.arbeit())};
    });
    zeile([&] { return PrintItems{at(10, nf.strasse()), at(50, QStringLiteral("Mobil")), at(65, dp + nf.mobil())}; });
    zeile([&] { return PrintItems{at(10, nf.plz() + QLatin1Char(' ') + nf.ort())}; });
}

} // namespace Bericht
