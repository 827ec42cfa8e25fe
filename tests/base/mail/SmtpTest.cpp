/*
 * Checks sending mail over SMTP, from reading a server entry to a message stored by a peer. The
 * tests of server texts, the protocol and the failure wording feed strings straight in and need no
 * network; the others talk to a listener on 127.0.0.1. For the peers, initTestCase first makes a
 * certificate and hands it to CurlSupport, and settingsFor passes it on to each transaction. The
 * two table-driven transaction tests go through sendAndWait, which gathers the client's signals in
 * a Run. They then compare that Run with the files the peer wrote to its output folder.
 */
#include "TestMain.h"
#include "TestPeers.h"

#include "base/mail/CurlSupport.h"
#include "base/mail/MimeMessage.h"
#include "base/mail/SmtpClient.h"
#include "base/mail/SmtpFailure.h"
#include "base/mail/SmtpProtocol.h"

#include <QTemporaryDir>
#include <QtTest>

#include <curl/curl.h>

#include <memory>

namespace {

// What one transaction reported through the client's signals. It starts out as "nothing happened",
// so a send that is refused at once leaves done false and started 0.
struct Run {
    SmtpResult result;
    bool done = false;
    QStringList protocol;
    QList<int> progress;
    // Counts the Versand signals. Callers expect 1 once the sending stage was reached and 0 when
    // the connection or login failed.
    int started = 0;
};

// Sends one message and waits (bounded) for the end of the transaction.
Run sendAndWait(const SmtpSettings& settings, const QByteArray& message,
                const QList<QByteArray>& recipients = {"praxis@example.de"})
{
    // Declared before the client because the lambdas below hold references to it: locals are
    // destroyed in reverse order, so the client goes first and cannot write into a dead Run.
    Run run;
    SmtpClient client;
    // All four connections are made before send(), so a signal emitted while send() is still
    // running is not lost.
    QObject::connect(&client, &SmtpClient::Protokoll, [&](const QString& piece) { run.protocol << piece; });
    QObject::connect(&client, &SmtpClient::Fortschritt, [&](int p) { run.progress << p; });
    QObject::connect(&client, &SmtpClient::Versand, [&](int) { ++run.started; });
    // The result is stored before done is set, since done is what the wait below looks at.
    QObject::connect(&client, &SmtpClient::finished, [&](const SmtpResult& r) {
        run.result = r;
        run.done = true;
    });
    // When send() refuses, no end of a transaction is to be awaited. Returning early leaves done
    // false, and the callers check that before they look at the result.
    if (!client.send(settings, "anna@example.de", recipients, message))
        return run;
    TestMain::waitUntil([&] { return run.done; }, QStringLiteral("the end of the send"));
    return run;
}

// Builds the message the transaction tests send. The marker ends the body, so a test can search
// the protocol for it or have the peer react to it.
MailMessage sample(const QString& marker)
{
    MailMessage m;
    m.senderName = QStringLiteral("Anna Weiß");
    m.senderAddress = QStringLiteral("anna@example.de");
    m.to = QStringLiteral("praxis@example.de");
    m.subject = QStringLiteral("Werte");
    // A line that starts with a dot travels dot-stuffed and must arrive as written.
    m.plainText = QStringLiteral("Guten Tag,\n.\n..zwei Punkte\n") + marker;
    // A fixed date instead of the current time, so this field does not vary between runs.
    m.date = QDateTime(QDate(2026, 3, 7), QTime(9, 5, 3));
    return m;
}

} // namespace

