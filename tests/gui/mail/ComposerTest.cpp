/*
 * Drives the mail composer from the click on its send button to the stored copy, with a scripted
 * SMTP server as the other end. A test starts a peer, writes a mail account that points at it,
 * fills the composer's boxes and clicks. The outcome is then read from the dialogs the fixture
 * recorded, the copies in the data folder, the messages the peer kept and the protocol held by the
 * mail controller. A started send ends later with sendFinished, whether it worked or failed, while
 * refused input starts no send and gives no such signal. Fixture and main form are rebuilt for
 * each test, but the certificate is made once for the whole class.
 */
#include "TestMain.h"
#include "GuiFixtures.h"
#include "base/core/DataStore.h"
#include "MailFixture.h"
#include "../widgets/TextFit.h"

#include "base/mail/SmtpLog.h"
#include "gui/core/Form1.h"
#include "gui/mail/MailController.h"
#include "gui/mail/MailPage.h"
#include "gui/mail/frmLog.h"
#include "gui/widgets/TextBox.h"
#include "base/util/TextFile.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

// Returns the text after "name: " up to the line end, or an empty array if the header is missing.
// The search includes the preceding line break, so a name inside another header's value does not
// match, but neither would a header on the very first line. Case matters, and a folded header
// yields its first line only.
QByteArray headerOf(const QByteArray& message, const QByteArray& name)
{
    // The + 2 keeps the line break that ends the last header, so that header is found and cut like
    // the others.
    const QByteArray head = message.left(message.indexOf("\r\n\r\n") + 2);
    const qsizetype at = head.indexOf("\r\n" + name + ": ");
    if (at < 0)
        return QByteArray();
    // Skips the line break (2), the name and ": " (2). For "X-Priority", 10 characters long, the
    // value starts 14 bytes after the match.
    const qsizetype start = at + 4 + name.size();
    return head.mid(start, head.indexOf("\r\n", start) - start);
}

} // namespace

// The composer's tests. Controls are looked up by object name at each use, so no pointer to a
// widget outlives the form it came from.
class ComposerTest : public QObject {
    Q_OBJECT

    MailFixture f;
    // Holds the certificate and the peers' output folders. As a plain member it lasts for the
    // whole test class, unlike the data folder in the fixture, which is replaced for each test.
    QTemporaryDir m_certs;
    // Numbers the peers' output folders. It is raised before use and not reset between tests, so
    // the folders are out1, out2 and so on, and no peer sees the messages of an earlier one.
    int m_runs = 0;
    // Built in init() after the fixture and dropped in cleanup() before it, because the form works
    // on the fixture's data folder and dialogs.
    std::unique_ptr<Form1> m_form;
    MailPage* page() const { return child<MailPage>(*m_form, "tabMail"); }
    QAction* tool(const QString& key) const { return MailFixture::toolbarAction(page(), key); }
    // The SMTP dialogue the mail controller keeps for the protocol window.
    const SmtpLog& protocol() const { return m_form->findChild<MailController*>()->protocol(); }
    // Runs a key of the menu bar or the toolbar, as a click on its entry does.
    void runKey(const char* key) { m_form->findChild<QAction*>(QLatin1String(key))->trigger(); }
    // A control of the composer, by its name.
    template <class T>
    T* kid(const char* name) const
    {
        return page()->findChild<T*>(QLatin1String(name));
    }

    // Starts the peer with the class's certificate and a fresh output folder. The args choose its
    // behaviour, such as the TLS mode, the login it expects or what it refuses.
    bool startPeer(TestPeers::SmtpPeer& peer, const QStringList& args)
    {
        return peer.start(QStringLiteral(SCRIPTS_DIR), m_certs.path(),
                          m_certs.filePath(QStringLiteral("out%1").arg(++m_runs)), args);
    }

