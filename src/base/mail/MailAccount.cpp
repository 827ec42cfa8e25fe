#include "base/mail/MailAccount.h"

#include "base/util/AppError.h"
#include "base/util/AppPaths.h"
#include "base/util/TextFile.h"
#include "base/mail/SecretBox.h"

#include <QFileInfo>
#include <QStringList>

#include <sodium.h>

namespace {

constexpr int kLines = 7;

// Every password the Windows edition sealed with the system's data protection starts with
// this blob header (version 1 and the provider's GUID) in Base64. No key here opens it, and
// taking it for a clear-text password would send Base64 garbage to the server.
const QLatin1String kWindowsProtected("AQAAANCMnd8BFdERjHoAwE/Cl+");

QString lostPasswordHint()
{
    return QStringLiteral("Das gespeicherte Passwort konnte nicht entschlüsselt werden. "
                          "Bitte geben Sie es neu ein.");
}

void revealPassword(const QString& line, MailAccountLoad& result)
{
    if (line.isEmpty())
        return;
    const QLatin1String marker(MailAccount::kSealedMarker);
    if (!line.startsWith(marker)) {
        if (line.startsWith(kWindowsProtected)) {
            result.passwordLost = true;
            return;
        }
        result.account.passwort = line;
        result.passwordInClear = true;
        return;
    }
    const auto decoded =
        QByteArray::fromBase64Encoding(line.mid(marker.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    QByteArray plain;
    if (!decoded || !SecretBox().open(*decoded, &plain)) {
        result.passwordLost = true;
        return;
    }
    result.account.passwort = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), size_t(plain.size()));
}

QString sealPassword(const QString& password)
{
    if (password.isEmpty())
        return QString();
    QByteArray plain = password.toUtf8();
    const QByteArray sealed = SecretBox().seal(plain);
    sodium_memzero(plain.data(), size_t(plain.size()));
    return QLatin1String(MailAccount::kSealedMarker) + QString::fromLatin1(sealed.toBase64());
}

// Where line 7 lies in the file's bytes, as the readers cut lines; begin is -1 when the file
// has no line 7.
struct Span {
    qsizetype begin = -1;
    qsizetype length = 0;
};

Span passwordLine(const QByteArray& bytes)
{
    Span span;
    int line = 0;
    TextFile::forEachLine(bytes.constData(), bytes.size(), [&](const char* begin, qsizetype length) {
        if (++line == kLines)
            span = {qsizetype(begin - bytes.constData()), length};
    });
    return span;
}

// A password kept in clear in line 7 is sealed there, and the file becomes the owner's only;
// every other byte stays as it was. False when the line holds no password in clear.
bool sealInPlace(const QString& path, const QByteArray& bytes)
{
    const Span span = passwordLine(bytes);
    if (span.begin < 0)
        return false;
    MailAccountLoad probe;
    revealPassword(TextFile::decode(bytes.constData() + span.begin, span.length), probe);
    if (!probe.passwordInClear)
        return false;
    // As a save: the file must be one we may replace before the password is sealed.
    TextFile::AtomicWriter writer(path, TextFile::FileMode::OwnerOnly);
    QByteArray sealed = bytes;
    sealed.replace(span.begin, span.length, sealPassword(probe.account.passwort).toLatin1());
    writer.write(sealed.constData(), sealed.size());
    writer.commit();
    return true;
}

} // namespace

QString MailAccount::defaultPath()
{
    return AppPaths::dataFile(QStringLiteral("mail.dat"));
}

