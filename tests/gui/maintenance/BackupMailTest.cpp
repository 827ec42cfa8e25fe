/*
 * Clicks through the backup window and compares what it reports with what an SMTP peer, started by
 * the test, has stored. One certificate serves the whole run, while init() gives every test a new
 * data folder, diary, dialog double and sender, and cleanup() undoes them. Each test starts its
 * peer first, because the peer's address goes into the saved mail account, and only then creates
 * the window. backupAndMail() drives the window up to the point where it is idle again; the tests
 * then read the third dialog, the peer's store and the backup file.
 */
#include "TestMain.h"
#include "TempDataFolder.h"
#include "TestFiles.h"
#include "base/mail/TestPeers.h"

#include "base/mail/CurlSupport.h"
#include "base/mail/SecretBox.h"
#include "base/maintenance/SmtpBackupMailSender.h"
#include "base/maintenance/Sicherungsmail.h"
#include "base/util/AppPaths.h"
#include "base/util/Clock.h"
#include "gui/maintenance/datensicherung1.h"
#include "doubles/TestDialogs.h"
#include "gui/widgets/TextBox.h"

#include <QCheckBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using TestFiles::readFile;
using TestFiles::writeFile;

namespace {

// Given both to the peer as the login it expects and, except in the wrong-password row, to the
// saved mail account, so the two sides must agree.
const QString kUser = QStringLiteral("sicherung-konto");
const QString kPassword = QStringLiteral("Gehe1m!x");

// Cuts one base64 part out of a raw mail: from the file name to the blank line ending that part's
// headers, then up to the next boundary. Base64 has no '-', so "\r\n--" cannot occur inside the
// data, and fromBase64() skips the line breaks. With body at 100 and end at 180 it decodes the 76
// bytes from 104. If a marker is missing, the result is empty.
QByteArray attachment(const QByteArray& eml, const QByteArray& name)
{
    const qsizetype header = eml.indexOf("filename=\"" + name + '"');
    const qsizetype body = header < 0 ? -1 : eml.indexOf("\r\n\r\n", header);
    const qsizetype end = body < 0 ? -1 : eml.indexOf("\r\n--", body);
    return end < 0 ? QByteArray() : QByteArray::fromBase64(eml.mid(body + 4, end - body - 4));
}

} // namespace

