#pragma once

#include "base/core/Einstellungen.h"
#include "base/core/Settings.h"
#include "base/mail/MailAccount.h"
#include "base/util/TextFile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

// Test data that several test folders share.
namespace Fixtures {

// Each line encoded as Windows-1252 and ended by CR LF.
inline QByteArray crlf(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines)
        out += TextFile::encode(l) + "\r\n";
    return out;
}

// The 64-line settings file as the settings dialog writes it.
inline QByteArray settingsBytes(const QStringList& first16)
{
    return crlf(Einstellungen::fileLines(first16, Settings::Hersteller_Webadresse()));
}

// Lines 1 to 16 of the shipped settings.
inline const QStringList& defaultSettings()
{
    static const QStringList lines{
        QStringLiteral("Morgens"),     QStringLiteral("Vormittags"), QStringLiteral("Mittags"),
        QStringLiteral("Nachmittags"), QStringLiteral("Abends"),     QStringLiteral(" 0 "),
        QStringLiteral("180"),         QStringLiteral("70"),         QStringLiteral("rot"),
        QStringLiteral("blau"),        QStringLiteral("schwarz"),    QStringLiteral("XP-Style"),
        QStringLiteral("Office 2007"), QStringLiteral("Flat-Style"), QStringLiteral("mg/dl"),
        QStringLiteral(" 0 ")};
    return lines;
}

// An account with umlauts and the euro sign in every text field.
inline MailAccount sampleAccount()
{
    MailAccount a;
    a.name = QStringLiteral("Jürgen Müßig");
    a.firma = QStringLiteral("Bäckerei Größe & Söhne");
    a.email = QStringLiteral("juergen@example.de");
    a.smtp = QStringLiteral("smtp.example.de");
    a.auth = true;
    a.benutzername = QStringLiteral("jürgen.müßig");
    a.passwort = QStringLiteral("Pässwörd€ 123");
    return a;
}

// The file's bytes, or a mark for a folder or a missing file, so that "unchanged" covers those too.
inline QByteArray snapshot(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return "<folder>";
    if (!info.exists())
        return "<missing>";
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return f.readAll();
}

} // namespace Fixtures
