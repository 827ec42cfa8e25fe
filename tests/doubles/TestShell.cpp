/*
 * Installs itself as the shared Shell for its lifetime and records the calls made to it.
 */
#include "TestShell.h"

TestShell::TestShell()
{
    Shell::install(this);
}

TestShell::~TestShell()
{
    // A Shell installed since then stays in place.
    if (&Shell::instance() == this)
        Shell::install(nullptr);
}

bool TestShell::openUrl(const QUrl& url)
{
    // A refused URL is not recorded.
    if (!isAllowedUrl(url))
        return false;
    urls.append(url);
    return result;
}

bool TestShell::openPath(const QString& path)
{
    paths.append(path);
    return result;
}

bool TestShell::startProgram(const QString& program, const QStringList&)
{
    programs.append(program);
    return result;
}
