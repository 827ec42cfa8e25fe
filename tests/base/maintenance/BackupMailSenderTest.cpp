/*
 * Sends backup mails through SmtpBackupMailSender to a local SMTP peer and checks what arrives,
 * what the sender answers and what its protocol reveals. A test starts a peer, builds a mail with
 * mailTo, passes it to the helper send, and then compares the collected Answers with the envelope
 * and message the peer stored. The certificate and the container file are made once in
 * initTestCase and shared by the tests, so nothing that sends works before it has run. Answers
 * arrive through the Qt event loop, which is why the helpers keep it turning while they wait.
 */
#include "TestMain.h"
#include "TestFiles.h"
#include "base/mail/TestPeers.h"

#include "base/core/Settings.h"
#include "base/mail/CurlSupport.h"
#include "base/maintenance/SmtpBackupMailSender.h"
#include "base/maintenance/Sicherungsmail.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString kUser = QStringLiteral("sicherung-konto");
const QString kPassword = QStringLiteral("Gehe1m!x");

// The answers one send got; more than one is a fault.
struct Answers {
    QList<BackupMailResult> results;
    QStringList protocol;
};

bool waitFor(const std::function<bool()>& done)
{
    return TestMain::waitUntil(done, QStringLiteral("the backup mail's answer"));
}

// A little more time for a second, wrong answer to show.
void settle()
{
    // Ten rounds of at most 20 ms each, so about 200 ms is the upper bound added to a test.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void send(SmtpBackupMailSender& sender, const BackupMail& mail, Answers& answers)
{
    // Connected before the send starts, so the protocol is complete from its first piece; the
    // missing container case relies on this when it expects an empty one.
    QObject::connect(&sender, &SmtpBackupMailSender::Protokoll, &sender,
                     [&answers](const QString& piece) { answers.protocol << piece; });
    sender.send(mail, [&answers](const BackupMailResult& r) { answers.results << r; });
    // Never inside send itself: the window that asked is not ready for it yet.
    QVERIFY(answers.results.isEmpty());
    QVERIFY(waitFor([&] { return !answers.results.isEmpty(); }));
    // The wait above ends at the first answer, so without these extra event rounds the count below
    // could not notice a second one.
    settle();
    QCOMPARE(answers.results.size(), 1);
}

// The base64 body of the attachment named name, decoded; empty when it is not there.
QByteArray attachment(const QByteArray& eml, const QByteArray& name)
{
    const qsizetype header = eml.indexOf("filename=\"" + name + '"');
    if (header < 0)
        return {};
    // The attachment's part headers end at the first blank line after its filename, and base64
    // contains no hyphen, so the next line starting with two hyphens is the boundary. With the
    // blank line at 100 and the boundary at 180, the body is the 76 bytes from 104 on. The line
    // breaks inside it do not matter, as fromBase64 skips characters outside its alphabet.
    const qsizetype body = eml.indexOf("\r\n\r\n", header);
    const qsizetype end = eml.indexOf("\r\n--", body);
    if (body < 0 || end < 0)
        return {};
    return QByteArray::fromBase64(eml.mid(body + 4, end - body - 4));
}

QByteArray headerBlock(const QByteArray& eml)
{
    // The 2 keeps the line end of the last header, so that header too can be matched as a full
    // line ending in CRLF.
    return eml.left(eml.indexOf("\r\n\r\n") + 2);
}

} // namespace

class BackupMailSenderTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_certDir;
    QString m_container;
    QByteArray m_containerBytes;
    // Counted up before use: the first peer gets out1, the next out2, so no two peers started here
    // share an output path.
    int m_runs = 0;

    QString nextOut() { return m_dir.filePath(QStringLiteral("out%1").arg(++m_runs)); }

    // The default password is the one startPeer gives the server, so login succeeds unless a test
    // passes another.
    BackupMail mailTo(const QString& host, const QString& password = kPassword) const
    {
        return Sicherungsmail::erstellen({host, kUser, password}, QStringLiteral("anna@example.de"), m_container);
    }

    // Handed out as a unique_ptr so that a test can destroy the sender while a mail is still under
    // way.
    static std::unique_ptr<SmtpBackupMailSender> newSender()
    {
        auto sender = std::make_unique<SmtpBackupMailSender>();
        sender->setTimeouts(TestPeers::kPatientSeconds, TestPeers::kPatientSeconds);
        return sender;
    }

    bool startPeer(TestPeers::SmtpPeer& peer, const QStringList& extra = {})
    {
        // The switches in extra come last. For the row "support refused" they are --mode starttls
        // --refuse-rcpt support, after the user and password.
        return peer.start(QStringLiteral(SCRIPTS_DIR), m_certDir, nextOut(),
                          QStringList{QStringLiteral("--user"), kUser, QStringLiteral("--password"), kPassword}
                              + extra);
    }

