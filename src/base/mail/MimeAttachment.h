#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// One attached file as a body part: its type and transfer encoding follow from its name and its
// bytes, so that every receiver can decode it.
namespace Mime {

struct AttachmentPart {
    QByteArray type;     // the media type, a text type with its charset parameter
    QByteArray encoding; // the Content-Transfer-Encoding: "base64" or "7bit"
};

// Text files say which character set their bytes are in: valid UTF-8 (plain ASCII included) is
// "utf-8", anything else "windows-1252", the character set of our own data files. A stored mail
// (message/rfc822) may only travel as 7bit, 8bit or binary (RFC 2046 5.2.1): it goes as it is
// when it is plain ASCII without NUL and no line is longer than 998 bytes, its line ends made
// CR LF; otherwise it goes as application/octet-stream in base64, because 8bit would need the
// server's 8BITMIME, which is not known when the message is built, and the same bytes become
// the stored copy. Other composite types (message/*, multipart/*) need a structure that a file
// does not bring along, so they go as application/octet-stream too.
// Throws AppError when the file cannot be read.
AttachmentPart attachmentPart(const QString& path, const QByteArray& mediaType);

// The body of the part, read in chunks straight into out; it ends with CR LF.
void appendAttachmentBody(QByteArray& out, const QString& path, const AttachmentPart& part);

// Opens an attachment for reading; false where it cannot be read (or the tests refuse it).
bool openAttachment(QFile& file);

// The path the tests refuse to open, as a file without read permission would be.
QString& refusedAttachment();

// "Die Anlage „path“ kann nicht gelesen werden."
QString unreadableAttachment(const QString& path);

// Whether bytes are valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isUtf8(const QByteArray& bytes);

} // namespace Mime
