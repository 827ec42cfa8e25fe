#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The one way the program hands something to the desktop: web and mail links,
// local files and folders, and other programs. Tests install TestShell.
class Shell {
public:
    virtual ~Shell() = default;

    // Opens an http, https or mailto link in the default program; other schemes are refused.
    virtual bool openUrl(const QUrl& url) = 0;
    // Opens an existing local file or folder with the desktop's program for its type; never
    // runs it, whatever its mode bits. Programs, scripts and launchers are refused.
    virtual bool openPath(const QString& path) = 0;
    // Starts a program by absolute path, without a shell; false when it is missing or fails.
    // Only for the program's own helpers (the updater), never for a document.
    virtual bool startProgram(const QString& program, const QStringList& arguments = {}) = 0;

    static bool isAllowedUrl(const QUrl& url);
    // False for a file whose type the desktop would run rather than show (executables, shared
    // libraries, shell scripts, .desktop launchers and the like), judged by its content and name.
    static bool isOpenableDocument(const QString& path);

    static Shell& instance();
    static void install(Shell* shell); // nullptr restores the desktop one; not owned
};
