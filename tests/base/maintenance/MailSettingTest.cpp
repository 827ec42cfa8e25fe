/*
 * Tests how the mail account for sending backups is stored, and how the mail itself is put
 * together. The account goes through Sicherung_Mailkonto_speichern and Sicherung_Mailkonto_laden,
 * which work on a file and a key set for the whole process; init points both into a temporary
 * folder and cleanup takes them out again. Loading reports trouble as a hint beside an incomplete
 * account, while saving throws an AppError. The remaining tests check the user's address and the
 * fields of the finished BackupMail.
 */
#include "TestMain.h"
#include "TestFiles.h"

#include "base/core/Settings.h"
#include "base/mail/SecretBox.h"
#include "base/maintenance/Sicherungsmail.h"
#include "base/util/AppError.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

using TestFiles::readFile;
using TestFiles::writeFile;

class MailSettingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The config folder does not exist after init, so a test that writes this file by hand has to
    // create the folder first.
    QString setting() const { return m_dir->filePath(QStringLiteral("config/sicherung_mailkonto.dat")); }

    // The three parts stand in the order of the lines in a clear-text setting file, as
    // clearTextFromAnInstallationIsSealed relies on.
    static MakerMailAccount sample()
    {
        return {QStringLiteral("smtp.hersteller.example"), QStringLiteral("sicherung-konto"),
                QStringLiteral("Gehe1m!x")};
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // Key and account file are set before anything is loaded or sealed; otherwise a test would
        // work on the paths in force outside it.
        SecretBox::setDefaultKeyFile(m_dir->filePath(QStringLiteral("config/mail.key")));
        Sicherungsmail::setKontoPfad(setting());
    }
    void cleanup()
    {
        // Both paths outlive the test, so they are taken back before the folder they point into is
        // deleted.
        SecretBox::setDefaultKeyFile(QString());
        Sicherungsmail::setKontoPfad(QString());
        m_dir.reset();
    }

    void storedSealedAndReadBack()
    {
        QVERIFY(!Sicherungsmail::Sicherung_Mailkonto_laden().account.isComplete());
        // No file at all is the normal state before an account is set up: incomplete, but without
        // a hint. An empty file, tested further down, does give one.
        QVERIFY(Sicherungsmail::Sicherung_Mailkonto_laden().hint.isEmpty());
        Sicherungsmail::Sicherung_Mailkonto_speichern(sample());
        const QByteArray bytes = readFile(setting());
        QVERIFY(bytes.startsWith("enc1:"));
        // The parts are searched one by one, so a single one left readable fails the test and is
        // named in the message.
        for (const QByteArray& secret :
             {QByteArray("smtp.hersteller"), QByteArray("sicherung-konto"), QByteArray("Gehe1m")})
            QVERIFY2(!bytes.contains(secret), secret.constData());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(setting()).constData(), &st), 0);
        // The mask drops the file type bits; what remains must be read and write for the owner
        // alone.
        QCOMPARE(int(st.st_mode & 0777), 0600);
        const MakerMailAccountLoad load = Sicherungsmail::Sicherung_Mailkonto_laden();
        QCOMPARE(load.account, sample());
        QVERIFY(load.hint.isEmpty());
    }

    void clearTextFromAnInstallationIsSealed()
    {
        QDir().mkpath(QFileInfo(setting()).absolutePath());
        writeFile(setting(), "smtp.hersteller.example\r\nsicherung-konto\r\nGehe1m!x\r\n");
        // Loading has a side effect here: it returns the account and rewrites the clear-text file
        // in sealed form. The second load below then reads the sealed file.
        QCOMPARE(Sicherungsmail::Sicherung_Mailkonto_laden().account, sample());
        QVERIFY(readFile(setting()).startsWith("enc1:"));
        QCOMPARE(Sicherungsmail::Sicherung_Mailkonto_laden().account, sample());
    }

    void unusableSettingGivesAHint_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The first value is valid base64 but nothing that opens, the second has characters base64
        // doesn't know. Both must end in a hint, not in an exception.
        QTest::newRow("damaged") << QByteArray("enc1:AAAA\r\n");
        QTest::newRow("not base64") << QByteArray("enc1:***\r\n");
        QTest::newRow("empty") << QByteArray();
    }
    void unusableSettingGivesAHint()
    {
        QFETCH(QByteArray, bytes);
        QDir().mkpath(QFileInfo(setting()).absolutePath());
        writeFile(setting(), bytes);
        const MakerMailAccountLoad load = Sicherungsmail::Sicherung_Mailkonto_laden();
        QVERIFY(!load.account.isComplete());
        QVERIFY(!load.hint.isEmpty());
    }

    void anotherUsersKeyOpensNothing()
    {
        Sicherungsmail::Sicherung_Mailkonto_speichern(sample());
        // The account was sealed with the first key; after the switch the load has to fail with a
        // hint and must not return a half-read account.
        SecretBox::setDefaultKeyFile(m_dir->filePath(QStringLiteral("other/mail.key")));
        SecretBox().seal("x"); // a key of its own
        const MakerMailAccountLoad load = Sicherungsmail::Sicherung_Mailkonto_laden();
        QVERIFY(!load.account.isComplete());
        QVERIFY(!load.hint.isEmpty());
    }

    void lineBreakIsRefused()
    {
        MakerMailAccount a = sample();
        // The setting is kept as lines, and a user name with a line break would add lines of its
        // own to it and to the mail dialogue.
        a.benutzername += QStringLiteral("\r\nRCPT TO:<x@y.z>");
        QVERIFY_THROWS_EXCEPTION(AppError, Sicherungsmail::Sicherung_Mailkonto_speichern(a));
        // The refusal comes before anything is written, so no file appears.
        QVERIFY(!QFile::exists(setting()));
    }

    void address_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << "max.mustermann@example.de" << true;
        // Blanks around the address are accepted, blanks inside it are not.
        QTest::newRow("plus and blanks around") << "  anna+glycora@mail.example.com " << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << "   " << false;
        QTest::newRow("no at") << "max.example.de" << false;
        QTest::newRow("two ats") << "a@b@example.de" << false;
        QTest::newRow("no domain dot") << "max@localhost" << false;
        QTest::newRow("empty local") << "@example.de" << false;
        QTest::newRow("trailing dot") << "max@example.de." << false;
        QTest::newRow("double dot") << "ma..x@example.de" << false;
        // A line break in an address could start a further mail header, so it is refused wherever
        // it stands.
        QTest::newRow("header injection") << "max@example.de\r\nBcc: all@example.de" << false;
        QTest::newRow("lf") << "max@example.de\nX" << false;
        QTest::newRow("inner blank") << "max mustermann@example.de" << false;
        QTest::newRow("umlaut") << "jürgen@example.de" << false;
        QTest::newRow("angle") << "<max@example.de>" << false;
        QTest::newRow("comma list") << "a@example.de,b@example.de" << false;
        QTest::newRow("hyphen label") << "max@-example.de" << false;
    }
    void address()
    {
        QFETCH(QString, address);
        QFETCH(bool, ok);
        // An empty result means the address can be used; otherwise it is the text describing the
        // problem.
        const QString problem = Sicherungsmail::adressProblem(address);
        QCOMPARE(problem.isEmpty(), ok);
    }

    void mailForAContainer()
    {
        // The address goes in with blanks around it and has to come out trimmed, both as sender
        // and as copy; the mail itself goes to the support address from Settings.
        const BackupMail mail = Sicherungsmail::erstellen(sample(), QStringLiteral(" anna@example.de "),
                                                          QStringLiteral("/home/anna/GLY_Datensicherung.dsi"));
        QCOMPARE(mail.account, sample());
        QCOMPARE(mail.absender, QStringLiteral("anna@example.de"));
        QCOMPARE(mail.kopie, QStringLiteral("anna@example.de"));
        QCOMPARE(mail.empfaenger, Settings::Hersteller_Supportadresse());
        QCOMPARE(mail.prioritaet, 1);
        // The pattern wants two blanks between the version and the bracket.
        QVERIFY(QRegularExpression(QStringLiteral("^Glycora 2018 V\\d+\\.\\d+\\.\\d+  \\(.+\\)$"))
                    .match(mail.mailer)
                    .hasMatch());
        QVERIFY(mail.betreff.startsWith(QStringLiteral("Datensicherung von: Glycora 2018 V")));
        QVERIFY(mail.text.startsWith(QStringLiteral("Es wurde eine Datensicherung an diese E-Mail angehängt.")));
        QCOMPARE(mail.anlage, QStringLiteral("/home/anna/GLY_Datensicherung.dsi"));
    }
};

GLYCORA_TEST(MailSettingTest)
#include "MailSettingTest.moc"
