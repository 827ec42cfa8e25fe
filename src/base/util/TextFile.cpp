#include "base/util/TextFile.h"

#include "base/util/AppError.h"
#include "base/util/Cp1252.h"
#include "base/util/FileRelease.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kLeftoverSuffix[] = ".glycora-tmp";

// Why a file must not be written: its table's load did not complete, its last read failed.
enum Mark : unsigned { LoadIncomplete = 1, ReadFailed = 2 };

struct Marks {
    QMutex mutex;
    QHash<QString, unsigned> byPath;
};

Marks& marks()
{
    static Marks m;
    return m;
}

QString normalPath(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

void setMark(const QString& key, unsigned mark, bool on)
{
    Marks& m = marks();
    const QMutexLocker lock(&m.mutex);
    auto it = m.byPath.find(key);
    if (on) {
        if (it == m.byPath.end())
            m.byPath.insert(key, mark);
        else
            *it |= mark;
    } else if (it != m.byPath.end()) {
        *it &= ~mark;
        if (*it == 0)
            m.byPath.erase(it);
    }
}

unsigned marksOf(const QString& key)
{
    Marks& m = marks();
    const QMutexLocker lock(&m.mutex);
    return m.byPath.value(key);
}

void setReadFailed(const QString& key, bool on)
{
    setMark(key, ReadFailed, on);
}

struct Failures {
    std::atomic<bool> any{false};
    QMutex mutex;
    QHash<QString, int> byKey; // step number + '|' + path
    std::function<void(TextFile::Testing::Step, const QString&)> hook;
};

Failures& failures()
{
    static Failures f;
    return f;
}

QString failureKey(TextFile::Testing::Step step, const QString& key)
{
    return QString::number(int(step)) + QLatin1Char('|') + key;
}

// A step of reading or writing is about to run on the file at where: the test hook sees it, and
// the errno a test asked the step to fail with comes back; 0 in normal runs.
int reachStep(TextFile::Testing::Step step, const QString& key, const QByteArray& where)
{
    Failures& f = failures();
    if (!f.any.load(std::memory_order_relaxed))
        return 0;
    std::function<void(TextFile::Testing::Step, const QString&)> hook;
    int err = 0;
    {
        const QMutexLocker lock(&f.mutex);
        hook = f.hook;
        err = f.byKey.value(failureKey(step, key));
        if (!err)
            err = f.byKey.value(failureKey(step, QString()));
    }
    if (hook)
        hook(step, QFile::decodeName(where));
    return err;
}

// What a descriptor really is open on, for the test seam: a call on the wrong descriptor shows.
QByteArray pathOf(int fd)
{
    if (!failures().any.load(std::memory_order_relaxed))
        return QByteArray();
    char buffer[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer);
    return n > 0 ? QByteArray(buffer, n) : link;
}

// The file-system calls of reading and writing, all through the test seam: a test sees the
// calls that really run and can make any of them fail. -1 with errno set on failure.
using TextFile::Testing::Step;

int sysOpen(Step step, const QString& key, const QByteArray& path, int flags, mode_t mode = 0)
{
    if (const int err = reachStep(step, key, path)) {
        errno = err;
        return -1;
    }
    return ::open(path.constData(), flags, mode);
}

ssize_t sysWrite(const QString& key, int fd, const char* data, size_t size)
{
    if (const int err = reachStep(Step::Write, key, pathOf(fd))) {
        errno = err;
        return -1;
    }
    return ::write(fd, data, size);
}

int sysFsync(Step step, const QString& key, int fd)
{
    if (const int err = reachStep(step, key, pathOf(fd))) {
        errno = err;
        return -1;
    }
    return ::fsync(fd);
}

int sysRename(Step step, const QString& key, const QByteArray& from, const QByteArray& to)
{
    if (const int err = reachStep(step, key, from)) {
        errno = err;
        return -1;
    }
    if (step == Step::RenameNoReplace)
        return ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (step == Step::Link)
        return ::link(from.constData(), to.constData());
    return ::rename(from.constData(), to.constData());
}

int sysAccess(const QString& key, const QByteArray& path)
{
    if (const int err = reachStep(Step::Access, key, path)) {
        errno = err;
        return -1;
    }
    return ::access(path.constData(), W_OK);
}

char* sysMakeFolder(const QString& key, QByteArray& pattern)
{
    if (const int err = reachStep(Step::MakeFolder, key, pattern)) {
        errno = err;
        return nullptr;
    }
    return ::mkdtemp(pattern.data());
}

// The rename that never replaces is missing on this file system (some network shares and
// FUSE file systems).
bool unsupported(int err)
{
    return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP || err == ENOTSUP;
}

// Hard links are missing on this file system (FAT, exFAT, some network shares).
bool noLinks(int err)
{
    return err == EPERM || unsupported(err);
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
        dst[i] = Cp1252::toUnicode(b);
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
            const int b = Cp1252::fromUnicode(c);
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
    return Cp1252::fromUnicode(c.unicode()) >= 0;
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
    // Marked before the first byte is read: whatever goes wrong below leaves it unsavable.
    const QString key = normalPath(path);
    setReadFailed(key, true);
    const QByteArray native = QFile::encodeName(path);
    // Not blocking: a named pipe in a file's place must not hold up the start. Only a regular
    // file is read, so the flag changes nothing for the reads below.
    const int fd = sysOpen(Step::Read, key, native, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int err = fd < 0 ? errno : 0;
    bool notRegular = false;
    bool tooLarge = false;
    QByteArray bytes;
    if (!err) {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            err = errno;
        else if (!S_ISREG(st.st_mode))
            notRegular = true;
        else if (st.st_size > TextFile::kMaxFileBytes)
            tooLarge = true;
        else if (st.st_size > 0)
            bytes.reserve(qsizetype(st.st_size));
    }
    while (!err && !notRegular && !tooLarge) {
        char chunk[65536];
        const bool direct = bytes.capacity() - bytes.size() >= qsizetype(sizeof chunk);
        const qsizetype at = bytes.size();
        if (direct)
            bytes.resize(bytes.capacity());
        const ssize_t n =
            ::read(fd, direct ? bytes.data() + at : chunk, direct ? size_t(bytes.size() - at) : sizeof chunk);
        if (n < 0) {
            if (direct)
                bytes.resize(at);
            if (errno == EINTR)
                continue;
            err = errno;
            break;
        }
        if (direct)
            bytes.resize(at + n);
        else
            bytes.append(chunk, n);
        if (n == 0)
            break;
        // A file that grows while it is read is held to the same limit.
        tooLarge = bytes.size() > TextFile::kMaxFileBytes;
    }
    if (fd >= 0)
        ::close(fd);
    if (notRegular)
        throw AppError::forFile(AppError::PathFileAccess, path,
                                QStringLiteral("Keine gewöhnliche Datei, sie wird nicht gelesen"));
    if (tooLarge)
        throw AppError::forFile(7, path,
                                QStringLiteral("Die Datei ist größer als %1 MB und wird nicht gelesen")
                                    .arg(TextFile::kMaxFileBytes / (1024 * 1024)));
    if (err == ENOENT) {
        // Absent: nothing on disk to protect, the first save creates it.
        setReadFailed(key, false);
        throw AppError::forFile(QFileInfo(path).dir().exists() ? AppError::FileNotFound : AppError::PathNotFound, path);
    }
    if (err)
        throw AppError::fromErrno(err, QFileInfo(path).fileName());
    setReadFailed(key, false);
    return bytes;
}

QString readText(const QString& path)
{
    return decode(readBytes(path));
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    forEachLine(reinterpret_cast<const char16_t*>(text.constData()), text.size(),
                [&](const char16_t* begin, qsizetype size) {
                    lines.append(QString(reinterpret_cast<const QChar*>(begin), size));
                });
    return lines;
}

QString leftoverPath(const QString& path)
{
    const QFileInfo info(path);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QLatin1String(kLeftoverSuffix));
}

int removeLeftovers(const QString& folder)
{
    int removed = 0;
    QDirIterator it(folder, {QLatin1Char('*') + QLatin1String(kLeftoverSuffix)},
                    QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = it.fileName();
        // Only the names our writes use: "." + the file's name + the suffix.
        if (name.startsWith(QLatin1Char('.')) && name.size() > int(sizeof kLeftoverSuffix)
            && ::unlink(QFile::encodeName(path).constData()) == 0)
            ++removed;
    }
    return removed;
}

QString makeTempFolder(const QString& pattern)
{
    const QString key = normalPath(pattern);
    QByteArray native = QFile::encodeName(key);
    if (!sysMakeFolder(key, native))
        throw AppError::fromErrno(errno, QDir::toNativeSeparators(QFileInfo(key).absolutePath()));
    return QFile::decodeName(native);
}

int removeLeftoversOf(const QString& path)
{
    const QFileInfo info(path);
    // ".<name>.glycora-tmp", or ".<name>.<own part>.glycora-tmp"
    const QString stem = QLatin1Char('.') + info.fileName() + QLatin1Char('.');
    int removed = 0;
    QDirIterator it(info.absolutePath(), {QLatin1Char('*') + QLatin1String(kLeftoverSuffix)},
                    QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QString leftover = it.next();
        if (it.fileName().startsWith(stem) && ::unlink(QFile::encodeName(leftover).constData()) == 0)
            ++removed;
    }
    return removed;
}

AtomicWriter::AtomicWriter(const QString& path, FileMode mode, Replace replace) : m_replace(replace)
{
    checkSavable(path);
    QFileInfo info(path);
    // A link stays a link: the file it points to is replaced. A new file never goes where a
    // link points to: the link is a name that is taken.
    for (int depth = 0; replace == Replace::Allowed && info.isSymLink() && depth < 40; ++depth)
        info.setFile(info.symLinkTarget());
    m_name = info.fileName();
    m_target = QFile::encodeName(info.absoluteFilePath());
    m_folder = QFile::encodeName(info.absolutePath());
    m_temp = QFile::encodeName(leftoverPath(info.absoluteFilePath()));
    m_key = normalPath(info.absoluteFilePath());

    struct stat st {};
    if (::stat(m_folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw AppError(AppError::PathNotFound, AppError::describe(AppError::PathNotFound) + QStringLiteral(": ")
                                                   + QDir::toNativeSeparators(info.absolutePath()));
    bool exists = false;
    if (::lstat(m_target.constData(), &st) == 0) {
        exists = true;
        if (replace == Replace::Never)
            throw AppError::forFile(AppError::FileExists, m_name);
        if (!S_ISREG(st.st_mode))
            throw AppError::fromErrno(EISDIR, m_name);
        // Checked by the mode bits as well, since the superuser may write anything. A file
        // whose own bits forbid writing is write-protected; any other refusal (a read-only
        // file system, another owner) is the system's, numbered as every other save numbers it.
        const bool protectedFile = (st.st_mode & 0222) == 0;
        if (sysAccess(m_key, m_target) != 0 && (!protectedFile || errno == EROFS))
            throw AppError::fromErrno(errno, m_name);
        if (protectedFile)
            throw AppError::forFile(AppError::PathFileAccess, m_name,
                                    QStringLiteral("Die Datei ist schreibgeschützt und wird nicht überschrieben"));
    } else if (errno != ENOENT) {
        throw AppError::fromErrno(errno, m_name);
    }

    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    const mode_t createMode = mode == FileMode::OwnerOnly ? 0600 : 0666;
    if (replace == Replace::Allowed) {
        // What an earlier interrupted write of this file left goes first; the name is ours.
        ::unlink(m_temp.constData());
        m_fd = sysOpen(Step::CreateTemp, m_key, m_temp, flags, createMode);
    } else {
        // Two writers of the same new name must not share a temporary file.
        const QByteArray suffix = QByteArray(kLeftoverSuffix);
        const QByteArray stem = m_temp.left(m_temp.size() - suffix.size());
        for (int tries = 0; m_fd < 0 && tries < 100; ++tries) {
            m_temp = stem + '.' + QByteArray::number(QRandomGenerator::system()->generate(), 36) + suffix;
            m_fd = sysOpen(Step::CreateTemp, m_key, m_temp, flags, createMode);
            if (m_fd < 0 && errno != EEXIST)
                break;
        }
    }
    if (m_fd < 0)
        throw AppError::fromErrno(errno, m_name);
    if (mode == FileMode::OwnerOnly)
        ::fchmod(m_fd, 0600);
    else if (exists)
        ::fchmod(m_fd, st.st_mode & 07777);
}

AtomicWriter::~AtomicWriter()
{
    discard();
}

void AtomicWriter::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        ::unlink(m_temp.constData());
    }
}

void AtomicWriter::fail(int err, int fallback)
{
    discard();
    const AppError error = AppError::fromErrno(err, m_name, fallback);
    m_failure = error.number();
    throw error;
}

void AtomicWriter::write(const char* data, qsizetype size)
{
    if (m_fd < 0)
        throw AppError(m_failure ? m_failure : AppError::InvalidCall);
    while (size > 0) {
        const ssize_t n = sysWrite(m_key, m_fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno, AppError::DeviceIO);
        }
        if (n == 0)
            fail(ENOSPC, AppError::DeviceIO);
        data += n;
        size -= n;
    }
}

