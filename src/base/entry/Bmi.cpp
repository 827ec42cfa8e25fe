/*
 * Turns two typed texts into the body-mass index, and the index into its shown number and its
 * weight class. berechnen returns the index unrounded; wertText and klasse each take that value,
 * so the class follows the exact index and not the two decimals on screen. Nothing is kept between
 * calls. Failures leave berechnen as an AppError, while klasse answers with an empty text.
 */
#include "base/entry/Bmi.h"

#include "base/util/AppError.h"
#include "base/util/Numbers.h"

#include <cmath>

namespace Bmi {

double berechnen(const QString& groesseCm, const QString& gewichtKg)
{
    // Both as typed: the weight list stores its cells as they were typed, also "90.1".
    const double groesse = Numbers::toDouble(groesseCm, true);
    const double gewicht = Numbers::toDouble(gewichtKg, true);
    // Dividing by 10000 turns square centimetres into square metres: 180 gives 3.24, and 81 kg
    // then gives an index of 25.
    const double verhaeltnis = groesse * groesse / 10000.0;
    if (verhaeltnis == 0.0) // also a height so small that its square is no longer a number
        throw AppError(AppError::DivisionByZero);
    const double bmi = gewicht / verhaeltnis;
    // A tiny height can pass the zero check and still push the quotient beyond the range of
    // double; NaN is caught here too.
    if (!std::isfinite(bmi))
        throw AppError(AppError::Overflow);
    return bmi;
}

QString wertText(double bmi)
{
    return Numbers::format(bmi, QStringLiteral("0.00"));
}

QString klasse(double bmi)
{
    static const QString grad12 = QStringLiteral(
        "Um gesundheitliche Spätfolgen zu vermeiden, müssen Sie Ihr Gewicht reduzieren. Sprechen Sie vorher in "
        "jedem Fall mit Ihrem Arzt.");
    struct Klasse {
        double ueber;
        const char16_t* titel;
        QString rat;
    };
    static const Klasse klassen[] = {
        {0, u"Sie haben starkes Untergewicht.",
         QStringLiteral("Bitte lassen Sie sich dringend von einem Arzt beraten, da Ihr Gewicht lebensbedrohlich "
                        "sein kann.")},
        {16, u"Sie haben mässiges Untergewicht.", QStringLiteral("Bitte lassen Sie sich von einem Arzt beraten.")},
        {17, u"Sie haben leichtes Untergewicht.",
         QStringLiteral("Versuchen Sie Ihr Gewicht leicht zu erhöhen. Ziehen Sie ggf. einen Arzt zurate.")},
        {18.5, u"Sie sind normalgewichtig!",
         QStringLiteral("Wählen Sie unten bitte Ihre Altergruppe aus um das Ergebnis zu verfestigen.")},
        {25, u"Sie haben leichtes Übergewicht (Präadipositas).",
         QStringLiteral("Sie sollten Ihr Gewicht reduzieren. Ziehen Sie ggf. einen Arzt zurate. Wählen Sie unten "
                        "bitte Ihre Altersgruppe um das Ergebnis zu verfestigen.")},
        {30, u"Vorsicht: ADIPOSITAS Grad 1", grad12},
        {35, u"Vorsicht: ADIPOSITAS Grad 2", grad12},
        {40, u"Vorsicht: ADIPOSITAS Grad 3",
         QStringLiteral("Ihr Gewicht ist lebensbedrohlich. Ihr Herz, Ihre Lunge, Knochen etc. sind stark "
                        "gefährdet. Besuchen Sie umgehend einen Arzt um mit diesem über eine deutliche "
                        "Gewichtsreduktion zu sprechen.")},
    };
    const Klasse* treffer = nullptr;
    // The limits must stay in ascending order, because the loop does not stop at the first match
    // and the last one wins. An index of exactly 25 is not above 25 and stays in the 18.5 row. NaN
    // exceeds no limit.
    for (const Klasse& k : klassen)
        if (bmi > k.ueber)
            treffer = &k;
    if (!treffer)
        return QString();
    return QString::fromUtf16(treffer->titel) + QStringLiteral("\r\n\r\n") + treffer->rat;
}

} // namespace Bmi
