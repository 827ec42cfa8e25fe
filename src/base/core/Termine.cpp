/*
 * Builds the texts for two appointments and decides which are due by comparing their stored dates
 * with a day the caller passes in. The overload taking a path loads the record and hands it to the
 * one taking a record, where isToday() does the test. Nothing is kept between calls.
 */
#include "base/core/Termine.h"

#include "base/core/LineFile.h"
#include "base/util/Numbers.h"

namespace Termine {

QString path()
{
    return AppointmentRecord().layout().path();
}

QString Beschriftung(const QString& date, const QString& time)
{
    return QStringLiteral("Am: ") + date + QStringLiteral("\r\n\r\nUm: ") + time + QStringLiteral(" Uhr");
}

namespace {
bool isToday(const QString& line, const QDate& today)
{
    if (line.isEmpty())
        return false;
    // A text that gives no date counts as not due, just like an empty one.
    const auto date = Numbers::parseDate(line);
    return date && *date == today;
}
} // namespace

QList<Erinnerung> faellig(const AppointmentRecord& t, const QDate& today)
{
    QList<Erinnerung> due;
    if (isToday(t.blutTermin(), today))
        due.append(
            {QStringLiteral("Termin zur Blutabnahme"), QStringLiteral("Sie haben heute um ") + t.blutUhrzeit()
                                                           + QStringLiteral(" Uhr einen Termin zur Blutabnahme.")});
    // This text also quotes the blood test's date as stored, whether or not that test is due
    // today.
    if (isToday(t.besprechungTermin(), today))
        due.append({QStringLiteral("Termin zur Besprechung"),
                    QStringLiteral("Sie haben heute um ") + t.besprechungUhrzeit()
                        + QStringLiteral(" Uhr einen Termin zur Besprechung Ihrer\rBlutwerte vom ") + t.blutTermin()
                        + QLatin1Char('.')});
    return due;
}

QList<Erinnerung> faellig(const QString& filePath, const QDate& today)
{
    // Only the values are taken: an error met while reading is not passed on to the caller.
    return faellig(AppointmentRecord(LineFile::laden(filePath, AppointmentRecord().layout()).values), today);
}

} // namespace Termine
