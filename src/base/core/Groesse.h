#pragma once

#include "base/core/LineFile.h"

#include <QString>
#include <QStringList>

// groesse.dat, which keeps the body height for the next body-mass index: line 1 the height as
// typed, line 2 whether to keep it.
namespace Groesse {

const LineFile::Layout& layout(); // bmi_groesse, xpCheck1
QString path();

// The file's two lines: kept, the height as typed and " 1 "; not kept, an empty line and " 0".
QStringList dateiWerte(bool behalten, const QString& groesse);

} // namespace Groesse
