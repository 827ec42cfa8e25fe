/*
 * Gathers what a report is printed from: measurement and laboratory grids, patient data,
 * medicines, weights, file paths and setting lines. fuer packs these into a Bericht::Quellen whose
 * functions read their data when called. aufgeloest calls the functions an order needs and returns
 * a copy that answers from the stored results.
 */
#include "gui/print/Druckquellen.h"

#include "base/core/Einstellungen.h"
#include "base/core/GridModel.h"
#include "base/util/AppPaths.h"
#include "gui/widgets/TextBox.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>

#include <utility>

namespace Druckquellen {

namespace {

// No value means that there is no such widget or that it holds no text; an empty string means an
// empty box. The caller relies on the difference.
std::optional<QString> boxText(const QWidget* root, const QString& name)
{
    if (!root)
        return std::nullopt;
    const QWidget* w = root->findChild<QWidget*>(name);
    if (!w)
        return std::nullopt;
    if (auto* box = qobject_cast<const TextBox*>(w))
        return box->Text();
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return plain->toPlainText();
    return std::nullopt;
}

} // namespace

// Starts from the file and lets the boxes on the tab win. An emptied box therefore clears the
// file's value, while a missing box or a null tab keeps it.
Bericht::Patient Patient_lesen(const QWidget* personTab, const QString& personDat)
{
    Bericht::Patient p = Bericht::Patient::ausDatei(personDat);
    const std::pair<const char*, QString*> boxes[] = {
        {"perAnrede", &p.anrede},         {"perVorname", &p.vorname},   {"perNachname", &p.nachname},
        {"perStrasse", &p.strasse},       {"perPLZ", &p.plz},           {"perWohnort", &p.wohnort},
        {"perTelefon", &p.telefon},       {"perFax", &p.fax},           {"perMobil", &p.mobil},
        {"perEmail", &p.email},           {"perGeburtstag", &p.geburtstag}, {"perSeit", &p.seit},
        {"perArt", &p.art},               {"perMedikament", &p.medikament}, {"perDosierung", &p.dosierung},
        {"perSonstiges", &p.sonstiges}};
    for (const auto& [name, value] : boxes)
        if (auto text = boxText(personTab, QLatin1String(name)))
            *value = *text;
    if (personTab) {
        // Takes the one number in the name: "Begleit_Check_7" gives 7, while a name with two
        // separate numbers, as in "Begleit_Check1_2", does not match.
        static const QRegularExpression checkName(QStringLiteral("^Begleit_Check\\D*(\\d+)\\D*$"));
        for (const QAbstractButton* b : personTab->findChildren<QAbstractButton*>()) {
            const QRegularExpressionMatch m = checkName.match(b->objectName());
            const int i = m.hasMatch() ? m.captured(1).toInt() : -1;
            // Keeps the index within 0 to 12; -1 stands for a name that did not match.
            if (i >= 0 && i < 13 && b->isCheckable())
                p.begleit[std::size_t(i)] = b->isChecked() ? 1 : 0;
        }
    }
    return p;
}

Bericht::Quellen fuer(const GridModel* messungen, const GridModel* labor, const QWidget* personTab,
                      std::function<const GridModel*()> medikamente, std::function<const GridModel*()> gewichte)
{
    Bericht::Quellen q;
    q.messungen = messungen;
    q.labor = labor;
    // Becomes null when the tab is deleted, and a later call then reads the file alone. The grids
    // are plain pointers and must outlive the result.
    QPointer<const QWidget> tab(personTab);
    const QString personDat = AppPaths::dataFile(QStringLiteral("person.dat"));
    q.patient = [tab, personDat] { return Patient_lesen(tab.data(), personDat); };
    q.medikamente = std::move(medikamente);
    q.gewichte = std::move(gewichte);
    q.hausarztDatei = AppPaths::dataFile(QStringLiteral("hausarzt.dat"));
    q.notfallDatei = AppPaths::dataFile(QStringLiteral("notfallperson.dat"));
    q.einstellung = [](int n) { return Einstellungen::line(n); };
    return q;
}

Bericht::Quellen aufgeloest(const Bericht::Quellen& quellen, const Bericht::Auftrag& auftrag)
{
    Bericht::Quellen q = quellen;
    // A source that fails leaves its section of the printout out, as the printout itself would.
    auto taken = [](const auto& source, auto fallback) {
        try {
            return source ? source() : fallback;
        } catch (...) {
            return fallback;
        }
    };
    // Patient data and medicines both belong to this sheet, so neither is fetched without it.
    const bool blatt = auftrag.gewaehlt(Bericht::Patientenblatt);
    const Bericht::Patient patient = blatt ? taken(quellen.patient, Bericht::Patient{}) : Bericht::Patient{};
    q.patient = [patient] { return patient; };
    const GridModel* medis = blatt ? taken(quellen.medikamente, static_cast<const GridModel*>(nullptr)) : nullptr;
    q.medikamente = [medis] { return medis; };
    // What gets fixed is the pointer; the grid behind it is not copied.
    const GridModel* gewichte = auftrag.gewaehlt(Bericht::Gewichtsliste)
                                    ? taken(quellen.gewichte, static_cast<const GridModel*>(nullptr))
                                    : nullptr;
    q.gewichte = [gewichte] { return gewichte; };
    QStringList lines;
    for (int n = 1; n <= 5; ++n)
        lines << (quellen.einstellung ? quellen.einstellung(n) : QString());
    // Setting n sits at index n - 1, so 1 to 5 read entries 0 to 4; other numbers give an empty
    // string.
    q.einstellung = [lines](int n) { return lines.value(n - 1); };
    return q;
}

} // namespace Druckquellen
