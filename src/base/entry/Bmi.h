#pragma once

#include <QString>

// The body-mass index from a height in cm and a weight in kg (the height kept between uses is
// groesse.dat, base/core/Groesse.h).
namespace Bmi {

// weight / (height / 100)^2, both read whole the German way, a single "." without a "," as the
// decimal point ("90.1" is 90,1). Throws AppError 13 for a text that is not wholly a number
// (an empty height, the weight "n/v"), 11 for a height of 0, 6 when the index leaves the number
// range. Nothing is ever divided by zero.
double berechnen(const QString& groesseCm, const QString& gewichtKg);

// Two decimals with the decimal comma: 23,67.
QString wertText(double bmi);

// The weight class: its title, an empty line and the advice ("\r\n\r\n" between them), decided
// by the last limit the unrounded index exceeds (0, 16, 17, 18.5, 25, 30, 35, 40). Empty for an
// index of 0 or less, which leaves the shown class as it was.
QString klasse(double bmi);

} // namespace Bmi