    // Clicks "&Senden" and waits until the send has ended; m_unsent says why not.
    bool sendAndWait()
    {
        // The spy must exist before the click, or an early end of the send would go unrecorded.
        QSignalSpy done(page(), &MailPage::sendFinished);
        kid<QPushButton>("Command16")->click();
        // Set ahead of each step that can fail, so on a false return the text names the step that
        // was reached. The tests hand it to QVERIFY2 as the failure message.
        m_unsent = "the send was refused before connecting";
        // A refusal happens inside the click itself, so a page that is not sending now will never
        // emit sendFinished, and waiting for it would only run into the timeout.
        if (!page()->isSending())
            return false;
        m_unsent = "the send did not end";
        // The spy's count is asked as well, so a recorded end is accepted even if the wait itself
        // reports false. True means only that the send ended: a failed delivery gives true too.
        return TestMain::waitForSignal(done, QStringLiteral("the end of the send")) || done.count() == 1;
    }
    const char* m_unsent = "";

    // Fills in two recipients, a subject with an umlaut and an HTML body. Other tests lean on
    // these texts: the server refuses a message by "anbei meine", and the number of envelope
    // recipients follows from the To and CC boxes. The account is not written here.
    void fillMessage()
    {
        kid<TextBox>("sevEmail")->setText(QStringLiteral("Dr. Anna Weiß <praxis@example.de>"));
        kid<TextBox>("sevEmailCC")->setText(QStringLiteral("kopie@example.de"));
        kid<TextBox>("sevEmailBetreff")->setText(QStringLiteral("Blutzuckerwerte März"));
        kid<QTextEdit>("RichTextBox1")->setHtml(QStringLiteral("<p><b>Guten Tag,</b></p><p>anbei meine Werte.</p>"));
    }

private slots:
    void initTestCase()
    {
        // Must come before the next line, which names the cert.pem made here.
        QVERIFY(TestPeers::makeCertificate(QStringLiteral(SCRIPTS_DIR), m_certs.path()));
        // Lets the TLS connection to the peer pass certificate checking, since no public authority
        // has signed this certificate.
        CurlSupport::setExtraCaFile(m_certs.filePath(QStringLiteral("cert.pem")));
    }
    // The setting is static and would otherwise go on naming a file in a temporary folder that is
    // deleted with this object.
    void cleanupTestCase() { CurlSupport::setExtraCaFile(QString()); }
    void init()
    {
        // The data folder, the recording dialogs and the fixed clock must be in place before the
        // form is built, as the form's data store reads from that folder.
        f.setUp();
        m_form = std::make_unique<Form1>();
        // Brings the composer's tab to the front, which composerStartsIdle() checks.
        runKey("mailen");
    }
    void cleanup()
    {
        // The form goes first, while the dialogs and the folder that it uses still exist.
        m_form.reset();
        f.tearDown();
    }

    // isHidden() is asked instead of isVisible() because the form is not shown here: a child of an
    // unshown window is never visible, but it counts as hidden only if it was hidden itself.
    void composerStartsIdle()
    {
        QCOMPARE(child<QTabWidget>(*m_form, "sevTabStrip1")->currentWidget(), page());
        QVERIFY(kid<QPushButton>("Command16")->isEnabled());
        QVERIFY(kid<QLabel>("lblStatus")->isHidden());
        QVERIFY(kid<QProgressBar>("xpProgress1")->isHidden());
        // No priority is set although the "normal" button is down. The button's state is display
        // only until one is pressed, and noPriorityUntilAButtonIsPressed() shows what that means
        // for the message.
        QCOMPARE(page()->Prioritaet, QString());
        QVERIFY(!page()->mit_Lesebestaetigung);
        QVERIFY(tool(QStringLiteral("normal"))->isChecked());
        QVERIFY(tool(QStringLiteral("links"))->isChecked());
        // The attachments are the record set's, not a hidden list on the page.
        QVERIFY(m_form->dataStore().records().attachments().isEmpty());
        QVERIFY(!page()->findChild<QListWidget*>(QStringLiteral("lstAttachments")));
    }

