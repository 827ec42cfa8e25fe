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

namespace {

QString g_base;
bool g_readOnly = false;

bool writableFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    QTemporaryFile probe(folder + QStringLiteral("/.probe-XXXXXX"));
    return probe.open();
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
    const QStringList entries =
        QDir(dataFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    return std::any_of(entries.begin(), entries.end(),
                       [](const QString& name) { return name != DataFolderLock::fileName(); });
}

QString resolve()
{
    if (!g_base.isEmpty())
        return g_base;
    const Choice choice = choose(programFolder(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                                 writableFolder);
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
    // Decided once, before anything is copied: a folder with nothing in it (but the claim of
    // this run) is a first start.
    const bool newFolder = !holdsData(target);
    const QString source = QStringLiteral(":/defaults");
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    bool ok = true;
    while (it.hasNext()) {
        const QString from = it.next();
        const QString relative = from.mid(source.size() + 1);
        // Top-level defaults are the data files and the settings: the user's own, never replaced
        // behind their back once the folder is in use.
        const bool dataFile = !relative.contains(QLatin1Char('/'));
        if (dataFile && !newFolder)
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
                made = e.number() == AppError::FileExists;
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
    return ok;
}

bool prepareStart(QString* error)
{
    if (readOnly())
        return true;
    const bool installed = installDefaults(error);
    // A save cut off by a crash or a power loss leaves at most one temporary copy a file.
    TextFile::removeLeftovers(dataFolder());
    return installed;
}

} // namespace AppPaths
