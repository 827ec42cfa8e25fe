#include "base/util/TextFile.h"

#include "base/util/AppError.h"
#include "base/util/Cp1252.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <cerrno>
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
    int err = reachStep(Testing::Step::Read, key, native);
    int fd = -1;
    if (!err) {
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            err = errno;
    }
    QByteArray bytes;
    if (!err) {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            err = errno;
        else if (S_ISDIR(st.st_mode))
            err = EISDIR;
        else if (S_ISREG(st.st_mode) && st.st_size > 0)
            bytes.reserve(qsizetype(st.st_size));
    }
    while (!err) {
        char chunk[65536];
        const bool direct = bytes.capacity() - bytes.size() >= qsizetype(sizeof chunk);
        const qsizetype at = bytes.size();
        if (direct)
            bytes.resize(bytes.capacity());
        const ssize_t n = ::read(fd, direct ? bytes.data() + at : chunk,
                                 direct ? size_t(bytes.size() - at) : sizeof chunk);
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
    }
    if (fd >= 0)
        ::close(fd);
    if (err == ENOENT) {
        // Absent: nothing on disk to protect, the first save creates it.
        setReadFailed(key, false);
        throw AppError(QFileInfo(path).dir().exists() ? AppError::FileNotFound : AppError::PathNotFound);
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

AtomicWriter::AtomicWriter(const QString& path, FileMode mode)
{
    checkSavable(path);
    QFileInfo info(path);
    // A link stays a link: the file it points to is replaced.
    for (int depth = 0; info.isSymLink() && depth < 40; ++depth)
        info.setFile(info.symLinkTarget());
    m_name = info.fileName();
    m_target = QFile::encodeName(info.absoluteFilePath());
    m_folder = QFile::encodeName(info.absolutePath());
    m_temp = QFile::encodeName(leftoverPath(info.absoluteFilePath()));

    struct stat st {};
    if (::stat(m_folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw AppError(AppError::PathNotFound, AppError::describe(AppError::PathNotFound) + QStringLiteral(": ")
                                                   + QDir::toNativeSeparators(info.absolutePath()));
    bool exists = false;
    if (::stat(m_target.constData(), &st) == 0) {
        exists = true;
        if (!S_ISREG(st.st_mode))
            throw AppError::fromErrno(EISDIR, m_name);
        // Checked by the mode bits as well, since the superuser may write anything.
        if ((st.st_mode & 0222) == 0 || ::access(m_target.constData(), W_OK) != 0)
            throw AppError(AppError::PathFileAccess,
                           QStringLiteral("%1: %2 ist schreibgeschützt und wird nicht überschrieben.")
                               .arg(AppError::describe(AppError::PathFileAccess), m_name));
    } else if (errno != ENOENT) {
        throw AppError::fromErrno(errno, m_name);
    }

    m_key = normalPath(info.absoluteFilePath());
    int err = reachStep(Testing::Step::CreateTemp, m_key, m_temp);
    if (!err) {
        // What an earlier interrupted write of this file left goes first; the name is ours.
        ::unlink(m_temp.constData());
        m_fd = ::open(m_temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                      mode == FileMode::OwnerOnly ? 0600 : 0666);
        if (m_fd < 0)
            err = errno;
    }
    if (err)
        throw AppError::fromErrno(err, m_name);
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
    if (const int err = reachStep(Testing::Step::Write, m_key, m_temp))
        fail(err, AppError::DeviceIO);
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno, AppError::DeviceIO);
        }
        data += n;
        size -= n;
    }
}

void AtomicWriter::commit()
{
    if (m_fd < 0)
        throw AppError(m_failure ? m_failure : AppError::InvalidCall);
    if (const int err = reachStep(Testing::Step::Sync, m_key, m_temp))
        fail(err, AppError::DeviceIO);
    if (::fsync(m_fd) != 0)
        fail(errno, AppError::DeviceIO);
    const int fd = m_fd;
    m_fd = -1;
    int err = ::close(fd) == 0 ? 0 : errno;
    if (err) {
        ::unlink(m_temp.constData());
        m_failure = AppError::numberForErrno(err, AppError::DeviceIO);
        throw AppError::fromErrno(err, m_name, AppError::DeviceIO);
    }
    err = reachStep(Testing::Step::Rename, m_key, m_temp);
    if (!err && ::rename(m_temp.constData(), m_target.constData()) != 0)
        err = errno;
    if (err) {
        ::unlink(m_temp.constData());
        m_failure = AppError::numberForErrno(err);
        throw AppError::fromErrno(err, m_name);
    }
    // The rename is durable only once the folder is. A failure here is not reported: the new
    // content is already in place, and "not saved" would be the wrong message.
    const int dir = reachStep(Testing::Step::SyncFolder, m_key, m_folder) == 0
                        ? ::open(m_folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                        : -1;
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void writeAtomic(const QString& path, const QByteArray& bytes, FileMode mode)
{
    AtomicWriter writer(path, mode);
    writer.write(bytes.constData(), bytes.size());
    writer.commit();
}

void writeLines(const QString& path, const QStringList& lines, FileMode mode)
{
    QByteArray out;
    for (const QString& line : lines) {
        encodeAppend(out, line);
        out.append("\r\n", 2);
    }
    writeAtomic(path, out, mode);
}

QString numberText(qint64 n)
{
    return n < 0 ? QString::number(n) + QLatin1Char(' ')
                 : QLatin1Char(' ') + QString::number(n) + QLatin1Char(' ');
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
    const QString why = (m & ReadFailed) ? QStringLiteral("konnte nicht gelesen werden")
                                         : QStringLiteral("wurde nicht vollständig geladen");
    throw AppError(AppError::FileAlreadyOpen,
                   QStringLiteral("%1: %2 %3 und wird deshalb nicht überschrieben.")
                       .arg(AppError::describe(AppError::FileAlreadyOpen), QFileInfo(path).fileName(), why));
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