    void recipientMenus()
    {
        QStringList doctor;
        for (int i = 1; i <= 11; ++i)
            doctor << QStringLiteral("Zeile %1").arg(i);
        doctor << QStringLiteral("praxis@example.de");
        TestFiles::writeFile(f.data(QStringLiteral("hausarzt.dat")),
                             TextFile::encode(doctor.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        m_form->dataStore().records().load(RecordSet::Hausarzt); // as the start reads it

        // An old address in the box shows that the menu entry replaces the text and does not
        // append to it.
        kid<TextBox>("sevEmail")->setText(QStringLiteral("alt@example.de"));
        page()->Command14_ButtonMenuClick(QStringLiteral("mnuHausarzt"));
        QCOMPARE(kid<TextBox>("sevEmail")->Text(), QStringLiteral("praxis@example.de"));
        page()->Command15_ButtonMenuClick(QStringLiteral("mnuHersteller"));
        QCOMPARE(kid<TextBox>("sevEmailCC")->Text(), QStringLiteral("support@glycora.example"));
        // An unknown menu key leaves the box as it was.
        page()->Command15_ButtonMenuClick(QStringLiteral("unbekannt"));
        QCOMPARE(kid<TextBox>("sevEmailCC")->Text(), QStringLiteral("support@glycora.example"));
        // Clicking the button itself, not an entry of its menu, empties the CC box.
        kid<QToolButton>("Command15")->click();
        QCOMPARE(kid<TextBox>("sevEmailCC")->Text(), QString());

        // The address is the record set's: a file removed behind the program's back changes nothing.
        QFile::remove(f.data(QStringLiteral("hausarzt.dat")));
        // Emptied first, so that the comparison below cannot pass on the text left by the earlier
        // menu click.
        kid<TextBox>("sevEmail")->setText(QString());
        page()->Command14_ButtonMenuClick(QStringLiteral("mnuHausarzt"));
        QCOMPARE(kid<TextBox>("sevEmail")->Text(), QStringLiteral("praxis@example.de"));
    }

    // An empty mechanism stands for a server without login: the peer gets no user, the account is
    // written without authentication, and the peer's envelope must report an empty mechanism as
    // well.
    void sendsThroughTheServerAndKeepsTheCopy_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("mechanism");
        QTest::newRow("STARTTLS, AUTH PLAIN") << "starttls"
                                              << "PLAIN";
        QTest::newRow("STARTTLS, AUTH LOGIN") << "starttls"
                                              << "LOGIN";
        QTest::newRow("implicit TLS, no login") << "implicit"
                                                << "";
    }
    void sendsThroughTheServerAndKeepsTheCopy()
    {
        QFETCH(QString, mode);
        QFETCH(QString, mechanism);
        // The umlauts make the password longer in UTF-8 than in characters, so the peer accepts
        // the login only if both sides encode it alike.
        const QString password = QStringLiteral("Pässwört-42");
        TestPeers::SmtpPeer peer;
        QStringList args{QStringLiteral("--mode"), mode};
        if (!mechanism.isEmpty())
            args << QStringLiteral("--mechanisms") << mechanism << QStringLiteral("--user") << QStringLiteral("juergen")
                 << QStringLiteral("--password") << password;
        QVERIFY(startPeer(peer, args));
        f.writeAccount((mode == QLatin1String("implicit") ? QStringLiteral("smtps://") : QString()) + peer.address(),
                       !mechanism.isEmpty(), QStringLiteral("juergen"), password);

        fillMessage();
        const QString report = f.dir->filePath(QStringLiteral("Arztbericht für Dr. Weiß.html"));
        TestFiles::writeFile(report, "<html>Bericht</html>\r\n");
        // The same file twice on purpose: the list does not merge duplicates, and the message must
        // carry two attachment parts.
        m_form->dataStore().records().setAttachments({report, report});
        page()->Coolbar2_ButtonClick(QStringLiteral("hoch"));
        tool(QStringLiteral("lesebestaetigung"))->trigger();

        // Does by hand what sendAndWait() does, because the busy state has to be checked between
        // the click and the end of the send.
        QSignalSpy done(page(), &MailPage::sendFinished);
        kid<QPushButton>("Command16")->click();
        // Sending: the button waits, the status line shows.
        QVERIFY(!kid<QPushButton>("Command16")->isEnabled());
        QVERIFY(kid<QLabel>("lblStatus")->isVisible() || !kid<QLabel>("lblStatus")->isHidden());
        QVERIFY2(TestMain::waitForSignal(done, QStringLiteral("the end of the send")), "the send did not end");

        // A failure would show as a message box, so its text is printed if there is one. Success
        // shows as a single run of the confirmation window.
        QVERIFY2(f.dialogs->messages.isEmpty(), qPrintable(f.dialogs->messages.value(0).text));
        QCOMPARE(f.dialogs->execs, QStringList{QStringLiteral("gesendet1")});
        // The name comes from the fixed clock: 9 March 2026, 09:05:03 gives "20260309 090503".
        QCOMPARE(f.copies(), QStringList{QStringLiteral("20260309 090503.eml")});
        const QByteArray copy = TestFiles::readFile(f.data(QStringLiteral("emails/20260309 090503.eml")));
        // The copy must equal byte for byte what the server received. Messages are counted from 1,
        // in the order they were sent.
        QCOMPARE(copy, peer.message(1));
        QCOMPARE(peer.envelope(1).value(QStringLiteral("mechanism")).toString(), mechanism);
        // One envelope recipient from the To box and one from the CC box.
        QCOMPARE(peer.envelope(1).value(QStringLiteral("rcpt_tos")).toArray().size(), 2);
        // The page's "High" is written to the header as "1 (Highest)".
        QCOMPARE(headerOf(copy, "X-Priority"), QByteArray("1 (Highest)"));
        QVERIFY(headerOf(copy, "X-Mailer").startsWith("Glycora 2012 V4.0.0  ("));
        QVERIFY(!headerOf(copy, "Disposition-Notification-To").isEmpty());
        QCOMPARE(copy.count("Content-Disposition: attachment"), 2);
        QVERIFY(copy.contains("Content-Type: text/html; charset=UTF-8"));

        // Back to idle, and nothing of the message is cleared.
        QVERIFY(kid<QPushButton>("Command16")->isEnabled());
        QVERIFY(kid<QLabel>("lblStatus")->isHidden());
        QVERIFY(kid<QProgressBar>("xpProgress1")->isHidden());
        QCOMPARE(kid<TextBox>("sevEmailBetreff")->Text(), QStringLiteral("Blutzuckerwerte März"));
        QCOMPARE(m_form->dataStore().records().attachments().size(), 2);
        QCOMPARE(page()->Prioritaet, QStringLiteral("High"));

        // The protocol gathered the dialogue, without the login; no window is kept to hold it.
        QVERIFY(!m_form->findChild<frmLog*>());
        // The local variable hides the method of the same name, so the call needs this->.
        const QString protocol = this->protocol().text();
        QVERIFY(protocol.contains(QStringLiteral("RCPT TO:<praxis@example.de>")));
        QVERIFY(!protocol.contains(password));
        QVERIFY(!protocol.contains(QStringLiteral("anbei meine Werte")));

        // A second send in the same second keeps the first copy.
        QVERIFY2(sendAndWait(), m_unsent);
        // The clock stands still, so the second send would get the same name and receives " (2)"
        // instead. It is listed first because QDir::Name sorts the space before the dot.
        QCOMPARE(f.copies(),
                 (QStringList{QStringLiteral("20260309 090503 (2).eml"), QStringLiteral("20260309 090503.eml")}));
        // Checked in both directions: the new file holds the second message, and the first file
        // still holds the first.
        QCOMPARE(TestFiles::readFile(f.data(QStringLiteral("emails/20260309 090503 (2).eml"))), peer.message(2));
        QCOMPARE(TestFiles::readFile(f.data(QStringLiteral("emails/20260309 090503.eml"))), copy);
    }

    // Shows the difference between "normal" as the untouched default, which writes no priority
    // header, and "normal" as a pressed button, which writes one.
    void noPriorityUntilAButtonIsPressed()
    {
        TestPeers::SmtpPeer peer;
        QVERIFY(startPeer(peer, {}));
        f.writeAccount(peer.address(), false);
        fillMessage();
        QVERIFY2(sendAndWait(), m_unsent);
        // headerOf() gives an empty array for a missing header.
        QVERIFY(headerOf(peer.message(1), "X-Priority").isEmpty());
        QVERIFY(headerOf(peer.message(1), "Disposition-Notification-To").isEmpty());

        // Going through "hoch" first proves that "normal" really overwrites the earlier choice:
        // the header must be "3 (Normal)", not "1 (Highest)".
        page()->Coolbar2_ButtonClick(QStringLiteral("hoch"));
        page()->Coolbar2_ButtonClick(QStringLiteral("normal"));
        // Pressed twice, the receipt button is off again, so the second message must not ask for a
        // receipt either.
        tool(QStringLiteral("lesebestaetigung"))->trigger();
        tool(QStringLiteral("lesebestaetigung"))->trigger();
        QVERIFY(!page()->mit_Lesebestaetigung);
        QVERIFY2(sendAndWait(), m_unsent);
        QCOMPARE(headerOf(peer.message(2), "X-Priority"), QByteArray("3 (Normal)"));
        QVERIFY(headerOf(peer.message(2), "Disposition-Notification-To").isEmpty());
    }

    // In each row, box is the opening line of the error message and reason a part of what follows.
    // Failures up to the login open with the connection text, refusals of a recipient or of the
    // message with the sending text.
    void failedSendsKeepEverything_data()
    {
        QTest::addColumn<QString>("mode"); // "" = no server
        QTest::addColumn<QStringList>("peerArgs");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("reason");
        // The peer knows the password "richtig", while the first row's account holds "falsch", so
        // the login is rejected.
        const QStringList login{QStringLiteral("--user"), QStringLiteral("juergen"), QStringLiteral("--password"),
                                QStringLiteral("richtig")};
        const QString connect = QStringLiteral("Fehler beim Verbinden mit dem Mailserver\n");
        const QString send = QStringLiteral("Fehler beim Versenden der Nachricht\n");
        QTest::newRow("wrong password") << "starttls" << login << "falsch"
                                        << "praxis@example.de" << connect << "Anmeldung";
        QTest::newRow("no server") << "" << QStringList() << ""
                                   << "praxis@example.de" << connect << "nicht erreichbar";
        // The peer speaks SMTP but offers no encryption. The send must stop there instead of going
        // on in clear text.
        QTest::newRow("no TLS offered") << "plain" << QStringList() << ""
                                        << "praxis@example.de" << connect << "STARTTLS";
        // Only the To address contains "praxis", the CC address does not. One refused recipient is
        // therefore enough to fail the whole message.
        QTest::newRow("recipient refused")
            << "starttls" << QStringList{QStringLiteral("--refuse-rcpt"), QStringLiteral("praxis")} << ""
            << "praxis@example.de" << send << "Empfänger";
        // The refused text is part of the body set by fillMessage(), so the two must be changed
        // together.
        QTest::newRow("message refused") << "starttls"
                                         << QStringList{QStringLiteral("--refuse-data"), QStringLiteral("anbei meine")}
                                         << ""
                                         << "praxis@example.de" << send << "Nachricht abgelehnt";
        QTest::newRow("message too large")
            << "starttls" << QStringList{QStringLiteral("--size-limit"), QStringLiteral("300")} << ""
            << "praxis@example.de" << send << "Die Nachricht ist zu groß für den Mailserver.";
    }
    void failedSendsKeepEverything()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, peerArgs);
        QFETCH(QString, password);
        QFETCH(QString, recipient);
        QFETCH(QString, box);
        QFETCH(QString, reason);

