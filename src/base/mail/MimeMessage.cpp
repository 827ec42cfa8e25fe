/*
 * Turns a MailMessage into the bytes of a complete mail and supplies the envelope addresses that
 * go with it. build() runs check() first and throws on a problem, so the parsing it then repeats
 * needs no tests of its own. After that it appends headers, text body and attachments in order to
 * one buffer. Address fields go through parseAddressList() and parseAddress() in check(), in the
 * envelope functions and in build(), so header and envelope carry the same ASCII addresses. The
 * text and header encoders are free functions that share no state.
 */
#include "base/mail/MimeMessage.h"

#include "base/mail/MimeAttachment.h"

#include "base/util/AppError.h"
#include "base/util/Clock.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QUrl>

#include <cstring>

namespace Mime {

namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kHex[] = "0123456789ABCDEF";
// 57 is a multiple of 3, so a full line encodes to 57 / 3 * 4 = 76 characters without padding, and
// "=" can only turn up in the last line.
constexpr qsizetype kBase64LineBytes = 57; // 76 characters a line
// A target, not a hard limit: a single word or address that is longer still goes out whole.
constexpr int kFoldAt = 78;

const QString kFieldTo = QStringLiteral("An:");
const QString kFieldCc = QStringLiteral("CC:");
const QString kFieldSubject = QStringLiteral("Betreff:");

bool isAtext(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // strchr() also finds the terminating NUL of the list, hence the extra test; without it '\0'
    // would count as a permitted character.
    return std::strchr("!#$%&'*+-/=?^_`{|}~", c) != nullptr && c != '\0';
}

// RFC 2231 attribute-char: what may stand unencoded in an extended parameter value.
bool isAttrChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // The apostrophe, "*" and "%" are absent because the extended syntax uses them itself, in
    // UTF-8''text, name*0* and %C3.
    return std::strchr("!#$&+-.^_`|~", c) != nullptr && c != '\0';
}

// A tab counts as not plain. headerProblem() lets tabs pass, so a subject with one ends up in
// encoded words.
bool isPlainAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

// The first character of a header value that must not reach a header: a line break (it would
// start a header of its own) or another control character.
QString headerProblem(const QString& value, const QString& field)
{
    for (QChar c : value) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return QStringLiteral("Das Feld „%1“ enthält einen Zeilenumbruch. Bitte geben Sie den Wert in "
                                  "einer Zeile ein.")
                .arg(field);
        if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
            return QStringLiteral("Das Feld „%1“ enthält ein Steuerzeichen. Bitte entfernen Sie es.").arg(field);
    }
    return QString();
}

QByteArray randomHex(int bytes)
{
    // Each byte gives two digits, so the result is twice as long as the argument.
    QByteArray out;
    out.reserve(bytes * 2);
    for (int i = 0; i < bytes; ++i) {
        const quint32 v = QRandomGenerator::system()->bounded(256u);
        out.append(kHex[v >> 4]);
        out.append(kHex[v & 15]);
    }
    return out;
}

// Quoted-printable and base64 output never holds "=_", so this never occurs in a part.
QByteArray newBoundary()
{
    // 10 characters plus 32 hex digits make 42, below the 70 that MIME allows for a boundary. The
    // "=" in it is the reason why the Content-Type headers put the value in quotes.
    return QByteArrayLiteral("=_glycora_") + randomHex(16);
}

QByteArray formatAddress(const MailAddress& a)
{
    // A name of blanks only counts as none and gives the bare address without angle brackets.
    if (a.name.trimmed().isEmpty())
        return a.address;
    return phrase(a.name) + " <" + a.address + '>';
}

