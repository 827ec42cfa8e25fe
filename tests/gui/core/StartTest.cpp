#include "TestMain.h"
#include "TempDataFolder.h"
#include "TestFiles.h"
#include "GuiFixtures.h"

#include "base/mail/MailAccount.h"
#include "base/mail/SecretBox.h"
#include "base/util/AppPaths.h"
#include "base/util/Clock.h"
#include "base/util/DataFolderLock.h"
#include "gui/core/Form1.h"
#include "gui/core/hinweis_arzttermin.h"
#include "gui/evaluation/statistik1.h"
#include "gui/maintenance/datensicherung1.h"
#include "gui/widgets/AppSetup.h"
#include "doubles/TestDialogs.h"
#include "gui/widgets/Help.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <memory>

// What happens from the program's start to its main window: the data folder is chosen and
// claimed, and the windows of the start stand where the user sees them.
class StartTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_dir;
    std::unique_ptr<TestDialogs> m_dialogs;
    QString data(const QString& name) const { return AppPaths::dataFile(name); }

    // The main window of a run: loaded, then quit as the user quits.
    static void startAndQuit()
    {
        Form1 main;
        main.Form_Load();
        main.Programm_schliessen();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempDataFolder>();
        QVERIFY2(m_dir->valid(), m_dir->why());
        m_dialogs = std::make_unique<TestDialogs>();
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(9, 30)));
    }
    void cleanup()
    {
        SecretBox::setDefaultKeyFile(QString());
        deleteTopLevelWindows();
        HelpWindow::destroyInstance();
        m_dialogs.reset();
        Clock::setFixed(QDateTime());
        m_dir.reset();
    }

    // A second start on a folder in use is turned away with the folder's name, before it reads
    // or writes anything, and the run that holds the folder goes on as it was.
    void secondStartIsRefused()
    {
        TestFiles::writeFile(data(QStringLiteral("messungen.dat")), "17.12.2026;100\r\n");
        DataFolderLock first;
        QCOMPARE(first.acquire(AppPaths::dataFolder()), DataFolderLock::Claimed);
        const auto before = TestFiles::filesBelow(m_dir->path(), true);

        DataFolderLock second;
        QVERIFY(!openDataFolder(second));
        QVERIFY(!second.held());
        QCOMPARE(m_dialogs->messages.size(), 1);
        const TestDialogs::Message& m = m_dialogs->messages.first();
        QCOMPARE(m.icon, Dialogs::Warning);
        QCOMPARE(m.title, QStringLiteral("Glycora ist bereits geöffnet"));
        QVERIFY2(m.text.contains(QDir::toNativeSeparators(AppPaths::dataFolder())), qPrintable(m.text));
        QCOMPARE(TestFiles::filesBelow(m_dir->path(), true), before);
        QVERIFY(first.held());
        DataFolderLock third;
        QCOMPARE(third.acquire(AppPaths::dataFolder()), DataFolderLock::InUse);
    }

    void firstStartClaimsAndFillsTheFolder()
    {
        DataFolderLock lock;
        QVERIFY(openDataFolder(lock));
        QVERIFY(lock.held());
        QVERIFY(m_dialogs->messages.isEmpty());
        // A new folder: the claim does not keep the data files from being installed.
        QVERIFY(QFileInfo::exists(data(QStringLiteral("messungen.dat"))));
        QVERIFY(QFileInfo::exists(data(QStringLiteral("einstellungen.dat"))));
    }

    // Data this run may not write are shown where they are, after one note naming the folder;
    // nothing is written into that folder or anywhere else.
    void readOnlyFolderIsNamedOnce()
    {
        AppPaths::setBaseFolder(m_dir->path(), true);
        TestFiles::writeFile(data(QStringLiteral("messungen.dat")), "17.12.2026;100\r\n");
        const auto before = TestFiles::filesBelow(m_dir->path(), true);
        DataFolderLock lock;
        QVERIFY(openDataFolder(lock));
        QVERIFY(lock.held());
        QCOMPARE(m_dialogs->messages.size(), 1);
        const TestDialogs::Message& m = m_dialogs->messages.first();
        QCOMPARE(m.title, QStringLiteral("Daten schreibgeschützt"));
        QVERIFY2(m.text.contains(QDir::toNativeSeparators(AppPaths::dataFolder())), qPrintable(m.text));
        QVERIFY(m.text.contains(QStringLiteral("nicht gespeichert")));
        QCOMPARE(AppPaths::dataFolder(), m_dir->filePath(QStringLiteral("daten")));
        QCOMPARE(TestFiles::filesBelow(m_dir->path(), true), before);
    }

    // A whole run on data this run may not write, from the start to the quit: the folder is
    // named once, and nothing is written, neither the run count at the quit nor anything else.
    void readOnlyRunWritesNothingToTheQuit()
    {
        QVERIFY(AppPaths::installDefaults());
        TestFiles::writeFile(data(QStringLiteral("zaehler.dat")), " 7 \r\n");
        // Not even a password kept in clear is sealed there: that would write the folder.
        TestFiles::writeFile(data(QStringLiteral("mail.dat")),
                             "A\r\n\r\na@example.de\r\nsmtp.example.de\r\n 1 \r\na\r\ngeheim\r\n");
        SecretBox::setDefaultKeyFile(m_dir->filePath(QStringLiteral("config/glycora/mail.key")));
        AppPaths::setBaseFolder(m_dir->path(), true);
        const auto before = TestFiles::filesBelow(m_dir->path(), true);
        ErrorWindowCapture errors(*m_dialogs);
        DataFolderLock lock;
        QVERIFY(openDataFolder(lock));
        startAndQuit();
        QCOMPARE(m_dialogs->messages.size(), 1);
        QCOMPARE(m_dialogs->messages.first().title, QStringLiteral("Daten schreibgeschützt"));
        QCOMPARE(errors.numbers, QStringList());
        QCOMPARE(TestFiles::filesBelow(m_dir->path(), true), before);
    }

    // A start on a Windows edition's folder seals the mail password that edition kept in clear
    // before any window asks for the account: after one start and quit mail.dat holds it sealed,
    // only the owner's, every other line as it was. What a crash left beside the password key
    // is gone as well.
    void startSealsAClearPassword()
    {
        m_dir = std::make_unique<TempDataFolder>(TempDataFolder::EmptyData, TempDataFolder::windowsEdition());
        QVERIFY2(m_dir->valid(), m_dir->why());
        const QString keyFolder = m_dir->filePath(QStringLiteral("config/glycora"));
        SecretBox::setDefaultKeyFile(keyFolder + QStringLiteral("/mail.key"));
        QVERIFY(QDir().mkpath(keyFolder));
        const QStringList leftovers{QStringLiteral(".mail.key.Ab12Cd.glycora-tmp"),
                                    QStringLiteral(".mail.key.glycora-tmp")};
        for (const QString& name : leftovers)
            TestFiles::writeFile(keyFolder + QLatin1Char('/') + name, "halb");
        const QByteArray before = TestFiles::readFile(data(QStringLiteral("mail.dat")));
        QVERIFY(before.contains("\r\nSonnenbl\xfcme\xa7"
                                "7\r\n"));
        ErrorWindowCapture errors(*m_dialogs);

        DataFolderLock lock;
        QVERIFY(openDataFolder(lock));
        startAndQuit();
        QVERIFY(m_dialogs->messages.isEmpty());
        QCOMPARE(errors.numbers, QStringList());
        const QByteArray after = TestFiles::readFile(data(QStringLiteral("mail.dat")));
        QVERIFY2(!after.contains("Sonnenbl"), after.constData());
        const QList<QByteArray> lines = after.split('\n');
        const QList<QByteArray> was = before.split('\n');
        QCOMPARE(lines.size(), was.size());
        for (qsizetype i = 0; i < was.size(); ++i)
            if (i != 6)
                QCOMPARE(lines.at(i), was.at(i));
        QVERIFY(lines.at(6).startsWith("enc1:"));
        QCOMPARE(QFileInfo(data(QStringLiteral("mail.dat"))).permissions() & 0x0FFF,
                 QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(Mailkonto_laden().account.passwort, QString::fromUtf8("Sonnenblüme§7"));
        QCOMPARE(QDir(keyFolder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("mail.key")});
    }

    // A password that cannot be sealed (here the key's folder cannot be made) is said once at the
    // start, which goes on; the file keeps it as it was for the next start to try again.
    void sealFailureIsSaidOnce()
    {
        m_dir = std::make_unique<TempDataFolder>(TempDataFolder::EmptyData, TempDataFolder::windowsEdition());
        QVERIFY2(m_dir->valid(), m_dir->why());
        TestFiles::writeFile(m_dir->filePath(QStringLiteral("keine_ordner")), "x");
        SecretBox::setDefaultKeyFile(m_dir->filePath(QStringLiteral("keine_ordner/glycora/mail.key")));
        const QByteArray before = TestFiles::readFile(data(QStringLiteral("mail.dat")));

        DataFolderLock lock;
        QVERIFY(openDataFolder(lock));
        QCOMPARE(m_dialogs->messages.size(), 1);
        const TestDialogs::Message& m = m_dialogs->messages.first();
        QCOMPARE(m.title, QStringLiteral("Fehler - Error"));
        QVERIFY2(m.text.contains(QStringLiteral("mail.dat")), qPrintable(m.text));
        QVERIFY2(m.text.contains(QStringLiteral("Passwort")), qPrintable(m.text));
        startAndQuit();
        QCOMPARE(m_dialogs->messages.size(), 1);
        QCOMPARE(TestFiles::readFile(data(QStringLiteral("mail.dat"))), before);
        QVERIFY(QFileInfo::exists(data(QStringLiteral("zaehler.dat"))));
    }

    // What a backup killed while it wrote left beside the data folder, where the backup window
    // writes by default, goes at the next start, which says nothing of it; a file of the user's
    // named alike stays.
    void startRemovesWhatAKilledBackupLeft()
    {
        const QString left = m_dir->filePath(QStringLiteral(".GLY_Datensicherung.dsi.glycora-tmp"));
        const QString alike = m_dir->filePath(QStringLiteral(".GLY_Datensicherung.dsi.glycora-tmp.txt"));
        TestFiles::writeFile(left, QByteArray(4096, 'x'));
        TestFiles::writeFile(alike, "Notiz");
        DataFolderLock lock;
        QVERIFY(openDataFolder(lock, [](const QString& folder) { Ruecksicherung_beim_Start(folder); }));
        QVERIFY(!QFileInfo::exists(left));
        QCOMPARE(TestFiles::readFile(alike), QByteArray("Notiz"));
        QVERIFY(m_dialogs->messages.isEmpty());
    }

    // A reminder made while the main window loads hidden shows only after it, owned by it in
    // the window system, so a window manager keeps the reminder above the main window.
    void remindersStandAboveTheMainWindow()
    {
        QVERIFY(AppPaths::installDefaults());
        TestFiles::writeFile(data(QStringLiteral("termine.dat")), "17.12.2026\r\n08:15\r\n17.12.2026\r\n10:30\r\n");
        auto main = std::make_unique<Form1>();
        main->Form_Load();
        QCOMPARE(main->reminders.size(), 2);
        for (const auto& r : std::as_const(main->reminders))
            QVERIFY(r && !r->isVisible());
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        for (const auto& r : std::as_const(main->reminders)) {
            GLYCORA_TRY_VERIFY(r && r->isVisible());
            QVERIFY(r->windowHandle());
            QCOMPARE(r->windowHandle()->transientParent(), main->windowHandle());
        }
        GLYCORA_TRY_COMPARE(QApplication::activeWindow(), main->reminders.last().data());
    }

    // The help window opens centred over the window the user works in, not in a corner.
    void helpOpensOverTheMainWindow()
    {
        QWidget owner;
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        owner.setGeometry(area.left() + 40, area.top() + 60, 697, 544);
        owner.show();
        owner.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        Hilfe_anzeigen(1, 220);
        HelpWindow* help = HelpWindow::existing();
        QVERIFY(help && help->isVisible());
        const QPoint offset = help->frameGeometry().center() - owner.frameGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
        // Moved by the user and asked again, it stays where it was put.
        help->move(help->pos() + QPoint(25, 15));
        const QPoint put = help->pos();
        Hilfe_Startseite();
        QCOMPARE(help->pos(), put);
    }

    // The small fixed windows of the start and the evaluation offer only their close box; a
    // window manager shows the boxes a window asks for only when it names them.
    void fixedWindowsHaveOnlyACloseBox()
    {
        hinweis_arzttermin reminder(nullptr);
        statistik1 evaluation(nullptr, nullptr, nullptr);
        for (QWidget* w : {static_cast<QWidget*>(&reminder), static_cast<QWidget*>(&evaluation)}) {
            const Qt::WindowFlags flags = w->windowFlags();
            QVERIFY2(flags.testFlag(Qt::CustomizeWindowHint), qPrintable(w->objectName()));
            QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
            QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint) && !flags.testFlag(Qt::WindowMaximizeButtonHint));
            QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        }
    }
};

GLYCORA_TEST(StartTest)

#include "StartTest.moc"
