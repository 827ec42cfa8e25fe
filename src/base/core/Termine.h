#pragma once

#include "base/core/Records.h"

#include <QDate>
#include <QList>
#include <QString>

// The two appointments of termine.dat: the next blood test and the next discussion.
namespace Termine {

QString path();
// "Am: <date>\r\n\r\nUm: <time> Uhr", date and time as stored.
QString Beschriftung(const QString& date, const QString& time);

struct Erinnerung {
    QString titel;
    QString text;
};
// The reminders due today, read from the file: the blood test first, then the
// discussion. Both show when both fall on today.
QList<Erinnerung> faellig(const AppointmentRecord& termine, const QDate& today);
QList<Erinnerung> faellig(const QString& path, const QDate& today);

} // namespace Termine
