/*
 * Classifies glucose values against two limits, picks the colour of a class and arranges the
 * diary's columns for three or five measuring times. A value goes through einstufen() to a class
 * and from there through farbe() to a colour. Missing limits or values lead to Keine and so to no
 * colour, whereas a missing colour word still leads to black.
 */
#include "base/core/GlucoseRules.h"

#include "base/core/Einstellungen.h"
#include "base/util/AppError.h"
#include "base/util/Numbers.h"

namespace GlucoseRules {

Grenzwertfarben Grenzwertfarben::fromWords(const QString& hoch, const QString& niedrig, const QString& normal)
{
    return Grenzwertfarben{Einstellungen::Farbtabelle(hoch), Einstellungen::Farbtabelle(niedrig),
                           Einstellungen::Farbtabelle(normal)};
}

Einstufung einstufen(std::optional<double> value, const Limits& limits, Grenzen grenzen)
{
    if (!value || !limits.hoechster || !limits.niedrigster)
        return Einstufung::Keine;
    const double v = *value;
    // With limits 180 and 70, a value of 180 is Normal under Streng and Hoch otherwise. The upper
    // limit is tested first, so Hoch wins should a value meet both conditions.
    if (grenzen == Grenzen::Streng) {
        if (v > *limits.hoechster)
            return Einstufung::Hoch;
        if (v < *limits.niedrigster)
            return Einstufung::Niedrig;
    } else {
        if (v >= *limits.hoechster)
            return Einstufung::Hoch;
        if (v <= *limits.niedrigster)
            return Einstufung::Niedrig;
    }
    return Einstufung::Normal;
}

Einstufung einstufen(const QString& value, const Limits& limits, Grenzen grenzen)
{
    // Spares parsing the text when no class could come of it.
    if (!limits.hoechster || !limits.niedrigster)
        return Einstufung::Keine;
    return einstufen(Numbers::parse(value), limits, grenzen);
}

std::optional<quint32> farbe(Einstufung einstufung, const Grenzwertfarben& f)
{
    switch (einstufung) {
    case Einstufung::Hoch:
        // The fallback 0 is black, which keeps a classified value distinct from Keine, where the
        // result is empty.
        return f.hoch.value_or(0);
    case Einstufung::Niedrig:
        return f.niedrig.value_or(0);
    case Einstufung::Normal:
        return f.normal.value_or(0);
    case Einstufung::Keine:
        break;
    }
    return std::nullopt;
}

bool dreiSpalten(const QString& line6)
{
    const auto mode = Numbers::parse(line6);
    if (!mode)
        throw AppError(AppError::TypeMismatch);
    // Numbers other than 1, such as 0 or 2, mean five columns.
    return *mode == 1;
}

void spaltenSetzen(GridModel& grid, bool drei)
{
    // Columns 1 to 6 (date and the measuring times) get their widths; weight and note keep theirs.
    static const int dreiBreiten[] = {2900, 1500, 1500, 1500, 1700, 1715};
    static const int alleBreiten[] = {2350, 1000, 1000, 1000, 1000, 1000, 1700, 1715};
    // Columns are addressed by position, so the grid needs its eight diary columns in place; a
    // missing one makes the grid throw OutOfRange.
    grid.setColumnVisible(3, !drei);
    grid.setColumnVisible(5, !drei);
    if (drei) {
        for (int col = 1; col <= 6; ++col)
            grid.setColumnWidth(col, dreiBreiten[col - 1]);
    } else {
        // Runs to 8 and not to 6: going back to five columns also resets the widths of weight and
        // note.
        for (int col = 1; col <= 8; ++col)
            grid.setColumnWidth(col, alleBreiten[col - 1]);
    }
}

} // namespace GlucoseRules
