#pragma once

#include <QString>

class SmtpProtocol;

// The German text for a failed SMTP transaction. The server's own refusal of the last command
// (a 4xx or 5xx reply) says best what happened: its code, its enhanced status code and the
// stage it came in choose the text, and the reply follows as "Antwort des Servers: ...". Without
// such a reply, libcurl's result code says it (no server, no TLS, connection broken off ...);
// libcurl's English wording never reaches the user.
namespace SmtpFailure {

// curlCode is the CURLcode of the transfer; host names the server in the text.
QString describe(int curlCode, const SmtpProtocol& protocol, const QString& host);

} // namespace SmtpFailure
