/*
 * Stores the mail account for sending backups, checks the user's address and fills in the mail
 * that carries a backup container. Saving joins the account's fields, seals them with SecretBox
 * and writes them to one file; loading reverses this, and a file still in clear is saved again at
 * once in sealed form. The file's path and the installed sender are process-wide state, so set
 * them before the functions that use them. Building a mail neither checks the address nor sends,
 * so adressProblem has to come first.
 */
#include "base/maintenance/Sicherungsmail.h"

#include "base/core/Settings.h"
#include "base/mail/SecretBox.h"
#include "base/util/AppError.h"
#include "base/util/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QVersionNumber>

#include <sodium.h>

namespace {

// Tells a sealed file from one in clear. With a different prefix, files already sealed would be
// taken for clear text.
constexpr const char* kSealed = "enc1:";

QString& pathOverride()
{
    static QString path;
    return path;
}

// Returned by reference so that install can assign to it; null until then.
BackupMailSender*& installedSender()
{
    static BackupMailSender* sender = nullptr;
    return sender;
}

// sodium_memzero is not optimised away as a plain memset before freeing can be. data() detaches a
// shared QByteArray, so pass a buffer with no other copy, or only the new copy is cleared.
void wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        sodium_memzero(bytes.data(), size_t(bytes.size()));
}

// Through the one atomic writer, with mode 0600 from the first byte, beside the key that seals it.
void writePrivate(const QString& path, const QByteArray& bytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    try {
        if (!QDir().mkpath(folder))
            throw AppError::forFile(AppError::PathNotFound, folder);
        SecretBox::writeBesideKey(path, bytes);
    } catch (const AppError& e) {
        // Keeps the error number, so callers can still tell the cause, and puts the text and path
        // into one message. A folder that cannot be made comes through here too.
        throw AppError(e.number(), QStringLiteral("Das Mailkonto für Datensicherungen konnte nicht gespeichert werden "
                                                  "(%1): %2")
                                       .arg(e.description(), QDir::toNativeSeparators(path)));
    }
}

} // namespace