int AtomicWriter::putInPlace()
{
    if (m_replace == Replace::Allowed)
        return sysRename(Step::Rename, m_key, m_temp, m_target) == 0 ? 0 : errno;
    if (sysRename(Step::RenameNoReplace, m_key, m_temp, m_target) == 0)
        return 0;
    if (!unsupported(errno))
        return errno;
    // No such rename here: a hard link gives the written file the name only while it is free,
    // in one step. A crash before the temporary name goes leaves that name as a leftover.
    if (sysRename(Step::Link, m_key, m_temp, m_target) == 0) {
        ::unlink(m_temp.constData());
        return 0;
    }
    if (!noLinks(errno))
        return errno;
    // Neither: the writers of this name take turns by a reservation beside it, the fixed
    // leftover name, which a crash leaves behind as a leftover at most: never an empty file
    // under the name itself. With it held, the name is checked free and the file renamed to it.
    const QByteArray reservation = QFile::encodeName(leftoverPath(QFile::decodeName(m_target)));
    const int fd = sysOpen(Step::Reserve, m_key, reservation, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    ::close(fd);
    struct stat st {};
    int err = 0;
    if (::lstat(m_target.constData(), &st) == 0)
        err = EEXIST;
    else if (errno != ENOENT)
        err = errno;
    else if (sysRename(Step::Rename, m_key, m_temp, m_target) != 0)
        err = errno;
    ::unlink(reservation.constData());
    return err;
}

void AtomicWriter::commit()
{
    if (m_fd < 0)
        throw AppError(m_failure ? m_failure : AppError::InvalidCall);
    if (sysFsync(Step::Sync, m_key, m_fd) != 0)
        fail(errno, AppError::DeviceIO);
    const int fd = m_fd;
    m_fd = -1;
    int err = ::close(fd) == 0 ? 0 : errno;
    if (err) {
        ::unlink(m_temp.constData());
        m_failure = AppError::numberForErrno(err, AppError::DeviceIO);
        throw AppError::fromErrno(err, m_name, AppError::DeviceIO);
    }
    // The old file stays open over the rename: freeing its blocks is the larger part of a
    // rename over a big file, and it then happens off the caller's thread, after the new file
    // is in place and durable.
    const int old = m_replace == Replace::Allowed
                        ? ::open(m_target.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC)
                        : -1;
    struct ReleaseOld {
        int fd;
        ~ReleaseOld() { FileRelease::closeLater(fd); }
    } releaseOld{old};
    err = putInPlace();
    if (err) {
        ::unlink(m_temp.constData());
        m_failure = AppError::numberForErrno(err);
        throw AppError::fromErrno(err, m_name);
    }
    // The rename is durable only once the folder is. A failure here is not reported: the new
    // content is already in place, and "not saved" would be the wrong message.
    const int dir = ::open(m_folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        sysFsync(Step::SyncFolder, m_key, dir);
        ::close(dir);
    }
}

void writeAtomic(const QString& path, const QByteArray& bytes, FileMode mode, Replace replace)
{
    AtomicWriter writer(path, mode, replace);
    writer.write(bytes.constData(), bytes.size());
    writer.commit();
}

QByteArray encodeLines(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines) {
        encodeAppend(out, line);
        out.append("\r\n", 2);
    }
    return out;
}

