#pragma once

#include "base/core/GridModel.h"

#include <QString>

#include <optional>

// How glucose values are judged and shown: the two limits, the three colours, the
// classification and the column set of the diary table. The table and the day dialog judge
// by these rules, with the limits and colours of Settings.
namespace GlucoseRules {

// Limits from settings lines 7 and 8; a line that is no number leaves its limit unset.
struct Limits {
    std::optional<double> hoechster;
    std::optional<double> niedrigster;
};

// The three colours (&H00BBGGRR) for values above, below and between the limits; an unset
// colour shows as black.
struct Grenzwertfarben {
    std::optional<quint32> hoch;
    std::optional<quint32> niedrig;
    std::optional<quint32> normal;
    // From the colour words; a word that is not in the colour table leaves its colour unset.
    static Grenzwertfarben fromWords(const QString& hoch, const QString& niedrig, const QString& normal);
};

enum class Einstufung { Keine, Hoch, Niedrig, Normal };

// The table counts a value on a limit as in range; the day dialog counts it as out of range.
enum class Grenzen { Streng, Einschliesslich };

// Values are compared unrounded. Nothing is classified unless both limits and the value are
// numbers; an empty text is no value.
Einstufung einstufen(std::optional<double> value, const Limits& limits, Grenzen grenzen);
Einstufung einstufen(const QString& value, const Limits& limits, Grenzen grenzen);

// The colour of a class; nullopt for Keine.
std::optional<quint32> farbe(Einstufung einstufung, const Grenzwertfarben& farben);

// Settings line 6: " 1 " hides the forenoon and afternoon columns. Anything that is not a
// number is refused with error 13.
bool dreiSpalten(const QString& line6);

// Hides or shows the forenoon and afternoon columns and sets the widths (twips) of that mode.
void spaltenSetzen(GridModel& messungen, bool dreiSpalten);

} // namespace GlucoseRules
