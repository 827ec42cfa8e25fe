#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include "base/util/WorkerJob.h"

#include <optional>

// Where the mail goes: mail.dat line 4 as "host", "host:port", "smtp://host:port" or
// "smtps://host:port". Without a port 587 (submission with STARTTLS); port 465 and smtps://
// mean TLS from the first byte, every other port STARTTLS, which the server must offer.
struct SmtpServer {
    QString host;
    int port = 587;
    bool implicitTls = false;
    QByteArray url() const;
};
// nullopt with a German reason for a text that names no usable server.
std::optional<SmtpServer> parseSmtpServer(const QString& text, QString* error = nullptr);

struct SmtpSettings {
    SmtpServer server;
    bool auth = false; // log in with user and password
    QString user;
    QString password;
    QString caFile; // further certificates to trust (CurlSupport::extraCaFile)
    int connectTimeoutSeconds = 30;
    int responseTimeoutSeconds = 60;
};

struct SmtpResult {
    enum Outcome { Sent, ConnectFailed, SendFailed, Cancelled };
    Outcome outcome = Sent;
    QString error; // German, for the composer's box; "" when sent
};

// The SMTP client of the composer (and of the backup mail): one transaction over libcurl on a
// worker thread, always over TLS with the certificate verified. What the classic control did
// in "connect" and "send" is one transaction here; a failure before MAIL FROM reports as a
// failed connection, one from MAIL FROM on as a failed send. Every signal arrives on the
// thread that owns this object, in order, finished last.
class SmtpClient : public QObject {
    Q_OBJECT
public:
    explicit SmtpClient(QObject* parent = nullptr);
    // Cancels a running transaction and waits for its thread.
    ~SmtpClient() override;

    // Starts sending; the job keeps its own copies of the values. False when one is running.
    bool send(const SmtpSettings& settings, const QByteArray& sender, const QList<QByteArray>& recipients,
              const QByteArray& message);
    bool isBusy() const { return m_job.isBusy(); }
    // Asks the running transaction to stop; finished(Cancelled) follows.
    void cancel() { m_job.cancel(); }

signals:
    // The envelope starts (MAIL FROM): the message is being sent.
    void Versand(int unused);
    // Percent of the message handed to the server, 0 to 100, each value once.
    void Fortschritt(int percent);
    // A piece of the dialogue with its line break; logins and message data never appear.
    void Protokoll(const QString& piece);
    void finished(const SmtpResult& result);

private:
    WorkerJob m_job{this};
};