void writeLines(const QString& path, const QStringList& lines, FileMode mode)
{
    writeAtomic(path, encodeLines(lines), mode);
}

QString numberText(qint64 n)
{
    return n < 0 ? QString::number(n) + QLatin1Char(' ') : QLatin1Char(' ') + QString::number(n) + QLatin1Char(' ');
}

void setLoadIncomplete(const QString& path, bool incomplete)
{
    setMark(normalPath(path), LoadIncomplete, incomplete);
}

bool isLoadIncomplete(const QString& path)
{
    return marksOf(normalPath(path)) & LoadIncomplete;
}

bool lastReadFailed(const QString& path)
{
    return marksOf(normalPath(path)) & ReadFailed;
}

void checkSavable(const QString& path)
{
    const unsigned m = marksOf(normalPath(path));
    if (m == 0)
        return;
    // The classic number stays for callers that test it; the text says what really happened.
    const QString why =
        (m & ReadFailed) ? QStringLiteral("Die Datei konnte nicht vollständig gelesen werden und wird zu ihrem Schutz "
                                          "nicht gespeichert")
                         : QStringLiteral("Die Datei wurde nicht vollständig gelesen und wird zu ihrem Schutz "
                                          "nicht gespeichert");
    throw AppError::forFile(AppError::FileAlreadyOpen, path, why);
}