// "To: a, b" folded before an address that would run past the line's width.
QByteArray addressHeader(const QByteArray& name, const QList<MailAddress>& list)
{
    QByteArray out = name + ':';
    qsizetype lineLength = out.size();
    for (int i = 0; i < list.size(); ++i) {
        const QByteArray item = formatAddress(list.at(i)) + (i + 1 < list.size() ? "," : "");
        // phrase() may return several encoded words with folds between them. Only the part before
        // the first fold has to fit on the current line.
        const qsizetype firstLine = item.indexOf("\r\n") < 0 ? item.size() : item.indexOf("\r\n");
        // The first address stays beside the header name. With 60 characters on the line and an
        // item of 20, 60 + 1 + 20 = 81 exceeds 78 and the item moves to a new line.
        if (i > 0 && lineLength + 1 + firstLine > kFoldAt) {
            out += "\r\n";
            lineLength = 0;
        }
        // Separates two addresses, and after a fold it is the leading blank that marks a
        // continuation line. Without it the address would be read as a new header.
        out += ' ';
        out += item;
        const qsizetype lastBreak = item.lastIndexOf("\r\n");
        // After a folded item only its last line counts: 100 bytes with the last CR LF at 70 leave
        // 100 - 70 - 2 = 28.
        lineLength = lastBreak < 0 ? lineLength + 1 + item.size() : item.size() - lastBreak - 2;
    }
    return out + "\r\n";
}

struct Attachment {
    QString path;
    QString name;
    // Only used for the size estimate in build().
    qint64 size = 0;
    AttachmentPart part;
};

// The next delimiter follows this body directly, so appendAttachmentBody() has to leave the buffer
// at the start of a line.
void appendAttachment(QByteArray& out, const QByteArray& boundary, const Attachment& a)
{
    out += "--" + boundary + "\r\n";
    out += "Content-Type: " + a.part.type + fileNameParameters("name", a.name) + "\r\n";
    out += "Content-Transfer-Encoding: " + a.part.encoding + "\r\n";
    // fileNameParameters() brings its own ";" and fold. The second CR LF is the empty line that
    // ends the headers of the part.
    out += "Content-Disposition: attachment" + fileNameParameters("filename", a.name) + "\r\n\r\n";
    appendAttachmentBody(out, a.path, a.part);
}

void appendTextPart(QByteArray& out, const QByteArray& type, const QString& text)
{
    out += "Content-Type: " + type + "; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
    out += quotedPrintable(text.toUtf8());
    // quotedPrintable() adds no line end of its own, and a delimiter after the text must start on
    // a new line.
    out += "\r\n";
}

// Writes Content-Type first, so the buffer must still be inside a header block: that of the
// message itself, or that of a part whose delimiter has just been written. Both forms end with CR
// LF.
void appendBody(QByteArray& out, const MailMessage& m)
{
    if (m.html.isEmpty()) {
        appendTextPart(out, "text/plain", m.plainText);
        return;
    }
    const QByteArray boundary = newBoundary();
    out += "Content-Type: multipart/alternative;\r\n boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n";
    // The order matters: in multipart/alternative the last part is the preferred one, so plain
    // text comes before HTML.
    appendTextPart(out, "text/plain", m.plainText);
    out += "--" + boundary + "\r\n";
    appendTextPart(out, "text/html", m.html);
    out += "--" + boundary + "--\r\n";
}

} // namespace

