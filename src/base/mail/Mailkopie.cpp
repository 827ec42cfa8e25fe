#include "base/mail/Mailkopie.h"

#include "base/util/AppError.h"
#include "base/util/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <unistd.h>

namespace Mailkopie {

namespace {

int errorNumber(int err)
{
    return (err == EACCES || err == EPERM || err == EROFS) ? AppError::PermissionDenied
           : err == ENOSPC                                   ? AppError::DiskFull
                                                             : AppError::PathFileAccess;
}

QString& refusedFolder()
{
    static QString folder;
    return folder;
}

QString candidate(const QString& path, int n)
{
    if (n == 1)
        return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(" (%1)").arg(n) + suffix);
}

} // namespace

QString path(const QDateTime& when)
{
    return AppPaths::dataFile(QStringLiteral("emails/") + when.toString(QStringLiteral("yyyyMMdd HHmmss"))
                              + QStringLiteral(".eml"));
}

QString speichern(const QString& target, const QByteArray& bytes)
{
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        throw AppError(AppError::PathNotFound,
                       QStringLiteral("Der Ordner „%1“ konnte nicht angelegt werden.").arg(folder));

    QTemporaryFile temp(folder + QStringLiteral("/.mailkopie-XXXXXX"));
    if ((!refusedFolder().isEmpty() && refusedFolder() == folder) || !temp.open())
        throw AppError(AppError::PermissionDenied,
                       QStringLiteral("In den Ordner „%1“ kann nicht geschrieben werden.").arg(folder));
    if (temp.write(bytes) != bytes.size() || !temp.flush() || ::fsync(temp.handle()) != 0)
        throw AppError(AppError::DiskFull, QStringLiteral("Die Kopie der Nachricht konnte nicht vollständig "
                                                          "geschrieben werden."));
    const QByteArray from = QFile::encodeName(temp.fileName());
    // link() never replaces an existing name, so a copy made in the same second stays.
    for (int n = 1; n < 10000; ++n) {
        const QString name = candidate(target, n);
        if (::link(from.constData(), QFile::encodeName(name).constData()) == 0)
            return name; // the temporary name is removed with temp
        if (errno != EEXIST)
            throw AppError(errorNumber(errno),
                           QStringLiteral("Die Kopie der Nachricht konnte nicht unter „%1“ gespeichert werden.")
                               .arg(name));
    }
    throw AppError(AppError::FileExists, QStringLiteral("Für die Kopie der Nachricht ist kein Name mehr frei."));
}

namespace Testing {

void refuseFolder(const QString& folder)
{
    refusedFolder() = folder.isEmpty() ? QString() : QFileInfo(folder).absoluteFilePath();
}

} // namespace Testing

} // namespace Mailkopie