namespace Testing {

void failStep(Step step, const QString& path, int err)
{
    Failures& f = failures();
    const QMutexLocker lock(&f.mutex);
    const QString key = failureKey(step, path.isEmpty() ? QString() : normalPath(path));
    if (err)
        f.byKey.insert(key, err);
    else
        f.byKey.remove(key);
    f.any = !f.byKey.isEmpty() || f.hook;
}

void clearFailures()
{
    Failures& f = failures();
    const QMutexLocker lock(&f.mutex);
    f.byKey.clear();
    f.any = false;
    f.hook = nullptr;
}

void setStepHook(std::function<void(Step step, const QString& path)> hook)
{
    Failures& f = failures();
    const QMutexLocker lock(&f.mutex);
    f.hook = std::move(hook);
    f.any = !f.byKey.isEmpty() || f.hook;
}

} // namespace Testing

} // namespace TextFile

QString Zeile_lesen(const QString& path, int n)
{
    if (n == 0)
        return QString();
    try {
        const QString text = TextFile::readText(path);
        const QStringList lines = TextFile::splitLines(text);
        // The piece after a final line end (or of an empty file) counts when counting from the end.
        const qsizetype pieces = lines.size() + (text.isEmpty() || text.endsWith(QLatin1Char('\n')) ? 1 : 0);
        const qsizetype index = n > 0 ? n - 1 : pieces + n;
        return index >= 0 && index < lines.size() ? lines.at(index) : QString();
    } catch (...) {
        return QString();
    }
}