bool parseAddress(const QString& text, QByteArray* ascii)
{
    // Splitting at the last "@" leaves any earlier one in the local part, where isAtext() refuses
    // it. The test below covers a missing "@" (-1) as well as an empty side.
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'));
    if (at <= 0 || at == text.size() - 1)
        return false;
    const QString local = text.left(at);
    const QString domain = text.mid(at + 1);
    QByteArray out;
    for (QChar c : local) {
        const ushort u = c.unicode();
        // The range is tested first, so the cast to char loses nothing. Dots pass here one by one;
        // their position is tested after the loop, where ".a", "a." and "a..b" fail.
        if (u > 0x7E || !(isAtext(char(u)) || u == '.'))
            return false;
        out.append(char(u));
    }
    if (out.startsWith('.') || out.endsWith('.') || out.contains(".."))
        return false;
    out.append('@');
    if (domain.startsWith(QLatin1Char('[')) && domain.endsWith(QLatin1Char(']'))) {
        for (QChar c : domain.mid(1, domain.size() - 2))
            if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char(':') || c.isLetter()) || c.unicode() > 0x7E)
                return false;
        out += domain.toLatin1();
    } else {
        // Only ASCII characters are judged here. Others are left to toAce(), which returns an
        // empty result for a name it cannot convert.
        for (QChar c : domain)
            if (c.unicode() < 0x80 && !(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.')))
                return false;
        const QByteArray ace = QUrl::toAce(domain);
        if (ace.isEmpty() || ace.startsWith('.') || ace.endsWith('.') || ace.contains(".."))
            return false;
        out += ace;
    }
    // A null pointer asks for the check alone. On failure the target keeps its old value.
    if (ascii)
        *ascii = out;
    return true;
}

// Works in two passes: cut the text into entries, then take each entry apart. The output list is
// written only when all entries are good. Empty text is a success with an empty list, so a
// required field needs a test of its own.
bool parseAddressList(const QString& text, QList<MailAddress>* out, QString* bad)
{
    QStringList entries;
    QString current;
    bool quoted = false;
    bool angle = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // An escaped character is copied together with its backslash, so \" does not end the
        // quotes. The backslash is removed later, when the name is unescaped.
        if (quoted && c == QLatin1Char('\\') && i + 1 < text.size()) {
            current += c;
            current += text.at(++i);
            continue;
        }
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('<'))
            angle = true;
        else if (!quoted && c == QLatin1Char('>'))
            angle = false;
        if (!quoted && !angle && (c == QLatin1Char(',') || c == QLatin1Char(';'))) {
            entries << current;
            current.clear();
            continue;
        }
        current += c;
    }
    // The last entry has no separator behind it. After a trailing comma it is empty and gets
    // skipped below.
    entries << current;

    QList<MailAddress> result;
    for (const QString& raw : entries) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty())
            continue;
        MailAddress a;
        QString bare = entry;
        const qsizetype open = entry.lastIndexOf(QLatin1Char('<'));
        if (open >= 0) {
            if (!entry.endsWith(QLatin1Char('>'))) {
                if (bad)
                    *bad = entry;
                return false;
            }
            bare = entry.mid(open + 1, entry.size() - open - 2).trimmed();
            QString name = entry.left(open).trimmed();
            // The length test keeps a single quote character from counting as opening and closing
            // quote at once.
            if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'))) {
                name = name.mid(1, name.size() - 2);
                QString unescaped;
                for (qsizetype i = 0; i < name.size(); ++i) {
                    if (name.at(i) == QLatin1Char('\\') && i + 1 < name.size())
                        ++i;
                    unescaped += name.at(i);
                }
                name = unescaped;
            }
            a.name = name;
        }
        if (!parseAddress(bare, &a.address)) {
            if (bad)
                *bad = entry;
            return false;
        }
        result << a;
    }
    if (out)
        *out = result;
    return true;
}

