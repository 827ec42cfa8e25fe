/*
 * Does the calculators' arithmetic from box text to result text. zahl reads a box, the formula
 * runs in double, and zahlText or Numbers::format writes the answer. The two linked boxes rest on
 * zahlText writing what zahl can read back, because ausKalorien takes its result from the grams
 * text it has just made. Text that is no number ends a calculation with nullopt before anything is
 * computed.
 */
#include "base/entry/Rechner.h"

#include "base/util/Numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Rechner {

std::optional<double> zahl(const QString& text)
{
    return Numbers::parse(text, true);
}

QString zahlText(double value)
{
    if (!std::isfinite(value))
        return QString();
    if (value == 0)
        return QStringLiteral("0");
    // 15 significant digits, then the form decides by the rounded exponent.
    char buf[40];
    // One digit before the point and 14 after it make 15 significant digits. Rounding happens
    // here, so the exponent read below already belongs to the rounded number. The sign is left out
    // and put back later.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    QByteArray mantissa;
    const char* e = buf;
    // Just the digits are kept, so the decimal point drops out: 2.5 is printed as
    // "2.50000000000000e+00" and leaves "25" with exponent 0 once the zeros are cut.
    for (; *e && *e != 'e'; ++e)
        if (*e >= '0' && *e <= '9')
            mantissa.append(*e);
    const int exponent = std::atoi(e + 1);
    while (mantissa.size() > 1 && mantissa.endsWith('0'))
        mantissa.chop(1);

    QString out = value < 0 ? QStringLiteral("-") : QString();
    const QString digits = QString::fromLatin1(mantissa);
    if (exponent >= 15 || exponent < -4) {
        out += digits.left(1);
        if (digits.size() > 1)
            out += QLatin1Char(',') + digits.mid(1);
        out += QStringLiteral("E%1%2")
                   .arg(exponent < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                   .arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
    } else if (exponent < 0) {
        // 0.05 has the digits "5" and exponent -2, so one zero goes between the comma and the
        // digits: "0,05".
        out += QStringLiteral("0,") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    } else if (digits.size() <= exponent + 1) {
        // A whole number gets back the zeros cut above: 1500 has the digits "15" and exponent 3,
        // so two zeros follow.
        out += digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
    } else {
        out += digits.left(exponent + 1) + QLatin1Char(',') + digits.mid(exponent + 1);
    }
    return out;
}

std::optional<double> kalorienbedarf(const QString& gewicht, double faktor)
{
    const auto kg = zahl(gewicht);
    if (!kg)
        return std::nullopt;
    // 70 kg with the factor 0.9 gives 24 * 63 = 1512.
    const double kcal = 24 * (*kg * faktor);
    if (!std::isfinite(kcal))
        return std::nullopt;
    return kcal;
}

QString kalorienText(double kcal)
{
    return Numbers::format(kcal, QStringLiteral("###,##")) + QStringLiteral(" kcal");
}

namespace {

std::optional<QString> ergebnisText(double gramm, const Einheit& einheit)
{
    const double units = gramm / einheit.gramm;
    if (!std::isfinite(units))
        return std::nullopt;
    return Numbers::format(units, QStringLiteral("0.0")) + QLatin1String(einheit.text);
}

} // namespace

std::optional<Einheiten> ausGramm(const QString& gramm, const Einheit& einheit)
{
    const auto g = zahl(gramm);
    if (!g)
        return std::nullopt;
    const double kcal = *g * KcalJeGramm;
    const auto ergebnis = ergebnisText(*g, einheit);
    // Both results are checked before anything is returned, so the window never gets one box
    // updated without the other.
    if (!std::isfinite(kcal) || !ergebnis)
        return std::nullopt;
    return Einheiten{gramm, zahlText(kcal), *ergebnis};
}

std::optional<Einheiten> ausKalorien(const QString& kalorien, const Einheit& einheit)
{
    const auto kcal = zahl(kalorien);
    if (!kcal)
        return std::nullopt;
    // 25 kcal give 6.25 g, written "6,25"; that text is read again below, so label and grams box
    // agree to the last digit.
    const QString gramm = zahlText(*kcal / KcalJeGramm);
    // The result is taken from the grams as they stand in their box.
    const auto g = zahl(gramm);
    if (!g)
        return std::nullopt;
    const auto ergebnis = ergebnisText(*g, einheit);
    if (!ergebnis)
        return std::nullopt;
    return Einheiten{gramm, kalorien, *ergebnis};
}

std::optional<QString> mgZuMmol(const QString& mg)
{
    const auto v = zahl(mg);
    if (!v)
        return std::nullopt;
    return Numbers::format(*v * 0.0555, QStringLiteral("#.##"));
}

std::optional<QString> mmolZuMg(const QString& mmol)
{
    const auto v = zahl(mmol);
    if (!v)
        return std::nullopt;
    return Numbers::format(*v * 18.0182, QStringLiteral("#"));
}

std::optional<QString> hba1cAusMittelwert(const QString& mittelwert)
{
    const auto v = zahl(mittelwert);
    if (!v)
        return std::nullopt;
    // Rounding comes before the division, so means of 150 and 150.4 both become 236 and give the
    // same result.
    const qint16 summe = Numbers::toInt16(*v + 86);
    return Numbers::format(summe / 33.3, QStringLiteral("#.##")) + QStringLiteral("% HbA1c");
}

std::optional<QString> mittlerePlasmaglucose(const QString& hba1c)
{
    const auto v = zahl(hba1c);
    if (!v)
        return std::nullopt;
    // The product is taken first: 7 gives 249.2 - 77.3 = 171.9.
    return Numbers::format(*v * 35.6 - 77.3, QStringLiteral("#.##")) + QStringLiteral(" mg/dl");
}

} // namespace Rechner
