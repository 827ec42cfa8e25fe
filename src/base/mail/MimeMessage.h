#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// One outgoing mail as the composer hands it over: texts as the user typed them. The same
// bytes that build() returns go to the server and into the stored copy.
struct MailMessage {
    QString senderName;    // mail.dat line 1
    QString senderAddress; // mail.dat line 3
    QString to;            // "An:" as typed: one or more addresses, separated by "," or ";"
    QString cc;            // "CC:" as typed; may be empty
    QString subject;
    QString plainText;       // the editor's text, "\n" line breaks
    QString html;            // the editor's formatted text as an HTML document; "" for none
    QStringList attachments; // full paths, in list order; the same file may come twice
    int priority = 0;        // 0 none given, 1 high, 3 normal, 5 low
    bool readReceipt = false;
    QString mailer; // X-Mailer
    QDateTime date; // the Date header; the send's local time (the clock's now when not set)
};

// A mail address as it goes into a header and the envelope.
struct MailAddress {
    QString name;       // display name, "" for none
    QByteArray address; // local@domain, the domain in its ASCII (punycode) form
};

// Building a message: our own MIME writer, so that the stored copy is exactly what was sent.
// multipart/mixed (when there are attachments) around multipart/alternative (plain text and
// HTML), text parts UTF-8 quoted-printable, attachments read in chunks straight into the
// message (base64, or a stored mail as it is; see MimeAttachment.h), RFC 2047 encoded words for
// non-ASCII header text and RFC 2231 for non-ASCII or long file names. Every line ends with
// CR LF and stays below 1000 bytes.
namespace Mime {

// Splits an address field at "," and ";" outside quotes and angle brackets. Each entry is
// "local@domain", "<local@domain>" or "Name <local@domain>". Empty entries are skipped.
// False (with the offending entry in bad) when an entry is no usable address.
bool parseAddressList(const QString& text, QList<MailAddress>* out, QString* bad = nullptr);
// A bare address: ASCII local part without spaces or specials, a domain of letters, digits
// and hyphens (non-ASCII domains are turned into punycode), or an address literal.
bool parseAddress(const QString& text, QByteArray* ascii);

// What must be refused before connecting, as German text naming the field or the file:
// a line break in a header value, an empty or unusable recipient or sender, an attachment
// that is missing or cannot be read. "" when the message can be sent.
QString check(const MailMessage& message);

// The envelope: the sender's address and every recipient of "An:" and "CC:".
QByteArray envelopeSender(const MailMessage& message);
QList<QByteArray> envelopeRecipients(const MailMessage& message);

// The whole message. Throws AppError (with a German text naming the field or file) for what
// check() refuses, and when an attachment cannot be read while it is built.
QByteArray build(const MailMessage& message);

// Pieces, public for the tests.
QByteArray encodedWords(const QString& text, int firstLineUsed); // RFC 2047, folded
QByteArray unstructuredHeader(const QByteArray& name, const QString& value);
QByteArray phrase(const QString& displayName);
QByteArray quotedPrintable(const QByteArray& utf8Text); // "\n" or "\r\n" in: CR LF out
void appendBase64Lines(QByteArray& out, const char* data, qsizetype size);
// ";\r\n param=\"name\"", or the RFC 2231 form for non-ASCII or long names.
QByteArray fileNameParameters(const QByteArray& param, const QString& fileName);
QByteArray dateHeaderValue(const QDateTime& when);
// The size of the base64 body (with its CR LF line ends) for n bytes.
qint64 base64BodySize(qint64 n);

namespace Testing {
// Attachments at this path fail to open, as a file without read permission does (the tests
// run as root, who reads every file). An empty path clears it.
void refuseAttachment(const QString& path);
} // namespace Testing

} // namespace Mime