// Returns the first problem only. Line breaks are looked for before any parsing, so a field with
// one gets that message and not the one about an invalid address.
QString check(const MailMessage& m)
{
    // The values are references into the message, which outlives this table; nothing is copied but
    // the labels.
    const struct {
        const QString& value;
        QString field;
    } headers[] = {
        {m.senderName, QStringLiteral("Ihr Name (E-Mail-Konto)")},
        {m.senderAddress, QStringLiteral("Ihre E-Mail (E-Mail-Konto)")},
        {m.to, kFieldTo},
        {m.cc, kFieldCc},
        {m.subject, kFieldSubject},
    };
    for (const auto& h : headers) {
        const QString problem = headerProblem(h.value, h.field);
        if (!problem.isEmpty())
            return problem;
    }

    if (m.senderAddress.trimmed().isEmpty())
        return QStringLiteral("In Ihrem E-Mail-Konto fehlt Ihre E-Mail-Adresse. Bitte richten Sie Ihr E-Mail-Konto "
                              "ein (eMail Einstellungen).");
    if (!parseAddress(m.senderAddress.trimmed(), nullptr))
        return QStringLiteral("Die E-Mail-Adresse „%1“ in Ihrem E-Mail-Konto ist ungültig. Bitte korrigieren Sie "
                              "sie (eMail Einstellungen).")
            .arg(m.senderAddress.trimmed());

    QList<MailAddress> to;
    QString bad;
    if (!parseAddressList(m.to, &to, &bad))
        return QStringLiteral("Im Feld „%1“ steht keine gültige E-Mail-Adresse: „%2“").arg(kFieldTo, bad);
    // A field of blanks or separators parses without error, so the missing recipient is caught
    // here. "CC:" has no such test because it may be empty.
    if (to.isEmpty())
        return QStringLiteral("Bitte geben Sie im Feld „%1“ die E-Mail-Adresse des Empfängers ein.").arg(kFieldTo);
    if (!parseAddressList(m.cc, nullptr, &bad))
        return QStringLiteral("Im Feld „%1“ steht keine gültige E-Mail-Adresse: „%2“").arg(kFieldCc, bad);

    for (const QString& path : m.attachments) {
        const QFileInfo info(path);
        if (!info.exists())
            return QStringLiteral("Die Anlage „%1“ wurde nicht gefunden.").arg(path);
        if (!info.isFile())
            return QStringLiteral("Die Anlage „%1“ ist keine Datei.").arg(path);
        // Existing is not the same as readable, so the file is really opened. QFile closes it at
        // the end of each pass.
        QFile file(path);
        if (!openAttachment(file))
            return unreadableAttachment(path);
    }
    return QString();
}

// Empty when the address does not parse; check() reports that case.
QByteArray envelopeSender(const MailMessage& m)
{
    QByteArray a;
    parseAddress(m.senderAddress.trimmed(), &a);
    return a;
}

// Addresses from "An:" come first, then those from "CC:", and duplicates stay in. A field that
// does not parse adds nothing, so check() should have passed before.
QList<QByteArray> envelopeRecipients(const MailMessage& m)
{
    QList<QByteArray> out;
    for (const QString* field : {&m.to, &m.cc}) {
        QList<MailAddress> list;
        if (parseAddressList(*field, &list))
            for (const MailAddress& a : list)
                out << a.address;
    }
    return out;
}

QByteArray encodedWords(const QString& text, int firstLineUsed)
{
    // "=?UTF-8?B?" + base64 + "?=" stays within 76 characters; a character's bytes are never
    // split between two words.
    constexpr int kWordBytes = 45;
    // The wrapper takes 12 characters, and four base64 characters carry three bytes. After
    // "Subject: " (9) that is 76 - 9 - 12 = 55, 55 / 4 = 13 groups, 39 bytes. The minimum of 9
    // holds any one character even after a long header name.
    int room = qMax(9, (76 - firstLineUsed - 12) / 4 * 3);
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        // Readers drop the white space between two adjacent encoded words, so this fold adds
        // nothing to the text.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
        room = kWordBytes;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype n = 1;
        // Both halves of a surrogate pair have to be converted together; a single half has no
        // UTF-8 form.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            n = 2;
        const QByteArray bytes = text.mid(i, n).toUtf8();
        i += n - 1;
        if (chunk.size() + bytes.size() > room)
            flush();
        chunk += bytes;
    }
    flush();
    return out;
}