// Holds what the transaction tests share: one temporary folder with the certificate and a numbered
// output folder for each peer. The folder and its contents go away with the object.
class SmtpTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The folder with cert.pem and key.pem, the same as m_dir's own path. Each SmtpPeer gets it at
    // start.
    QString m_certDir;
    int m_runs = 0;

    // Gives a path not used before in this run: out1, out2 and so on. SmtpPeer::start creates the
    // folder. Sharing one between peers would upset the checks, because message(1) and stored()
    // read whatever files lie there.
    QString nextOut() { return m_dir.filePath(QStringLiteral("out%1").arg(++m_runs)); }

    // Needs a peer that has been started, as its port is 0 until then. Login stays as SmtpSettings
    // has it by default; a test that wants one sets auth, user and password afterwards.
    SmtpSettings settingsFor(const TestPeers::SmtpPeer& peer, bool implicitTls = false)
    {
        SmtpSettings s;
        s.server = *parseSmtpServer((implicitTls ? QStringLiteral("smtps://") : QString()) + peer.address());
        // The certificate that initTestCase registered. Without it the peer's certificate is not
        // trusted, which is what the row "certificate not trusted" brings about by clearing this
        // field.
        s.caFile = CurlSupport::extraCaFile();
        s.connectTimeoutSeconds = TestPeers::kPatientSeconds;
        s.responseTimeoutSeconds = TestPeers::kPatientSeconds;
        return s;
    }

