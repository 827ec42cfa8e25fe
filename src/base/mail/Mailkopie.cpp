/*
 * Names a mail copy after its send time and stores it by trying numbered names until one is free.
 * The write itself detects a taken name, so no separate existence check can go stale between test
 * and write.
 */
#include "base/mail/Mailkopie.h"

#include "base/util/AppError.h"
#include "base/util/AppPaths.h"
#include "base/util/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Mailkopie {

namespace {

QString candidate(const QString& path, int n)
{
    if (n == 1)
        return path;
    // For n = 2, "20260307 101500.eml" becomes "20260307 101500 (2).eml" in the same folder;
    // without a suffix no dot is added.
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(" (%1)").arg(n) + suffix);
}

} // namespace

QString path(const QDateTime& when)
{
    return AppPaths::dataFile(QStringLiteral("emails/") + when.toString(QStringLiteral("yyyyMMdd HHmmss"))
                              + QStringLiteral(".eml"));
}

QString speichern(const QString& target, const QByteArray& bytes)
{
    // mkpath also succeeds when the folder already exists.
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        throw AppError(AppError::PathNotFound,
                       QStringLiteral("Der Ordner „%1“ konnte nicht angelegt werden.").arg(folder));
    // The writer never replaces a name that is taken, so a copy made in the same second stays.
    for (int n = 1; n < 10000; ++n) {
        const QString name = candidate(target, n);
        try {
            TextFile::writeAtomic(name, bytes, TextFile::FileMode::Keep, TextFile::Replace::Never);
            return name;
        } catch (const AppError& e) {
            // Only a taken name moves on to the next number; any other failure ends the search,
            // keeping its error number.
            if (e.number() != AppError::FileExists)
                throw AppError(e.number(), QStringLiteral("Die Kopie der Nachricht konnte nicht unter „%1“ gespeichert "
                                                          "werden (%2).")
                                               .arg(QDir::toNativeSeparators(name), e.description()));
        }
    }
    // Reached once all 9999 names are taken.
    throw AppError(AppError::FileExists, QStringLiteral("Für die Kopie der Nachricht ist kein Name mehr frei."));
}

} // namespace Mailkopie
