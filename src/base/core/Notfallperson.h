#pragma once

#include "base/core/LineFile.h"

// The person to tell in an emergency: notfallperson.dat, nine lines (EmergencyContactRecord reads them by name).
namespace Notfallperson {

const LineFile::Layout& layout();
QString path();

} // namespace Notfallperson
