/*
 * Chooses the German sentence that tells the user why a mail was not sent. describe() decides
 * between two sources: an error reply of the server goes to fromReply(), anything else to
 * fromCurl(), which goes by libcurl's error code. fromReply() looks at the enhanced status first,
 * then at the basic code together with the command it answered, and falls back to refusedAt().
 * Nothing is stored here; the SmtpProtocol passed in must already have followed the dialogue up to
 * the failure.
 */
#include "base/mail/SmtpFailure.h"

#include "base/mail/SmtpProtocol.h"

#include <QRegularExpression>

#include <curl/curl.h>

namespace SmtpFailure {

namespace {

using Command = SmtpProtocol::Command;

// Begins with a blank because it is appended to a finished sentence. It goes with 4xx replies
// only, where a later attempt may succeed.
const QString kLater = QStringLiteral(" Bitte versuchen Sie es später noch einmal.");

QString loginRefused()
{
    // One wording for three ways to the same failure: reply 535, another refusal at AUTH, and
    // libcurl's CURLE_LOGIN_DENIED.
    return QStringLiteral("Der Mailserver hat die Anmeldung abgelehnt. Bitte prüfen Sie Benutzername und Passwort.");
}

QString tooLarge()
{
    return QStringLiteral("Die Nachricht ist zu groß für den Mailserver. Bitte senden Sie weniger oder kleinere "
                          "Anlagen.");
}

// The refusal by what the server was asked for.
QString refusedAt(Command stage, const QString& host)
{
    // Reached for 5xx codes without a sentence of their own, such as 550 or 554, where the command
    // says more than the number: 550 after RCPT TO speaks of a recipient, after MAIL FROM of the
    // sender.
    switch (stage) {
    case Command::Auth:
        return loginRefused();
    case Command::MailFrom:
        return QStringLiteral("Der Mailserver hat den Absender abgelehnt.");
    case Command::RcptTo:
        return QStringLiteral("Der Mailserver hat einen Empfänger abgelehnt.");
    case Command::Data:
    case Command::EndOfData:
        return QStringLiteral("Der Mailserver hat die Nachricht abgelehnt.");
    case Command::Greeting:
        return QStringLiteral("Der Mailserver „%1“ nimmt keine Verbindung von Ihrem Rechner an.").arg(host);
    default:
        return QStringLiteral("Der Mailserver „%1“ hat den Versand abgelehnt.").arg(host);
    }
}

// "5.3.4" from "552 5.3.4 Message too big"; "" when the reply has none.
QString enhancedStatus(const QString& reply)
{
    // The separator may be a dash, as in the lines of a multi-line reply ("552-5.3.4 ..."). The
    // word boundary rejects a longer number: "5.3.4567" gives no match rather than "5.3.456".
    static const QRegularExpression status(QStringLiteral(R"(^\d{3}[ -]([245]\.\d{1,3}\.\d{1,3})\b)"));
    const QRegularExpressionMatch m = status.match(reply);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString fromReply(int code, const QString& reply, Command stage, const QString& host)
{
    const QString status = enhancedStatus(reply);
    // Cutting off the class digit lets 4.2.2 and 5.2.2 compare alike. Without an enhanced status
    // this stays empty and neither test below matches.
    const QString detail = status.mid(status.indexOf(QLatin1Char('.'))); // ".3.4"
    // Too large, whatever the basic code: message too big for the system, or above the limit.
    if (code >= 500 && (detail == QLatin1String(".3.4") || detail == QLatin1String(".2.3")))
        return tooLarge();
    // Must come before the switch: "452 4.2.2" at RCPT TO would otherwise be reported as too many
    // recipients, though a single mailbox is full.
    if (stage == Command::RcptTo && detail == QLatin1String(".2.2"))
        return QStringLiteral("Das Postfach eines Empfängers ist voll.");

    switch (code) {
    case 421:
        return QStringLiteral("Der Mailserver „%1“ hat die Verbindung beendet, weil er zur Zeit nicht zur Verfügung "
                              "steht.")
                   .arg(host)
               + kLater;
    // Both codes depend on the command: 454 after STARTTLS concerns the encryption, after AUTH the
    // login. At any other stage they leave the switch and get the general temporary sentence.
    case 432:
    case 454:
        if (stage == Command::StartTls)
            return QStringLiteral("Der Mailserver kann zur Zeit keine verschlüsselte Verbindung aufbauen.") + kLater;
        if (stage == Command::Auth)
            return QStringLiteral("Die Anmeldung beim Mailserver ist zur Zeit nicht möglich.") + kLater;
        break;
    // At RCPT TO this means too many recipients for now; elsewhere the server lacks storage.
    // Unlike 552 below, it invites another attempt.
    case 452:
        if (stage == Command::RcptTo)
            return QStringLiteral("Der Mailserver nimmt zur Zeit nicht so viele Empfänger an.") + kLater;
        return QStringLiteral("Der Mailserver hat zur Zeit keinen Platz für die Nachricht.") + kLater;
    case 500:
    case 502:
    case 503:
    case 504:
    case 555:
        return QStringLiteral("Der Mailserver hat einen Befehl des Versands nicht angenommen.");
    // After MAIL FROM or RCPT TO the argument refused is an address, so the sentence can say
    // whose; for other commands only the command itself can be blamed.
    case 501:
    case 553:
        if (stage == Command::MailFrom)
            return QStringLiteral("Der Mailserver lässt die Absenderadresse nicht zu.");
        if (stage == Command::RcptTo)
            return QStringLiteral("Der Mailserver lässt eine Empfängeradresse nicht zu.");
        return QStringLiteral("Der Mailserver hat einen Befehl des Versands nicht angenommen.");
    // The server wants a login before it accepts mail, so the text names the account setting to
    // change instead of just reporting a refusal.
    case 530:
        return QStringLiteral("Der Mailserver verlangt eine Anmeldung. Bitte kreuzen Sie in Ihrem E-Mail-Konto "
                              "„Server erfordert Authentifizierung“ an und geben Sie Benutzername und Passwort ein "
                              "(eMail Einstellungen).");
    case 534:
        return QStringLiteral("Der Mailserver lässt diese Art der Anmeldung nicht zu.");
    case 535:
        return loginRefused();
    case 538:
        return QStringLiteral("Der Mailserver verlangt für die Anmeldung eine verschlüsselte Verbindung.");
    case 551:
        return QStringLiteral("Ein Empfänger ist bei diesem Mailserver nicht bekannt.");
    case 552:
        // At RCPT the code means too many recipients (RFC 5321); anywhere else the size.
        if (stage == Command::RcptTo)
            return QStringLiteral("Der Mailserver nimmt nicht so viele Empfänger an.");
        return tooLarge();
    case 556:
        return QStringLiteral("Die Domain eines Empfängers nimmt keine E-Mails an.");
    default:
        break;
    }
    // describe() passes only 400 to 599, so anything below 500 is a temporary refusal, for example
    // 450 or 451. The permanent ones go on to refusedAt().
    if (code < 500)
        return QStringLiteral("Der Mailserver kann den Auftrag zur Zeit nicht ausführen.") + kLater;
    return refusedAt(stage, host);
}

// Used when the last reply was no error, for instance because no connection came about, the
// certificate failed or the line went dead.
QString fromCurl(int code, const SmtpProtocol& protocol, const QString& host)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Der Mailserver „%1“ wurde nicht gefunden.").arg(host);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Der Mailserver „%1“ ist nicht erreichbar.").arg(host);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Der Mailserver „%1“ antwortet nicht (Zeitüberschreitung).").arg(host);
    // Arises because transact() insists on TLS; the text makes clear that the mail was not sent
    // unencrypted instead.
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("Der Mailserver bietet keine verschlüsselte Verbindung (STARTTLS) an. Ohne "
                              "Verschlüsselung wird nichts gesendet.");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("Das Zertifikat des Mailservers „%1“ konnte nicht bestätigt werden. Die Verbindung "
                              "wurde abgebrochen.")
            .arg(host);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("Die verschlüsselte Verbindung zum Mailserver „%1“ kam nicht zustande.").arg(host);
    // The login sentence is needed here as well, for a denial by libcurl when the last reply
    // recorded is not a 4xx or 5xx.
    case CURLE_LOGIN_DENIED:
        return loginRefused();
    case CURLE_AUTH_ERROR:
        return QStringLiteral("Der Mailserver bietet kein Anmeldeverfahren an, das dieses Programm beherrscht.");
    // The outcome of progress() returning 1 after a cancel.
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("Der Versand wurde abgebrochen.");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        // The same broken connection reads differently by stage: once the envelope has begun, the
        // user must learn that the message did not go out.
        if (protocol.sending())
            return QStringLiteral("Die Verbindung zum Mailserver „%1“ ist während des Versands abgebrochen. Die "
                                  "Nachricht wurde nicht gesendet.")
                .arg(host);
        return QStringLiteral("Die Verbindung zum Mailserver „%1“ ist abgebrochen.").arg(host);
    case CURLE_WEIRD_SERVER_REPLY:
        return QStringLiteral("Der Mailserver „%1“ hat eine unverständliche Antwort gegeben.").arg(host);
    case CURLE_OUT_OF_MEMORY:
        return QStringLiteral("Für den Versand reicht der Arbeitsspeicher nicht.");
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("Der SMTP-Server „%1“ in Ihrem E-Mail-Konto ist ungültig. Bitte korrigieren Sie ihn "
                              "(eMail Einstellungen).")
            .arg(host);
    default:
        // The number alone helps support; libcurl's words are English.
        return QStringLiteral("Der Versand über den Mailserver „%1“ ist gescheitert (Fehler %2 der Mail-Bibliothek).")
            .arg(host)
            .arg(code);
    }
}

} // namespace

QString describe(int curlCode, const SmtpProtocol& protocol, const QString& host)
{
    // A cancel comes before the reply check, since an error reply recorded earlier in the dialogue
    // would otherwise be given as the reason.
    if (curlCode == CURLE_ABORTED_BY_CALLBACK)
        return fromCurl(curlCode, protocol, host);
    // The server's own refusal is more precise than libcurl's code. "552 5.3.4 Message too big"
    // gives the sentence about size, then the reply itself on a second line. A last reply such as
    // 250 or 354 explains no failure, so libcurl's code decides.
    const int code = protocol.replyCode();
    if (code >= 400 && code < 600)
        return fromReply(code, protocol.lastReply(), protocol.lastCommand(), host)
               + QStringLiteral("\nAntwort des Servers: ") + protocol.lastReply();
    return fromCurl(curlCode, protocol, host);
}

} // namespace SmtpFailure
