#pragma once

#include <QString>

#include <optional>

// The arithmetic of the four calculator windows (daily calories, bread units, carbohydrate
// units, the glucose and HbA1c converter). Boxes are read the German way ("," decimal, "."
// grouping), and always whole; results come back as the text the window shows. Text that is
// no number gives nullopt, so the window changes nothing.
namespace Rechner {

// A number typed into a box, read whole: a single "." without a "," is the decimal point, as
// typed the English way ("55.5" is 55,5, never 55 or 555). nullopt for empty text or anything
// that is not wholly a number.
std::optional<double> zahl(const QString& text);

// The number as plain text: up to 15 significant digits, decimal comma, no grouping
// (25; 2,5; 8,25). From 1E+15 up and below 0,0001 in exponent form ("1E+15", "1E-05"),
// which zahl() reads back.
QString zahlText(double value);

// Daily calorie need, without exercise: 24 kcal per kg, times 0,9 for women.
inline constexpr double FaktorWeiblich = 0.9;
inline constexpr double FaktorMaennlich = 1.0;
// nullopt when the weight is no number or the result is out of range.
std::optional<double> kalorienbedarf(const QString& gewicht, double faktor);
// The result line: grouped whole kcal, nothing before " kcal" for 0 (1512 -> "1.512 kcal").
QString kalorienText(double kcal);

// Bread units (12 g carbohydrate) and carbohydrate units (10 g); 4 kcal per gram.
struct Einheit {
    double gramm;     // grams of carbohydrate per unit
    const char* text; // written after the number
};
inline constexpr Einheit BE{12.0, " BE"};
inline constexpr Einheit KE{10.0, " KE/KHE"};
inline constexpr double KcalJeGramm = 4.0;

// What the two linked boxes and the result label show after one box was typed in.
struct Einheiten {
    QString gramm;    // the grams box
    QString kalorien; // the kcal box
    QString ergebnis; // the result label, e.g. "2,1 BE"
};
// Grams typed: the kcal box and the result follow; the grams box keeps what was typed.
std::optional<Einheiten> ausGramm(const QString& gramm, const Einheit& einheit);
// Kcal typed: the grams box takes kcal / 4 as plain text, the result is computed from that
// text; the kcal box keeps what was typed.
std::optional<Einheiten> ausKalorien(const QString& kalorien, const Einheit& einheit);

// The converter. Each gives nullopt for a box that is no number; a result beyond the number
// range throws AppError 6 (overflow).
// mg/dl to mmol/l, "#.##" (100 -> "5,55").
std::optional<QString> mgZuMmol(const QString& mg);
// mmol/l to mg/dl, "#" (5,5 -> "99").
std::optional<QString> mmolZuMg(const QString& mmol);
// HbA1c from a mean glucose in mg/dl: (mean + 86, rounded half to even to a 16-bit whole
// number) / 33,3, "#.##" + "% HbA1c" (150 -> "7,09% HbA1c"). Error 6 when mean + 86 leaves
// -32768..32767.
std::optional<QString> hba1cAusMittelwert(const QString& mittelwert);
// Mean plasma glucose from HbA1c: HbA1c * 35,6 - 77,3, "#.##" + " mg/dl" (6 -> "136,3 mg/dl").
std::optional<QString> mittlerePlasmaglucose(const QString& hba1c);

} // namespace Rechner
