#include "base/util/AppPaths.h"

#include "base/util/AppError.h"
#include "base/util/DataFolderLock.h"
#include "base/util/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>

#include <unistd.h>

namespace {

QString g_base;
bool g_readOnly = false;

// Stands in the data folder while its first start installs the defaults: a start that finds it
// completes what a crash cut off.
const QString kInstalling = QStringLiteral(".glycora-install");

bool writableFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    // Named as a leftover, so the start removes one a crash left.
    QTemporaryFile probe(folder + QStringLiteral("/.probe-XXXXXX.glycora-tmp"));
    return probe.open();
}

// What a run of ours leaves in a data folder that is no data of the user's: the claim of a run,
// the mark of an installation, the probe of a folder's writability, the temporary file of a
// write (".<name>.glycora-tmp").
bool isOurs(const QFileInfo& entry)
{
    const QString name = entry.fileName();
    if (entry.isDir() && !entry.isSymLink())
        return false;
    return name == DataFolderLock::fileName() || name == kInstalling || name.startsWith(QLatin1String(".probe-"))
           || (name.startsWith(QLatin1Char('.')) && name.endsWith(QLatin1String(".glycora-tmp")));
}

// Whether the folder holds anything but what isOurs names, in it or in its subfolders.
bool holdsUserFiles(const QString& folder, int depth = 0)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    return std::any_of(entries.begin(), entries.end(), [depth](const QFileInfo& entry) {
        if (entry.isDir() && !entry.isSymLink())
            return depth >= 8 || holdsUserFiles(entry.filePath(), depth + 1);
        return !isOurs(entry);
    });
}

} // namespace

namespace AppPaths {

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

Choice choose(const QString& programFolder, const QString& userFolder,
              const std::function<bool(const QString& folder)>& canWrite)
{
    const QString beside = programFolder + QStringLiteral("/daten");
    if (holdsData(beside))
        return {programFolder, !canWrite(beside)};
    if (canWrite(beside))
        return {programFolder, false};
    return {userFolder, false};
}

bool holdsData(const QString& dataFolder)
{
    return holdsUserFiles(dataFolder);
}

QString resolve()
{
    if (!g_base.isEmpty())
        return g_base;
    const Choice choice =
        choose(programFolder(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), writableFolder);
    g_base = choice.base;
    g_readOnly = choice.readOnly;
    if (!g_readOnly)
        QDir().mkpath(g_base + QStringLiteral("/daten"));
    return g_base;
}

bool readOnly()
{
    resolve();
    return g_readOnly;
}

QString baseFolder()
{
    return resolve();
}

QString dataFolder()
{
    return resolve() + QStringLiteral("/daten");
}

QString dataFile(const QString& relative)
{
    return dataFolder() + QLatin1Char('/') + relative;
}

QString floskelFile(const QString& name)
{
    return dataFolder() + QStringLiteral("/floskeln/") + name;
}

void setBaseFolder(const QString& folder, bool readOnly)
{
    g_base = folder;
    g_readOnly = readOnly;
}

bool installDefaults(QString* error)
{
    const QString target = dataFolder();
    if (!QDir().mkpath(target)) {
        if (error)
            *error = QStringLiteral("Der Ordner %1 konnte nicht angelegt werden.").arg(target);
        return false;
    }
    // A folder with nothing of the user's in it is a first start; so is one whose first start
    // was cut off, which the mark says. The mark stands before the first data file goes in and
    // goes after the last, so a crash anywhere between leaves it for the next start.
    const QString mark = target + QLatin1Char('/') + kInstalling;
    bool installing = QFileInfo::exists(mark) || QFileInfo(mark).isSymLink();
    if (!installing && !holdsData(target)) {
        try {
            TextFile::writeAtomic(mark, QByteArray());
        } catch (const AppError&) {
            if (error)
                *error = QStringLiteral("Die Datei %1 konnte nicht angelegt werden.").arg(mark);
            return false;
        }
        installing = true;
    }
    const QString source = QStringLiteral(":/defaults");
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    bool ok = true;
    while (it.hasNext()) {
        const QString from = it.next();
        const QString relative = from.mid(source.size() + 1);
        // Top-level defaults are the data files and the settings: the user's own, never replaced
        // behind their back once the folder is in use.
        const bool dataFile = !relative.contains(QLatin1Char('/'));
        if (dataFile && !installing)
            continue;
        const QString to = target + QLatin1Char('/') + relative;
        if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
            continue;
        bool made = QDir().mkpath(QFileInfo(to).absolutePath());
        if (made) {
            QFile shipped(from);
            made = shipped.open(QIODevice::ReadOnly);
            try {
                // Written like every other file, and never over one that appeared meanwhile.
                if (made)
                    TextFile::writeAtomic(to, shipped.readAll(), TextFile::FileMode::Keep, TextFile::Replace::Never);
            } catch (const AppError& e) {
                // Taken meanwhile is as good as made, when the file is really there.
                made = e.number() == AppError::FileExists && (QFileInfo::exists(to) || QFileInfo(to).isSymLink());
            }
        }
        if (!made) {
            ok = false;
            if (error)
                *error = QStringLiteral("Die Datei %1 konnte nicht angelegt werden.").arg(to);
            continue;
        }
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    // Only a complete installation ends it; otherwise the next start goes on with it.
    if (installing && ok)
        ::unlink(QFile::encodeName(mark).constData());
    return ok;
}

bool prepareStart(QString* error)
{
    if (readOnly())
        return true;
    // A save cut off by a crash or a power loss leaves at most one temporary copy a file; they
    // go first, so that none stands in the way of a default still to be installed.
    TextFile::removeLeftovers(dataFolder());
    return installDefaults(error);
}

} // namespace AppPaths
