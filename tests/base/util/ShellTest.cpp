/*
 * Checks the two separate ways out of the program: handing a document or folder to the desktop,
 * and starting a program. The Shell_ausfuehren tests put a TestShell on the stack, which records
 * paths and programs, and read those lists afterwards. The remaining tests use Shell::instance()
 * directly, so most of their cases are refusals that start nothing. Files are made in a
 * QTemporaryDir local to each test function, so each data row begins with an empty folder.
 */
#include "TestMain.h"
#include "TestFiles.h"
#include "doubles/TestShell.h"
#include "base/util/ShellExe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Equals mode 0750 on Unix: the owner may read, write and run, the group may read and run.
const QFile::Permissions kExecutable =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup;

QString makeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes, bool executable)
{
    const QString path = dir.filePath(name);
    TestFiles::writeFile(path, bytes);
    // Without the flag the file keeps the mode it was written with. The isExecutable() comparison
    // in shellAusfuehrenOpensNeverRuns would notice if that mode already had an execute bit.
    if (executable)
        QFile::setPermissions(path, kExecutable);
    return path;
}

} // namespace

class ShellTest : public QObject {
    Q_OBJECT
private slots:
    // "open" hands every document and folder to the desktop's viewer, whatever its mode bits.
    void shellAusfuehrenOpensNeverRuns_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("executable");
        QTest::newRow("text file with execute bit") << "notizen.txt" << QByteArray("Blutzucker\r\n") << true;
        QTest::newRow("report with execute bit") << "bericht.html" << QByteArray("<html></html>") << true;
        QTest::newRow("report") << "bericht.html" << QByteArray("<html></html>") << false;
        QTest::newRow("script-like report") << "bericht.html" << QByteArray("#!/bin/sh\nrm -rf ~\n") << true;
        // An empty name stands for the temporary folder itself; bytes and executable are not used
        // for this row.
        QTest::newRow("folder") << QString() << QByteArray() << false;
    }
    void shellAusfuehrenOpensNeverRuns()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, executable);
        QTemporaryDir dir;
        const QString path = name.isEmpty() ? dir.path() : makeFile(dir, name, bytes, executable);
        // Makes sure the row really tests what it says. A folder counts as executable too, because
        // its execute bit means permission to enter it.
        QCOMPARE(QFileInfo(path).isExecutable(), executable || name.isEmpty());

        TestShell shell;
        QVERIFY(Shell_ausfuehren(path, 1, QStringLiteral("open")));
        // An empty verb has to act like "open", so the same path is recorded twice.
        QVERIFY(Shell_ausfuehren(path, 1, QString()));
        QCOMPARE(shell.paths, (QStringList{path, path}));
        QVERIFY(shell.programs.isEmpty());
    }

    void shellAusfuehrenRefuses()
    {
        QTemporaryDir dir;
        const QString document = makeFile(dir, QStringLiteral("bericht.html"), "<html></html>", false);
        TestShell shell;
        // Neither an unsupported verb nor an empty path may reach the desktop, hence the empty
        // path list afterwards.
        QVERIFY(!Shell_ausfuehren(document, 1, QStringLiteral("print")));
        QVERIFY(!Shell_ausfuehren(QString(), 1, QStringLiteral("open")));
        QVERIFY(shell.paths.isEmpty());
        // The desktop's answer is passed on.
        shell.result = false;
        QVERIFY(!Shell_ausfuehren(document, 1, QStringLiteral("OPEN")));
        // The recorded path proves that the upper-case verb was accepted and that the false came
        // from shell.result, not from a refusal of "OPEN".
        QCOMPARE(shell.paths, QStringList{document});
        QVERIFY(shell.programs.isEmpty());
    }

    // What the desktop shell lets through to the desktop's viewer.
    void openableDocument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<bool>("openable");
        QTest::newRow("text, execute bit") << "notizen.txt" << QByteArray("Blutzucker 120\r\n") << true << true;
        QTest::newRow("html, execute bit")
            << "bericht.html" << QByteArray("<!DOCTYPE html><html></html>") << true << true;
        QTest::newRow("workbook") << "auswertung.xlsx" << QByteArray("PK\x03\x04", 4) << false << true;
        QTest::newRow("pdf, execute bit") << "brief.pdf" << QByteArray("%PDF-1.4\n") << true << true;
        QTest::newRow("shell script") << "update" << QByteArray("#!/bin/sh\necho\n") << true << false;
        // Has neither an execute bit nor a "#!" line, so only the name can give it away.
        QTest::newRow("shell script by name") << "update.sh" << QByteArray("echo\n") << false << false;
        QTest::newRow("launcher") << "bericht.desktop" << QByteArray("[Desktop Entry]\nType=Application\nExec=sh\n")
                                  << false << false;
        // The length is passed because the bytes contain a NUL; taken as a C string the array
        // would end after three bytes.
        QTest::newRow("Windows program") << "setup.exe" << QByteArray("MZ\x90\0", 4) << false << false;
    }
    void openableDocument()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, executable);
        QFETCH(bool, openable);
        QTemporaryDir dir;
        const QString path = makeFile(dir, name, bytes, executable);
        QCOMPARE(Shell::isOpenableDocument(path), openable);
        if (!openable) // refused before the desktop is asked, so nothing starts here
            QVERIFY(!Shell::instance().openPath(path));
    }

    void programsAreNoDocuments()
    {
        // The running test binary serves as a program that is sure to exist on the machine.
        QVERIFY(!Shell::isOpenableDocument(QCoreApplication::applicationFilePath()));
        QVERIFY(Shell::isOpenableDocument(QDir::tempPath()));
        QVERIFY(!Shell::instance().openPath(QCoreApplication::applicationFilePath()));
        QVERIFY(!Shell::instance().openPath(QStringLiteral("/gibt/es/nicht.txt")));
    }

    // Starting a program is its own call: absolute path of an executable file, no shell.
    void startProgram()
    {
        QTemporaryDir dir;
        const QString document = makeFile(dir, QStringLiteral("bericht.html"), "<html></html>", false);
        Shell& desktop = Shell::instance();
        // Four refusals with different causes: a bare name that would need a search, a file
        // without execute bit, a folder (whose execute bit does not make it a program) and a
        // missing file.
        QVERIFY(!desktop.startProgram(QStringLiteral("true")));
        QVERIFY(!desktop.startProgram(document));
        QVERIFY(!desktop.startProgram(dir.path()));
        QVERIFY(!desktop.startProgram(dir.filePath(QStringLiteral("fehlt"))));
        // Run in its own folder, with the argument as one word: a shell would make two files.
        const QString script = makeFile(dir, QStringLiteral("helfer"), "#!/bin/sh\ntouch \"$1\"\n", true);
        QVERIFY(desktop.startProgram(script, {QStringLiteral("a; touch injected")}));
        // The script runs as a process of its own, so its file may appear only after startProgram
        // has returned.
        GLYCORA_TRY_VERIFY(QFile::exists(dir.filePath(QStringLiteral("a; touch injected"))));
        // Means something only after the wait above: before the script has run, this file would be
        // absent in any case. Through a shell, the argument would have made "a" and "injected".
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("injected"))));
    }
};

GLYCORA_TEST(ShellTest)

#include "ShellTest.moc"
