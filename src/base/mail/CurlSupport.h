#pragma once

#include <QString>

// What the SMTP and HTTP jobs share of libcurl.
namespace CurlSupport {

// libcurl's global set-up, once, on the calling (UI) thread before the first job starts.
void ensureInitialised();

// A file of further certificates to trust besides the system's (PEM). Verification is never
// switched off; this only lets a private server's own certificate verify (the loopback test
// servers). Empty unless set here or in the environment as GLYCORA_CA_FILE.
QString extraCaFile();
// Tests: "" goes back to the environment's value.
void setExtraCaFile(const QString& path);

} // namespace CurlSupport
