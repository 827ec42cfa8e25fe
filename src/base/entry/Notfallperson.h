#pragma once

#include "base/core/LineFile.h"

// The person to tell in an emergency: notfallperson.dat, nine lines; line 8 is the phone at work.
namespace Notfallperson {

const LineFile::Layout& layout();
QString path();

} // namespace Notfallperson
