/*
 * Describes termine.dat as five lines, four free texts and a flag, for LineFile to load and save
 * by.
 */
#include "base/core/Kontrolle.h"

namespace Kontrolle {

const LineFile::Layout& layout()
{
    // The order must match enum Zeile, which counts from 1 while the loaded values count from 0:
    // Hausarzt is 5, its value at index 4.
    static const LineFile::Layout l{
        QStringLiteral("termine.dat"),
        {
            {QStringLiteral("txtBlutTermin"), QStringLiteral("Nächste Blutabnahme:")},
            {QStringLiteral("txtBlutUhrzeit"), QStringLiteral("Uhrzeit:")},
            {QStringLiteral("txtBesprechungTermin"), QStringLiteral("Nächste Besprechung:")},
            {QStringLiteral("txtBesprechungUhrzeit"), QStringLiteral("Uhrzeit:")},
            {QStringLiteral("Check_Hausarzt"), QStringLiteral("Termin findet beim Hausarzt statt"), true},
        },
        false};
    return l;
}

QString path()
{
    return layout().path();
}

} // namespace Kontrolle
