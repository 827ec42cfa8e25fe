// A file the user attaches to a mail: its bytes decide the character set of a text and whether a
// stored mail travels as it is. No input may crash it; a mail that travels as it is must keep
// every line (line ends made CR LF) within the limits of 7bit, and base64 must decode to the
// file's bytes.
#include "base/mail/MimeAttachment.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

QString attached(const char* name, const QByteArray& bytes)
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
    return path;
}

QByteArray withCrLf(const QByteArray& in)
{
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in.at(i) == '\r' || in.at(i) == '\n') {
            if (in.at(i) == '\r' && i + 1 < in.size() && in.at(i + 1) == '\n')
                ++i;
            out += "\r\n";
        } else {
            out += in.at(i);
        }
    }
    return out;
}

} // namespace

int fuzz_mail_anlage(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString text = attached("anlage.txt", input);
    const Mime::AttachmentPart textPart = Mime::attachmentPart(text, "text/plain");
    const bool utf8 = QString::fromUtf8(input).toUtf8() == input;
    if (Mime::isUtf8(input) != utf8
        || textPart.type != (utf8 ? "text/plain; charset=utf-8" : "text/plain; charset=windows-1252"))
        std::abort();

    const QString mail = attached("anlage.eml", input);
    const Mime::AttachmentPart mailPart = Mime::attachmentPart(mail, "message/rfc822");
    QByteArray body;
    Mime::appendAttachmentBody(body, mail, mailPart);
    if (mailPart.encoding == "base64") {
        if (mailPart.type != "application/octet-stream" || QByteArray::fromBase64(body) != input)
            std::abort();
        return 0;
    }
    if (mailPart.type != "message/rfc822" || body != withCrLf(input) + "\r\n")
        std::abort();
    qsizetype line = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const auto c = static_cast<unsigned char>(body.at(i));
        if (c == 0 || c >= 0x80)
            std::abort();
        if (c == '\r') {
            if (i + 1 >= body.size() || body.at(i + 1) != '\n')
                std::abort();
            ++i;
            line = 0;
        } else if (c == '\n' || ++line > 998) {
            std::abort();
        }
    }
    return 0;
}
