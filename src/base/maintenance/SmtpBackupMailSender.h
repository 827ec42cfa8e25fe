#pragma once

#include "base/mail/MimeMessage.h"
#include "base/maintenance/Sicherungsmail.h"

#include <QObject>

#include <functional>

class SmtpClient;
struct SmtpResult;

// Sends backup mails through the program's SMTP client: over TLS with the certificate verified,
// always with a login, on the client's worker thread. While it lives it is the installed
// BackupMailSender (the program keeps one for its whole run).
class SmtpBackupMailSender : public QObject, public BackupMailSender {
    Q_OBJECT
public:
    explicit SmtpBackupMailSender(QObject* parent = nullptr);
    // A mail still on its way is cancelled; its done runs with the failure.
    ~SmtpBackupMailSender() override;

    // One mail at a time; call on the UI thread. done runs exactly once, on the UI thread, and
    // never before send has returned. A server setting that names no server, a refused
    // connection or login, and a second mail while one is on its way answer ConnectFailed; a
    // mail that cannot be built (the container gone) and a refused sender, recipient or message
    // answer SendFailed.
    void send(const BackupMail& mail, std::function<void(const BackupMailResult&)> done) override;

    // The message for a backup mail, dated now.
    static MailMessage message(const BackupMail& mail);

    // Tests keep a dead server from holding them up.
    void setTimeouts(int connectSeconds, int responseSeconds);

signals:
    // The dialogue with the server, filtered: logins and message data never appear.
    void Protokoll(const QString& piece);

private:
    void smtpFinished(const SmtpResult& result);

    SmtpClient* m_client = nullptr;
    std::function<void(const BackupMailResult&)> m_done; // of the mail on its way
    bool m_sending = false;                              // MAIL FROM has gone out
    int m_connectTimeout = 30;
    int m_responseTimeout = 60;
};
