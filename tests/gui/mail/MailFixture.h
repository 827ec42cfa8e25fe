#pragma once

// What the mail window tests share: a private data folder and key file, the test seams, the
// throwaway certificate and a mail account pointing at a loopback server.

#include "GuiFixtures.h"
#include "TempDataFolder.h"
#include "TestFiles.h"
#include "base/mail/TestPeers.h"

#include "base/mail/CurlSupport.h"
#include "base/mail/MailAccount.h"
#include "base/mail/SecretBox.h"
#include "base/util/Clock.h"
#include "doubles/TestShell.h"
#include "doubles/TestDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QToolBar>
#include <QtTest>

#include <memory>

class MailFixture {
public:
    std::unique_ptr<TempDataFolder> dir;
    std::unique_ptr<TestDialogs> dialogs;
    std::unique_ptr<TestShell> shell;

    void setUp()
    {
        dir = std::make_unique<TempDataFolder>();
        QVERIFY2(dir->valid(), dir->why());
        SecretBox::setDefaultKeyFile(dir->filePath(QStringLiteral("config/mail.key")));
        dialogs = std::make_unique<TestDialogs>();
        shell = std::make_unique<TestShell>();
        // Monday 9 March 2026, 09:05:03.
        Clock::setFixed(QDateTime(QDate(2026, 3, 9), QTime(9, 5, 3)));
    }

    void tearDown()
    {
        deleteTopLevelWindows();
        Clock::setFixed(QDateTime());
        SecretBox::setDefaultKeyFile(QString());
        shell.reset();
        dialogs.reset();
        dir.reset();
    }

    // The composer's toolbar button of a key, found as a user finds it: on the toolbar.
    static QAction* toolbarAction(const QWidget* page, const QString& key)
    {
        const auto* bar = page->findChild<QToolBar*>(QStringLiteral("Coolbar2"));
        for (QAction* a : bar ? bar->actions() : QList<QAction*>())
            if (a->objectName() == key)
                return a;
        return nullptr;
    }

    QString data(const QString& name) const { return dir->filePath(QStringLiteral("daten/") + name); }

    void writeAccount(const QString& server, bool auth, const QString& user = QString(),
                      const QString& password = QString())
    {
        MailAccount a;
        a.name = QStringLiteral("Jürgen Müßig");
        a.email = QStringLiteral("juergen@example.de");
        a.smtp = server;
        a.auth = auth;
        a.benutzername = user;
        a.passwort = password;
        Mailkonto_speichern(MailAccount::defaultPath(), a);
    }

    // The copies in daten/emails.
    QStringList copies() const
    {
        return QDir(data(QStringLiteral("emails"))).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    }
};
