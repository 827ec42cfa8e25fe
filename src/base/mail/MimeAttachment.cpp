#include "base/mail/MimeAttachment.h"

#include "base/mail/MimeMessage.h"
#include "base/util/AppError.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace Mime {

namespace {

constexpr qsizetype kBase64LineBytes = 57;
// Whole base64 lines, so chunks join without padding in between.
constexpr qsizetype kChunk = kBase64LineBytes * 2048;
constexpr qsizetype kLongestLine = 998;

// Reads the file in chunks and hands each to take: the file is never held whole in memory.
template <class Take>
void readChunks(const QString& path, Take&& take)
{
    QFile file(path);
    if (!openAttachment(file))
        throw AppError(AppError::PermissionDenied, unreadableAttachment(path));
    std::vector<char> buffer(kChunk);
    qsizetype filled = 0;
    for (;;) {
        const qint64 got = file.read(buffer.data() + filled, kChunk - filled);
        if (got < 0)
            throw AppError(AppError::DeviceIO, unreadableAttachment(path));
        filled += got;
        const bool atEnd = got == 0;
        if (filled == kChunk || (atEnd && filled > 0)) {
            take(buffer.data(), filled);
            filled = 0;
        }
        if (atEnd)
            break;
    }
}

// Strict UTF-8, fed chunk by chunk.
class Utf8Check {
public:
    void feed(const char* data, qsizetype size)
    {
        for (qsizetype i = 0; i < size && m_ok; ++i) {
            const auto b = static_cast<unsigned char>(data[i]);
            if (m_need == 0) {
                if (b < 0x80)
                    continue;
                m_lower = 0x80;
                m_upper = 0xBF;
                if (b >= 0xC2 && b <= 0xDF) {
                    m_need = 1;
                } else if (b >= 0xE0 && b <= 0xEF) {
                    m_need = 2;
                    if (b == 0xE0)
                        m_lower = 0xA0; // overlong
                    if (b == 0xED)
                        m_upper = 0x9F; // surrogates
                } else if (b >= 0xF0 && b <= 0xF4) {
                    m_need = 3;
                    if (b == 0xF0)
                        m_lower = 0x90; // overlong
                    if (b == 0xF4)
                        m_upper = 0x8F; // above U+10FFFF
                } else {
                    m_ok = false;
                }
            } else {
                if (b < m_lower || b > m_upper)
                    m_ok = false;
                m_lower = 0x80;
                m_upper = 0xBF;
                --m_need;
            }
        }
    }
    bool valid() const { return m_ok && m_need == 0; }

private:
    int m_need = 0;
    unsigned m_lower = 0x80;
    unsigned m_upper = 0xBF;
    bool m_ok = true;
};

// Whether the file can travel as 7bit: ASCII without NUL, no line above 998 bytes (CR, LF and
// CR LF all end a line).
class SevenBitCheck {
public:
    void feed(const char* data, qsizetype size)
    {
        for (qsizetype i = 0; i < size && m_ok; ++i) {
            const auto b = static_cast<unsigned char>(data[i]);
            if (b == '\r' || b == '\n') {
                m_line = 0;
            } else if (b == 0 || b >= 0x80 || ++m_line > kLongestLine) {
                m_ok = false;
            }
        }
    }
    bool valid() const { return m_ok; }

private:
    qsizetype m_line = 0;
    bool m_ok = true;
};

} // namespace

QString& refusedAttachment()
{
    static QString path;
    return path;
}

bool openAttachment(QFile& file)
{
    const QString& refused = refusedAttachment();
    if (!refused.isEmpty() && QFileInfo(file.fileName()).absoluteFilePath() == refused)
        return false;
    return file.open(QIODevice::ReadOnly);
}

QString unreadableAttachment(const QString& path)
{
    return QStringLiteral("Die Anlage „%1“ kann nicht gelesen werden.").arg(path);
}

bool isUtf8(const QByteArray& bytes)
{
    Utf8Check check;
    check.feed(bytes.constData(), bytes.size());
    return check.valid();
}

AttachmentPart attachmentPart(const QString& path, const QByteArray& mediaType)
{
    const QByteArray type = mediaType.toLower();
    if (type.startsWith("text/")) {
        Utf8Check check;
        readChunks(path, [&](const char* data, qsizetype size) { check.feed(data, size); });
        return {mediaType + (check.valid() ? "; charset=utf-8" : "; charset=windows-1252"), "base64"};
    }
    if (type == "message/rfc822") {
        SevenBitCheck check;
        readChunks(path, [&](const char* data, qsizetype size) { check.feed(data, size); });
        if (check.valid())
            return {mediaType, "7bit"};
        return {"application/octet-stream", "base64"};
    }
    if (type.startsWith("message/") || type.startsWith("multipart/"))
        return {"application/octet-stream", "base64"};
    return {mediaType, "base64"};
}

void appendAttachmentBody(QByteArray& out, const QString& path, const AttachmentPart& part)
{
    if (part.encoding == "base64") {
        readChunks(path, [&](const char* data, qsizetype size) { appendBase64Lines(out, data, size); });
        return;
    }
    // 7bit: the lines as they stand, every kind of line end made CR LF.
    bool afterCr = false;
    readChunks(path, [&](const char* data, qsizetype size) {
        qsizetype run = 0; // start of the text since the last line end
        for (qsizetype i = 0; i < size; ++i) {
            const char c = data[i];
            if (c != '\r' && c != '\n') {
                afterCr = false;
                continue;
            }
            out.append(data + run, i - run);
            run = i + 1;
            if (c == '\n' && afterCr) {
                afterCr = false;
                continue;
            }
            out += "\r\n";
            afterCr = c == '\r';
        }
        out.append(data + run, size - run);
    });
    // The line break before the next boundary belongs to the boundary, not to the part.
    out += "\r\n";
}

} // namespace Mime