QByteArray unstructuredHeader(const QByteArray& name, const QString& value)
{
    if (value.isEmpty())
        return name + ":\r\n";
    // Plain text containing "=?" could be taken for an encoded word by the reader, so it is
    // encoded as well.
    bool plain = isPlainAscii(value) && !value.contains(QStringLiteral("=?"));
    if (plain) {
        // Folding needs a blank. A word this long could break the line limit of a mail, whereas
        // encoded words can be cut anywhere between characters.
        for (const QString& word : value.split(QLatin1Char(' ')))
            if (word.size() > 900)
                plain = false;
    }
    if (!plain)
        return name + ": " + encodedWords(value, int(name.size()) + 2) + "\r\n";

    // Folded before a blank, so unfolding (dropping the CR LF) gives the text back exactly.
    QByteArray out = name + ':';
    qsizetype lineLength = out.size();
    const QStringList words = value.split(QLatin1Char(' '));
    for (int i = 0; i < words.size(); ++i) {
        const QByteArray word = words.at(i).toLatin1();
        // A length of 1 means that the new line holds just the blank of an empty word. Folding
        // again there would leave a line of white space only.
        if (i > 0 && lineLength + 1 + word.size() > kFoldAt && lineLength > 1) {
            out += "\r\n";
            lineLength = 0;
        }
        // Two blanks in a row give an empty word between them, so writing one blank per word
        // restores both.
        out += ' ';
        out += word;
        lineLength += 1 + word.size();
    }
    return out + "\r\n";
}

// Picks one of three forms: encoded words, bare atoms or a quoted string. The 10 is a flat
// allowance for what already stands on the line, since the position is not passed in.
QByteArray phrase(const QString& displayName)
{
    const QString name = displayName.trimmed();
    if (!isPlainAscii(name) || name.size() > 900)
        return encodedWords(name, 10);
    bool atoms = !name.contains(QStringLiteral("=?"));
    // A dot is no atom character, so Praxis Dr. Nord goes out in quotes. A name with "=?" is
    // quoted too, because encoded words are not recognised inside quotes.
    for (QChar c : name)
        if (c != QLatin1Char(' ') && !isAtext(char(c.unicode())))
            atoms = false;
    if (atoms)
        return name.toLatin1();
    QByteArray out = "\"";
    for (QChar c : name) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += '\\';
        out += char(c.unicode());
    }
    return out + '"';
}

QByteArray quotedPrintable(const QByteArray& in)
{
    QByteArray out;
    out.reserve(in.size() + in.size() / 8 + 16);
    qsizetype lineLength = 0;
    // Tokens are never split. Stopping at 75 leaves room for the "=" of the soft break, which
    // makes 76. With 74 on the line, a token of 3 goes to the next one.
    auto put = [&](const char* token, qsizetype n) {
        if (lineLength + n > 75) {
            out += "=\r\n";
            lineLength = 0;
        }
        out.append(token, n);
        lineLength += n;
    };
    const qsizetype size = in.size();
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(in.at(i));
        // CR LF, a single LF and a single CR each become one CR LF. Such a hard break also
        // restarts the line count.
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < size && in.at(i + 1) == '\n')
                ++i;
            out += "\r\n";
            lineLength = 0;
            continue;
        }
        // A blank or tab at the end of a line may be stripped on the way, so it is written as =20
        // or =09. The end of the input counts as a line end.
        const bool lineEnd = i + 1 == size || in.at(i + 1) == '\r' || in.at(i + 1) == '\n';
        const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !lineEnd);
        if (literal) {
            const char ch = char(c);
            put(&ch, 1);
        } else {
            const char token[3] = {'=', kHex[c >> 4], kHex[c & 15]};
            put(token, 3);
        }
    }
    return out;
}

// For 100 bytes: one full line of 78, then 43 bytes in 15 groups, 60 characters plus CR LF, 140 in
// all. Zero bytes give 0. appendBase64Lines() sizes its buffer with this, so both must follow the
// same layout.
qint64 base64BodySize(qint64 n)
{
    const qint64 fullLines = n / kBase64LineBytes;
    const qint64 rest = n % kBase64LineBytes;
    return fullLines * 78 + (rest ? (rest + 2) / 3 * 4 + 2 : 0);
}

