#pragma once

#include "base/core/LineFile.h"

// The next check-up: termine.dat, five lines: date and time of the next blood test, date and
// time of the next discussion of the results, and whether it is at the family doctor's.
// Dates and times are stored as typed, checked by nobody; the welcome page and the reminder
// read them through AppointmentRecord.
namespace Kontrolle {

enum Zeile { BlutTermin = 1, BlutUhrzeit, BesprechungTermin, BesprechungUhrzeit, Hausarzt };

const LineFile::Layout& layout();
QString path();

} // namespace Kontrolle
