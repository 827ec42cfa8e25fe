/*
 * Turns error numbers, errno values and PDF failures into exceptions that carry a number and a
 * German description. The factories settle the number first, take its standard text from
 * describe() where none is given, append a detail, and end in the two-argument constructor, which
 * also builds the combined text.
 */
#include "base/util/AppError.h"

#include <QFileInfo>

#include <cerrno>

// The text is built from m_description because the parameter has been moved from by then; this
// needs m_description declared before m_what. Number 11 with its standard text gives "11: Division
// durch Null".
AppError::AppError(int number, QString description)
    : m_number(number), m_description(std::move(description)),
      m_what(QString::number(number).append(QStringLiteral(": ")).append(m_description).toStdString())
{
}

AppError::AppError(int number) : AppError(number, describe(number)) {}

QString AppError::describe(int number)
{
    switch (number) {
    case 3:
        return QStringLiteral("Return ohne GoSub");
    case 5:
        return QStringLiteral("Unzulässiger Prozeduraufruf oder ungültiges Argument");
    case 6:
        return QStringLiteral("Überlauf");
    case 7:
        return QStringLiteral("Nicht genügend Speicher");
    case 9:
        return QStringLiteral("Index außerhalb des gültigen Bereichs");
    case 11:
        return QStringLiteral("Division durch Null");
    case 13:
        return QStringLiteral("Typen unverträglich");
    case 28:
        return QStringLiteral("Nicht genügend Stapelspeicher");
    case 52:
        return QStringLiteral("Dateiname oder -nummer falsch");
    case 53:
        return QStringLiteral("Datei nicht gefunden");
    case 54:
        return QStringLiteral("Dateimodus falsch");
    case 55:
        return QStringLiteral("Datei bereits geöffnet");
    case 57:
        return QStringLiteral("Fehler beim Lesen von/Schreiben auf Gerät");
    case 58:
        return QStringLiteral("Datei existiert bereits");
    case 61:
        return QStringLiteral("Datenträger voll");
    case 62:
        return QStringLiteral("Einlesen hinter Dateiende");
    case 67:
        return QStringLiteral("Zu viele Dateien");
    case 68:
        return QStringLiteral("Gerät nicht verfügbar");
    case 70:
        return QStringLiteral("Zugriff verweigert");
    case 71:
        return QStringLiteral("Datenträger nicht bereit");
    case 75:
        return QStringLiteral("Fehler beim Zugriff auf Pfad/Datei");
    case 76:
        return QStringLiteral("Pfad nicht gefunden");
    case 91:
        return QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt");
    case 94:
        return QStringLiteral("Unzulässige Verwendung von Null");
    case 380:
        return QStringLiteral("Unzulässiger Eigenschaftswert");
    case 424:
        return QStringLiteral("Objekt erforderlich");
    case 481:
        return QStringLiteral("Ungültiges Bild");
    default:
        // An empty result marks a number without a standard text; fromPdf() tests for it.
        return QString();
    }
}

// Several system errors share one number, so the exact errno is lost here; a value not listed
// gives the caller's fallback.
int AppError::numberForErrno(int err, int fallback)
{
    switch (err) {
    case ENOENT:
        return FileNotFound;
    case ENOTDIR:
        return PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return PermissionDenied;
    case ENOSPC:
    // An exhausted quota and a file over the size limit count as a full disk too.
    case EDQUOT:
    case EFBIG:
        return DiskFull;
    case EIO:
        return DeviceIO;
    case EEXIST:
        return FileExists;
    case ENOMEM:
        return 7;
    case EMFILE:
    case ENFILE:
        return 67;
    case ENXIO:
    case ENODEV:
        return 68;
    case EISDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EBUSY:
    case ETXTBSY:
        return PathFileAccess;
    default:
        return fallback;
    }
}

// ENOMEM with the detail "a.dat" gives number 7 and "Nicht genügend Speicher: a.dat".
AppError AppError::fromErrno(int err, const QString& detail, int fallback)
{
    const int number = numberForErrno(err, fallback);
    QString description = describe(number);
    if (!detail.isEmpty())
        description += QStringLiteral(": ") + detail;
    return AppError(number, description);
}

AppError AppError::forFile(int number, const QString& path, const QString& description)
{
    // The message names the file without its folders; a path ending in a slash has no file name,
    // and nothing is appended.
    const QString name = QFileInfo(path).fileName();
    QString text = description.isEmpty() ? describe(number) : description;
    if (!name.isEmpty())
        text += QStringLiteral(": ") + name;
    return AppError(number, text);
}

AppError AppError::fromPdf(int number, const std::string& detail, int systemError)
{
    // A system error takes precedence: the number passed in is then ignored and derived from errno
    // instead.
    if (systemError != 0)
        return fromErrno(systemError, QString::fromStdString(detail));
    if (number == 0)
        number = InvalidCall;
    QString description = describe(number);
    // Numbers unknown to describe() get a general text, so the detail never follows an empty
    // description.
    if (description.isEmpty())
        description = QStringLiteral("Anwendungs- oder objektdefinierter Fehler");
    if (!detail.empty())
        description += QStringLiteral(": ") + QString::fromStdString(detail);
    return AppError(number, description);
}
