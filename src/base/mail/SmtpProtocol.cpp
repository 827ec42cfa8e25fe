#include "base/mail/SmtpProtocol.h"

#include <QList>

namespace {

QString shown(const QByteArray& line)
{
    QByteArray text = line;
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    // Server texts are ASCII by the protocol; anything else is shown, not trusted.
    return QString::fromUtf8(text) + QLatin1Char('\n');
}

bool startsWithWord(const QByteArray& line, const char* word)
{
    const QByteArray w(word);
    if (line.size() < w.size() || qstrnicmp(line.constData(), w.constData(), w.size()) != 0)
        return false;
    if (line.size() == w.size())
        return true;
    const char next = line.at(w.size());
    return next == ' ' || next == '\t' || next == '\r' || next == '\n' || next == ':';
}

} // namespace

QString SmtpProtocol::incoming(const QByteArray& line)
{
    const QString text = shown(line);
    m_heldLines += text;
    m_heldTexts << text.trimmed();
    // "250-" goes on, "250 " (or a bare code) ends the reply. A server that never ends one is
    // shown line by line rather than held without bound.
    QByteArray bare = line;
    while (bare.endsWith('\n') || bare.endsWith('\r'))
        bare.chop(1);
    constexpr qsizetype kHeldAtMost = 64 * 1024;
    if (bare.size() > 3 && bare.at(3) == '-' && m_heldLines.size() < kHeldAtMost)
        return QString();

    const QString whole = m_heldLines;
    m_heldLines.clear();
    if (!m_quitting) {
        m_lastReply = m_heldTexts.join(QLatin1Char(' '));
        m_replyCode = bare.left(3).toInt();
    }
    m_heldTexts.clear();
    if (m_inAuth && bare.size() >= 3 && bare.at(0) != '3')
        m_inAuth = false; // 235 accepted, 4xx/5xx refused: the exchange is over
    return whole;
}

QString SmtpProtocol::outgoing(const QByteArray& line)
{
    QByteArray command = line;
    while (command.endsWith('\n') || command.endsWith('\r'))
        command.chop(1);
    if (!startsWithWord(command, "QUIT")) {
        // A new command waits for its own reply.
        m_lastReply.clear();
        m_replyCode = 0;
    }

    if (startsWithWord(command, "AUTH")) {
        m_inAuth = true;
        m_last = Command::Auth;
        // Keep "AUTH PLAIN", drop an initial response.
        const QList<QByteArray> words = command.split(' ');
        QByteArray kept = "AUTH";
        if (words.size() > 1)
            kept += ' ' + words.at(1);
        if (words.size() > 2)
            kept += " ****";
        return shown(kept);
    }
    if (m_inAuth)
        return QStringLiteral("****\n");

    if (startsWithWord(command, "EHLO") || startsWithWord(command, "HELO"))
        m_last = Command::Ehlo;
    else if (startsWithWord(command, "STARTTLS"))
        m_last = Command::StartTls;
    else if (startsWithWord(command, "MAIL")) {
        m_last = Command::MailFrom;
        m_sending = true;
    } else if (startsWithWord(command, "RCPT"))
        m_last = Command::RcptTo;
    else if (startsWithWord(command, "DATA"))
        m_last = Command::Data;
    else if (startsWithWord(command, "QUIT"))
        m_quitting = true; // the stage stays the one that failed
    else if (command == ".")
        m_last = Command::EndOfData;
    else
        m_last = Command::Other;
    return shown(command);
}

QString SmtpProtocol::info(const QByteArray& text)
{
    // The steps of the TLS handshake and libcurl's connection book-keeping say nothing to
    // the user; the connection, the cipher and the certificate check do.
    static const char* const noise[] = {"TLS handshake",
                                        "TLS change cipher",
                                        "old SSL session",
                                        "CAfile:",
                                        "CApath:",
                                        "left intact",
                                        "Closing connection",
                                        "ALPN",
                                        "completely uploaded"};
    for (const char* n : noise)
        if (text.contains(n))
            return QString();
    return QStringLiteral("* ") + shown(text.trimmed());
}