// Grows the buffer once and then writes through a raw pointer. Each call pads its own end, so data
// passed in chunks needs a multiple of 57 bytes in all but the last chunk.
void appendBase64Lines(QByteArray& out, const char* data, qsizetype size)
{
    const qsizetype start = out.size();
    out.resize(start + qsizetype(base64BodySize(size)));
    char* w = out.data() + start;
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    qsizetype left = size;
    while (left > 0) {
        const qsizetype line = qMin(left, kBase64LineBytes);
        qsizetype i = 0;
        for (; i + 3 <= line; i += 3) {
            // Three bytes form 24 bits, cut into four indexes of 6 bits. The first needs no mask
            // because nothing lies above bit 23.
            const quint32 v = (quint32(p[i]) << 16) | (quint32(p[i + 1]) << 8) | p[i + 2];
            w[0] = kBase64[v >> 18];
            w[1] = kBase64[(v >> 12) & 63];
            w[2] = kBase64[(v >> 6) & 63];
            w[3] = kBase64[v & 63];
            w += 4;
        }
        // One byte left gives two characters and two "=": 0x41 becomes "QQ==". Two bytes left give
        // three characters and one "=".
        if (line - i == 1) {
            const quint32 v = quint32(p[i]) << 16;
            w[0] = kBase64[v >> 18];
            w[1] = kBase64[(v >> 12) & 63];
            w[2] = '=';
            w[3] = '=';
            w += 4;
        } else if (line - i == 2) {
            const quint32 v = (quint32(p[i]) << 16) | (quint32(p[i + 1]) << 8);
            w[0] = kBase64[v >> 18];
            w[1] = kBase64[(v >> 12) & 63];
            w[2] = kBase64[(v >> 6) & 63];
            w[3] = '=';
            w += 4;
        }
        *w++ = '\r';
        *w++ = '\n';
        p += line;
        left -= line;
    }
}

// The result begins with ";" and a fold, so it is appended directly to a header value. A quote or
// backslash in the name leads to the extended form instead of being escaped.
QByteArray fileNameParameters(const QByteArray& param, const QString& fileName)
{
    bool simple = isPlainAscii(fileName) && fileName.size() <= 60;
    for (QChar c : fileName)
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            simple = false;
    if (simple)
        return ";\r\n " + param + "=\"" + fileName.toLatin1() + '"';

    // RFC 2231: UTF-8, percent-encoded, cut into numbered pieces that never split a %XX.
    QList<QByteArray> pieces{QByteArray()};
    for (char c : fileName.toUtf8()) {
        QByteArray token;
        if (isAttrChar(c)) {
            token = QByteArray(1, c);
        } else {
            const auto u = static_cast<unsigned char>(c);
            const char hex[3] = {'%', kHex[u >> 4], kHex[u & 15]};
            token = QByteArray(hex, 3);
        }
        // The longest line, " filename*10*=UTF-8''" and its piece, stays within 78.
        if (pieces.last().size() + token.size() > 48)
            pieces << QByteArray();
        pieces.last() += token;
    }
    if (pieces.size() == 1)
        return ";\r\n " + param + "*=UTF-8''" + pieces.first();
    QByteArray out;
    // Only piece 0 names the character set, with the language left empty between the apostrophes.
    // The "*" before "=" marks each piece as percent-encoded.
    for (int i = 0; i < pieces.size(); ++i)
        out += ";\r\n " + param + '*' + QByteArray::number(i) + "*=" + (i == 0 ? "UTF-8''" : "") + pieces.at(i);
    return out;
}

