/*
 * Hands links, documents and helper programs to the desktop, each behind its own check that runs
 * before Qt is called. Callers get the current implementation from instance(), which is the
 * desktop one unless install() has put another in its place. The two static checks hold no state,
 * so they can also be called without opening anything.
 */
#include "base/util/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>

namespace {

class DesktopShell : public Shell {
public:
    bool openUrl(const QUrl& url) override { return isAllowedUrl(url) && QDesktopServices::openUrl(url); }
    bool openPath(const QString& path) override
    {
        if (path.isEmpty() || !QFileInfo::exists(path) || !isOpenableDocument(path))
            return false;
        // A relative path is resolved against the current directory first, so the URL names the
        // full location.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    }
    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        const QFileInfo info(program);
        // A bare name such as "tool" is refused here; QProcess would otherwise look it up in PATH.
        if (!info.isAbsolute() || !info.isFile() || !info.isExecutable())
            return false;
        // Runs detached in the program's own folder; true means it was started, not that it
        // succeeded.
        return QProcess::startDetached(program, arguments, info.absolutePath());
    }
};

DesktopShell g_desktopShell;
// Null means the desktop shell. An installed object must outlive its use here, as only the pointer
// is kept.
Shell* g_shell = nullptr;

} // namespace

bool Shell::isAllowedUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid())
        return false;
    // A mailto link has no host; its address is the path, so "mailto:" alone is refused.
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool Shell::isOpenableDocument(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    // Types a desktop may hand to the loader or the shell instead of a viewer.
    static const char* const kRun[] = {
        "application/x-executable",
        "application/x-sharedlib",
        "application/x-pie-executable",
        "application/x-shellscript",
        "application/x-desktop",
        "application/x-ms-dos-executable",
        "application/x-msdownload",
        "application/x-msi",
        "application/x-perl",
        "text/x-python",
        "text/x-python3",
        "application/x-ruby",
        "application/x-java-archive",
        "application/vnd.appimage",
        "application/x-csh",
        "application/x-sh",
        "application/x-bat",
    };
    const QMimeDatabase db;
    // Looked up twice because a name can hide the content: a "#!/bin/sh" script called "notes.txt"
    // passes as plain text by name, but its content gives a shell script.
    for (const QMimeType& type : {db.mimeTypeForFile(info, QMimeDatabase::MatchDefault),
                                  db.mimeTypeForFile(info, QMimeDatabase::MatchContent)}) {
        for (const char* name : kRun) {
            const QString run = QLatin1String(name);
            // inherits() also matches types derived from a listed one. A type matching no entry is
            // allowed.
            if (type.inherits(run))
                return false;
        }
    }
    return true;
}

Shell& Shell::instance()
{
    return g_shell ? *g_shell : static_cast<Shell&>(g_desktopShell);
}

void Shell::install(Shell* shell)
{
    g_shell = shell;
}
