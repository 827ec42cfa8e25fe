#pragma once

#include <QByteArray>
#include <QString>

// Turns the SMTP dialogue as libcurl reports it into the lines the protocol window shows.
// Nothing of a login (user name, password or their Base64) and nothing of the message itself
// ever passes: the AUTH command keeps only its mechanism, every client line of the login
// exchange becomes "****", and the message data are not handed in at all.
// It also tells which stage the transaction has reached: what fails before MAIL FROM failed
// while connecting, what fails from MAIL FROM on failed while sending.
class SmtpProtocol {
public:
    enum class Command { None, Greeting, Ehlo, StartTls, Auth, MailFrom, RcptTo, Data, EndOfData, Other };

    // One line the server sent; returns the text to show ("" for none), with its line break.
    QString incoming(const QByteArray& line);
    // One command line we sent.
    QString outgoing(const QByteArray& line);
    // libcurl's own remarks (connecting, TLS); shown with "* " in front.
    QString info(const QByteArray& text);
    // Message data has gone out since the server's 354: the next reply is its verdict.
    void dataSent() { m_last = Command::EndOfData; }

    bool sending() const { return m_sending; }
    Command lastCommand() const { return m_last; }
    // The server's last reply line, for the error text; "" before the first.
    const QString& lastReply() const { return m_lastReply; }

private:
    bool m_inAuth = false;
    bool m_sending = false;
    bool m_quitting = false;
    Command m_last = Command::Greeting;
    QString m_lastReply;
};
