#pragma once

#include "base/core/GridModel.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

// The evaluation of the diary's glucose values: counts, averages per measuring time, the
// overall average and an HbA1c estimate, as the statistics tab shows them.
namespace Auswertung {

struct Ergebnis {
    int tage = 0;     // rows of the table
    int leer = 0;     // glucose fields whose text is empty
    int gefuellt = 0; // all other glucose fields
    std::array<int, 5> anzahl{};
    std::array<std::optional<double>, 5> mittel{}; // none for a measuring time without values
    std::optional<double> gesamt;                  // the average of all values
};

// Called after each row with the row number, the row count and the counts so far; false cancels.
using Fortschritt = std::function<bool(int row, int rows, int leer, int gefuellt)>;

// Reads the five glucose cells of every row, newest first. Only the empty text is empty: a
// filled field that is no number fails with 13. An empty table, or one without any value, has
// no averages. nullopt when cancelled.
std::optional<Ergebnis> zaehlen(const GridModel& messungen, const Fortschritt& fortschritt = {});

// The unit word of settings line 15, exact: "mg/dl", or "mmol/dl" and the shipped "mmol/l".
enum class Einheit { Andere, MgDl, Mmol };
Einheit einheit(const QString& line15);

// mg/dl per mmol/l, as the converter uses it.
inline constexpr double MmolFaktor = 18.0182;

// The estimate from the overall average: (average in mg/dl + 86) rounded to a 16-bit whole
// number, half to even, over 33.3, in the pattern "#.##" with "%". An average in mmol is
// converted first. Error 6 when the sum leaves the 16-bit range.
QString hba1c(double gesamt, Einheit einheit);

// What the statistics tab shows after a run.
struct Anzeige {
    QString tage, leer, gefuellt, gesamtAnzahl, hba1c, hinweis;
    std::array<QString, 5> anzahl;
    // Averages, unit and bars only for a known unit; otherwise the tab keeps what it showed.
    // "n/v" and a bar of width 0 where there is no value to average.
    bool mitMitteln = false;
    std::array<QString, 5> mittel;
    QString gesamtMittel, einheit;
    std::array<int, 5> balken{}; // twips
    int gesamtBalken = 0;        // twips
};

Anzeige anzeige(const Ergebnis& ergebnis, const QString& line15);

} // namespace Auswertung
