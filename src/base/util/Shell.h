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
    // Opens a local file or folder with its default program.
    virtual bool openPath(const QString& path) = 0;
    // Starts a program by absolute path, without a shell; false when it is missing or fails.
    virtual bool startProgram(const QString& program, const QStringList& arguments = {}) = 0;

    static bool isAllowedUrl(const QUrl& url);

    static Shell& instance();
    static void install(Shell* shell); // nullptr restores the desktop one; not owned
};

class TestShell : public Shell {
public:
    TestShell();
    ~TestShell() override;

    QList<QUrl> urls;
    QStringList paths;
    QStringList programs;
    bool result = true;

    bool openUrl(const QUrl& url) override;
    bool openPath(const QString& path) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
};
