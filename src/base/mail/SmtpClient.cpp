/*
 * Reads the account's server text into host, port and TLS mode, and sends one mail through libcurl
 * on a worker thread. send() copies its arguments into a job whose worker runs transact(), which
 * sets up the libcurl handle and blocks until the transaction ends. Meanwhile the callbacks share
 * one Transfer: debugLine() feeds the dialogue to its SmtpProtocol, and progress() and transact()
 * ask that protocol whether sending has begun. Signals leave the worker as posted steps, and the
 * returned SmtpResult becomes finished().
 */
#include "base/mail/SmtpClient.h"

#include "base/mail/CurlSupport.h"
#include "base/mail/SmtpFailure.h"
#include "base/mail/SmtpProtocol.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <cctype>
#include <cstring>
#include <functional>

QByteArray SmtpServer::url() const
{
    // Both schemes end up encrypted: smtps starts with TLS, while smtp is raised by STARTTLS,
    // which transact() makes compulsory.
    const QByteArray scheme = implicitTls ? QByteArray("smtps://") : QByteArray("smtp://");
    const QByteArray name = host.contains(QLatin1Char(':')) ? '[' + host.toLatin1() + ']' : QUrl::toAce(host);
    return scheme + name + ':' + QByteArray::number(port);
}

std::optional<SmtpServer> parseSmtpServer(const QString& text, QString* error)
{
    // The caller may pass no error string; on success the string is left untouched.
    auto fail = [&](const QString& why) -> std::optional<SmtpServer> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QString rest = text.trimmed();
    if (rest.isEmpty())
        return fail(QStringLiteral("In Ihrem E-Mail-Konto ist kein SMTP-Server eingetragen. Bitte richten Sie Ihr "
                                   "E-Mail-Konto ein (eMail Einstellungen)."));
    const QString bad = QStringLiteral("Der SMTP-Server „%1“ in Ihrem E-Mail-Konto ist ungültig. Bitte korrigieren "
                                       "Sie ihn (eMail Einstellungen).")
                            .arg(rest);
    SmtpServer server;
    bool explicitScheme = false;
    if (rest.startsWith(QLatin1String("smtps://"), Qt::CaseInsensitive)) {
        server.implicitTls = true;
        server.port = 465;
        rest = rest.mid(8);
        explicitScheme = true;
    } else if (rest.startsWith(QLatin1String("smtp://"), Qt::CaseInsensitive)) {
        rest = rest.mid(7);
        explicitScheme = true;
    }
    if (rest.endsWith(QLatin1Char('/')))
        rest.chop(1);

    QString host = rest;
    QString portText;
    if (rest.startsWith(QLatin1Char('['))) {
        const qsizetype close = rest.indexOf(QLatin1Char(']'));
        if (close < 0)
            return fail(bad);
        host = rest.mid(1, close - 1);
        const QString after = rest.mid(close + 1);
        // After the bracket comes nothing or ":port"; "[::1]25" is refused.
        if (!after.isEmpty()) {
            if (!after.startsWith(QLatin1Char(':')))
                return fail(bad);
            portText = after.mid(1);
        }
        if (host.isEmpty() || !host.contains(QLatin1Char(':')))
            return fail(bad);
        // isxdigit() is defined for unsigned char values only, so a character beyond ASCII is
        // swapped for 'g', which is no hex digit and fails the test.
        for (QChar c : host)
            if (!(isxdigit(c.unicode() < 0x80 ? c.unicode() : 'g') || c == QLatin1Char(':') || c == QLatin1Char('.')))
                return fail(bad);
    } else {
        if (rest.count(QLatin1Char(':')) > 1)
            return fail(bad); // an IPv6 address needs its brackets
        const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
        if (colon >= 0) {
            host = rest.left(colon);
            portText = rest.mid(colon + 1);
        }
        // toAce() returns an empty string for a name it cannot convert, which url() would
        // otherwise turn into an address without a host.
        if (host.isEmpty() || QUrl::toAce(host).isEmpty())
            return fail(bad);
        // Only ASCII characters are checked here, which keeps out slashes, blanks, "@" and the
        // like. Letters such as "ü" pass, because url() converts them.
        for (QChar c : host)
            if (c.unicode() < 0x80 && !(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.')))
                return fail(bad);
    }
    // The second condition catches "host:", where the port text is empty but a colon was typed:
    // toInt() fails on "" and the text is refused. Bracketed addresses are left out of it because
    // their own colons would trigger it.
    if (!portText.isEmpty() || (rest.contains(QLatin1Char(':')) && !rest.startsWith(QLatin1Char('[')))) {
        bool ok = false;
        const int port = portText.toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            return fail(bad);
        server.port = port;
        if (!explicitScheme && port == 465)
            server.implicitTls = true;
    }
    server.host = host;
    return server;
}

namespace {

// What the libcurl callbacks need, owned by the worker.
struct Transfer {
    // Borrowed: the bytes must stay alive and unchanged until curl_easy_perform() has returned.
    const QByteArray* message = nullptr;
    qint64 offset = 0;
    // Last percentage posted, -1 before the first; it keeps the same value from being posted
    // twice.
    int percent = -1;
    bool dataStarted = false;
    SmtpProtocol protocol;
    const WorkerJob::Control* control = nullptr; // cancel flag, and steps for the owner's thread
    SmtpClient* client = nullptr;
    void post(std::function<void()> step) const { control->post(std::move(step)); }
};

// Copies the next part of the message into libcurl's buffer. With 100000 bytes left and room for
// 65536, the calls yield 65536, then 34464; a return of 0 means the end of the message.
size_t readMessage(char* buffer, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const qint64 left = t->message->size() - t->offset;
    const qint64 n = qMin<qint64>(left, qint64(size * count));
    if (n > 0) {
        std::memcpy(buffer, t->message->constData() + t->offset, size_t(n));
        t->offset += n;
    }
    return size_t(n);
}

// libcurl calls this regularly during the transfer. A return other than 0 makes
// curl_easy_perform() stop with CURLE_ABORTED_BY_CALLBACK, which is how a cancel takes effect.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow)
{
    auto* t = static_cast<Transfer*>(user);
    if (t->control->cancelled())
        return 1;
    const qint64 total = t->message->size();
    // An empty message would divide by zero, and before sending() no percentage may precede
    // Versand.
    if (total > 0 && t->protocol.sending()) {
        // 51200 of 204800 bytes give 25. Multiplying in 64 bits before dividing keeps the fraction
        // and avoids an overflow; the cap holds the range at 100.
        const int p = int(qMin<qint64>(100, qint64(ulnow) * 100 / total));
        if (p != t->percent) {
            t->percent = p;
            // The step captures the client and the number, not t: Transfer lives on the worker's
            // stack and may be gone when the step runs.
            SmtpClient* c = t->client;
            t->post([c, p] { emit c->Fortschritt(p); });
        }
    }
    return 0;
}

void showPiece(Transfer* t, const QString& piece)
{
    if (piece.isEmpty())
        return;
    SmtpClient* c = t->client;
    t->post([c, piece] { emit c->Protokoll(piece); });
}

int debugLine(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const QByteArray bytes(data, qsizetype(size));
    switch (type) {
    case CURLINFO_TEXT:
        showPiece(t, t->protocol.info(bytes));
        break;
    case CURLINFO_HEADER_IN:
        // One call may carry several lines, and splitting leaves an empty rest behind the last
        // line break, which is skipped.
        for (const QByteArray& line : bytes.split('\n'))
            if (!line.trimmed().isEmpty())
                showPiece(t, t->protocol.incoming(line));
        break;
    case CURLINFO_HEADER_OUT:
        for (const QByteArray& line : bytes.split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            // Comparing sending() before and after the line finds the one that opens the envelope.
            // Its text is posted first, so Protokoll shows it ahead of Versand.
            const bool wasSending = t->protocol.sending();
            showPiece(t, t->protocol.outgoing(line));
            if (!wasSending && t->protocol.sending()) {
                SmtpClient* c = t->client;
                t->post([c] {
                    emit c->Versand(0);
                    emit c->Fortschritt(0);
                });
                // The 0 has just been posted, so progress() must not post it again.
                t->percent = 0;
            }
        }
        break;
    case CURLINFO_DATA_OUT:
        // The message itself never reaches the protocol.
        if (!t->dataStarted) {
            // libcurl delivers the message in many pieces; the protocol is told once.
            t->dataStarted = true;
            t->protocol.dataSent();
        }
        break;
    default:
        break;
    }
    return 0;
}

// One transaction, on the worker thread; every signal goes out through the job's steps.
SmtpResult transact(SmtpClient* client, const WorkerJob::Control& control, const SmtpSettings& settings,
                    const QByteArray& sender, const QList<QByteArray>& recipients, const QByteArray& message)
{
    Transfer t;
    t.message = &message;
    t.control = &control;
    t.client = client;

    // Starts as Sent with no error text, so the success path below leaves it as it is.
    SmtpResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.outcome = SmtpResult::ConnectFailed;
        result.error = QStringLiteral("Die Mail-Bibliothek konnte nicht gestartet werden.");
    } else {
        const QByteArray url = settings.server.url();
        const QByteArray from = '<' + sender + '>';
        curl_slist* rcpt = nullptr;
        // libcurl copies the string into the list, so the temporary may go at once.
        for (const QByteArray& r : recipients)
            rcpt = curl_slist_append(rcpt, QByteArray('<' + r + '>').constData());
        const QByteArray user = settings.user.toUtf8();
        QByteArray password = settings.password.toUtf8();
        const QByteArray caFile = QFile::encodeName(settings.caFile);

        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
        // Demands TLS: if the server offers no STARTTLS, the transfer fails with
        // CURLE_USE_SSL_FAILED instead of going on in plain text.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        // 2 requires the certificate to be issued for this host name, in addition to the check of
        // its chain above.
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
        if (!caFile.isEmpty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
        curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
        // The list is not copied by libcurl and may be freed only after the transfer.
        curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, readMessage);
        curl_easy_setopt(curl, CURLOPT_READDATA, &t);
        // Knowing the size, libcurl can announce it with MAIL FROM, so a server may refuse a mail
        // that is too large before receiving it.
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
        if (settings.auth) {
            curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        }
        // Keeps libcurl from using signals for its timeouts, which would be unsafe in a program
        // with several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(settings.connectTimeoutSeconds));
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(settings.responseTimeoutSeconds));
        // Together with the next option: less than 1 byte per second for the response timeout (60
        // seconds by default) ends the transfer. There is no total limit, so a large mail on a
        // slow line may take its time.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(settings.responseTimeoutSeconds));
        // Not just for show: without verbose mode debugLine() is not called, the protocol stays
        // empty, and sending() and the failure texts lose their basis.
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, debugLine);
        curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &t);
        // progress() is called only when this is 0; otherwise cancelling would have no effect.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);

        const CURLcode code = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        curl_slist_free_all(rcpt);
        password.fill('\0');

        if (code == CURLE_OK) {
            // The last progress() call may have come before the end, and an empty message reports
            // no percentage there, so the closing 100 is supplied here unless already posted.
            if (t.percent != 100)
                t.post([client] { emit client->Fortschritt(100); });
        } else {
            // The cancel flag is asked first, because a cancelled transfer may already have been
            // sending and would then count as SendFailed.
            result.outcome = control.cancelled()    ? SmtpResult::Cancelled
                             : t.protocol.sending() ? SmtpResult::SendFailed
                                                    : SmtpResult::ConnectFailed;
            result.error = SmtpFailure::describe(int(code), t.protocol, settings.server.host);
        }
    }
    return result;
}

} // namespace

SmtpClient::SmtpClient(QObject* parent) : QObject(parent)
{
    // Lets a SmtpResult travel through queued signal connections.
    qRegisterMetaType<SmtpResult>("SmtpResult");
}

SmtpClient::~SmtpClient() = default;

bool SmtpClient::send(const SmtpSettings& settings, const QByteArray& sender, const QList<QByteArray>& recipients,
                      const QByteArray& message)
{
    if (m_job.isBusy())
        return false;
    // Done on the caller's thread before the job starts, so that it precedes every libcurl call in
    // transact().
    CurlSupport::ensureInitialised();
    // The worker's function captures everything by value, since the caller's references may end
    // once send() returns; Transfer::message points into this copy.
    return m_job.start(
        [this, settings, sender, recipients, message](const WorkerJob::Control& control) {
            return transact(this, control, settings, sender, recipients, message);
        },
        [this](const SmtpResult& result) { emit finished(result); });
}
