#include "base/util/ShellExe.h"

#include "base/util/Shell.h"

#include <QUrl>

bool Shell_ausfuehren(const QString& file, int showMode, const QString& verb)
{
    Q_UNUSED(showMode); // the desktop decides how a window shows
    if (!verb.isEmpty() && verb.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
        return false;
    if (file.isEmpty())
        return false;
    // A document or folder is opened, never run: reports copied from Windows or lying on FAT,
    // NTFS or SMB mounts carry the execute bit. Programs are started through startProgram.
    return Shell::instance().openPath(file);
}

int Web_aufrufen(const QString& target)
{
    QString text = target.trimmed();
    // The Windows shell opens a bare "www." address in the browser; so do we.
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        text.prepend(QLatin1String("http://"));
    const QUrl url(text);
    if (text.isEmpty() || !Shell::isAllowedUrl(url))
        return WebResult::Refused;
    return Shell::instance().openUrl(url) ? WebResult::Opened : WebResult::Failed;
}
