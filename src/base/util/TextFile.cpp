#include "base/util/TextFile.h"

#include "base/util/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <cerrno>

namespace {

// 0x80..0x9F of Windows-1252; the undefined five map to themselves (C1 controls).
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int encodeChar(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

QSet<QString>& incompleteLoads()
{
    static QSet<QString> set;
    return set;
}

QString normalPath(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

namespace TextFile {

QString decode(const char* data, qsizetype size)
{
    QString out(size, Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    const auto* src = reinterpret_cast<const unsigned char*>(data);
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char b = src[i];
        dst[i] = (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : char16_t(b);
    }
    return out;
}

QString decode(const QByteArray& bytes)
{
    return decode(bytes.constData(), bytes.size());
}

void encodeAppend(QByteArray& out, const QString& text)
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char* dst = out.data() + start;
    const char16_t* src = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = src[i];
        if (c < 0x80) {
            dst[i] = char(c);
        } else {
            const int b = encodeChar(c);
            dst[i] = b < 0 ? '?' : char(b);
        }
    }
}

QByteArray encode(const QString& text, bool* ok)
{
    QByteArray out;
    out.reserve(text.size());
    encodeAppend(out, text);
    if (ok) {
        *ok = true;
        for (QChar c : text)
            if (!canEncode(c)) {
                *ok = false;
                break;
            }
    }
    return out;
}

bool canEncode(QChar c)
{
    return encodeChar(c.unicode()) >= 0;
}

QChar firstUnstorable(const QString& text, const QString& separators)
{
    for (QChar c : text)
        if (!canEncode(c) || separators.contains(c))
            return c;
    return QChar();
}

QByteArray readBytes(const QString& path)
{
    QFileInfo info(path);
    if (!info.exists())
        throw AppError(info.dir().exists() ? AppError::FileNotFound : AppError::PathNotFound);
    if (info.isDir())
        throw AppError(AppError::PathFileAccess);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(file.error() == QFileDevice::PermissionsError ? AppError::PermissionDenied
                                                                     : AppError::PathFileAccess);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppError(AppError::DeviceIO);
    return bytes;
}

QString readText(const QString& path)
{
    return decode(readBytes(path));
}

QStringList splitCrLf(const QString& text)
{
    QStringList pieces;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(QLatin1String("\r\n"), from);
        if (at < 0) {
            pieces.append(text.mid(from));
            return pieces;
        }
        pieces.append(text.mid(from, at - from));
        from = at + 2;
    }
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype at = text.indexOf(QLatin1Char('\n'), from);
        const qsizetype next = at < 0 ? text.size() : at + 1;
        if (at < 0)
            at = text.size();
        qsizetype end = at;
        if (at < text.size() && end > from && text.at(end - 1) == QLatin1Char('\r'))
            --end;
        lines.append(text.mid(from, end - from));
        from = next;
    }
    return lines;
}

AtomicWriter::AtomicWriter(const QString& path) : m_file(std::make_unique<QSaveFile>(path))
{
    const QFileInfo info(path);
    if (!info.dir().exists())
        throw AppError(AppError::PathNotFound);
    if (info.isDir())
        throw AppError(AppError::PathFileAccess);
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw AppError(m_file->error() == QFileDevice::PermissionsError ? AppError::PermissionDenied
                                                                        : AppError::PathFileAccess);
}

AtomicWriter::~AtomicWriter()
{
    if (!m_committed)
        m_file->cancelWriting();
}

void AtomicWriter::write(const char* data, qsizetype size)
{
    errno = 0;
    if (m_file->write(data, size) != size) {
        const int err = errno;
        m_file->cancelWriting();
        throw AppError(err == ENOSPC ? AppError::DiskFull : AppError::DeviceIO);
    }
}

void AtomicWriter::commit()
{
    // A failed flush would still be renamed over the old file by commit().
    errno = 0;
    if (!m_file->flush()) {
        const int err = errno;
        m_file->cancelWriting();
        throw AppError(err == ENOSPC ? AppError::DiskFull : AppError::DeviceIO);
    }
    errno = 0;
    if (!m_file->commit()) {
        const int err = errno;
        throw AppError(err == ENOSPC ? AppError::DiskFull
                       : err == EACCES || err == EPERM ? AppError::PermissionDenied
                                                       : AppError::DeviceIO);
    }
    m_committed = true;
}

void writeAtomic(const QString& path, const QByteArray& bytes)
{
    AtomicWriter writer(path);
    writer.write(bytes.constData(), bytes.size());
    writer.commit();
}

void writeLines(const QString& path, const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines) {
        encodeAppend(out, line);
        out.append("\r\n", 2);
    }
    writeAtomic(path, out);
}

QString numberText(qint64 n)
{
    return n < 0 ? QString::number(n) + QLatin1Char(' ')
                 : QLatin1Char(' ') + QString::number(n) + QLatin1Char(' ');
}

void setLoadIncomplete(const QString& path, bool incomplete)
{
    if (incomplete)
        incompleteLoads().insert(normalPath(path));
    else
        incompleteLoads().remove(normalPath(path));
}

bool isLoadIncomplete(const QString& path)
{
    return incompleteLoads().contains(normalPath(path));
}

void checkSavable(const QString& path)
{
    if (isLoadIncomplete(path))
        throw AppError(AppError::FileAlreadyOpen,
                       QStringLiteral("Datei bereits geöffnet: %1 wurde nicht vollständig geladen und wird "
                                      "deshalb nicht überschrieben.")
                           .arg(QFileInfo(path).fileName()));
}

} // namespace TextFile

QString Zeile_lesen(const QString& path, int n)
{
    if (n == 0)
        return QString();
    try {
        const QFileInfo info(path);
        if (!info.isFile())
            return QString();
        const QStringList pieces = TextFile::splitCrLf(TextFile::readText(path));
        const qsizetype index = n > 0 ? n - 1 : pieces.size() + n;
        if (index < 0 || index >= pieces.size())
            return QString();
        return pieces.at(index);
    } catch (...) {
        return QString();
    }
}
