#pragma once

#include "base/core/LineFile.h"

#include <QUrl>

// The family doctor: hausarzt.dat, twelve lines; readers take its values by the field names of
// the one layout (DoctorRecord).
namespace Hausarzt {

const LineFile::Layout& layout();
QString path();

// The web address as a link to open: http and https only; an address without a scheme gets
// "http://". Invalid (not to be opened) for anything else or an empty text.
QUrl webUrl(const QString& address);
// "mailto:" and the address percent-encoded, so nothing in it can add headers or a body.
QUrl mailUrl(const QString& address);

} // namespace Hausarzt
