#include "base/mail/SmtpLog.h"

SmtpLog::SmtpLog(QObject* parent) : QObject(parent)
{
}

void SmtpLog::einfuegen(const QString& piece)
{
    m_text.prepend(piece);
    emit eingefuegt(piece);
}

void SmtpLog::clear()
{
    m_text.clear();
}
