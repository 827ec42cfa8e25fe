#pragma once

#include <QObject>
#include <QString>

// The SMTP dialogue of the sends of this run, newest piece first: what the protocol window
// shows. Nothing of it is stored; once cleared (its window closed), the next piece starts it anew.
class SmtpLog : public QObject {
    Q_OBJECT
public:
    explicit SmtpLog(QObject* parent = nullptr);

    // Puts the piece, unchanged, in front of everything already there.
    void prepend(const QString& piece);
    const QString& text() const { return m_text; }
    void clear();

signals:
    void prepended(const QString& piece);

private:
    QString m_text;
};
