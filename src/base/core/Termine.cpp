#include "base/core/Termine.h"

#include "base/util/AppPaths.h"
#include "base/util/Numbers.h"
#include "base/util/TextFile.h"

namespace Termine {

QString path()
{
    return AppPaths::dataFile(QStringLiteral("termine.dat"));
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
    const auto date = Numbers::parseDate(line);
    return date && *date == today;
}
} // namespace

QList<Erinnerung> faellig(const QString& filePath, const QDate& today)
{
    QList<Erinnerung> due;
    if (isToday(Zeile_lesen(filePath, 1), today))
        due.append({QStringLiteral("Termin zur Blutabnahme"),
                    QStringLiteral("Sie haben heute um ") + Zeile_lesen(filePath, 2)
                        + QStringLiteral(" Uhr einen Termin zur Blutabnahme.")});
    if (isToday(Zeile_lesen(filePath, 3), today))
        due.append({QStringLiteral("Termin zur Besprechung"),
                    QStringLiteral("Sie haben heute um ") + Zeile_lesen(filePath, 4)
                        + QStringLiteral(" Uhr einen Termin zur Besprechung Ihrer\rBlutwerte vom ")
                        + Zeile_lesen(filePath, 1) + QLatin1Char('.')});
    return due;
}

} // namespace Termine
