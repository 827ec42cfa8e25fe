#pragma once

#include "base/core/LineFile.h"

#include <QString>

// groesse.dat, which keeps the body height for the next body-mass index: the height as typed,
// then whether to keep it. Its record is HeightRecord (Records.h).
namespace Groesse {

const LineFile::Layout& layout(); // bmi_groesse, xpCheck1
QString path();

} // namespace Groesse
