#pragma once

#include "base/core/Records.h"
#include "base/print/LinePrinter.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

class GridModel;

// The printout of the print menu: up to six sections, each on pages of its own, in tab columns.
// Everything here only reads; the print menu hands over what the user chose and where the data are.
namespace Bericht {

enum Abschnitt : int {
    Patientenblatt = 0,
    AktuelleMesswerte = 1,
    LetzteLaborwerte = 2,
    Bemerkungen = 3,
    Gewichtsliste = 4,
    Blutdrucktabelle = 5,
};

// The order of printing: the order in which the boxes stand on the print menu.
inline constexpr std::array<int, 6> Reihenfolge{0, 1, 2, 4, 5, 3};

// Caption of the section's box on the print menu, and the title printed above the section.
QString Beschriftung(int abschnitt);
QString Titel(int abschnitt);

// What the user chose on the print menu.
struct Auftrag {
    // Values of the six section boxes: 0 unchecked, anything else checked.
    std::array<int, 6> abschnitte{1, 1, 1, 0, 0, 0};
    bool alleTage = true; // all rows, or the first N ("Messungen der letzten N Tage")
    QString tageText = QStringLiteral("90");
    QString bemerkung;

    bool gewaehlt(int abschnitt) const { return abschnitte[std::size_t(abschnitt)] != 0; }
};

// The name of the print job and of the document: "Glycora – " and the titles of the chosen
// sections in printing order ("Glycora – Aktuelle Messwerte").
QString Dokumenttitel(const Auftrag& auftrag);

// Where the sections read from: the tables at the moment each line is printed, the records as
// they were when the printout was asked for.
struct Quellen {
    const GridModel* messungen = nullptr; // the diary, newest entry first
    const GridModel* labor = nullptr;     // the lab values, newest set first
    PersonRecord patient;                 // the personal-data tab as it stands, saved or not
    DoctorRecord hausarzt;
    EmergencyContactRecord notfall;
    // The medication and weight lists; nullptr (or no function) prints no rows.
    std::function<const GridModel*()> medikamente;
    std::function<const GridModel*()> gewichte;
    // Settings line n (1 to 5: names of the measuring times).
    std::function<QString(int)> einstellung;
};

// The day count of "Messungen der letzten N Tage": the message to show when it cannot be printed
// (no number, an empty box included, or more than rowCount); nullopt when it can.
std::optional<QString> Tage_pruefen(const QString& tageText, int rowCount);
// Rows to print for the day count: the number cut down to a whole one, none for 0 or less.
int Tage_anzahl(const QString& tageText, int rowCount);

// Prints every checked section in order and ends the document. A line whose data cannot be read
// is left out and the printout goes on; a PrinterFailure ends it (the document is still ended)
// and is thrown on.
void drucken(LinePrinter& printer, const Auftrag& auftrag, const Quellen& quellen);

// The heading every section shares, then its body. Public for tests.
void Ueberschrift(LinePrinter& printer, int abschnitt);
void Patientenblatt_drucken(LinePrinter& printer, const Quellen& quellen);
void Messwerte_drucken(LinePrinter& printer, const Auftrag& auftrag, const Quellen& quellen);
void Laborwerte_drucken(LinePrinter& printer, const Quellen& quellen);
void Gewichtsliste_drucken(LinePrinter& printer, const Quellen& quellen);
void Blutdruck_drucken(LinePrinter& printer, const Quellen& quellen);
void Bemerkungen_drucken(LinePrinter& printer, const Auftrag& auftrag);

// Runs one step of the printout: a failure of the data leaves the step out, a PrinterFailure
// goes on to the caller.
template <class F>
void Schritt(F&& step)
{
    try {
        std::forward<F>(step)();
    } catch (const PrinterFailure&) {
        throw;
    } catch (...) {
    }
}

} // namespace Bericht
