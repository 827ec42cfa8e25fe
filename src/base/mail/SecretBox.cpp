#include "base/mail/SecretBox.h"

#include "base/util/AppError.h"
#include "base/util/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype kKeyBytes = crypto_secretbox_KEYBYTES;
constexpr qsizetype kNonceBytes = crypto_secretbox_NONCEBYTES;
constexpr qsizetype kMacBytes = crypto_secretbox_MACBYTES;

QString& keyFileOverride()
{
    static QString path;
    return path;
}

bool sodiumReady()
{
    // Thread-safe once-only start; sodium_init itself may be called again, but need not be.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The key in memory, wiped when it goes.
struct Key {
    unsigned char bytes[kKeyBytes];
    Key() { sodium_memzero(bytes, sizeof bytes); }
    ~Key() { sodium_memzero(bytes, sizeof bytes); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
};

// NotAFile: a named pipe, a device, a folder or a symbolic link where the key should be; it is
// neither read nor replaced (a replacing through a link would overwrite what it points to).
enum class KeyState { Missing, Usable, Unusable, NotAFile };

bool readFully(int fd, unsigned char* into, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, into + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// Only a regular file of ours, closed to everyone else and of the right size, is a key. Opened
// as the data files are, without waiting: a named pipe in its place must not hold up the program.
KeyState readKey(const QString& path, Key& key)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    struct stat st {};
    if (fd < 0) {
        if (errno == ENOENT)
            return KeyState::Missing;
        if (errno == ELOOP)
            return KeyState::NotAFile;
        // A device that may not be opened here is no file either.
        return ::stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode) ? KeyState::NotAFile : KeyState::Unusable;
    }
    KeyState state = KeyState::Unusable;
    if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode))
        state = KeyState::NotAFile;
    else if (st.st_uid == ::geteuid() && (st.st_mode & 077) == 0 && st.st_size == kKeyBytes
             && readFully(fd, key.bytes, kKeyBytes))
        state = KeyState::Usable;
    ::close(fd);
    return state;
}

// A lock on the key's folder: shared while a key is made (makers need not wait for each other),
// exclusive while the leftovers of a cut-off making are removed, so that never removes the
// temporary file of a key being made. Where the folder cannot be locked, nothing is held.
class FolderLock {
public:
    FolderLock(const QString& folder, int operation)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd >= 0 && ::flock(m_fd, operation) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd;
};

[[noreturn]] void throwKeyError(int number, const QString& reason, const QString& path)
{
    throw AppError(number, QStringLiteral("Der Schlüssel zum Schutz des E-Mail-Passworts konnte nicht "
                                          "angelegt werden (%1): %2")
                               .arg(reason, QDir::toNativeSeparators(path)));
}

// A fresh key through the one atomic writer, owner-only from the first byte: without replacing
// when there was none, so two programs starting together cannot overwrite each other's key;
// replacing when an unusable one is there.
void createKey(const QString& path, bool replace, Key& key)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir(folder).exists()) {
        errno = 0;
        QDir().mkpath(QFileInfo(folder).absolutePath());
        QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!QDir(folder).exists()) {
            const int number = AppError::numberForErrno(errno);
            throwKeyError(number, AppError::describe(number), path);
        }
    }

    const FolderLock making(folder, LOCK_SH);
    // An unusable key is replaced even when write-protected: it is no file the user keeps.
    if (replace)
        ::chmod(QFile::encodeName(path).constData(), 0600);
    randombytes_buf(key.bytes, kKeyBytes);
    QByteArray bytes(reinterpret_cast<const char*>(key.bytes), kKeyBytes);
    struct Wipe {
        QByteArray& bytes;
        ~Wipe() { sodium_memzero(bytes.data(), size_t(bytes.size())); }
    } wipe{bytes};
    try {
        TextFile::writeAtomic(path, bytes, TextFile::FileMode::OwnerOnly,
                              replace ? TextFile::Replace::Allowed : TextFile::Replace::Never);
    } catch (const AppError& e) {
        // Someone made the key in the meantime: use theirs.
        if (e.number() == AppError::FileExists && readKey(path, key) == KeyState::Usable)
            return;
        throwKeyError(e.number(), e.description(), path);
    }
}

} // namespace

SecretBox::SecretBox(QString keyFile) : m_keyFile(std::move(keyFile)) {}

QString SecretBox::defaultKeyFile()
{
    if (!keyFileOverride().isEmpty())
        return keyFileOverride();
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/glycora/mail.key");
}

void SecretBox::setDefaultKeyFile(const QString& path)
{
    keyFileOverride() = path;
}

QByteArray SecretBox::seal(const QByteArray& plain) const
{
    if (!sodiumReady())
        throw AppError(AppError::InvalidCall,
                       QStringLiteral("Die Verschlüsselung für das E-Mail-Passwort steht nicht zur Verfügung."));
    Key key;
    const KeyState state = readKey(m_keyFile, key);
    if (state == KeyState::NotAFile)
        throw AppError(AppError::PathFileAccess,
                       QStringLiteral("Der Schlüssel zum Schutz des E-Mail-Passworts ist keine gewöhnliche Datei "
                                      "und wird weder gelesen noch ersetzt: %1")
                           .arg(QDir::toNativeSeparators(m_keyFile)));
    if (state != KeyState::Usable)
        createKey(m_keyFile, state == KeyState::Unusable, key);

    QByteArray sealed(kNonceBytes + kMacBytes + plain.size(), Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(out, kNonceBytes);
    crypto_secretbox_easy(out + kNonceBytes, reinterpret_cast<const unsigned char*>(plain.constData()),
                          quint64(plain.size()), out, key.bytes);
    return sealed;
}

int SecretBox::removeLeftovers(const QStringList& besides) const
{
    const FolderLock cleaning(QFileInfo(m_keyFile).absolutePath(), LOCK_EX | LOCK_NB);
    if (!cleaning.held())
        return 0;
    int removed = TextFile::removeLeftoversOf(m_keyFile);
    for (const QString& path : besides)
        removed += TextFile::removeLeftoversOf(path);
    return removed;
}

void SecretBox::writeBesideKey(const QString& path, const QByteArray& bytes)
{
    const FolderLock writing(QFileInfo(path).absolutePath(), LOCK_SH);
    TextFile::writeAtomic(path, bytes, TextFile::FileMode::OwnerOnly);
}

bool SecretBox::open(const QByteArray& sealed, QByteArray* plain) const
{
    if (sealed.size() < kNonceBytes + kMacBytes || !sodiumReady())
        return false;
    Key key;
    if (readKey(m_keyFile, key) != KeyState::Usable)
        return false;
    const auto* in = reinterpret_cast<const unsigned char*>(sealed.constData());
    QByteArray out(sealed.size() - kNonceBytes - kMacBytes, Qt::Uninitialized);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(out.data()), in + kNonceBytes,
                                   quint64(sealed.size() - kNonceBytes), in, key.bytes)
        != 0)
        return false;
    if (plain)
        *plain = out;
    return true;
}
