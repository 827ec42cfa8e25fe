#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Turns the SMTP dialogue as libcurl reports it into the lines the protocol window shows.
// Nothing of a login (user name, password or their Base64) and nothing of the message itself
// ever passes: the AUTH command keeps only its mechanism, every client line of the login
// exchange becomes "****", and the message data are not handed in at all.
// It also tells which stage the transaction has reached: what fails before MAIL FROM failed
// while connecting, what fails from MAIL FROM on failed while sending.
class SmtpProtocol {
public:
    enum class Command { None, Greeting, Ehlo, StartTls, Auth, MailFrom, RcptTo, Data, EndOfData, Other };

    // One line the server sent; returns the text to show, with its line break. The lines of a
    // reply of several lines ("250-...", "250 ...") are held and returned together with its
    // last line, so the reply reads top to bottom where the protocol window puts each new text
    // in front.
    QString incoming(const QByteArray& line);
    // One command line we sent.
    QString outgoing(const QByteArray& line);
    // libcurl's own remarks (connecting, TLS); shown with "* " in front.
    QString info(const QByteArray& text);
    // Message data has gone out since the server's 354: the next reply is its verdict.
    void dataSent()
    {
        m_last = Command::EndOfData;
        m_replyCode = 0;
        m_lastReply.clear();
    }

    bool sending() const { return m_sending; }
    Command lastCommand() const { return m_last; }
    // The server's reply to the last command (its lines joined by blanks) and its code; "" and
    // 0 while it has not come. The goodbye after a failure never replaces the reply that
    // explains the failure.
    const QString& lastReply() const { return m_lastReply; }
    int replyCode() const { return m_replyCode; }

private:
    bool m_inAuth = false;
    bool m_sending = false;
    bool m_quitting = false;
    Command m_last = Command::Greeting;
    QString m_lastReply;
    int m_replyCode = 0;
    QString m_heldLines; // the lines so far of a reply of several lines
    QStringList m_heldTexts;
};