QByteArray dateHeaderValue(const QDateTime& when)
{
    const QDateTime local = when.isValid() ? when : Clock::now();
    const int offset = local.offsetFromUtc() / 60;
    // Splitting the absolute value keeps hours and minutes positive: -12600 seconds are -210
    // minutes, which gives "-0330".
    const int a = qAbs(offset);
    const QByteArray zone = QByteArray(offset < 0 ? "-" : "+") + QByteArray::number(a / 60).rightJustified(2, '0')
                            + QByteArray::number(a % 60).rightJustified(2, '0');
    // The C locale yields the English day and month names a mail header requires, whatever
    // language the user has set.
    return QLocale::c().toString(local, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1() + ' ' + zone;
}

QByteArray build(const MailMessage& m)
{
    const QString problem = check(m);
    if (!problem.isEmpty())
        throw AppError(AppError::InvalidCall, problem);

    QList<MailAddress> to;
    QList<MailAddress> cc;
    // The results are not tested because check() has just accepted the same fields.
    parseAddressList(m.to, &to);
    parseAddressList(m.cc, &cc);
    MailAddress from;
    from.name = m.senderName;
    parseAddress(m.senderAddress.trimmed(), &from.address);

    const QMimeDatabase mimeTypes;
    QList<Attachment> attachments;
    // Only used to reserve memory, so that a large message is not copied again and again while it
    // grows. A wrong guess costs time, not correctness.
    qint64 estimate = 8192 + qint64(m.plainText.size() + m.html.size()) * 4;
    for (const QString& path : m.attachments) {
        const QFileInfo info(path);
        Attachment a;
        a.path = path;
        a.name = info.fileName();
        a.size = info.size();
        // The type comes from the file name alone; the content is not read for it. Unknown endings
        // become application/octet-stream.
        const QMimeType type = mimeTypes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        a.part =
            attachmentPart(path, type.isValid() && !type.isDefault() ? type.name().toLatin1()
                                                                     : QByteArrayLiteral("application/octet-stream"));
        attachments << a;
        // A 7bit body grows only where a bare line end becomes CR LF.
        estimate += (a.part.encoding == "7bit" ? a.size + a.size / 16 : base64BodySize(a.size)) + 1024;
    }

    QByteArray out;
    out.reserve(qsizetype(estimate));
    out += "Date: " + dateHeaderValue(m.date) + "\r\n";
    out += addressHeader("From", {from});
    out += addressHeader("To", to);
    if (!cc.isEmpty())
        out += addressHeader("Cc", cc);
    out += unstructuredHeader("Subject", m.subject);
    const qsizetype at = from.address.lastIndexOf('@');
    // The right-hand side is the domain of the sender's parsed address, hence already in ASCII
    // form.
    out += "Message-ID: <" + randomHex(16) + '.' + QByteArray::number(m.date.toSecsSinceEpoch()) + '@'
           + from.address.mid(at + 1) + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    if (!m.mailer.isEmpty())
        out += unstructuredHeader("X-Mailer", m.mailer);
    // Values other than 1, 3 and 5 write no priority header at all.
    switch (m.priority) {
    case 1:
        out += "X-Priority: 1 (Highest)\r\nX-MSMail-Priority: High\r\nImportance: High\r\n";
        break;
    case 3:
        out += "X-Priority: 3 (Normal)\r\nX-MSMail-Priority: Normal\r\nImportance: Normal\r\n";
        break;
    case 5:
        out += "X-Priority: 5 (Lowest)\r\nX-MSMail-Priority: Low\r\nImportance: Low\r\n";
        break;
    default:
        break;
    }
    if (m.readReceipt)
        out += addressHeader("Disposition-Notification-To", {from});

    // Without attachments the Content-Type from appendBody() belongs to the message itself, and
    // there is no outer multipart.
    if (attachments.isEmpty()) {
        appendBody(out, m);
        return out;
    }
    // Must differ from the boundary appendBody() draws for the inner multipart, or a reader could
    // not tell the two levels apart.
    const QByteArray boundary = newBoundary();
    out += "Content-Type: multipart/mixed;\r\n boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n";
    appendBody(out, m);
    for (const Attachment& a : attachments)
        appendAttachment(out, boundary, a);
    out += "--" + boundary + "--\r\n";
    return out;
}

namespace Testing {

// Holds until the next call. A relative path is resolved against the current directory at the time
// of this call.
void refuseAttachment(const QString& path)
{
    refusedAttachment() = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

} // namespace Testing

} // namespace Mime
