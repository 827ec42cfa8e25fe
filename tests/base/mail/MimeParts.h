/*
 * Takes a built message apart so that the tests can compare its pieces. splitPart separates
 * headers from body, subParts cuts a multipart body at its boundary, and both results are Part
 * values, so a nested multipart can be passed to subParts again. The decoders then give back the
 * text of headers and bodies. The splitting relies on CR LF line ends, which verifyLines checks.
 */
#pragma once

// Reading our own messages back in the MIME tests: headers unfolded and decoded, parts split at
// their boundaries, and the sample message they build.

#include "TempDataFolder.h"
#include "TestFiles.h"

#include "base/mail/MimeMessage.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QTimeZone>
#include <QtTest>

#include <memory>

namespace MimeParts {

// Base of the MIME test classes: a fresh folder for each test function, for the files a
// message attaches.
class FolderTest : public QObject {
protected:
    std::unique_ptr<TempDataFolder> m_dir;

    // Must run before writeFile, which uses m_dir without a check. A further call puts a new
    // folder object in place of the old one.
    bool newFolder(TempDataFolder::Setup setup = TempDataFolder::NoDataFolder)
    {
        m_dir = std::make_unique<TempDataFolder>(setup);
        return m_dir->valid();
    }
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir->filePath(name);
        TestFiles::writeFile(path, bytes);
        return path;
    }
};

inline QByteArray decodeQuotedPrintable(const QByteArray& in)
{
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        // A soft line break must be tested first: the branch below would read CR LF as two hex
        // digits, fail, and append a NUL.
        if (in.at(i) == '=' && i + 2 < in.size() && in.at(i + 1) == '\r' && in.at(i + 2) == '\n') {
            i += 2;
        } else if (in.at(i) == '=' && i + 2 < in.size()) {
            out.append(char(in.mid(i + 1, 2).toInt(nullptr, 16)));
            i += 2;
        } else {
            out.append(in.at(i));
        }
    }
    return out;
}

// The text of a header value: unfolded, encoded words decoded (the blanks between two
// adjacent encoded words are not part of the text).
inline QString decodeHeader(const QByteArray& value)
{
    // Only the line breaks go. The blank that starts a continuation line stays and separates the
    // words on both sides.
    const QString unfolded = QString::fromLatin1(QByteArray(value).replace("\r\n", ""));
    static const QRegularExpression word(QStringLiteral(R"(=\?UTF-8\?B\?([A-Za-z0-9+/=]*)\?=)"));
    QString out;
    qsizetype pos = 0;
    bool afterWord = false;
    auto it = word.globalMatch(unfolded);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString between = unfolded.mid(pos, m.capturedStart() - pos);
        // Blanks are dropped only after an encoded word; text before the first one is kept as it
        // is.
        if (!(afterWord && between.trimmed().isEmpty()))
            out += between;
        out += QString::fromUtf8(QByteArray::fromBase64(m.captured(1).toLatin1()));
        pos = m.capturedEnd();
        afterWord = true;
    }
    return out + unfolded.mid(pos);
}

struct Part {
    QByteArray headers;
    QByteArray body;
    // Finds the first header of this name, in any case, and returns its value unfolded but still
    // encoded. A missing header and an empty one both give an empty array.
    QByteArray header(const QByteArray& name) const
    {
        const QByteArray unfolded = QByteArray(headers).replace("\r\n ", " ").replace("\r\n\t", "\t");
        for (const QByteArray& line : unfolded.split('\n')) {
            const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
            if (l.toLower().startsWith(name.toLower() + ':'))
                return l.mid(name.size() + 1).trimmed();
        }
        return QByteArray();
    }
};

// Needs a blank line in the text. The headers keep the CR LF of their last line, and the body
// starts after the blank line.
inline Part splitPart(const QByteArray& text)
{
    const qsizetype end = text.indexOf("\r\n\r\n");
    return {text.left(end + 2), text.mid(end + 4)};
}

// Expects the boundary in double quotes; 10 is the length of the text boundary=" that is searched
// for.
inline QByteArray boundaryOf(const Part& p)
{
    const QByteArray type = p.header("Content-Type");
    const qsizetype at = type.indexOf("boundary=\"");
    return type.mid(at + 10, type.indexOf('"', at + 10) - at - 10);
}

// The CR LF before a delimiter belongs to the delimiter, so it is not part of the body. Text
// before the first delimiter is skipped, and a part with no delimiter after it is left out.
inline QList<Part> subParts(const Part& p)
{
    const QByteArray delimiter = "--" + boundaryOf(p);
    QList<Part> parts;
    qsizetype pos = p.body.indexOf(delimiter + "\r\n");
    while (pos >= 0) {
        const qsizetype start = pos + delimiter.size() + 2;
        const qsizetype next = p.body.indexOf("\r\n" + delimiter, start);
        if (next < 0)
            break;
        parts << splitPart(p.body.mid(start, next - start));
        // The closing delimiter has "--" where a CR LF would follow, so it does not match and the
        // loop ends.
        pos = p.body.indexOf(delimiter + "\r\n", next + 2) == next + 2 ? next + 2 : -1;
    }
    return parts;
}

// Tests compare against these values, the fixed date among them. Attachments, priority and receipt
// are left for each test to set.
inline MailMessage sampleMessage()
{
    MailMessage m;
    m.senderName = QStringLiteral("Jürgen Müßig");
    m.senderAddress = QStringLiteral("juergen@example.de");
    m.to = QStringLiteral("Dr. Anna Weiß <praxis@example.de>");
    m.cc = QStringLiteral("kopie@example.de");
    m.subject = QStringLiteral("Blutzuckerwerte März – Übersicht");
    m.plainText = QStringLiteral("Guten Tag,\n\nanbei meine Werte.\n.Punkt am Zeilenanfang\nGrüße");
    m.html = QStringLiteral("<html><body><p><b>Guten Tag,</b></p><p>anbei meine Werte.</p></body></html>");
    m.mailer = QStringLiteral("Glycora 2012 V4.0.0  (www.glycora.example)");
    m.date = QDateTime(QDate(2026, 3, 7), QTime(9, 5, 3), QTimeZone("Europe/Berlin"));
    return m;
}

// A failed check returns from this helper only; the caller goes on, with the failure already
// recorded.
inline void verifyLines(const QByteArray& message)
{
    QVERIFY(message.endsWith("\r\n"));
    qsizetype start = 0;
    while (start < message.size()) {
        const qsizetype lf = message.indexOf('\n', start);
        // "lf > start" also covers a missing LF, where indexOf gives -1, and keeps the access to
        // the byte before it in range.
        QVERIFY2(lf > start && message.at(lf - 1) == '\r', "every line ends with CR LF");
        QVERIFY2(lf - start - 1 <= 998, "no line longer than 998 bytes");
        QVERIFY2(!message.mid(start, lf - start - 1).contains('\r'), "no lone CR");
        start = lf + 1;
    }
}

} // namespace MimeParts
