#include "base/util/DataFolderLock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace {

int openLockTarget(const QString& folder, bool mayWrite)
{
    const QByteArray file = QFile::encodeName(folder + QLatin1Char('/') + DataFolderLock::fileName());
    int fd = mayWrite ? ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644) : -1;
    // A folder we may not write: an existing lock file still carries the claim (flock does not
    // care how the file was opened), and without one the folder itself does.
    if (fd < 0)
        fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd;
}

} // namespace

DataFolderLock::~DataFolderLock()
{
    release();
}

QString DataFolderLock::fileName()
{
    return QStringLiteral(".glycora.lock");
}

DataFolderLock::Result DataFolderLock::acquire(const QString& folder, bool mayWrite)
{
    release();
    const int fd = openLockTarget(folder, mayWrite);
    if (fd < 0)
        return Unavailable;
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const bool inUse = errno == EWOULDBLOCK;
        ::close(fd);
        return inUse ? InUse : Unavailable;
    }
    m_fd = fd;
    return Claimed;
}

void DataFolderLock::release()
{
    if (m_fd < 0)
        return;
    ::close(m_fd); // closing the only descriptor drops the lock
    m_fd = -1;
}