// The backup window mailing a fresh backup through the program's own sender to a real server.
class BackupMailTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_certs;
    std::unique_ptr<TempDataFolder> m_dir;
    std::unique_ptr<TestDialogs> m_dialogs;
    std::unique_ptr<SmtpBackupMailSender> m_sender;
    // Never reset between tests: m_certs outlives them, so the count gives each peer its own
    // folder, out1, out2 and so on.
    int m_runs = 0;

    QString container() const { return m_dir->filePath(QStringLiteral("GLY_Datensicherung.dsi")); }

    // Options in extra follow the login options, so a test can change the peer's behaviour but
    // still has the usual account.
    bool startPeer(TestPeers::SmtpPeer& peer, const QStringList& extra = {})
    {
        return peer.start(
            QStringLiteral(SCRIPTS_DIR), m_certs.path(), m_certs.filePath(QStringLiteral("out%1").arg(++m_runs)),
            QStringList{QStringLiteral("--user"), kUser, QStringLiteral("--password"), kPassword} + extra);
    }

    // A backup with "send to the maker" ticked, answered OK twice; returns when the mail has
    // been answered (bounded).
    void backupAndMail(datensicherung1& d)
    {
        // The answers must be queued before the click, since both dialogs come up while click() is
        // still running; the count of 2 below confirms that.
        d.xpCheck2->setChecked(true);
        d.ds_EMAIL->setText(QStringLiteral("anna@example.de"));
        m_dialogs->queueAnswer(Dialogs::Ok); // the backup's message
        m_dialogs->queueAnswer(Dialogs::Ok); // the question before sending
        d.Command1->click();
        // On its way: the window shows neither progress nor status, and keeps its buttons off.
        QVERIFY(d.isBusy());
        QVERIFY(d.xpProgress1->isHidden());
        QVERIFY(!d.Command1->isEnabled());
        QCOMPARE(m_dialogs->messages.size(), 2);
        GLYCORA_TRY_VERIFY(!d.isBusy());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_certs.isValid());
        QVERIFY2(TestPeers::makeCertificate(QStringLiteral(SCRIPTS_DIR), m_certs.path()),
                 "openssl made no certificate");
        // Has to follow makeCertificate(), which puts its output in this folder; the mail code can
        // then accept the peer's self-made certificate.
        CurlSupport::setExtraCaFile(m_certs.filePath(QStringLiteral("cert.pem")));
    }
    void cleanupTestCase() { CurlSupport::setExtraCaFile(QString()); }

    void init()
    {
        m_dir = std::make_unique<TempDataFolder>(TempDataFolder::Defaults);
        QVERIFY2(m_dir->valid(), m_dir->why());
        QByteArray diary;
        // Gives the backup some content: 28 February days with values 91 to 118, each padded with
        // 36 empty fields. Day 1 begins "01.02.2026;91", day 28 "28.02.2026;118".
        for (int day = 1; day <= 28; ++day)
            diary += QStringLiteral("%1.02.2026;%2").arg(day, 2, 10, QLatin1Char('0')).arg(90 + day).toLatin1()
                     + QByteArray(36, ';') + "\r\n";
        writeFile(AppPaths::dataFile(QStringLiteral("messungen.dat")), diary);
        // A fixed time shortly after the last diary entry keeps the run independent of the real
        // date.
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(10, 0, 0)));
        m_dialogs = std::make_unique<TestDialogs>();
        // Key file and account path are static settings, so they must point into the temporary
        // folder before a test saves an account.
        SecretBox::setDefaultKeyFile(m_dir->filePath(QStringLiteral("config/mail.key")));
        Sicherungsmail::setKontoPfad(m_dir->filePath(QStringLiteral("config/sicherung_mailkonto.dat")));
        m_sender = std::make_unique<SmtpBackupMailSender>();
        m_sender->setTimeouts(TestPeers::kPatientSeconds, TestPeers::kPatientSeconds);
    }
    // Takes things down in reverse: the sender goes first, and the folder last, after the static
    // paths no longer point into it.
    void cleanup()
    {
        m_sender.reset();
        m_dialogs.reset();
        SecretBox::setDefaultKeyFile(QString());
        Sicherungsmail::setKontoPfad(QString());
        Clock::setFixed(QDateTime());
        m_dir.reset();
    }

    void backupArrivesAtTheSupport()
    {
        TestPeers::SmtpPeer peer;
        QVERIFY2(startPeer(peer), qPrintable(peer.server.errors()));
        Sicherungsmail::Sicherung_Mailkonto_speichern({peer.address(), kUser, kPassword});
        datensicherung1 d;
        backupAndMail(d);
        QCOMPARE(m_dialogs->messages.size(), 3);
        const TestDialogs::Message& thanks = m_dialogs->messages.last();
        QCOMPARE(thanks.title, QStringLiteral("E-Mail gesendet"));
        QCOMPARE(thanks.icon, Dialogs::Information);
        QVERIFY(thanks.text.startsWith(QStringLiteral("Vielen Dank!\n\n")));
        QCOMPARE(peer.stored(), 1);
        const QByteArray sent = readFile(container());
        // Guards the comparison below: attachment() returns nothing when it finds no part, which
        // would equal an empty backup file.
        QVERIFY(sent.size() > 1000);
        QCOMPARE(attachment(peer.message(1), "GLY_Datensicherung.dsi"), sent);
        QVERIFY(d.Command1->isEnabled());
        QVERIFY(d.xpCheck1->isEnabled());
    }

    // Each failure ends with its box; the backup stays, and the window goes on working.
    void failureKeepsTheWindowUsable_data()
    {
        QTest::addColumn<QString>("mode"); // "" for no server
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("why");
        const QString connect = QStringLiteral("Fehler beim Verbinden mit dem Mailserver\n");
        // The peer still expects kPassword, so only the saved account is wrong. This row and the
        // next share the box's first line and differ only in the reason.
        QTest::newRow("wrong password") << "starttls" << QStringList() << "falsch" << connect << "Anmeldung abgelehnt";
        QTest::newRow("no server") << "" << QStringList() << kPassword << connect << "nicht erreichbar";
        // The login is correct here, so the failure comes while sending and the box has a
        // different first line.
        QTest::newRow("message refused") << "starttls"
                                         << QStringList{QStringLiteral("--refuse-data"),
                                                        QStringLiteral("Datensicherung")}
                                         << kPassword << "Fehler beim Versenden der Nachricht\n"
                                         << "Nachricht abgelehnt";
    }
    void failureKeepsTheWindowUsable()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, extra);
        QFETCH(QString, password);
        QFETCH(QString, box);
        QFETCH(QString, why);
        TestPeers::SmtpPeer peer;
        QString host;
        if (mode.isEmpty()) {
            // Reading the address before stop() yields a well-formed host with nobody listening.
            // The outer peer is never started in this row, which is why its store is not checked
            // later.
            TestPeers::SmtpPeer gone; // a port that had a listener a moment ago
            QVERIFY(startPeer(gone));
            host = gone.address();
            gone.server.stop();
        } else {
            QVERIFY2(startPeer(peer, QStringList{QStringLiteral("--mode"), mode} + extra),
                     qPrintable(peer.server.errors()));
            host = peer.address();
        }
        Sicherungsmail::Sicherung_Mailkonto_speichern({host, kUser, password});

        datensicherung1 d;
        // Shown explicitly so that the final isVisible() check proves the closing; a window never
        // shown would pass it anyway.
        d.show();
        backupAndMail(d);
        QCOMPARE(m_dialogs->messages.size(), 3);
        const TestDialogs::Message& m = m_dialogs->messages.last();
        QCOMPARE(m.title, QStringLiteral("Glycora"));
        QCOMPARE(m.icon, Dialogs::NoIcon);
        QCOMPARE(m.buttons, int(Dialogs::Ok));
        QVERIFY2(m.text.startsWith(box) && m.text.contains(why), qPrintable(m.text));
        // Checks the password saved for this row, so "falsch" in the first one: it must not turn
        // up in the error text.
        QVERIFY(!m.text.contains(password));
        if (!mode.isEmpty())
            QCOMPARE(peer.stored(), 0);
        QVERIFY(QFile::exists(container()));

        // Usable: the next backup runs, the list follows, and "&Zurück" closes the window.
        QVERIFY(d.Command1->isEnabled());
        // Without the mail tick only the backup's own message appears, so one queued answer is
        // enough and the total goes from 3 to 4.
        d.xpCheck2->setChecked(false);
        // Removes the first backup, so that finding the file again proves the second run wrote it.
        QFile::remove(container());
        m_dialogs->queueAnswer(Dialogs::Ok);
        d.Command1->click();
        QCOMPARE(m_dialogs->messages.size(), 4);
        QVERIFY(m_dialogs->messages.last().text.startsWith(QStringLiteral("Die Datensicherung wurde unter:")));
        QVERIFY(QFile::exists(container()));
        // Two backups under the same name must leave a single list entry, not a duplicate.
        QCOMPARE(d.File1->findItems(QStringLiteral("GLY_Datensicherung.dsi"), Qt::MatchExactly).size(), 1);
        d.Command3->click();
        QVERIFY(!d.isVisible());
    }
};

// The moc include after this is needed because the Q_OBJECT class is defined in a source file, not
// in a header.
GLYCORA_TEST(BackupMailTest)
#include "BackupMailTest.moc"