private slots:
    void initTestCase()
    {
        // A failure in initTestCase makes Qt Test skip the test functions, so none runs without
        // the certificate and the container.
        QVERIFY(m_dir.isValid());
        m_certDir = m_dir.path();
        QVERIFY2(TestPeers::makeCertificate(QStringLiteral(SCRIPTS_DIR), m_certDir), "openssl made no certificate");
        // The peer's certificate is made on the spot and no system store knows it, so the sender
        // can accept it only through this extra CA file.
        CurlSupport::setExtraCaFile(m_certDir + QStringLiteral("/cert.pem"));
        // Every byte value, lines that start with a dot, and no line structure at all.
        m_containerBytes = QByteArray("\r\n.\r\n..\r\nFrom x\r\n");
        for (int i = 0; i < 256; ++i)
            m_containerBytes.append(char(i));
        // The fixed seed gives the same bytes on each run, so a failure can be repeated. The
        // container has 17 + 256 + 300000 = 300273 bytes.
        QRandomGenerator random(20260305);
        for (int i = 0; i < 300000; ++i)
            m_containerBytes.append(char(random.bounded(256)));
        m_container = m_dir.filePath(QStringLiteral("GLY_Datensicherung.dsi"));
        TestFiles::writeFile(m_container, m_containerBytes);
    }
    // The setting is static and would outlast this class, pointing into a temporary directory that
    // is deleted with it.
    void cleanupTestCase() { CurlSupport::setExtraCaFile(QString()); }

    void installsItselfWhileItLives()
    {
        // Holds only while no other test has left a sender alive, since instance() is shared by
        // the whole process.
        QVERIFY(!BackupMailSender::instance());
        {
            SmtpBackupMailSender sender;
            QCOMPARE(BackupMailSender::instance(), &sender);
        }
        QVERIFY(!BackupMailSender::instance());
    }

    void arrivesWithTheContainerByteExact()
    {
        TestPeers::SmtpPeer peer;
        QVERIFY2(startPeer(peer), qPrintable(peer.server.errors()));
        auto sender = newSender();
        Answers answers;
        send(*sender, mailTo(peer.address()), answers);
        const BackupMailResult& r = answers.results.first();
        QVERIFY2(r.outcome == BackupMailResult::Sent, qPrintable(r.errorText));
        QVERIFY(r.errorText.isEmpty());
        QCOMPARE(peer.stored(), 1);

        const QJsonObject envelope = peer.envelope(1);
        QCOMPARE(envelope.value(QStringLiteral("mail_from")).toString(), QStringLiteral("anna@example.de"));
        // The arrays are compared in order: the support address first, then the customer's own
        // copy.
        QCOMPARE(envelope.value(QStringLiteral("rcpt_tos")).toArray(),
                 (QJsonArray{Settings::Hersteller_Supportadresse(), QStringLiteral("anna@example.de")}));
        QCOMPARE(envelope.value(QStringLiteral("login")).toString(), kUser);
        QVERIFY(envelope.value(QStringLiteral("tls")).toBool());

        const QByteArray eml = peer.message(1);
        QCOMPARE(attachment(eml, "GLY_Datensicherung.dsi"), m_containerBytes);
        const QByteArray headers = headerBlock(eml);
        const BackupMail mail = mailTo(peer.address());
        // Each expected line includes its CRLF, so a value with something appended, or a header
        // folded in the middle, does not match.
        for (const QByteArray& line :
             {QByteArray("From: anna@example.de\r\n"),
              "To: " + Settings::Hersteller_Supportadresse().toLatin1() + "\r\n", QByteArray("Cc: anna@example.de\r\n"),
              QByteArray("X-Priority: 1 (Highest)\r\n"), "X-Mailer: " + mail.mailer.toLatin1() + "\r\n",
              "Subject: " + mail.betreff.toLatin1() + "\r\n"})
            QVERIFY2(headers.contains(line), line.constData());
        QVERIFY(eml.contains("Es wurde eine Datensicherung an diese E-Mail"));

        // The dialogue shows neither the login nor anything of the message.
        const QString protocol = answers.protocol.join(QString());
        // These two come first because an empty protocol would pass all the checks for absent text
        // below.
        QVERIFY(protocol.contains(QStringLiteral("AUTH")));
        QVERIFY(protocol.contains(QStringLiteral("MAIL FROM:<anna@example.de>")));
        // The form AUTH PLAIN sends: an empty identity, the user and the password, separated by
        // NUL bytes and then base64 encoded as one piece. The separately encoded user and password
        // in the list are what AUTH LOGIN would send.
        const QByteArray plainLogin = QByteArray('\0' + kUser.toUtf8() + '\0' + kPassword.toUtf8());
        for (const QString& secret :
             {kPassword, kUser, QString::fromLatin1(plainLogin.toBase64()),
              QString::fromLatin1(kUser.toUtf8().toBase64()), QString::fromLatin1(kPassword.toUtf8().toBase64()),
              QStringLiteral("Datensicherung von"), QStringLiteral("GLY_Datensicherung"),
              QString::fromLatin1(m_containerBytes.mid(1000, 300).toBase64().mid(4, 40))})
            QVERIFY2(!protocol.contains(secret), qPrintable(secret));
    }

    // Every way the mail can fail gives one answer of its stage, and nothing arrives.
    void failures_data()
    {
        QTest::addColumn<QString>("mode");      // "" for no server at all
        QTest::addColumn<QStringList>("extra"); // more server switches
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("missingContainer");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("says");
        const QString pw = kPassword;
        // A refused login still counts as a failed connection; SendFailed covers refused
        // recipients, a refused message and an unreadable container.
        const int connect = BackupMailResult::ConnectFailed;
        const int sending = BackupMailResult::SendFailed;
        QTest::newRow("wrong password") << "starttls" << QStringList() << "falsch" << false << connect
                                        << "Anmeldung abgelehnt";
        QTest::newRow("no server") << "" << QStringList() << pw << false << connect << "nicht erreichbar";
        QTest::newRow("no TLS offered") << "plain" << QStringList() << pw << false << connect << "STARTTLS";
        // One refused recipient of the two is enough to fail the whole mail, and the peer must
        // store nothing.
        QTest::newRow("support refused") << "starttls"
                                         << QStringList{QStringLiteral("--refuse-rcpt"), QStringLiteral("support")}
                                         << pw << false << sending << "Empfänger abgelehnt";
        QTest::newRow("message refused") << "starttls"
                                         << QStringList{QStringLiteral("--refuse-data"),
                                                        QStringLiteral("Datensicherung")}
                                         << pw << false << sending << "Nachricht abgelehnt";
        QTest::newRow("container gone") << "starttls" << QStringList() << pw << true << sending << "nicht gefunden";
    }
    void failures()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, extra);
        QFETCH(QString, password);
        QFETCH(bool, missingContainer);
        QFETCH(int, outcome);
        QFETCH(QString, says);

        TestPeers::SmtpPeer peer;
        QString address;
        if (mode.isEmpty()) {
            TestPeers::SilentListener probe; // a port that was free a moment ago and has no listener now
            QVERIFY(probe.port() > 0);
            address = probe.address();
            probe.close();
        } else {
            QVERIFY2(startPeer(peer, QStringList{QStringLiteral("--mode"), mode} + extra),
                     qPrintable(peer.server.errors()));
            address = peer.address();
        }
        BackupMail mail = mailTo(address, password);
        // Replaced only after the mail has been built with the real container, so it is the sender
        // that meets the missing file. The folder weg is never created.
        if (missingContainer)
            mail.anlage = m_dir.filePath(QStringLiteral("weg/GLY_Datensicherung.dsi"));

        auto sender = newSender();
        Answers answers;
        send(*sender, mail, answers);
        const BackupMailResult& r = answers.results.first();
        QCOMPARE(int(r.outcome), outcome);
        QVERIFY2(r.errorText.contains(says), qPrintable(r.errorText));
        QVERIFY(!r.errorText.contains(password));
        // Without a server the peer was never started, so there is no store to ask.
        if (!mode.isEmpty())
            QCOMPARE(peer.stored(), 0);
        if (missingContainer)
            QVERIFY(answers.protocol.isEmpty()); // refused before connecting
    }

    void unusableServerSettingFailsToConnect()
    {
        auto sender = newSender();
        Answers answers;
        // A host name cannot contain a space. The fault is still reported through the callback
        // after send has returned, and the text quotes the setting so that the user can recognise
        // it.
        send(*sender, mailTo(QStringLiteral("smtp hersteller")), answers);
        QCOMPARE(answers.results.first().outcome, BackupMailResult::ConnectFailed);
        QVERIFY(answers.results.first().errorText.contains(QStringLiteral("smtp hersteller")));
    }

    void oneMailAtATime()
    {
        TestPeers::SmtpPeer peer;
        QVERIFY2(startPeer(peer), qPrintable(peer.server.errors()));
        auto sender = newSender();
        QList<BackupMailResult> first;
        QList<BackupMailResult> second;
        // The helper send would wait for the answer, so both calls are made directly. No event
        // loop runs between them, which leaves the first mail unanswered when the second is asked
        // for.
        sender->send(mailTo(peer.address()), [&](const BackupMailResult& r) { first << r; });
        sender->send(mailTo(peer.address()), [&](const BackupMailResult& r) { second << r; });
        QVERIFY(waitFor([&] { return !first.isEmpty() && !second.isEmpty(); }));
        settle();
        QCOMPARE(first.size(), 1);
        QCOMPARE(second.size(), 1);
        QVERIFY2(first.first().outcome == BackupMailResult::Sent, qPrintable(first.first().errorText));
        // The second mail is turned away rather than queued, and the first goes through
        // undisturbed; the count of 1 below confirms that nothing of the second arrived.
        QCOMPARE(second.first().outcome, BackupMailResult::ConnectFailed);
        QCOMPARE(peer.stored(), 1);
        // Once the first has been answered, the next goes out.
        Answers again;
        send(*sender, mailTo(peer.address()), again);
        QCOMPARE(again.results.first().outcome, BackupMailResult::Sent);
        QCOMPARE(peer.stored(), 2);
    }

    // A server that never greets: the sender going away still answers, once.
    void senderGoingAwayAnswersOnce()
    {
        TestPeers::SilentListener silent;
        QVERIFY(silent.port() > 0);
        auto sender = newSender();
        QList<BackupMailResult> answers;
        QStringList protocol;
        QObject::connect(sender.get(), &SmtpBackupMailSender::Protokoll, [&](const QString& p) { protocol << p; });
        sender->send(mailTo(silent.address()), [&](const BackupMailResult& r) { answers << r; });
        // Connected, now waiting for the greeting.
        QVERIFY(waitFor([&] { return protocol.join(QString()).contains(QStringLiteral("Connected")); }));
        // No wait for an answer follows, so it has to come from the destruction itself or within
        // the short settle after it.
        sender.reset();
        settle();
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.first().outcome, BackupMailResult::ConnectFailed);
        QVERIFY(answers.first().errorText.contains(QStringLiteral("abgebrochen")));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included at the
// end of this same file.
GLYCORA_TEST(BackupMailSenderTest)
#include "BackupMailSenderTest.moc"