private slots:
    // Qt Test calls this once before the first test function, and a failed check here keeps the
    // others from running.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_certDir = m_dir.path();
        QVERIFY2(TestPeers::makeCertificate(QStringLiteral(SCRIPTS_DIR), m_certDir), "openssl made no certificate");
        // This setting outlives the test object, so cleanupTestCase empties it again.
        CurlSupport::setExtraCaFile(m_certDir + QStringLiteral("/cert.pem"));
    }
    void cleanupTestCase() { CurlSupport::setExtraCaFile(QString()); }

    // Each row gives the text as typed, whether it is accepted, and the URL expected from it.
    // Refused rows leave the URL empty, as it is not compared.
    void serverTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("url");
        // Without a scheme and port the result is smtp on port 587.
        QTest::newRow("host") << "smtp.example.de" << true << "smtp://smtp.example.de:587";
        QTest::newRow("host and port") << " smtp.example.de:25 " << true << "smtp://smtp.example.de:25";
        // The port alone decides here: 465 turns the scheme into smtps although none was typed.
        // The next row goes the other way, where the smtps scheme brings port 465.
        QTest::newRow("465 is implicit TLS") << "smtp.example.de:465" << true << "smtps://smtp.example.de:465";
        QTest::newRow("smtps scheme") << "smtps://mail.example.de" << true << "smtps://mail.example.de:465";
        // A single slash at the end is dropped, whereas a real path, as in "path and user", makes
        // the text invalid.
        QTest::newRow("smtp scheme, port") << "smtp://mail.example.de:2525/" << true << "smtp://mail.example.de:2525";
        // The host name is expected in its ASCII form, the one used for DNS lookups.
        QTest::newRow("umlaut host") << "smtp.müller.de" << true << "smtp://smtp.xn--mller-kva.de:587";
        QTest::newRow("ipv6") << "[::1]:2525" << true << "smtp://[::1]:2525";
        QTest::newRow("empty") << "  " << false << "";
        QTest::newRow("port not a number") << "smtp.example.de:abc" << false << "";
        // 70000 is a number but lies above 65535, the highest TCP port.
        QTest::newRow("port too big") << "smtp.example.de:70000" << false << "";
        QTest::newRow("path and user") << "user@smtp.example.de/x" << false << "";
        // An IPv6 address needs its brackets, since otherwise its colons cannot be told from the
        // one before a port.
        QTest::newRow("bare ipv6") << "::1" << false << "";
        QTest::newRow("blank inside") << "smtp example.de" << false << "";
    }
    void serverTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, url);
        QString error;
        const auto server = parseSmtpServer(text, &error);
        // Comes before the URL check on purpose: QCOMPARE leaves the function on a mismatch, so
        // server is dereferenced only when it holds a value.
        QCOMPARE(server.has_value(), valid);
        if (valid)
            QCOMPARE(QString::fromLatin1(server->url()), url);
        else
            QVERIFY(!error.isEmpty());
    }

    // Walks one SmtpProtocol through a whole login. The order of the calls matters, because
    // whether a line is masked depends on the lines before it.
    void protocolMasksLogins()
    {
        SmtpProtocol p;
        QCOMPARE(p.incoming("220 glycora-test ESMTP\r\n"), QStringLiteral("220 glycora-test ESMTP\n"));
        QCOMPARE(p.outgoing("EHLO host\r\n"), QStringLiteral("EHLO host\n"));
        // An EHLO does not count as sending yet; the flag is expected to turn true with MAIL FROM
        // further down.
        QVERIFY(!p.sending());
        // The mechanism stays readable and only the credentials after it are replaced.
        QCOMPARE(p.outgoing("AUTH PLAIN AHVzZXIAc2VjcmV0\r\n"), QStringLiteral("AUTH PLAIN ****\n"));
        QCOMPARE(p.incoming("535 5.7.8 Authentication failed\r\n"),
                 QStringLiteral("535 5.7.8 Authentication failed\n"));
        // This form carries no credentials on the command line, so nothing is masked; they follow
        // as answers to the server's 334 prompts.
        QCOMPARE(p.outgoing("AUTH LOGIN\r\n"), QStringLiteral("AUTH LOGIN\n"));
        QCOMPARE(p.incoming("334 VXNlcm5hbWU6\r\n"), QStringLiteral("334 VXNlcm5hbWU6\n"));
        // A line sent in answer to a 334 is masked as a whole, as it has no command word worth
        // keeping.
        QCOMPARE(p.outgoing("dXNlcg==\r\n"), QStringLiteral("****\n"));
        // The returned text is not compared, but the call is needed: this second prompt is what
        // makes the next outgoing line a login answer.
        p.incoming("334 UGFzc3dvcmQ6\r\n");
        QCOMPARE(p.outgoing("c2VjcmV0\r\n"), QStringLiteral("****\n"));
        // The 235 ends the login dialogue, so the command after it must show in full again.
        p.incoming("235 2.7.0 Authentication successful\r\n");
        QCOMPARE(p.outgoing("MAIL FROM:<anna@example.de> SIZE=100\r\n"),
                 QStringLiteral("MAIL FROM:<anna@example.de> SIZE=100\n"));
        QVERIFY(p.sending());
        QCOMPARE(p.lastCommand(), SmtpProtocol::Command::MailFrom);
        QCOMPARE(p.info("Connected to 127.0.0.1\n"), QStringLiteral("* Connected to 127.0.0.1\n"));
    }

    // A hyphen after the code means that more lines follow, a blank marks the last one. The lines
    // are held back until then, so a reply appears in the protocol in one piece.
    void multiLineRepliesComeWhole()
    {
        SmtpProtocol p;
        p.outgoing("EHLO host\r\n");
        // An empty string means that the reply is not complete yet.
        QCOMPARE(p.incoming("250-glycora-test\r\n"), QString());
        QCOMPARE(p.incoming("250-SIZE 1000\r\n"), QString());
        QCOMPARE(p.incoming("250 HELP\r\n"), QStringLiteral("250-glycora-test\n250-SIZE 1000\n250 HELP\n"));
        QCOMPARE(p.replyCode(), 250);
        // Only the new line comes back, which shows that the lines of the finished reply were not
        // kept for the next one.
        QCOMPARE(p.incoming("220 ready\r\n"), QStringLiteral("220 ready\n"));
    }

    // The text for each way a transaction can fail: steps are "> command", "< reply line" and
    // "data" (the message went out after the 354).
    void failureTexts_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("curlCode");
        QTest::addColumn<QString>("text");
        // Follows the text for temporary refusals, the 4xx replies in this table. The 5xx rows do
        // without it, as trying again would not help.
        const QString later = QStringLiteral(" Bitte versuchen Sie es später noch einmal.");
        const QString large =
            QStringLiteral("Die Nachricht ist zu groß für den Mailserver. Bitte senden Sie weniger oder "
                           "kleinere Anlagen.");
        const QString answer = QStringLiteral("\nAntwort des Servers: ");
        // A dialogue up to the point where the message has gone out and the final reply is due.
        // Rows add that reply, or leave it off to show a connection lost at this moment.
        const QStringList toData{"< 220 mx",       "> EHLO h",
                                 "< 250 mx",       "> MAIL FROM:<a@example.de>",
                                 "< 250 OK",       "> RCPT TO:<b@example.de>",
                                 "< 250 OK",       "> DATA",
                                 "< 354 go ahead", "data"};
        // The reply that counts is the 552, not the 221 that answers the QUIT after it. The quoted
        // answer must therefore be the one to the failing command.
        QTest::newRow("552 at MAIL FROM: too large")
            << QStringList{"< 220 mx", "> MAIL FROM:<a@example.de> SIZE=900000",
                           "< 552 5.3.4 Message size exceeds fixed limit", "> QUIT", "< 221 Bye"}
            << int(CURLE_SEND_ERROR) << large + answer + "552 5.3.4 Message size exceeds fixed limit";
        // The basic code 554 says little, so the enhanced code 5.3.4 has to lead to the text about
        // size.
        QTest::newRow("554 5.3.4 after the data: too large")
            << toData + QStringList{"< 554 5.3.4 Message too big for system"} << int(CURLE_WEIRD_SERVER_REPLY)
            << large + answer + "554 5.3.4 Message too big for system";
        // The same 552 that means "too large" at MAIL FROM speaks of the number of recipients
        // here, so the text depends on the last command as well as on the code.
        QTest::newRow("552 at RCPT: too many recipients")
            << QStringList{"> RCPT TO:<b@example.de>", "< 552 Too many recipients"} << int(CURLE_SEND_ERROR)
            << "Der Mailserver nimmt nicht so viele Empfänger an." + answer + "552 Too many recipients";
        // Again 552 at RCPT, but the enhanced code 5.2.2 makes it a full mailbox.
        QTest::newRow("mailbox full") << QStringList{"> RCPT TO:<b@example.de>", "< 552 5.2.2 Mailbox full"}
                                      << int(CURLE_SEND_ERROR)
                                      << "Das Postfach eines Empfängers ist voll." + answer + "552 5.2.2 Mailbox full";
        QTest::newRow("452 at RCPT") << QStringList{"> RCPT TO:<b@example.de>", "< 452 4.5.3 Too many recipients"}
                                     << int(CURLE_SEND_ERROR)
                                     << "Der Mailserver nimmt zur Zeit nicht so viele Empfänger an." + later + answer
                                            + "452 4.5.3 Too many recipients";
        // No command has gone out before this reply, so it is read as the server's greeting.
        QTest::newRow("421 on connecting")
            << QStringList{"< 421 4.3.2 Service shutting down"} << int(CURLE_WEIRD_SERVER_REPLY)
            << QStringLiteral("Der Mailserver „smtp.example.de“ hat die Verbindung beendet, weil er zur Zeit nicht zur "
                              "Verfügung steht.")
                   + later + answer + "421 4.3.2 Service shutting down";
        QTest::newRow("554 on connecting")
            << QStringList{"< 554 No SMTP service here"} << int(CURLE_WEIRD_SERVER_REPLY)
            << QStringLiteral("Der Mailserver „smtp.example.de“ nimmt keine Verbindung von Ihrem Rechner an.") + answer
                   + "554 No SMTP service here";
        QTest::newRow("451 after the data")
            << toData + QStringList{"< 451 4.7.1 Greylisted"} << int(CURLE_WEIRD_SERVER_REPLY)
            << "Der Mailserver kann den Auftrag zur Zeit nicht ausführen." + later + answer + "451 4.7.1 Greylisted";
        // Both lines of the reply are quoted, joined by a blank, so that the answer stays on one
        // line of the text.
        QTest::newRow("550 at RCPT, multi-line, QUIT after it")
            << QStringList{"> RCPT TO:<b@example.de>", "< 550-5.1.1 The account does not exist.",
                           "< 550 5.1.1 Check it.", "> QUIT", "< 221 2.0.0 Bye"}
            << int(CURLE_SEND_ERROR)
            << "Der Mailserver hat einen Empfänger abgelehnt." + answer
                   + "550-5.1.1 The account does not exist. 550 5.1.1 Check it.";
        QTest::newRow("553 at MAIL FROM")
            << QStringList{"> MAIL FROM:<a@example.de>", "< 553 5.7.1 Sender address rejected"} << int(CURLE_SEND_ERROR)
            << "Der Mailserver lässt die Absenderadresse nicht zu." + answer + "553 5.7.1 Sender address rejected";
        QTest::newRow("535 at AUTH")
            << QStringList{"> AUTH PLAIN AGEAYg==", "< 535 5.7.8 Authentication failed"} << int(CURLE_LOGIN_DENIED)
            << "Der Mailserver hat die Anmeldung abgelehnt. Bitte prüfen Sie Benutzername und Passwort." + answer
                   + "535 5.7.8 Authentication failed";
        // The last reply is the 354, which is no refusal, so no answer is quoted. Because the
        // message was already on its way, the text also says that it was not sent.
        QTest::newRow("reset while sending")
            << toData << int(CURLE_RECV_ERROR)
            << QStringLiteral(
                   "Die Verbindung zum Mailserver „smtp.example.de“ ist während des Versands abgebrochen. Die "
                   "Nachricht wurde nicht gesendet.");
        // The dialogue ends before MAIL FROM, so the text speaks of a broken connection and not of
        // one lost while sending.
        QTest::newRow("reset before sending")
            << QStringList{"< 220 mx", "> EHLO h"} << int(CURLE_GOT_NOTHING)
            << QStringLiteral("Die Verbindung zum Mailserver „smtp.example.de“ ist abgebrochen.");
        // The 250 to HELO replaces the 502 to EHLO. The old refusal must not be blamed for the
        // later timeout, so the text comes from the curl code alone.
        QTest::newRow("an earlier refusal is answered by the next command")
            << QStringList{"> EHLO h", "< 502 not here", "> HELO h", "< 250 mx"} << int(CURLE_OPERATION_TIMEDOUT)
            << QStringLiteral("Der Mailserver „smtp.example.de“ antwortet nicht (Zeitüberschreitung).");
        // With no refusal and no wording for the curl code, the text falls back on the number;
        // CURLE_FILESIZE_EXCEEDED is 63.
        QTest::newRow("a code without its own text")
            << QStringList{"< 220 mx"} << int(CURLE_FILESIZE_EXCEEDED)
            << QStringLiteral("Der Versand über den Mailserver „smtp.example.de“ ist gescheitert (Fehler 63 der "
                              "Mail-Bibliothek).");
    }
    // Replays the steps into a fresh SmtpProtocol and compares the whole text, so a change of
    // wording in SmtpFailure has to be made in the table too.
    void failureTexts()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, curlCode);
        QFETCH(QString, text);
        SmtpProtocol p;
        for (const QString& step : steps) {
            // mid(2) cuts off the direction mark and the line end is added back: "> EHLO h" goes
            // in as "EHLO h" with CR and LF. A step with neither mark counts as "data".
            if (step.startsWith(QLatin1String("> ")))
                p.outgoing(step.mid(2).toLatin1() + "\r\n");
            else if (step.startsWith(QLatin1String("< ")))
                p.incoming(step.mid(2).toLatin1() + "\r\n");
            else
                p.dataSent();
        }
        QCOMPARE(SmtpFailure::describe(curlCode, p, QStringLiteral("smtp.example.de")), text);
    }

    void sendsOverTls_data()
    {
        QTest::addColumn<QString>("mode");
        // Goes to the peer as the list it offers and also serves as the mechanism expected in the
        // envelope. Rows with a login therefore name just one; "PLAIN,LOGIN" stands only where
        // there is no login.
        QTest::addColumn<QString>("mechanisms");
        QTest::addColumn<bool>("auth");
        QTest::newRow("STARTTLS, AUTH PLAIN") << "starttls"
                                              << "PLAIN" << true;
        QTest::newRow("STARTTLS, AUTH LOGIN") << "starttls"
                                              << "LOGIN" << true;
        QTest::newRow("STARTTLS, no login") << "starttls"
                                            << "PLAIN,LOGIN" << false;
        QTest::newRow("implicit TLS, AUTH PLAIN") << "implicit"
                                                  << "PLAIN" << true;
    }
    // Sends one message through a real TLS connection, then checks three sides of it: what the
    // peer stored, what the protocol shows and how the progress ran.
    void sendsOverTls()
    {
        QFETCH(QString, mode);
        QFETCH(QString, mechanisms);
        QFETCH(bool, auth);
        const QString user = QStringLiteral("anna.weiss");
        const QString password = QStringLiteral("Geh31m!Passwort");
        TestPeers::SmtpPeer peer;
        QStringList args{QStringLiteral("--mode"), mode, QStringLiteral("--mechanisms"), mechanisms};
        if (auth)
            args << QStringLiteral("--user") << user << QStringLiteral("--password") << password;
        // The peer has to be up before settingsFor is called, since its port is known only then.
        QVERIFY2(peer.start(QStringLiteral(SCRIPTS_DIR), m_certDir, nextOut(), args), "SMTP peer did not start");

        const QString marker = QStringLiteral("INHALT-DER-NACHRICHT-4711");
        const QByteArray message = Mime::build(sample(marker));
        SmtpSettings s = settingsFor(peer, mode == QLatin1String("implicit"));
        s.auth = auth;
        // User and password are filled in even when auth is false. The envelope must then show no
        // login, so the flag alone decides.
        s.user = user;
        s.password = password;
        // The second recipient appears in no header of the sample, so the peer can know of it only
        // from the envelope.
        const Run run = sendAndWait(s, message, {"praxis@example.de", "kopie@example.de"});
        QVERIFY2(run.done, "the SMTP run had not ended after 30 s");
        QVERIFY2(run.result.outcome == SmtpResult::Sent, qPrintable(run.result.error + run.protocol.join(QString())));

        // Compared byte for byte, which includes the body lines that start with a dot.
        QCOMPARE(peer.message(1), message);
        const QJsonObject env = peer.envelope(1);
        QCOMPARE(env.value(QStringLiteral("mail_from")).toString(), QStringLiteral("anna@example.de"));
        QCOMPARE(env.value(QStringLiteral("rcpt_tos")).toArray().size(), 2);
        QVERIFY(env.value(QStringLiteral("tls")).toBool());
        QCOMPARE(env.value(QStringLiteral("login")).toString(), auth ? user : QString());
        QCOMPARE(env.value(QStringLiteral("mechanism")).toString(), auth ? mechanisms : QString());

        const QString protocol = run.protocol.join(QString());
        // Each piece must end its own line, as the pieces are joined with nothing between them.
        for (const QString& piece : run.protocol)
            QVERIFY(piece.endsWith(QLatin1Char('\n')));
        if (mode == QLatin1String("starttls"))
            QVERIFY(protocol.contains(QStringLiteral("STARTTLS\n")));
        if (auth)
            QVERIFY(protocol.contains(QStringLiteral("AUTH ") + mechanisms));
        QVERIFY(protocol.contains(QStringLiteral("MAIL FROM:<anna@example.de>")));
        // Neither the login nor the message shows.
        const QStringList secrets{
            user,
            password,
            QString::fromLatin1(user.toUtf8().toBase64()),
            QString::fromLatin1(password.toUtf8().toBase64()),
            QString::fromLatin1(QByteArray('\0' + user.toUtf8() + '\0' + password.toUtf8()).toBase64()),
            marker,
            QStringLiteral("Subject:")};
        // The list holds the login in clear, each half in Base64, and both in the form AUTH PLAIN
        // sends: a zero byte, the user, a zero byte, the password. The marker and "Subject:" stand
        // for the body and the headers.
        for (const QString& secret : secrets)
            QVERIFY2(!protocol.contains(secret), qPrintable(secret));

        QCOMPARE(run.started, 1);
        QVERIFY(!run.progress.isEmpty());
        // Progress starts at 0, ends at 100 and rises strictly in between, so a value reported
        // twice fails as well.
        QCOMPARE(run.progress.first(), 0);
        QCOMPARE(run.progress.last(), 100);
        for (int i = 1; i < run.progress.size(); ++i)
            QVERIFY(run.progress.at(i) > run.progress.at(i - 1));
    }

    // Each row makes a real transaction fail at one stage. The outcome tells whether that was
    // before sending began (ConnectFailed) or after (SendFailed), and text is only a part of the
    // expected error.
    void failuresByStage_data()
    {
        QTest::addColumn<QString>("peerMode"); // "" = no server at all
        QTest::addColumn<QStringList>("peerArgs");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("trustPeer");
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reply"); // the server's answer as the text must quote it; "" for none
        // The login the peer accepts. "wrong password" sends another password for the same user,
        // while "login required, none given" sends none.
        const QStringList login{QStringLiteral("--user"), QStringLiteral("anna"), QStringLiteral("--password"),
                                QStringLiteral("richtig")};
        QTest::newRow("wrong password") << "starttls" << login << "falsch" << true << "praxis@example.de"
                                        << int(SmtpResult::ConnectFailed) << "Anmeldung abgelehnt"
                                        << "535 5.7.8 Authentication credentials invalid";
        QTest::newRow("no server") << "" << QStringList() << "" << true << "praxis@example.de"
                                   << int(SmtpResult::ConnectFailed) << "nicht erreichbar"
                                   << "";
        QTest::newRow("no TLS offered") << "plain" << QStringList() << "" << true << "praxis@example.de"
                                        << int(SmtpResult::ConnectFailed) << "keine verschlüsselte Verbindung"
                                        << "";
        QTest::newRow("certificate not trusted") << "starttls" << QStringList() << "" << false << "praxis@example.de"
                                                 << int(SmtpResult::ConnectFailed) << "Zertifikat"
                                                 << "";
        // The word given to the peer is part of the recipient's address in this row, which ties
        // the refusal to that recipient.
        QTest::newRow("recipient refused")
            << "starttls" << QStringList{QStringLiteral("--refuse-rcpt"), QStringLiteral("abgelehnt")} << "" << true
            << "abgelehnt@example.de" << int(SmtpResult::SendFailed) << "Empfänger abgelehnt"
            << "550 5.1.1 Recipient refused";
        // INHALT is the marker the test puts into the body, so here the refusal comes after the
        // message has gone out. The reset row uses the same word.
        QTest::newRow("message refused") << "starttls"
                                         << QStringList{QStringLiteral("--refuse-data"), QStringLiteral("INHALT")} << ""
                                         << true << "praxis@example.de" << int(SmtpResult::SendFailed)
                                         << "Nachricht abgelehnt"
                                         << "554 5.6.0 Message refused";
        // Counts as SendFailed: without a password no login is tried, and the server's refusal
        // meets the sending stage.
        QTest::newRow("login required, none given")
            << "starttls" << login << "" << true << "praxis@example.de" << int(SmtpResult::SendFailed)
            << "Der Mailserver verlangt eine Anmeldung."
            << "530 5.7.0 Authentication required";
        QTest::newRow("message too large")
            << "starttls" << QStringList{QStringLiteral("--size-limit"), QStringLiteral("200")} << "" << true
            << "praxis@example.de" << int(SmtpResult::SendFailed) << "Die Nachricht ist zu groß für den Mailserver."
            << "552 Error: message size exceeds fixed maximum message size";
        QTest::newRow("connection reset while sending")
            << "starttls" << QStringList{QStringLiteral("--reset-data"), QStringLiteral("INHALT")} << "" << true
            << "praxis@example.de" << int(SmtpResult::SendFailed)
            << "ist während des Versands abgebrochen. Die Nachricht wurde nicht gesendet."
            << "";
    }
    void failuresByStage()
    {
        QFETCH(QString, peerMode);
        QFETCH(QStringList, peerArgs);
        QFETCH(QString, password);
        QFETCH(bool, trustPeer);
        QFETCH(QString, recipient);
        QFETCH(int, outcome);
        QFETCH(QString, text);
        QFETCH(QString, reply);

        TestPeers::SmtpPeer peer;
        SmtpSettings s;
        if (peerMode.isEmpty()) {
            // A port that was free a moment ago and has no listener now.
            TestPeers::SmtpPeer gone;
            // The started peer serves only to find a port. stop() waits for the process to end, so
            // that nothing listens there when the client connects.
            QVERIFY(gone.start(QStringLiteral(SCRIPTS_DIR), m_certDir, nextOut(), {}));
            s = settingsFor(gone);
            gone.server.stop();
        } else {
            QVERIFY(peer.start(QStringLiteral(SCRIPTS_DIR), m_certDir, nextOut(),
                               QStringList{QStringLiteral("--mode"), peerMode} + peerArgs));
            s = settingsFor(peer);
        }
        // An empty password in the table means no login at all, not a login with an empty
        // password.
        if (!password.isEmpty()) {
            s.auth = true;
            s.user = QStringLiteral("anna");
            s.password = password;
        }
        if (!trustPeer)
            s.caFile.clear();

        const Run run = sendAndWait(s, Mime::build(sample(QStringLiteral("INHALT"))), {recipient.toLatin1()});
        QVERIFY2(run.done, "the SMTP run had not ended after 30 s");
        QCOMPARE(int(run.result.outcome), outcome);
        QVERIFY2(run.result.error.contains(text), qPrintable(run.result.error));
        // The server's own answer to the failing command stands last, not the goodbye after it.
        const QString quoted = QStringLiteral("\nAntwort des Servers: ");
        // Rows without a reply must not quote one. The loop after this looks for English words
        // only before the quote, as the server's answer may well be English. Where there is no
        // quote, indexOf gives -1 and left(-1) returns the whole text, so all of it is searched.
        if (reply.isEmpty())
            QVERIFY2(!run.result.error.contains(quoted), qPrintable(run.result.error));
        else
            QVERIFY2(run.result.error.endsWith(quoted + reply), qPrintable(run.result.error));
        // German only: none of libcurl's English texts.
        for (const char* english : {"Technische Angabe", "failed", "error", "Error"})
            QVERIFY2(!run.result.error.left(run.result.error.indexOf(quoted)).contains(QLatin1String(english)),
                     qPrintable(run.result.error));
        // None of these failures may leave a stored message behind. Without a peer mode the peer
        // was never started and has no output folder to count in.
        if (!peerMode.isEmpty())
            QCOMPARE(peer.stored(), 0);
        // Ties the Versand signal to the outcome: one signal if sending had begun, none if the
        // connection or login failed first.
        QCOMPARE(run.started, outcome == int(SmtpResult::SendFailed) ? 1 : 0);
        // What was said before the failure stays in the protocol, the password never.
        if (!peerMode.isEmpty() && trustPeer && peerMode != QLatin1String("plain"))
            QVERIFY(run.protocol.join(QString()).contains(QStringLiteral("220 ")));
        if (!password.isEmpty())
            QVERIFY(!run.protocol.join(QString()).contains(password));
    }

    // A server that never greets, and no time limit that would end the wait: only the
    // destructor's cancel lets it return.
    void destroyingTheClientStopsTheTransaction()
    {
        TestPeers::SilentListener silent;
        QVERIFY(silent.port() > 0);
        SmtpSettings s;
        s.server = *parseSmtpServer(silent.address());
        // A whole day, so that a timeout cannot end the transaction and make the test pass for the
        // wrong reason.
        s.connectTimeoutSeconds = 24 * 3600;
        s.responseTimeoutSeconds = 24 * 3600;
        // Held by a pointer so that the destructor runs at a chosen line and not at the end of the
        // scope.
        auto client = std::make_unique<SmtpClient>();
        QVERIFY(client->send(s, "anna@example.de", {"praxis@example.de"}, Mime::build(sample(QStringLiteral("x")))));
        QVERIFY(client->isBusy());
        // A client takes one transaction at a time; a second send is refused while the first is
        // running.
        QVERIFY(!client->send(s, "anna@example.de", {"praxis@example.de"}, "x"));
        // Stays alive across the reset below, so the description is in place while the destructor
        // may block.
        const TestMain::Awaiting awaiting(QStringLiteral("the client's destructor, which cancels the transaction"));
        client.reset();
    }
};

// The moc include after this line is needed because a class with Q_OBJECT is defined in a .cpp;
// without it the meta-object code would be missing at link time.
GLYCORA_TEST(SmtpTest)
#include "SmtpTest.moc"
