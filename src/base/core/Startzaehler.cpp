/*
 * Turns the first line of a file into a run count, steps it and writes it back. lesen() passes the
 * line to ausZeile(), naechster() steps a count and schreiben() stores one; the caller links these
 * calls. Hinweis() depends on the count alone.
 */
#include "base/core/Startzaehler.h"

#include "base/util/AppPaths.h"
#include "base/util/Numbers.h"
#include "base/util/TextFile.h"

#include <limits>

namespace Startzaehler {

QString path()
{
    return AppPaths::dataFile(QStringLiteral("zaehler.dat"));
}

qint16 lesen(const QString& filePath)
{
    return ausZeile(Zeile_lesen(filePath, 1));
}

qint16 ausZeile(const QString& line1)
{
    const auto n = Numbers::parseWhole(line1);
    // The range is checked before narrowing, so 40000 gives 0 instead of wrapping to a negative
    // count.
    if (!n || *n < 0 || *n > std::numeric_limits<qint16>::max())
        return 0;
    return qint16(*n);
}

qint16 naechster(qint16 count)
{
    // Without the test, 32767 + 1 would not fit a qint16.
    return count < std::numeric_limits<qint16>::max() ? qint16(count + 1) : count;
}

void schreiben(const QString& filePath, qint16 count)
{
    TextFile::writeLines(filePath, {TextFile::numberText(count)});
}

QString Hinweis(qint16 count)
{
    // Counts must match exactly: 100 gives the update hint, 101 the backup hint and 102 an empty
    // text.
    switch (count) {
    case 50:
    case 101:
    case 151:
    case 201:
        return QStringLiteral("Sie haben das Programm bereits %1x gestartet. Bitte denken Sie an eine Datensicherung.")
            .arg(count);
    case 75:
    case 100:
    case 150:
    case 200:
        return QStringLiteral(
                   "Sie haben das Programm bereits %1x gestartet. Prüfen Sie, ob bereits ein Update vorhanden ist.")
            .arg(count);
    default:
        return QString();
    }
}

} // namespace Startzaehler
