#pragma once

#include "base/core/LineFile.h"

#include <QUrl>

// The family doctor: hausarzt.dat, twelve lines; line 11 is the web address, line 12 the
// e-mail address, and every reader relies on that order.
namespace Hausarzt {

constexpr int WebLine = 11;
constexpr int MailLine = 12;

const LineFile::Layout& layout();
QString path();

// "Anrede Vorname Nachname" from lines 1 to 3 of the file, with both blanks always there
// (the lab dialog's "Mein &Hausarzt"). A missing file or line gives empty parts.
QString arztName(const QString& path);

// The web address as a link to open: http and https only; an address without a scheme gets
// "http://". Invalid (not to be opened) for anything else or an empty text.
QUrl webUrl(const QString& address);
// "mailto:" and the address percent-encoded, so nothing in it can add headers or a body.
QUrl mailUrl(const QString& address);

} // namespace Hausarzt
