/*
 * Stores each piece before announcing it, so slots already see the text.
 */
#include "base/mail/SmtpLog.h"

SmtpLog::SmtpLog(QObject* parent) : QObject(parent) {}

void SmtpLog::prepend(const QString& piece)
{
    m_text.prepend(piece);
    emit prepended(piece);
}

void SmtpLog::clear()
{
    m_text.clear();
}