namespace Sicherungsmail {

QString kontoPfad()
{
    if (!pathOverride().isEmpty())
        return pathOverride();
    // Beside the key that seals it, outside the data folder.
    return QFileInfo(SecretBox::defaultKeyFile()).absolutePath() + QStringLiteral("/sicherung_mailkonto.dat");
}

// An empty path brings back the default place.
void setKontoPfad(const QString& path)
{
    pathOverride() = path;
}

// A missing file is no error: the result comes back without a hint. A file that exists but cannot
// be used sets the hint.
MakerMailAccountLoad Sicherung_Mailkonto_laden()
{
    MakerMailAccountLoad result;
    const QString path = kontoPfad();
    if (!QFileInfo::exists(path))
        return result;
    const QString unusable = QStringLiteral("Das Mailkonto für Datensicherungen ist gespeichert, kann aber nicht "
                                            "gelesen werden. Bitte richten Sie es neu ein.");
    QByteArray bytes;
    try {
        bytes = TextFile::readBytes(path);
    } catch (const AppError&) {
        result.hint = unusable;
        return result;
    }
    QStringList lines = TextFile::splitLines(QString::fromUtf8(bytes));
    // In the clear form these bytes hold the password, so they are overwritten once decoded.
    wipe(bytes);
    if (lines.isEmpty()) {
        result.hint = unusable;
        return result;
    }
    if (lines.first().startsWith(QLatin1String(kSealed))) {
        // Without the abort option Qt skips invalid characters, and damaged text would still
        // decode to something.
        const auto sealed = QByteArray::fromBase64Encoding(lines.first().mid(int(strlen(kSealed))).toLatin1(),
                                                           QByteArray::AbortOnBase64DecodingErrors);
        QByteArray plain;
        if (!sealed || !SecretBox().open(*sealed, &plain)) {
            result.hint = unusable;
            return result;
        }
        const QStringList fields = QString::fromUtf8(plain).split(QLatin1Char('\n'));
        wipe(plain);
        // Saving refuses line breaks inside a field, so a sound file gives exactly three parts; an
        // empty password still counts as one.
        if (fields.size() != 3) {
            result.hint = unusable;
            return result;
        }
        result.account = {fields.at(0), fields.at(1), fields.at(2)};
        return result;
    }
    // Put there in clear by an installation: taken once, then kept only sealed.
    while (lines.size() < 3)
        lines.append(QString());
    // The password is not trimmed, since spaces may belong to it.
    result.account = {lines.at(0).trimmed(), lines.at(1).trimmed(), lines.at(2)};
    try {
        Sicherung_Mailkonto_speichern(result.account);
    } catch (const AppError&) {
        // Still usable for this run; the next load tries again.
    }
    return result;
}

void Sicherung_Mailkonto_speichern(const MakerMailAccount& account)
{
    // A line break would shift the fields: the password "a\nb" would make four parts, which
    // loading rejects.
    for (const QString* field : {&account.host, &account.benutzername, &account.passwort})
        if (field->contains(QLatin1Char('\n')) || field->contains(QLatin1Char('\r')))
            throw AppError(AppError::InvalidCall,
                           QStringLiteral("Das Mailkonto für Datensicherungen darf keinen Zeilenumbruch enthalten."));
    QByteArray plain =
        (account.host + QLatin1Char('\n') + account.benutzername + QLatin1Char('\n') + account.passwort).toUtf8();
    QByteArray sealed;
    try {
        sealed = SecretBox().seal(plain);
    } catch (...) {
        wipe(plain);
        throw;
    }
    wipe(plain);
    // Base64 from Qt has no line breaks, so loading finds the whole sealed text in the first line.
    writePrivate(kontoPfad(), QByteArray(kSealed) + sealed.toBase64() + "\r\n");
}

// Returns the message for the first problem found, or an empty string when the address passes. It
// judges the trimmed address, so callers must trim it as well before use.
QString adressProblem(const QString& address)
{
    const QString a = address.trimmed();
    if (a.isEmpty())
        return QStringLiteral("Bitte geben Sie Ihre E-Mail-Adresse ein, damit wir Ihnen antworten können.");
    for (QChar c : a) {
        // Tested before the control characters, which include CR and LF and would give the vaguer
        // message.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return QStringLiteral("Die E-Mail-Adresse darf keinen Zeilenumbruch enthalten.");
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QStringLiteral("Die E-Mail-Adresse enthält ein Steuerzeichen.");
        if (c.isSpace())
            return QStringLiteral("Die E-Mail-Adresse darf keine Leerzeichen enthalten.");
        // Past this loop only 0x21 to 0x7E remain, so isLetterOrNumber below accepts just ASCII
        // letters and digits.
        if (c.unicode() > 0x7E)
            return QStringLiteral("Die E-Mail-Adresse enthält das Zeichen „%1“; bitte schreiben Sie sie ohne "
                                  "Umlaute und Sonderzeichen.")
                .arg(c);
    }
    if (a.size() > 254)
        return QStringLiteral("Die E-Mail-Adresse ist zu lang.");
    const QString form = QStringLiteral("Die E-Mail-Adresse „%1“ ist ungültig. Bitte geben Sie sie in der Form "
                                        "name@beispiel.de ein.")
                             .arg(a);
    const qsizetype at = a.indexOf(QLatin1Char('@'));
    // Covers no @ (-1), one at the start, a second one ("a@b@c" gives 1 and 3) and one at the end.
    if (at <= 0 || at != a.lastIndexOf(QLatin1Char('@')) || at == a.size() - 1)
        return form;
    const QString local = a.left(at);
    const QString domain = a.mid(at + 1);
    static const QString localAllowed = QStringLiteral("!#$%&'*+-/=?^_`{|}~.");
    for (QChar c : local)
        if (!c.isLetterOrNumber() && !localAllowed.contains(c))
            return form;
    if (local.startsWith(QLatin1Char('.')) || local.endsWith(QLatin1Char('.')) || local.contains(QLatin1String("..")))
        return form;
    const QStringList labels = domain.split(QLatin1Char('.'));
    // "beispiel.de" gives two labels; a bare "localhost" gives one and is refused.
    if (labels.size() < 2)
        return form;
    for (const QString& label : labels) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith(QLatin1Char('-'))
            || label.endsWith(QLatin1Char('-')))
            return form;
        for (QChar c : label)
            if (!c.isLetterOrNumber() && c != QLatin1Char('-'))
                return form;
    }
    return QString();
}

QString versionstext()
{
    // Parts that are missing count as 0, so "1.4" is shown as V1.4.0.
    const QVersionNumber v = QVersionNumber::fromString(QStringLiteral(GLYCORA_VERSION));
    return QStringLiteral("Glycora 2018 V%1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion());
}

BackupMail erstellen(const MakerMailAccount& account, const QString& userAddress, const QString& containerPath)
{
    BackupMail mail;
    mail.account = account;
    mail.mailer = versionstext() + QStringLiteral("  (") + Settings::Hersteller_Webadresse() + QLatin1Char(')');
    const QString address = userAddress.trimmed();
    mail.absender = address;
    mail.empfaenger = Settings::Hersteller_Supportadresse();
    mail.kopie = address;
    mail.prioritaet = 1;
    mail.betreff = QStringLiteral("Datensicherung von: ") + versionstext();
    mail.text = QStringLiteral(
        "Es wurde eine Datensicherung an diese E-Mail angehängt. Ihre Daten scheinen daher fehlerhaft zu sein. Wir "
        "werden diese prüfen. Weiter erhalten Sie von uns eine E-Mail mit weiteren Fragen zu Ihrem Problem. Bitte "
        "achten Sie daher auf die korrekte Schreibweise Ihre E-Mail-Adresse.");
    // Only the path is handed on; the container is not opened or checked here.
    mail.anlage = containerPath;
    return mail;
}

} // namespace Sicherungsmail

BackupMailSender* BackupMailSender::instance()
{
    return installedSender();
}

// Only the pointer is kept and nothing here deletes it, so the sender must outlive its use;
// nullptr takes it away.
void BackupMailSender::install(BackupMailSender* sender)
{
    installedSender() = sender;
}
