// The SMTP dialogue as the protocol window gets it: server replies are a peer's input. Lines
// starting with "C" are ours, all others the server's. No input may crash it, every piece
// ends with its line break, and no client line of a login exchange ever shows. The failure text
// built from the last reply always says something and quotes a refusal.
#include "base/mail/SmtpFailure.h"
#include "base/mail/SmtpProtocol.h"

#include <curl/curl.h>

#include <QList>

#include <cstdint>
#include <cstdlib>

int fuzz_smtp_protokoll(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    SmtpProtocol protocol;
    bool inLogin = false;
    for (const QByteArray& line : input.split('\n')) {
        QString piece;
        if (line.startsWith('C')) {
            const QByteArray command = line.mid(1);
            const QByteArray upper = command.toUpper();
            const bool auth =
                upper.startsWith("AUTH") && (upper.size() == 4 || QByteArray(" \t\r\n:").contains(upper.at(4)));
            piece = protocol.outgoing(command);
            if (inLogin && !auth && piece != QLatin1String("****\n"))
                std::abort();
            if (auth)
                inLogin = true;
        } else {
            piece = protocol.incoming(line);
            if (line.size() >= 3 && line.at(0) != '3')
                inLogin = false;
        }
        if (!piece.isEmpty() && !piece.endsWith(QLatin1Char('\n')))
            std::abort();
    }
    const QString failure = SmtpFailure::describe(CURLE_RECV_ERROR, protocol, QStringLiteral("mx"));
    const bool refused = protocol.replyCode() >= 400 && protocol.replyCode() < 600;
    if (failure.isEmpty() || refused != failure.contains(QStringLiteral("\nAntwort des Servers: ")))
        std::abort();
    return 0;
}