        TestPeers::SmtpPeer peer;
        if (mode.isEmpty()) {
            // The peer is started only to obtain an address and is then stopped, so nothing
            // answers there when the account is used.
            QVERIFY(startPeer(peer, {}));
            f.writeAccount(peer.address(), false);
            peer.server.stop();
        } else {
            QVERIFY(startPeer(peer, QStringList{QStringLiteral("--mode"), mode} + peerArgs));
            // A row without a password also gets an account without authentication.
            f.writeAccount(peer.address(), !password.isEmpty(), QStringLiteral("juergen"), password);
        }
        fillMessage();
        kid<TextBox>("sevEmail")->setText(recipient);

        // A failed send must still emit sendFinished, which is why true is expected here. The
        // failure itself is judged from the message box below.
        QVERIFY2(sendAndWait(), m_unsent);
        QCOMPARE(f.dialogs->messages.size(), 1);
        const TestDialogs::Message m = f.dialogs->messages.first();
        QVERIFY2(m.text.startsWith(box), qPrintable(m.text));
        QVERIFY2(m.text.contains(reason), qPrintable(m.text));
        QCOMPARE(m.title, QStringLiteral("Glycora"));
        // Compared as int, so a mismatch is printed as plain numbers.
        QCOMPARE(int(m.icon), int(Dialogs::NoIcon));
        QVERIFY(f.dialogs->execs.isEmpty()); // no confirmation
        QVERIFY(f.copies().isEmpty());
        QVERIFY(kid<QPushButton>("Command16")->isEnabled());
        QVERIFY(kid<QLabel>("lblStatus")->isHidden());
        QCOMPARE(kid<TextBox>("sevEmailBetreff")->Text(), QStringLiteral("Blutzuckerwerte März"));
        // The two HTML paragraphs read as two lines in plain text. With the subject above, this
        // shows that a failure leaves the message ready for another try.
        QCOMPARE(kid<QTextEdit>("RichTextBox1")->toPlainText(), QStringLiteral("Guten Tag,\nanbei meine Werte."));
        // What the server said before the failure stays in the protocol.
        if (!mode.isEmpty() && mode != QLatin1String("plain"))
            QVERIFY(protocol().text().contains(QStringLiteral("220 ")));
    }

    // A mail.dat cut short is named as every line file is, and nothing is sent.
    void cutShortAccountIsNotSent()
    {
        // The peer is listening, so the zero messages counted below come from the refusal and not
        // from a missing server.
        TestPeers::SmtpPeer peer;
        QVERIFY(startPeer(peer, {}));
        // Five lines: name, empty company, address, server and the login flag. With the flag at 1,
        // the user and password lines are missing, and reading on past the end raises error 62.
        TestFiles::writeFile(MailAccount::defaultPath(),
                             "Anna\r\n\r\nanna@example.de\r\n" + peer.address().toLatin1() + "\r\n 1 \r\n");
        fillMessage();
        // Must be created before the click to record the error window that the click brings up.
        const ErrorWindowCapture errors(*f.dialogs);
        kid<QPushButton>("Command16")->click();
        QVERIFY(!page()->isSending());
        QCOMPARE(errors.numbers, QStringList{"62"});
        QCOMPARE(errors.texts, QStringList{"Einlesen hinter Dateiende: mail.dat"});
        QCOMPARE(peer.stored(), 0);
        QVERIFY(f.copies().isEmpty());
    }

    // The field column says which input is spoilt, value what is put there, and named the text by
    // which the message must point to it.
    void badInputIsRefusedBeforeConnecting_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("named");
        QTest::newRow("empty recipient") << "to"
                                         << ""
                                         << "„An:“";
        QTest::newRow("recipient not an address") << "to"
                                                  << "Hausarzt"
                                                  << "„An:“";
        QTest::newRow("copy not an address") << "cc"
                                             << "kopie"
                                             << "„CC:“";
        QTest::newRow("missing attachment") << "attachment"
                                            << "/nirgends/bericht.html"
                                            << "„/nirgends/bericht.html“";
        QTest::newRow("no account") << "account"
                                    << ""
                                    << "kein SMTP-Server";
        // The one-line boxes cannot hold a line break; the account file can.
        QTest::newRow("line break in the account's name") << "name"
                                                          << "Anna\rBcc: x@example.de"
                                                          << "„Ihr Name";
    }
    void badInputIsRefusedBeforeConnecting()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, named);
        // A listening server that must never hear from us.
        TestPeers::SmtpPeer peer;
        QVERIFY(startPeer(peer, {}));
        // A complete account and message are set up first, so the one input changed below is the
        // sole reason for the refusal.
        f.writeAccount(peer.address(), false);
        fillMessage();
        // The "account" and "name" rows change mail.dat itself and do not use value. The "name"
        // row puts a lone carriage return into the first line. Taken into the message as it is,
        // that break would start a Bcc header of its own.
        if (field == QLatin1String("to"))
            kid<TextBox>("sevEmail")->setText(value);
        else if (field == QLatin1String("cc"))
            kid<TextBox>("sevEmailCC")->setText(value);
        else if (field == QLatin1String("attachment"))
            m_form->dataStore().records().addAttachment(value);
        else if (field == QLatin1String("account"))
            QFile::remove(MailAccount::defaultPath());
        else if (field == QLatin1String("name"))
            TestFiles::writeFile(MailAccount::defaultPath(), "Anna\rBcc: x@example.de\r\n\r\njuergen@example.de\r\n"
                                                                 + peer.address().toLatin1() + "\r\n 0 \r\n\r\n\r\n");

        QSignalSpy finished(page(), &MailPage::sendFinished);
        kid<QPushButton>("Command16")->click();
        // The check runs within the click, so the answer is there without waiting.
        QVERIFY(!page()->isSending());
        QCOMPARE(f.dialogs->messages.size(), 1);
        QVERIFY2(f.dialogs->messages.first().text.contains(named), qPrintable(f.dialogs->messages.first().text));
        // Refused input carries the title "Fehler!", while a failed send carries "Glycora".
        QCOMPARE(f.dialogs->messages.first().title, QStringLiteral("Fehler!"));
        QVERIFY(kid<QPushButton>("Command16")->isEnabled());
        QVERIFY(kid<QLabel>("lblStatus")->isHidden());
        // An empty protocol shows that no dialogue with the server took place.
        QVERIFY(protocol().text().isEmpty());
        // No job was started, so nothing can arrive later: what the click queued is all there is.
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 0);
        QCOMPARE(peer.stored(), 0);
        QVERIFY(f.copies().isEmpty());
    }

    void protocolWindowNewestFirst()
    {
        TestPeers::SmtpPeer peer;
        QVERIFY(startPeer(peer, {}));
        f.writeAccount(peer.address(), false);
        fillMessage();

        // Nothing sent yet: the menu shows an empty window.
        QString shown = QStringLiteral("-");
        // The text starts as "-" and readOnly as false. Values that differ from the expected ones
        // prove that the handler below ran and read the window.
        QString title;
        bool readOnly = false;
        // The menu entry runs the protocol window, modal, on what the controller keeps.
        const auto showProtocol = [&] {
            // The handler is registered anew for each showing and runs in place of the modal loop.
            // It copies what it needs out of the window, which is gone once the menu entry has
            // returned. The cast relies on the name "frmLog" matching the dialog's type.
            f.dialogs->onExec(QStringLiteral("frmLog"), [&](QDialog* d) {
                auto* log = static_cast<frmLog*>(d);
                shown = log->txtStatus->toPlainText();
                title = log->windowTitle();
                readOnly = log->txtStatus->isReadOnly();
                TextFit::screenshot(log, QStringLiteral("frmLog"));
                return int(QDialog::Rejected);
            });
            runKey("emaillog");
        };
        // The first showing, before any send, must work on an empty protocol.
        showProtocol();
        QCOMPARE(f.dialogs->execs, QStringList{QStringLiteral("frmLog")});
        QCOMPARE(shown, QString());
        QCOMPARE(title, QStringLiteral("Protokoll"));
        QVERIFY(readOnly);
        QVERIFY(protocol().text().isEmpty());

        kid<TextBox>("sevEmail")->setText(QStringLiteral("erste@example.de"));
        QVERIFY2(sendAndWait(), m_unsent);
        kid<TextBox>("sevEmail")->setText(QStringLiteral("zweite@example.de"));
        QVERIFY2(sendAndWait(), m_unsent);
        QVERIFY(!m_form->findChild<frmLog*>());
        showProtocol();
        // Each send names its own recipient, so the positions of the two RCPT lines give the order
        // of the sends: the later one must stand nearer the top.
        const qsizetype second = shown.indexOf(QStringLiteral("RCPT TO:<zweite@example.de>"));
        const qsizetype first = shown.indexOf(QStringLiteral("RCPT TO:<erste@example.de>"));
        QVERIFY(second >= 0 && first >= 0);
        QVERIFY(second < first);
        // Each reply stands above the command it answers.
        QVERIFY(shown.indexOf(QStringLiteral("354 ")) < shown.indexOf(QStringLiteral("DATA\n")));
        // A reply of several lines reads top to bottom: the newest EHLO answer, first line first.
        const qsizetype ehloFirst = shown.indexOf(QStringLiteral("250-glycora-test\n"));
        // In SMTP "250-" marks a line with more to follow and "250 " the last line of a reply.
        // indexOf() finds the topmost match, so both positions belong to the newest EHLO answer.
        const qsizetype ehloLast = shown.indexOf(QStringLiteral("250 HELP\n"));
        QVERIFY(ehloFirst >= 0 && ehloLast >= 0);
        QVERIFY2(ehloFirst < ehloLast, qPrintable(shown));
        // The second line must follow directly on the first, which rules out other entries between
        // the lines of one reply.
        QVERIFY(shown.indexOf(QStringLiteral("250-glycora-test\n250-SIZE")) == ehloFirst);

        // Closing the window drops the protocol; the next send starts a new one.
        QVERIFY(protocol().text().isEmpty());
        QVERIFY(!m_form->findChild<frmLog*>());
        // A third recipient tells the new protocol from the old: its address must appear, and the
        // one of the second send must be gone.
        kid<TextBox>("sevEmail")->setText(QStringLiteral("dritte@example.de"));
        QVERIFY2(sendAndWait(), m_unsent);
        showProtocol();
        QVERIFY(shown.contains(QStringLiteral("dritte@example.de")));
        QVERIFY(!shown.contains(QStringLiteral("zweite@example.de")));
    }

    // Whatever a button of the composer's own toolbar throws is shown in the error window, and
    // the composer goes on.
    void throwingToolbarButtonIsReported()
    {
        // The handler throws from inside the attachment dialog's run. The exception must be caught
        // before it leaves the toolbar's slot, because Qt does not carry exceptions through its
        // signal handling.
        ErrorWindowCapture errors(*f.dialogs);
        f.dialogs->onExec(QStringLiteral("anlagen1"), [](QDialog*) -> int { throw AppError(AppError::FileNotFound); });
        tool(QStringLiteral("anhang_ico"))->trigger();
        QCOMPARE(errors.numbers, QStringList{QStringLiteral("53")});
        // A second button is pressed to show that the toolbar still works after the error.
        tool(QStringLiteral("hoch"))->trigger();
        QCOMPARE(page()->Prioritaet, QStringLiteral("High"));
    }
};

// The class has Q_OBJECT in a source file, so its generated moc code has to be included here,
// after the class.
GLYCORA_TEST(ComposerTest)
#include "ComposerTest.moc"