QString MailAccount::invalidFieldMessage(const MailAccount& account)
{
    struct Field {
        const char16_t* caption;
        const QString& text;
        bool codePage; // stored as Windows-1252 text; the sealed password holds any character
    };
    const Field fields[] = {
        {u"Ihr Name", account.name, true},
        {u"Ihr Firmenname", account.firma, true},
        {u"Ihre E-Mail", account.email, true},
        {u"SMTP-Server", account.smtp, true},
        {u"Benutzername", account.benutzername, true},
        {u"Passwort", account.passwort, false},
    };
    for (const Field& field : fields) {
        const QString caption = QString::fromUtf16(field.caption);
        const QString& text = field.text;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                return QStringLiteral("Das Feld „%1“ enthält einen Zeilenumbruch. "
                                      "Bitte geben Sie den Wert in einer Zeile ein.")
                    .arg(caption);
            if (field.codePage && !TextFile::canEncode(c)) {
                const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
                return QStringLiteral("Das Feld „%1“ enthält das Zeichen „%2“, das nicht gespeichert "
                                      "werden kann. Bitte ersetzen Sie es.")
                    .arg(caption, text.mid(i, pair ? 2 : 1));
            }
        }
    }
    return QString();
}

MailAccountLoad Mailkonto_laden(const QString& path)
{
    MailAccountLoad result;
    QByteArray bytes;
    QStringList lines;
    try {
        bytes = TextFile::readBytes(path);
        lines = TextFile::splitLines(TextFile::decode(bytes));
    } catch (const AppError& e) {
        if (e.number() == AppError::FileNotFound || e.number() == AppError::PathNotFound)
            return result;
        const QFileInfo info(path);
        result.readFailed = true;
        result.hint = QStringLiteral("Das E-Mail-Konto konnte nicht gelesen werden (%1): %2")
                          .arg(AppError::describe(e.number()), info.fileName());
        return result;
    }
    if (!lines.isEmpty() && lines.size() < kLines)
        result.error = AppError::forFile(AppError::InputPastEnd, path);
    // One record only: a longer file is not run together into the fields.
    lines = lines.mid(0, kLines);
    while (lines.size() < kLines)
        lines.append(QString());

    MailAccount& account = result.account;
    account.name = lines.at(0);
    account.firma = lines.at(1);
    account.email = lines.at(2);
    account.smtp = lines.at(3);
    bool isNumber = false;
    const int flag = lines.at(4).trimmed().toInt(&isNumber);
    account.auth = isNumber && flag == 1; // the composer logs in only for exactly 1
    account.benutzername = lines.at(5);
    revealPassword(lines.at(6), result);
    if (result.passwordLost)
        result.hint = lostPasswordHint();
    // A password in clear (the Windows edition's file, mode 0644) is sealed at once rather than
    // left readable until the user happens to save.
    if (result.passwordInClear) {
        try {
            sealInPlace(path, bytes);
        } catch (const AppError&) {
            // Still usable for this run; the next load or save tries again.
        }
    }
    return result;
}

void sealPasswordInClear(const QString& path)
{
    QByteArray bytes;
    try {
        bytes = TextFile::readBytes(path);
    } catch (const AppError&) {
        return; // missing, or left to its load, which reports what is wrong
    }
    try {
        sealInPlace(path, bytes);
    } catch (const AppError& e) {
        throw AppError(e.number(), QStringLiteral("Das E-Mail-Passwort in %1 ist unverschlüsselt gespeichert und "
                                                  "konnte nicht verschlüsselt werden. %2")
                                       .arg(QFileInfo(path).fileName(), e.description()));
    }
}

MailAccountLoad Mailkonto_laden()
{
    return Mailkonto_laden(MailAccount::defaultPath());
}

void Mailkonto_speichern(const QString& path, const MailAccount& account)
{
    const QString problem = MailAccount::invalidFieldMessage(account);
    if (!problem.isEmpty())
        throw AppError(AppError::InvalidCall, problem);
    // The writer first, owner-only from the first byte: it refuses a mail.dat it may not
    // replace (unreadable before, write-protected like every other file, in a folder that takes
    // no new file) before the password is sealed, so a refused save makes no key.
    TextFile::AtomicWriter writer(path, TextFile::FileMode::OwnerOnly);
    const QByteArray bytes = TextFile::encodeLines({account.name, account.firma, account.email, account.smtp,
                                                    TextFile::numberText(account.auth ? 1 : 0), account.benutzername,
                                                    sealPassword(account.passwort)});
    writer.write(bytes.constData(), bytes.size());
    writer.commit();
}

void Mailkonto_speichern(const MailAccount& account)
{
    Mailkonto_speichern(MailAccount::defaultPath(), account);
}
