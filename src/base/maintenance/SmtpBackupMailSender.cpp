/*
 * Turns one BackupMail into a MIME message, hands it to the SMTP client and reports the outcome
 * through the caller's callback. send either refuses through answerLater or, once the client has
 * taken the mail, keeps the callback in m_done, from which smtpFinished or the destructor later
 * takes it. m_sending, cleared before a start and set by the client's Versand signal, separates an
 * abort while connecting from one while sending.
 */
#include "base/maintenance/SmtpBackupMailSender.h"

#include "base/mail/CurlSupport.h"
#include "base/mail/SmtpClient.h"
#include "base/util/AppError.h"
#include "base/util/Clock.h"

#include <QCoreApplication>

#include <new>
#include <utility>

namespace {

// Posted to the application object, not to the sender, so that it arrives even when the sender
// is gone by then.
void answerLater(std::function<void(const BackupMailResult&)> done, BackupMailResult::Outcome outcome,
                 const QString& text)
{
    const BackupMailResult result{outcome, text};
    // Queued delivery keeps a refusal from calling back inside send, while the caller may still be
    // setting up its own state.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [done = std::move(done), result] { done(result); }, Qt::QueuedConnection);
}

} // namespace

SmtpBackupMailSender::SmtpBackupMailSender(QObject* parent) : QObject(parent), m_client(new SmtpClient(this))
{
    connect(m_client, &SmtpClient::Versand, this, [this] { m_sending = true; });
    connect(m_client, &SmtpClient::Protokoll, this, &SmtpBackupMailSender::Protokoll);
    connect(m_client, &SmtpClient::finished, this, &SmtpBackupMailSender::smtpFinished);
    install(this);
}

SmtpBackupMailSender::~SmtpBackupMailSender()
{
    // Another sender may have been installed since; only this one's own registration is withdrawn.
    if (instance() == this)
        install(nullptr);
    // Stops the transaction and waits for its thread; its own answer would come too late.
    delete m_client;
    m_client = nullptr;
    // An owed callback is answered directly here, not queued. Destroyed before Versand arrived,
    // the answer is ConnectFailed, afterwards SendFailed.
    if (auto done = std::exchange(m_done, nullptr))
        done({m_sending ? BackupMailResult::SendFailed : BackupMailResult::ConnectFailed,
              QStringLiteral("Der Versand wurde abgebrochen.")});
}

void SmtpBackupMailSender::setTimeouts(int connectSeconds, int responseSeconds)
{
    // Takes effect with the next send, which copies both values into its SmtpSettings.
    m_connectTimeout = connectSeconds;
    m_responseTimeout = responseSeconds;
}

MailMessage SmtpBackupMailSender::message(const BackupMail& mail)
{
    MailMessage m;
    m.senderAddress = mail.absender;
    m.to = mail.empfaenger;
    m.cc = mail.kopie;
    m.subject = mail.betreff;
    m.plainText = mail.text;
    m.attachments = {mail.anlage};
    m.priority = mail.prioritaet;
    m.mailer = mail.mailer;
    m.date = Clock::now();
    return m;
}

void SmtpBackupMailSender::send(const BackupMail& mail, std::function<void(const BackupMailResult&)> done)
{
    // Either sign refuses: m_done is still set until smtpFinished has taken it, so a second mail
    // cannot overwrite a callback that is still owed.
    if (m_done || m_client->isBusy()) {
        answerLater(std::move(done), BackupMailResult::ConnectFailed,
                    QStringLiteral("Es wird bereits eine Datensicherung gesendet."));
        return;
    }
    QString problem;
    const std::optional<SmtpServer> server = parseSmtpServer(mail.account.host, &problem);
    if (!server) {
        answerLater(std::move(done), BackupMailResult::ConnectFailed,
                    QStringLiteral("Der Mailserver „%1“ des Mailkontos für Datensicherungen ist ungültig.")
                        .arg(mail.account.host));
        return;
    }
    // Body and envelope are both made from this one message, so the addresses in the headers and
    // those given to the server have the same source.
    const MailMessage m = message(mail);
    QByteArray bytes;
    // What the mail cannot be made of (an address, the container gone or unreadable) is refused
    // before connecting, as the server would refuse it while sending.
    try {
        bytes = Mime::build(m);
    } catch (const AppError& e) {
        answerLater(std::move(done), BackupMailResult::SendFailed, e.description());
        return;
    } catch (const std::bad_alloc&) {
        answerLater(std::move(done), BackupMailResult::SendFailed,
                    QStringLiteral("Für die Datensicherung reicht der Arbeitsspeicher nicht aus."));
        return;
    }

    SmtpSettings settings;
    settings.server = *server;
    settings.auth = true;
    settings.user = mail.account.benutzername;
    settings.password = mail.account.passwort;
    settings.caFile = CurlSupport::extraCaFile();
    settings.connectTimeoutSeconds = m_connectTimeout;
    settings.responseTimeoutSeconds = m_responseTimeout;
    // Must be cleared before the start: a flag left from the previous mail would report a cancel
    // during connecting as SendFailed.
    m_sending = false;
    if (!m_client->send(settings, Mime::envelopeSender(m), Mime::envelopeRecipients(m), bytes)) {
        answerLater(std::move(done), BackupMailResult::ConnectFailed,
                    QStringLiteral("Es wird bereits eine Datensicherung gesendet."));
        return;
    }
    // Stored only after the client has accepted the mail, so the refusals above leave m_done empty
    // and do not block the next send.
    m_done = std::move(done);
}

void SmtpBackupMailSender::smtpFinished(const SmtpResult& result)
{
    // Emptied before the callback runs, so m_done does not stand in the way if the callback starts
    // another mail. A result nobody waits for is dropped.
    auto done = std::exchange(m_done, nullptr);
    if (!done)
        return;
    BackupMailResult answer;
    answer.errorText = result.error;
    switch (result.outcome) {
    case SmtpResult::Sent:
        answer.outcome = BackupMailResult::Sent;
        break;
    case SmtpResult::ConnectFailed:
        answer.outcome = BackupMailResult::ConnectFailed;
        break;
    case SmtpResult::SendFailed:
    case SmtpResult::Cancelled:
        // SendFailed stays as it is; Cancelled depends on m_sending and becomes ConnectFailed when
        // Versand had not come yet.
        answer.outcome = m_sending || result.outcome == SmtpResult::SendFailed ? BackupMailResult::SendFailed
                                                                               : BackupMailResult::ConnectFailed;
        break;
    }
    done(answer);
}
