#pragma once

#include "base/util/Shell.h"

// Test double: records what would have been opened or started; answers with result.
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
