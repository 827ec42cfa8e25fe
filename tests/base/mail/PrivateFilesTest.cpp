#include "TestMain.h"
#include "TempDataFolder.h"
#include "TestFiles.h"

#include "base/core/LineFile.h"
#include "base/mail/Mailkopie.h"
#include "base/mail/SecretBox.h"
#include "base/maintenance/Sicherungsmail.h"
#include "base/util/AppError.h"
#include "base/util/TextFile.h"

#include <QDir>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

using Step = TextFile::Testing::Step;
using TestFiles::readFile;
using TestFiles::returnsWithoutWriter;
using TestFiles::writeFile;

namespace {

enum Writer { KeyFile, BackupAccount, MailCopy, OwnerOnlyLineFile };

int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

const LineFile::Layout& privateLayout()
{
    static const LineFile::Layout l{
        QStringLiteral("privat.dat"),
        {{QStringLiteral("boxA"), QStringLiteral("Name:")}, {QStringLiteral("boxB"), QStringLiteral("Passwort:")}},
        true};
    return l;
}

} // namespace

// The files the program keeps beside the data files (the password key, the backup account, the
// copy of a sent mail, owner-only line files) are written by the one atomic writer: the same
// failure gives the same error number as a save of the diary, and leaves nothing behind.
class PrivateFilesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_dir;
    QString folder() const { return m_dir->filePath(QStringLiteral("ordner")); }
    QString file(const QString& name) const { return folder() + QLatin1Char('/') + name; }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempDataFolder>(TempDataFolder::NoDataFolder);
        QVERIFY2(m_dir->valid(), m_dir->why());
        QVERIFY(QDir().mkpath(folder()));
        SecretBox::setDefaultKeyFile(m_dir->filePath(QStringLiteral("schluessel/mail.key")));
        Sicherungsmail::setKontoPfad(file(QStringLiteral("sicherung_mailkonto.dat")));
    }
    void cleanup()
    {
        SecretBox::setDefaultKeyFile(QString());
        Sicherungsmail::setKontoPfad(QString());
        m_dir.reset();
    }

    void sameFailureSameNumber_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<int>("err");
        QTest::addColumn<int>("number");
        const std::pair<Writer, const char*> writers[] = {{KeyFile, "key file"},
                                                          {BackupAccount, "backup account"},
                                                          {MailCopy, "mail copy"},
                                                          {OwnerOnlyLineFile, "owner-only line file"}};
        for (const auto& [writer, name] : writers) {
            QTest::addRow("%s, disk full", name) << int(writer) << ENOSPC << 61;
            QTest::addRow("%s, quota", name) << int(writer) << EDQUOT << 61;
            QTest::addRow("%s, read-only file system", name) << int(writer) << EROFS << 70;
            QTest::addRow("%s, no permission", name) << int(writer) << EACCES << 70;
        }
    }
    void sameFailureSameNumber()
    {
        QFETCH(int, writer);
        QFETCH(int, err);
        QFETCH(int, number);
        QString target;
        QByteArray old;
        std::function<void()> write;
        switch (writer) {
        case KeyFile:
            target = file(QStringLiteral("mail.key"));
            write = [&] { SecretBox(target).seal("geheim"); };
            break;
        case BackupAccount:
            target = Sicherungsmail::kontoPfad();
            old = "alt\r\n";
            write = [] {
                Sicherungsmail::Sicherung_Mailkonto_speichern(
                    {QStringLiteral("smtp.example"), QStringLiteral("konto"), QStringLiteral("pw")});
            };
            break;
        case MailCopy:
            target = file(QStringLiteral("20260307 090503.eml"));
            write = [&] { Mailkopie::speichern(target, "Subject: x\r\n\r\ny\r\n"); };
            break;
        case OwnerOnlyLineFile:
            target = file(QStringLiteral("privat.dat"));
            old = "Anna\r\nalt\r\n";
            write = [&] {
                LineFile::speichern(target, privateLayout(), {QStringLiteral("Anna"), QStringLiteral("neu")});
            };
            break;
        }
        if (!old.isEmpty()) {
            // Left by an older writer, open to others.
            writeFile(target, old);
            QVERIFY(::chmod(QFile::encodeName(target).constData(), 0644) == 0);
        }
        const QStringList before = entries(folder());

        // A new key and a mail copy never replace a file of the same name.
        const bool fresh = writer == KeyFile || writer == MailCopy;
        for (Step step : {Step::CreateTemp, Step::Write, fresh ? Step::RenameNoReplace : Step::Rename}) {
            TextFile::Testing::failStep(step, target, err);
            int thrown = 0;
            QString description;
            try {
                write();
            } catch (const AppError& e) {
                thrown = e.number();
                description = e.description();
            }
            TextFile::Testing::failStep(step, target, 0);
            QCOMPARE(thrown, number);
            QVERIFY2(!description.isEmpty(), "no description");
            // Nothing changed, nothing left behind.
            QCOMPARE(entries(folder()), before);
            if (!old.isEmpty()) {
                QCOMPARE(readFile(target), old);
                QCOMPARE(modeOf(target), 0644);
            }
        }

        // Without the failure the same call writes the file, owner-only where it must be.
        write();
        QVERIFY(QFileInfo::exists(target));
        if (writer != MailCopy)
            QCOMPARE(modeOf(target), 0600);
        QCOMPARE(entries(folder()).size(), before.size() + (old.isEmpty() ? 1 : 0));
    }

    // On FAT, exFAT or a network share there are no hard links and no rename that refuses to
    // replace: copies sent within the same second still each get a name of their own, and none
    // replaces another.
    void mailCopiesWithoutLinks()
    {
        TextFile::Testing::failStep(Step::RenameNoReplace, QString(), EINVAL);
        const QString path = Mailkopie::path(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 3)));
        const QString folder = QFileInfo(path).absolutePath();
        const QString second = folder + QStringLiteral("/20260307 090503 (2).eml");
        const QString third = folder + QStringLiteral("/20260307 090503 (3).eml");
        QCOMPARE(Mailkopie::speichern(path, "erste\r\n"), path);
        QCOMPARE(Mailkopie::speichern(path, "zweite\r\n"), second);
        QCOMPARE(Mailkopie::speichern(path, "dritte\r\n"), third);
        QCOMPARE(readFile(path), QByteArray("erste\r\n"));
        QCOMPARE(readFile(second), QByteArray("zweite\r\n"));
        QCOMPARE(readFile(third), QByteArray("dritte\r\n"));
        QCOMPARE(entries(folder).size(), 3);
    }

    // A key others may read is no key: the next seal replaces it, also when it is write-protected.
    void exposedKeyIsReplaced_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("readable by others") << 0644;
        QTest::newRow("write-protected, readable by others") << 0444;
    }
    void exposedKeyIsReplaced()
    {
        QFETCH(int, mode);
        const QString keyPath = file(QStringLiteral("mail.key"));
        const QByteArray old(32, 'k');
        writeFile(keyPath, old);
        QVERIFY(::chmod(QFile::encodeName(keyPath).constData(), mode_t(mode)) == 0);
        const SecretBox box(keyPath);
        QByteArray sealed;
        QVERIFY_THROWS_NO_EXCEPTION(sealed = box.seal("geheim"));
        QByteArray plain;
        QVERIFY(box.open(sealed, &plain));
        QCOMPARE(plain, QByteArray("geheim"));
        QVERIFY(readFile(keyPath) != old);
        QCOMPARE(modeOf(keyPath), 0600);
        QCOMPARE(entries(folder()), QStringList{QStringLiteral("mail.key")});
    }

    // A named pipe, a device or a folder where the key should be: nothing waits on it, a seal
    // says what is wrong and where, and it is neither opened with nor changed nor replaced.
    void keyThatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << QStringLiteral("fifo");
        QTest::newRow("link to a named pipe") << QStringLiteral("link");
        // Replacing an unusable key through the link would overwrite the user's file.
        QTest::newRow("link to a file") << QStringLiteral("link to file");
        QTest::newRow("device") << QStringLiteral("device");
        QTest::newRow("folder") << QStringLiteral("folder");
    }
    void keyThatIsNoFile()
    {
        QFETCH(QString, kind);
        const QString keyPath = file(QStringLiteral("mail.key"));
        const QByteArray native = QFile::encodeName(keyPath);
        // A device of the test's own (like /dev/null), so that no fault here can touch the system's.
        if (kind == QLatin1String("device") && ::mknod(native.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            QSKIP("no device can be made here");
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(keyPath));
        else if (kind == QLatin1String("link")) {
            QCOMPARE(::mkfifo(QFile::encodeName(file(QStringLiteral("rohr"))).constData(), 0600), 0);
            QVERIFY(QFile::link(file(QStringLiteral("rohr")), keyPath));
        } else if (kind == QLatin1String("link to file")) {
            writeFile(file(QStringLiteral("notizen.txt")), "meine Notizen");
            QVERIFY(QFile::link(file(QStringLiteral("notizen.txt")), keyPath));
        }
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(keyPath).constData(), &before), 0);

        const SecretBox box(keyPath);
        int number = 0;
        QString description;
        bool opened = true;
        QVERIFY2(returnsWithoutWriter(keyPath,
                                      [&] {
                                          try {
                                              box.seal("geheim");
                                          } catch (const AppError& e) {
                                              number = e.number();
                                              description = e.description();
                                          }
                                          opened = box.open(QByteArray(64, 'x'), nullptr);
                                      }),
                 "the key was waited for on the named pipe");
        QCOMPARE(number, 75);
        QVERIFY2(description.contains(QStringLiteral("keine gewöhnliche Datei")), qPrintable(description));
        QVERIFY2(description.contains(QDir::toNativeSeparators(keyPath)), qPrintable(description));
        QVERIFY(!opened);
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(keyPath).constData(), &after), 0);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        QStringList expected{QStringLiteral("mail.key")};
        if (kind == QLatin1String("link"))
            expected << QStringLiteral("rohr");
        if (kind == QLatin1String("link to file")) {
            expected << QStringLiteral("notizen.txt");
            QCOMPARE(readFile(file(QStringLiteral("notizen.txt"))), QByteArray("meine Notizen"));
        }
        QCOMPARE(entries(folder()), expected);
    }

    // What a making of the key cut off by a crash left beside it goes (at the start); the
    // temporary file of a key being made at that moment stays, and that making goes through.
    void keyLeftoversGo()
    {
        const QString keyPath = file(QStringLiteral("mail.key"));
        const QString besidePath = file(QStringLiteral("konto.dat")); // a file of ours beside the key
        writeFile(file(QStringLiteral(".mail.key.Ab12Cd.glycora-tmp")), "halb");
        writeFile(file(QStringLiteral(".mail.key.glycora-tmp")), QByteArray());
        writeFile(file(QStringLiteral(".konto.dat.glycora-tmp")), "halb");
        writeFile(file(QStringLiteral(".privat.dat.glycora-tmp")), "fremd"); // not ours
        const SecretBox box(keyPath);
        QCOMPARE(box.removeLeftovers({besidePath}), 3);
        QCOMPARE(entries(folder()), QStringList{QStringLiteral(".privat.dat.glycora-tmp")});

        // A key being made or a file of ours being written at that moment keeps its temporary file.
        int removedMeanwhile = -1;
        TextFile::Testing::setStepHook([&](Step step, const QString&) {
            if (step == Step::Sync && removedMeanwhile < 0)
                removedMeanwhile = SecretBox(keyPath).removeLeftovers({besidePath});
        });
        QByteArray sealed;
        QVERIFY_THROWS_NO_EXCEPTION(sealed = box.seal("geheim"));
        QCOMPARE(removedMeanwhile, 0);
        removedMeanwhile = -1;
        QVERIFY_THROWS_NO_EXCEPTION(SecretBox::writeBesideKey(besidePath, "konto"));
        TextFile::Testing::clearFailures();
        QCOMPARE(removedMeanwhile, 0);
        QVERIFY(box.open(sealed, nullptr));
        QCOMPARE(entries(folder()), (QStringList{QStringLiteral(".privat.dat.glycora-tmp"), QStringLiteral("konto.dat"),
                                                 QStringLiteral("mail.key")}));
    }

    // Two programs making the key at once: the one that comes second takes the first one's key
    // instead of replacing it, so what the first sealed still opens.
    void keyMadeMeanwhileIsKept()
    {
        const QString keyPath = file(QStringLiteral("mail.key"));
        const SecretBox first(keyPath);
        QByteArray sealedByOther;
        TextFile::Testing::setStepHook([&](Step step, const QString&) {
            if (step == Step::RenameNoReplace && sealedByOther.isEmpty()) {
                TextFile::Testing::setStepHook(nullptr);
                sealedByOther = first.seal("vom anderen");
            }
        });
        const QByteArray sealed = SecretBox(keyPath).seal("meins");
        TextFile::Testing::clearFailures();
        QVERIFY(!sealedByOther.isEmpty());
        QByteArray plain;
        QVERIFY(first.open(sealedByOther, &plain));
        QCOMPARE(plain, QByteArray("vom anderen"));
        QVERIFY(first.open(sealed, &plain));
        QCOMPARE(plain, QByteArray("meins"));
        QCOMPARE(entries(folder()), QStringList{QStringLiteral("mail.key")});
    }
};

GLYCORA_TEST(PrivateFilesTest)

#include "PrivateFilesTest.moc"
