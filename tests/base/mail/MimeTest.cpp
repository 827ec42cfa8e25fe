/*
 * Tests mail building from the smallest piece upwards: encoded headers, body encodings, dates and
 * address lists, then whole messages, the composer's helpers and the saved copy of a mail. Whole
 * messages start from the sample message, with one or two fields changed, and are read back with
 * the MimeParts helpers. Some tests change state of the whole process, such as the time zone, the
 * fixed clock or a simulated file error. They must undo it even when a check fails, and since a
 * failed check leaves the function at once, they either undo it before comparing or use a scope
 * guard.
 */
#include "TestMain.h"
#include "TempDataFolder.h"
#include "TestFiles.h"
#include "MimeParts.h"

#include "base/mail/MailComposer.h"
#include "base/mail/Mailkopie.h"
#include "base/mail/MimeMessage.h"
#include "base/util/AppError.h"
#include "base/util/Clock.h"
#include "base/util/TextFile.h"

#include <QDir>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextListFormat>
#include <QTimeZone>
#include <QtTest>

#include <ctime>

#include <unistd.h>

using namespace MimeParts;

class MimeTest : public FolderTest {
    Q_OBJECT

private slots:
    // The tests of the saved copy expect their files under "daten" in this folder, hence a setup
    // other than newFolder's default.
    void init() { QVERIFY2(newFolder(TempDataFolder::EmptyData), m_dir->why()); }
    void cleanup() { m_dir.reset(); }

    void encodedWordsKeepCharactersWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("umlauts") << QStringLiteral("Blutzuckerwerte für März – Größe, Übersicht äöüß ÄÖÜ");
        // 200 characters of two bytes each do not fit into one encoded word, so the text has to be
        // spread over several.
        QTest::newRow("long") << QString(200, QChar(0x00E4));
        // These characters are surrogate pairs in QString and four bytes in UTF-8. A cut must fall
        // neither inside the pair nor inside the bytes.
        QTest::newRow("outside the BMP") << QStringLiteral("Werte 📈📉 ") + QString::fromUtf8("😀").repeated(40);
        QTest::newRow("cjk") << QStringLiteral("血糖値の記録").repeated(12);
    }
    void encodedWordsKeepCharactersWhole()
    {
        QFETCH(QString, text);
        const QByteArray header = Mime::unstructuredHeader("Subject", text);
        QVERIFY(header.startsWith("Subject: =?UTF-8?B?"));
        QVERIFY(header.endsWith("\r\n"));
        // chopped(2) takes off the final CR LF; otherwise the split would end with an empty line
        // that holds no encoded word.
        for (const QByteArray& line : header.chopped(2).split('\n')) {
            // The size includes the CR that the split leaves on inner lines and, on the first
            // line, the 9 characters of "Subject: ".
            QVERIFY2(line.size() <= 86, line.constData());
            // Each word decodes on its own: no character is split between two words.
            const QByteArray word = line.trimmed().chopped(0);
            const qsizetype at = word.indexOf("=?UTF-8?B?");
            // The prefix is 10 characters long, and the search for the end starts behind it.
            const QByteArray b64 = word.mid(at + 10, word.indexOf("?=", at + 10) - at - 10);
            const QByteArray raw = QByteArray::fromBase64(b64);
            // fromUtf8 puts a replacement character where a sequence is broken, so bytes cut in
            // the middle of a character would not survive the way there and back.
            QVERIFY(QString::fromUtf8(raw).toUtf8() == raw);
            QVERIFY(!QString::fromUtf8(raw).contains(QChar::ReplacementCharacter));
        }
        // mid(9) removes "Subject: " and chopped(2) the final line break, which leaves the bare
        // value.
        QCOMPARE(decodeHeader(header.mid(9).chopped(2)), text);
    }

    void asciiHeadersStayReadable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("encoded");
        QTest::newRow("short") << QStringLiteral("Werte vom Maerz") << false;
        // 240 characters before the ending force a fold. The double blanks must survive, so
        // folding may not merge or drop blanks.
        QTest::newRow("long, folded at blanks")
            << QStringLiteral("Werte ").repeated(40) + QStringLiteral("Ende  mit  zwei  Leerzeichen") << false;
        // Sent as it is, this plain text would be taken for an encoded word and decoded by the
        // receiver, so it has to be encoded itself.
        QTest::newRow("looks like an encoded word") << QStringLiteral("=?UTF-8?B?SGFsbG8=?=") << true;
        // Without a blank there is no place to fold, and 1200 characters exceed the 998 allowed in
        // a line. Encoding is the only way to break it up.
        QTest::newRow("one endless word") << QString(1200, QLatin1Char('x')) << true;
    }
    void asciiHeadersStayReadable()
    {
        QFETCH(QString, text);
        QFETCH(bool, encoded);
        const QByteArray header = Mime::unstructuredHeader("Subject", text);
        QCOMPARE(header.contains("=?UTF-8?B?"), encoded);
        for (const QByteArray& line : header.chopped(2).split('\n'))
            QVERIFY(line.size() <= 998);
        if (!encoded) {
            // Taking out the line breaks alone must give the text back: the blank at the start of
            // a continuation line is one of the text's own, not an added one.
            QCOMPARE(QByteArray(header).replace("\r\n", ""), "Subject: " + text.toLatin1());
            // The 80 includes the CR at the end of each inner line.
            for (const QByteArray& line : header.chopped(2).split('\n'))
                QVERIFY2(line.size() <= 80, line.constData());
        } else {
            QCOMPARE(decodeHeader(header.mid(9).chopped(2)), text);
        }
    }

    void displayNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("atoms") << QStringLiteral("Anna Weiss") << QByteArray("Anna Weiss");
        // Unquoted, the comma would end the address and the parentheses would mark a comment.
        QTest::newRow("specials are quoted")
            << QStringLiteral("Weiss, Anna (Praxis)") << QByteArray("\"Weiss, Anna (Praxis)\"");
        // Inside quotes both the quote and the backslash need a backslash before them: A "B" \C
        // becomes "A \"B\" \\C".
        QTest::newRow("quote and backslash escaped")
            << QStringLiteral("A \"B\" \\C") << QByteArray("\"A \\\"B\\\" \\\\C\"");
        // The encoded word stands without quotes, because receivers do not decode encoded words
        // inside a quoted string.
        QTest::newRow("umlauts encoded") << QStringLiteral("Jürgen") << QByteArray("=?UTF-8?B?SsO8cmdlbg==?=");
    }
    void displayNames()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, expected);
        QCOMPARE(Mime::phrase(name), expected);
    }

    void quotedPrintable_data()
    {
        QTest::addColumn<QByteArray>("in");
        QTest::addColumn<QByteArray>("out");
        QTest::newRow("plain") << QByteArray("Hallo") << QByteArray("Hallo");
        QTest::newRow("equals sign") << QByteArray("a=b") << QByteArray("a=3Db");
        // Blanks and tabs at a line end may be lost on the way, so they are written as =20 and
        // =09. The end of the text counts as a line end too, as the tab shows.
        QTest::newRow("blank at line end") << QByteArray("a \nb\t") << QByteArray("a=20\r\nb=09");
        QTest::newRow("utf-8") << QString::fromUtf8("Grüße").toUtf8() << QByteArray("Gr=C3=BC=C3=9Fe");
        // CR LF, a lone CR and a lone LF each become one CR LF; the pair must not be counted as
        // two breaks.
        QTest::newRow("any line break") << QByteArray("a\r\nb\rc\nd") << QByteArray("a\r\nb\r\nc\r\nd");
        // Doubling a leading dot is a matter of the SMTP transfer, not of this encoding, so the
        // line stays a single dot.
        QTest::newRow("dot line kept") << QByteArray("x\n.\n") << QByteArray("x\r\n.\r\n");
    }
    void quotedPrintable()
    {
        QFETCH(QByteArray, in);
        QFETCH(QByteArray, out);
        QCOMPARE(Mime::quotedPrintable(in), out);
    }

    void quotedPrintableSoftBreaks()
    {
        QByteArray text;
        // Each piece encodes to 16 to 18 characters, depending on the digits of the number, so the
        // escapes of ä and = reach the line limit at changing places. None of them may be torn
        // apart by a soft break.
        for (int i = 0; i < 500; ++i)
            text += QString::fromUtf8("Wert ä=%1 ").arg(i).toUtf8();
        // The last piece ends with a blank, so a blank right before a real line break is covered
        // here as well.
        text += "\nzweite Zeile";
        const QByteArray encoded = Mime::quotedPrintable(text);
        for (const QByteArray& line : encoded.split('\n'))
            QVERIFY2(line.size() <= 77, line.constData()); // 76 and the CR
        // Soft breaks must vanish in decoding, while the one real break comes back as CR LF.
        QByteArray expected = text;
        expected.replace("\n", "\r\n");
        QCOMPARE(decodeQuotedPrintable(encoded), expected);
    }

    void base64Lines_data()
    {
        QTest::addColumn<int>("size");
        // 57 bytes fill one line of 76 characters. The sizes lie on and around one line (56 to 58)
        // and two (114, 115); 116736 is exactly 2048 full lines, and one byte more starts another.
        for (int n : {0, 1, 2, 3, 56, 57, 58, 114, 115, 1000, 116736, 116737})
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    void base64Lines()
    {
        QFETCH(int, size);
        QByteArray data(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            data[i] = char(QRandomGenerator::global()->bounded(256));
        // The leading "x" shows that the lines are appended and that what was already in the array
        // stays.
        QByteArray out = "x";
        Mime::appendBase64Lines(out, data.constData(), data.size());
        // The predicted size must include the line breaks. 58 bytes give 80 base64 characters on
        // two lines, 76 + 2 + 4 + 2 = 84 in all; an empty input gives 0.
        QCOMPARE(out.size() - 1, Mime::base64BodySize(size));
        const QByteArray b64 = data.toBase64();
        QByteArray expected = "x";
        for (qsizetype i = 0; i < b64.size(); i += 76)
            expected += b64.mid(i, 76) + "\r\n";
        QCOMPARE(out, expected);
    }

    // RFC 5322 dates: the local time and its offset from UTC, east of Greenwich "+".
    void dateHeader_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QByteArray>("expected");
        const QTimeZone berlin("Europe/Berlin");
        QTest::newRow("Berlin, winter") << QDateTime(QDate(2026, 1, 15), QTime(9, 5, 3), berlin)
                                        << QByteArray("Thu, 15 Jan 2026 09:05:03 +0100");
        QTest::newRow("Berlin, summer") << QDateTime(QDate(2026, 7, 15), QTime(23, 59, 59), berlin)
                                        << QByteArray("Wed, 15 Jul 2026 23:59:59 +0200");
        // West of Greenwich the sign is minus, with the hours still in two digits.
        QTest::newRow("New York") << QDateTime(QDate(2026, 1, 15), QTime(9, 5, 3), QTimeZone("America/New_York"))
                                  << QByteArray("Thu, 15 Jan 2026 09:05:03 -0500");
        // The offset is -150 minutes. The sign stands once in front, and hours and minutes follow
        // without one of their own: -0230.
        QTest::newRow("Newfoundland, half hours west")
            << QDateTime(QDate(2026, 7, 1), QTime(0, 0), QTimeZone("America/St_Johns"))
            << QByteArray("Wed, 01 Jul 2026 00:00:00 -0230");
        QTest::newRow("Kolkata, half hours east")
            << QDateTime(QDate(2026, 12, 31), QTime(18, 30), QTimeZone("Asia/Kolkata"))
            << QByteArray("Thu, 31 Dec 2026 18:30:00 +0530");
        // UTC is written as a numeric offset, +0000, not as a zone name.
        QTest::newRow("UTC") << QDateTime(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc())
                             << QByteArray("Sun, 01 Mar 2026 12:00:00 +0000");
    }
    void dateHeader()
    {
        QFETCH(QDateTime, when);
        QFETCH(QByteArray, expected);
        // If the system does not know the zone, the test stops here with that cause instead of
        // with a wrong offset further down.
        QVERIFY(when.timeZone().isValid());
        QCOMPARE(Mime::dateHeaderValue(when), expected);
    }

    // The send's time as the clock gives it: local time of the system's zone.
    void dateHeaderInTheSystemZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("Berlin, winter") << QByteArray("Europe/Berlin") << QDate(2026, 3, 7)
                                        << QByteArray("Sat, 07 Mar 2026 09:05:03 +0100");
        QTest::newRow("Berlin, summer") << QByteArray("Europe/Berlin") << QDate(2026, 8, 7)
                                        << QByteArray("Fri, 07 Aug 2026 09:05:03 +0200");
        // In 2026 summer time starts there on 8 March, so this day still has the winter offset.
        QTest::newRow("Los Angeles") << QByteArray("America/Los_Angeles") << QDate(2026, 3, 7)
                                     << QByteArray("Sat, 07 Mar 2026 09:05:03 -0800");
    }
    void dateHeaderInTheSystemZone()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, day);
        QFETCH(QByteArray, expected);
        // Both the value and whether it was set are kept, because putting back an empty TZ is not
        // the same as having none.
        const QByteArray old = qgetenv("TZ");
        const bool had = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", zone);
        ::tzset();
        MailMessage m = sampleMessage();
        // Without a zone argument QDateTime means local time, so the offset has to come from the
        // TZ set above.
        m.date = QDateTime(day, QTime(9, 5, 3));
        // The header is taken while the other zone is in force but compared only after TZ is
        // restored. A mismatch then cannot carry the zone over into later tests.
        const QByteArray header = splitPart(Mime::build(m)).header("Date");
        if (had)
            qputenv("TZ", old);
        else
            qunsetenv("TZ");
        ::tzset();
        QCOMPARE(header, expected);
    }

    // A message built without a time of its own is dated by the program's clock, so a test
    // that fixes the clock fixes the header too.
    void dateHeaderFromTheClock()
    {
        Clock::setFixed(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 3), QTimeZone("Europe/Berlin")));
        // An invalid time releases the clock again. The guard does this on each way out, also when
        // one of the comparisons below fails.
        const auto restore = qScopeGuard([] { Clock::setFixed(QDateTime()); });
        // An invalid time stands for "no time given" and makes the function ask the clock.
        QCOMPARE(Mime::dateHeaderValue(QDateTime()), QByteArray("Sat, 07 Mar 2026 09:05:03 +0100"));
        MailMessage m = sampleMessage();
        m.date = QDateTime();
        QCOMPARE(splitPart(Mime::build(m)).header("Date"), QByteArray("Sat, 07 Mar 2026 09:05:03 +0100"));
    }

    void addressLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("addresses");
        QTest::newRow("bare") << QStringLiteral(" anna@example.de ") << true
                              << QStringList{QStringLiteral("anna@example.de")};
        QTest::newRow("name and brackets") << QStringLiteral("Dr. Anna Weiß <anna@example.de>") << true
                                           << QStringList{QStringLiteral("anna@example.de")};
        // Comma and semicolon both separate addresses, but a comma inside quotes belongs to the
        // name. The separator at the end adds no empty entry.
        QTest::newRow("two, comma and semicolon")
            << QStringLiteral("a@example.de; \"Weiß, Anna\" <b@example.de>, c@example.de;") << true
            << QStringList{QStringLiteral("a@example.de"), QStringLiteral("b@example.de"),
                           QStringLiteral("c@example.de")};
        // The domain has an ASCII form and is converted to it. The part before the @ has none, so
        // an umlaut there is refused, as a row below shows.
        QTest::newRow("umlaut domain as punycode")
            << QStringLiteral("info@müller.de") << true << QStringList{QStringLiteral("info@xn--mller-kva.de")};
        // Blank text is a valid list without entries. That a recipient is required is decided by
        // Mime::check, not by the parser.
        QTest::newRow("empty") << QStringLiteral("  ") << true << QStringList{};
        QTest::newRow("no at sign") << QStringLiteral("anna.example.de") << false << QStringList{};
        QTest::newRow("blank inside") << QStringLiteral("an na@example.de") << false << QStringList{};
        QTest::newRow("umlaut in the local part") << QStringLiteral("jürgen@example.de") << false << QStringList{};
        // Between angle brackets, this ">" would end the address early and leave the rest standing
        // behind it.
        QTest::newRow("bracket injection") << QStringLiteral("a@example.de>SIZE=1") << false << QStringList{};
        QTest::newRow("unclosed bracket") << QStringLiteral("Anna <a@example.de") << false << QStringList{};
        QTest::newRow("double dot") << QStringLiteral("a..b@example.de") << false << QStringList{};
    }
    void addressLists()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QStringList, addresses);
        QList<MailAddress> list;
        // After a refusal the content of the list is not looked at, so the rows for bad input give
        // an empty one.
        QCOMPARE(Mime::parseAddressList(text, &list), valid);
        if (!valid)
            return;
        QStringList got;
        for (const MailAddress& a : list)
            got << QString::fromLatin1(a.address);
        QCOMPARE(got, addresses);
    }

    void badInputIsRefusedBeforeSending_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // A part of the expected message that tells the user which field is wrong.
        QTest::addColumn<QString>("named");
        // A line break in a header value would begin a new header, here an extra recipient. The
        // same goes for the sender name and the address fields below.
        QTest::newRow("LF in the subject") << "subject"
                                           << "Werte\nBcc: x@example.de"
                                           << "„Betreff:“";
        QTest::newRow("CR in the subject") << "subject"
                                           << "Werte\rX"
                                           << "„Betreff:“";
        QTest::newRow("CR LF in the recipient") << "to"
                                                << "a@example.de\r\nBcc: b@example.de"
                                                << "„An:“";
        QTest::newRow("LF in the copy") << "cc"
                                        << "a@example.de\n"
                                        << "„CC:“";
        QTest::newRow("CR in the sender name") << "name"
                                               << "Anna\rBcc: x@example.de"
                                               << "„Ihr Name (E-Mail-Konto)“";
        QTest::newRow("empty recipient") << "to"
                                         << "  "
                                         << "„An:“";
        QTest::newRow("recipient no address") << "to"
                                              << "Dr. Weiß"
                                              << "„An:“";
        QTest::newRow("copy no address") << "cc"
                                         << "kopie"
                                         << "„CC:“";
        QTest::newRow("no sender address") << "from"
                                           << ""
                                           << "E-Mail-Adresse";
        // The file is never created, so the path leads nowhere.
        QTest::newRow("missing attachment") << "attachment"
                                            << "fehlt.pdf"
                                            << "fehlt.pdf“ wurde nicht gefunden";
        // With an empty name the path is that of the test folder itself, which exists but is no
        // file.
        QTest::newRow("folder as attachment") << "attachment"
                                              << ""
                                              << "ist keine Datei";
    }
    void badInputIsRefusedBeforeSending()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, named);
        MailMessage m = sampleMessage();
        // The other fields keep the valid values of the sample, so a message can only come from
        // the field under test.
        if (field == QLatin1String("subject"))
            m.subject = value;
        else if (field == QLatin1String("to"))
            m.to = value;
        else if (field == QLatin1String("cc"))
            m.cc = value;
        else if (field == QLatin1String("name"))
            m.senderName = value;
        else if (field == QLatin1String("from"))
            m.senderAddress = value;
        else
            m.attachments << m_dir->filePath(value);
        const QString problem = Mime::check(m);
        QVERIFY2(problem.contains(named), qPrintable(problem));
        // build has to refuse by itself, with the same text as check, so a caller that skips check
        // still cannot get a message from bad input.
        try {
            Mime::build(m);
            QFAIL("build must refuse what check refuses");
        } catch (const AppError& e) {
            QCOMPARE(e.description(), problem);
        }
    }

    void unreadableAttachmentIsNamed()
    {
        const QString path = writeFile(QStringLiteral("geheim.pdf"), "x");
        // Taking away the read permission would not stop a run as root, so the refusal is arranged
        // through the test hook, for this one path.
        Mime::Testing::refuseAttachment(path);
        MailMessage m = sampleMessage();
        m.attachments << path;
        const QString problem = Mime::check(m);
        // Stays empty if build does not throw, and the comparison below then fails.
        QString built;
        try {
            Mime::build(m);
        } catch (const AppError& e) {
            built = e.description();
        }
        // Lifted before the comparisons, since a failed one would leave the refusal in place. The
        // last check also needs it gone: the same message must now be accepted.
        Mime::Testing::refuseAttachment(QString());
        QCOMPARE(problem, QStringLiteral("Die Anlage „%1“ kann nicht gelesen werden.").arg(path));
        QCOMPARE(built, problem);
        QVERIFY(Mime::check(m).isEmpty());
    }

    void messageStructure()
    {
        // 70000 random bytes fill more than a thousand base64 lines and contain all sorts of
        // values that would not pass as text.
        QByteArray binary(70000, Qt::Uninitialized);
        for (qsizetype i = 0; i < binary.size(); ++i)
            binary[i] = char(QRandomGenerator::global()->bounded(256));
        const QString report = writeFile(QStringLiteral("Arztbericht 20260307.html"), "<html>bericht</html>\r\n");
        const QString picture = writeFile(QStringLiteral("Kurve März.png"), binary);

        MailMessage m = sampleMessage();
        m.attachments = {report, picture, report}; // the same file twice goes twice
        const QByteArray message = Mime::build(m);
        verifyLines(message);

        const Part top = splitPart(message);
        QCOMPARE(top.header("Date"), QByteArray("Sat, 07 Mar 2026 09:05:03 +0100"));
        QCOMPARE(decodeHeader(top.header("Subject")), m.subject);
        // Only the name is encoded. The address must stay plain, or a receiver could not read it
        // as one.
        QCOMPARE(top.header("From"), QByteArray("=?UTF-8?B?SsO8cmdlbiBNw7zDn2ln?= <juergen@example.de>"));
        QCOMPARE(decodeHeader(top.header("To")), QStringLiteral("Dr. Anna Weiß <praxis@example.de>"));
        QCOMPARE(top.header("Cc"), QByteArray("kopie@example.de"));
        QCOMPARE(top.header("MIME-Version"), QByteArray("1.0"));
        QCOMPARE(top.header("X-Mailer"), m.mailer.toLatin1());
        // The part after the @ is the domain of the sender's address.
        QVERIFY(top.header("Message-ID").endsWith("@example.de>"));
        // An empty result means the header is absent: a message without priority and receipt must
        // not mention either.
        QVERIFY(top.header("X-Priority").isEmpty());
        QVERIFY(top.header("Disposition-Notification-To").isEmpty());
        QVERIFY(top.header("Content-Type").startsWith("multipart/mixed;"));

        const QList<Part> parts = subParts(top);
        // One part for the text in its two versions and one for each of the three attachments.
        QCOMPARE(parts.size(), 4);
        QVERIFY(parts.at(0).header("Content-Type").startsWith("multipart/alternative;"));
        // The order matters: a receiver shows the last version it can handle, so plain text comes
        // before HTML.
        const QList<Part> alternatives = subParts(parts.at(0));
        QCOMPARE(alternatives.size(), 2);
        QCOMPARE(alternatives.at(0).header("Content-Type"), QByteArray("text/plain; charset=UTF-8"));
        QCOMPARE(alternatives.at(0).header("Content-Transfer-Encoding"), QByteArray("quoted-printable"));
        QCOMPARE(QString::fromUtf8(decodeQuotedPrintable(alternatives.at(0).body)),
                 QString(m.plainText).replace(QLatin1String("\n"), QLatin1String("\r\n")));
        QCOMPARE(alternatives.at(1).header("Content-Type"), QByteArray("text/html; charset=UTF-8"));
        QCOMPARE(QString::fromUtf8(decodeQuotedPrintable(alternatives.at(1).body)), m.html);

        // Parts 1 and 3 are the same report; the picture lies between them, in the order of the
        // list.
        for (int i : {1, 3}) {
            QCOMPARE(parts.at(i).header("Content-Type"),
                     QByteArray("text/html; charset=utf-8; name=\"Arztbericht 20260307.html\""));
            QCOMPARE(parts.at(i).header("Content-Disposition"),
                     QByteArray("attachment; filename=\"Arztbericht 20260307.html\""));
            QCOMPARE(QByteArray::fromBase64(parts.at(i).body), QByteArray("<html>bericht</html>\r\n"));
        }
        // The name in Content-Type follows the same rule as filename: the ä leads to the extended
        // form, with %C3%A4 for its two bytes.
        QCOMPARE(parts.at(2).header("Content-Type"), QByteArray("image/png; name*=UTF-8''Kurve%20M%C3%A4rz.png"));
        QCOMPARE(parts.at(2).header("Content-Transfer-Encoding"), QByteArray("base64"));
        QCOMPARE(QByteArray::fromBase64(parts.at(2).body), binary);

        QCOMPARE(Mime::envelopeSender(m), QByteArray("juergen@example.de"));
        // The envelope takes bare addresses without display names, first those of To, then those
        // of Cc.
        QCOMPARE(Mime::envelopeRecipients(m), (QList<QByteArray>{"praxis@example.de", "kopie@example.de"}));
    }

    void plainOnlyWithoutHtmlOrAttachments()
    {
        MailMessage m = sampleMessage();
        // With neither HTML nor attachments there is nothing to combine, so the top level is the
        // text itself and not a multipart.
        m.html.clear();
        m.cc.clear();
        const QByteArray message = Mime::build(m);
        verifyLines(message);
        const Part top = splitPart(message);
        QCOMPARE(top.header("Content-Type"), QByteArray("text/plain; charset=UTF-8"));
        QVERIFY(top.header("Cc").isEmpty());
        // header() cannot tell an empty Cc from a missing one, so the raw message is searched for
        // the line too.
        QVERIFY(!message.contains("\r\nCc:"));
    }

    void priorityAndReceipt_data()
    {
        QTest::addColumn<int>("priority");
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<QByteArray>("xPriority");
        QTest::addColumn<QByteArray>("importance");
        // Priority 0 means none was chosen and leaves all three priority headers out, unlike 3,
        // which writes "Normal".
        QTest::newRow("none") << 0 << false << QByteArray() << QByteArray();
        QTest::newRow("high, receipt") << 1 << true << QByteArray("1 (Highest)") << QByteArray("High");
        QTest::newRow("normal") << 3 << false << QByteArray("3 (Normal)") << QByteArray("Normal");
        QTest::newRow("low") << 5 << true << QByteArray("5 (Lowest)") << QByteArray("Low");
    }
    void priorityAndReceipt()
    {
        QFETCH(int, priority);
        QFETCH(bool, receipt);
        QFETCH(QByteArray, xPriority);
        QFETCH(QByteArray, importance);
        MailMessage m = sampleMessage();
        m.priority = priority;
        m.readReceipt = receipt;
        const Part top = splitPart(Mime::build(m));
        QCOMPARE(top.header("X-Priority"), xPriority);
        QCOMPARE(top.header("Importance"), importance);
        QCOMPARE(top.header("X-MSMail-Priority"), importance);
        // The receipt goes back to the sender, so the value has the same form as From, with the
        // name encoded.
        QCOMPARE(top.header("Disposition-Notification-To"),
                 receipt ? QByteArray("=?UTF-8?B?SsO8cmdlbiBNw7zDn2ln?= <juergen@example.de>") : QByteArray());
    }

    void composerRules()
    {
        QCOMPARE(MailComposer::Datum_kurz(QDate(2026, 3, 7)), QStringLiteral("07.03.2026"));
        QCOMPARE(MailComposer::Datum_lang(QDate(2026, 3, 7)), QStringLiteral("Samstag, den 07.03.2026"));
        QCOMPARE(MailComposer::Datum_lang(QDate(2026, 3, 9)), QStringLiteral("Montag, den 09.03.2026"));
        // No choice gives 0, and the three words give 1, 3 and 5, the values priorityAndReceipt
        // puts into a message.
        QCOMPARE(MailComposer::Prioritaet_Wert(QString()), 0);
        QCOMPARE(MailComposer::Prioritaet_Wert(QStringLiteral("High")), 1);
        QCOMPARE(MailComposer::Prioritaet_Wert(QStringLiteral("Normal")), 3);
        QCOMPARE(MailComposer::Prioritaet_Wert(QStringLiteral("Low")), 5);
        // Only the start and the closing bracket are checked; the text between them is left open.
        QVERIFY(MailComposer::Mailer_Text().startsWith(QStringLiteral("Glycora 2012 V4.0.0  (")));
        QVERIFY(MailComposer::Mailer_Text().endsWith(QLatin1Char(')')));
    }

    void editorTextForTheParts()
    {
        QTextDocument doc;
        QTextCursor c(&doc);
        c.insertText(QStringLiteral("Guten Tag,"));
        c.insertBlock();
        c.insertText(QStringLiteral("Werte:"));
        c.insertBlock();
        // The list takes in the current block, and the block inserted after it inherits the list,
        // so there are two items.
        c.createList(QTextListFormat::ListDisc);
        c.insertText(QStringLiteral("morgens 120"));
        c.insertBlock();
        c.insertText(QStringLiteral("abends <140> & mehr"));
        const MailComposer::Body body = MailComposer::Mailtext(doc);
        // The plain text marks list items with "- " and keeps < and & as typed; the HTML below
        // must escape them.
        QCOMPARE(body.plain, QStringLiteral("Guten Tag,\nWerte:\n- morgens 120\n- abends <140> & mehr"));
        QVERIFY(body.html.contains(QStringLiteral("<li")));
        QVERIFY(body.html.contains(QStringLiteral("abends &lt;140&gt; &amp; mehr")));
    }

    void copyNamesAndNeverOverwrites()
    {
        const QString path = Mailkopie::path(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 3)));
        QCOMPARE(path, m_dir->filePath(QStringLiteral("daten/emails/20260307 090503.eml")));
        // path only works out the name. The folder is not created until a copy is saved.
        QVERIFY(!QDir(m_dir->filePath(QStringLiteral("daten/emails"))).exists());

        // speichern returns the path it really used. For a taken name it adds (2), then (3), so
        // callers must go by the result and not by the path they passed.
        QCOMPARE(Mailkopie::speichern(path, "erste\r\n"), path);
        const QString second = m_dir->filePath(QStringLiteral("daten/emails/20260307 090503 (2).eml"));
        QCOMPARE(Mailkopie::speichern(path, "zweite\r\n"), second);
        QCOMPARE(Mailkopie::speichern(path, "dritte\r\n"),
                 m_dir->filePath(QStringLiteral("daten/emails/20260307 090503 (3).eml")));
        // The first file must still hold its first content after the two later saves under the
        // same name.
        QCOMPARE(TestFiles::readFile(path), QByteArray("erste\r\n"));
        QCOMPARE(TestFiles::readFile(second), QByteArray("zweite\r\n"));
        // Nothing else is left in the folder.
        QCOMPARE(QDir(m_dir->filePath(QStringLiteral("daten/emails"))).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    void copyIntoUnwritableFolderReports()
    {
        const QString folder = m_dir->filePath(QStringLiteral("daten/emails"));
        // The folder exists beforehand, so the simulated refusal of the temporary file is the
        // error that gets reported.
        QVERIFY(QDir().mkpath(folder));
        // A folder without write permission, as root meets it: the temporary file is refused.
        TextFile::Testing::failStep(TextFile::Testing::Step::CreateTemp, QString(), EACCES);
        // Stays 0 if nothing is thrown, which the comparison then reports.
        int number = 0;
        try {
            Mailkopie::speichern(folder + QStringLiteral("/x.eml"), "x");
        } catch (const AppError& e) {
            number = e.number();
        }
        // Cleared before comparing, so that a failed check does not leave the simulated error to
        // later tests.
        TextFile::Testing::clearFailures();
        QCOMPARE(number, int(AppError::PermissionDenied));
        // A refused save must leave no file behind; hidden ones are listed too, so a leftover
        // temporary file would show.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

GLYCORA_TEST(MimeTest)
#include "MimeTest.moc"
