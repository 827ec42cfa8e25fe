/*
 * Checks how attachments are written into a message: first the file name parameter by itself, then
 * whole parts, then the result as Python's mail parser sees it. The part tests write files into a
 * fresh folder, hang them on the sample message, build it and take it apart again with the
 * MimeParts helpers. The framework runs init and cleanup around each data row, so no file is left
 * over from the row before.
 */
#include "TestMain.h"
#include "TestFiles.h"
#include "TestPeers.h"
#include "MimeParts.h"

#include "base/mail/MimeMessage.h"

#include <QProcess>
#include <QtTest>

using namespace MimeParts;

// Attachments: how each file goes into the message and how its name is given.
class MimeAttachmentTest : public FolderTest {
    Q_OBJECT

private slots:
    // newFolder sets m_dir before the message expression is evaluated, so why() has an object to
    // ask even when the folder could not be set up.
    void init() { QVERIFY2(newFolder(), m_dir->why()); }
    void cleanup() { m_dir.reset(); }

    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("ascii") << QStringLiteral("Arztbericht 2026.html")
                               << QByteArray(";\r\n filename=\"Arztbericht 2026.html\"");
        // A name outside ASCII takes the extended form: character set, two quotes, then the UTF-8
        // bytes in percent form. Here ü becomes %C3%BC and ß becomes %C3%9F.
        QTest::newRow("umlaut") << QStringLiteral("Bericht für Dr. Weiß.pdf")
                                << QByteArray(";\r\n filename*=UTF-8''Bericht%20f%C3%BCr%20Dr.%20Wei%C3%9F.pdf");
        // A quote is ASCII but still leads to the extended form; it is not escaped with a
        // backslash inside quotes.
        QTest::newRow("quote") << QStringLiteral("a\"b.txt") << QByteArray(";\r\n filename*=UTF-8''a%22b.txt");
        // 56 letters and ".pdf" make 60 characters, the longest name that still goes on one line
        // in quotes.
        QTest::newRow("60 ASCII characters stay quoted") << QString(56, QLatin1Char('a')) + QStringLiteral(".pdf")
                                                         << ";\r\n filename=\"" + QByteArray(56, 'a') + ".pdf\"";
        // One character more splits the name. The first piece holds 48 characters and the second
        // the other 13: nine letters and ".pdf".
        QTest::newRow("61 ASCII characters are split")
            << QString(57, QLatin1Char('a')) + QStringLiteral(".pdf")
            << ";\r\n filename*0*=UTF-8''" + QByteArray(48, 'a') + ";\r\n filename*1*=aaaaaaaaa.pdf";
        // The 48 characters of a piece are counted after encoding. The first piece covers only 40
        // characters of the name, because each of its four blanks takes three characters as %20.
        QTest::newRow("long ASCII name with blanks")
            << QStringLiteral("Blutzuckerwerte und Laborwerte des Jahres 2026 fuer Praxis Dr Weiss.pdf")
            << QByteArray(";\r\n filename*0*=UTF-8''Blutzuckerwerte%20und%20Laborwerte%20des%20Jahre"
                          ";\r\n filename*1*=s%202026%20fuer%20Praxis%20Dr%20Weiss.pdf");
    }
    void fileNames()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, expected);
        QCOMPARE(Mime::fileNameParameters("filename", name), expected);
    }

    void longFileNamesContinue()
    {
        // Encoded, this name comes to 256 characters, since Ü and ä take six each and a blank
        // takes three. At 48 per piece that needs well over two pieces.
        const QString name = QStringLiteral("Übersicht der Blutzuckerwerte ").repeated(6) + QStringLiteral("ä.pdf");
        const QByteArray params = Mime::fileNameParameters("filename", name);
        QByteArray joined;
        int index = 0;
        // The parameters begin with a semicolon, so the first element of the split is empty and
        // must not count as a piece.
        for (const QByteArray& piece : params.split(';')) {
            if (piece.isEmpty())
                continue;
            const QByteArray p = piece.trimmed();
            // The pieces must be numbered from 0 without a gap; a receiver puts them together by
            // these numbers.
            const QByteArray prefix = "filename*" + QByteArray::number(index) + "*=";
            QVERIFY2(p.startsWith(prefix), p.constData());
            QVERIFY(p.size() <= 78);
            QByteArray value = p.mid(prefix.size());
            // Only piece 0 names the character set. "UTF-8''" is 7 characters long and is cut off
            // before the pieces are joined.
            if (index == 0) {
                QVERIFY(value.startsWith("UTF-8''"));
                value = value.mid(7);
            }
            joined += value;
            ++index;
        }
        QVERIFY(index > 2);
        // The pieces are joined before they are decoded, so a character whose bytes lie on both
        // sides of a cut still comes out whole.
        QCOMPARE(QString::fromUtf8(QByteArray::fromPercentEncoding(joined)), name);
    }

    // Each attachment as a receiver must decode it: text with its character set, a stored mail
    // as a message where its lines allow, base64 only where the type permits it.
    void attachmentParts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QByteArray>("decoded");
        const QByteArray mail = "From: a@example.de\r\nSubject: Werte\r\n\r\nText\r\n.\r\nEnde\r\n";
        QTest::newRow("html in UTF-8") << "bericht.html" << QString::fromUtf8("<p>Grüße</p>").toUtf8()
                                       << QByteArray("text/html; charset=utf-8") << QByteArray("base64")
                                       << QString::fromUtf8("<p>Grüße</p>").toUtf8();
        // The bytes fc and df do not form valid UTF-8, so the text is labelled windows-1252. The
        // literal is split because the "e" would otherwise be read as a further hex digit of \xdf.
        QTest::newRow("text in windows-1252") << "werte.txt"
                                              << QByteArray("Gr\xfc\xdf"
                                                            "e\r\n")
                                              << QByteArray("text/plain; charset=windows-1252") << QByteArray("base64")
                                              << QByteArray("Gr\xfc\xdf"
                                                            "e\r\n");
        QTest::newRow("plain ASCII text")
            << "werte.txt" << QByteArray("120;130\r\n") << QByteArray("text/plain; charset=utf-8")
            << QByteArray("base64") << QByteArray("120;130\r\n");
        // c0 af is a two-byte spelling of "/", which UTF-8 forbids. A check of the lead and
        // continuation bits alone would accept it and choose the wrong character set.
        QTest::newRow("overlong UTF-8 is no UTF-8")
            << "werte.txt" << QByteArray("a\xc0\xaf") << QByteArray("text/plain; charset=windows-1252")
            << QByteArray("base64") << QByteArray("a\xc0\xaf");
        // c3 announces a second byte that never comes, so the end of the data must be checked as
        // well.
        QTest::newRow("UTF-8 cut off at the end")
            << "werte.txt" << QByteArray("Gr\xc3") << QByteArray("text/plain; charset=windows-1252")
            << QByteArray("base64") << QByteArray("Gr\xc3");
        QTest::newRow("stored mail, CR LF")
            << "kopie.eml" << mail << QByteArray("message/rfc822") << QByteArray("7bit") << mail;
        // A 7bit part consists of CR LF lines, so this stored mail does not come back byte for
        // byte: each LF and each lone CR turns into CR LF.
        QTest::newRow("stored mail, LF and lone CR made CR LF")
            << "kopie.eml" << QByteArray("Subject: Werte\n\nText\rEnde") << QByteArray("message/rfc822")
            << QByteArray("7bit") << QByteArray("Subject: Werte\r\n\r\nText\r\nEnde");
        // message/rfc822 may not be sent in base64, and 8-bit bytes do not fit into 7bit. The file
        // therefore travels as plain binary data and stays unchanged.
        QTest::newRow("stored mail with 8-bit bytes")
            << "kopie.eml" << QString::fromUtf8("Subject: Grüße\r\n\r\nÄ\r\n").toUtf8()
            << QByteArray("application/octet-stream") << QByteArray("base64")
            << QString::fromUtf8("Subject: Grüße\r\n\r\nÄ\r\n").toUtf8();
        // 998 bytes without the CR LF is the longest line a mail may have. One more forces base64,
        // while the next row lies exactly on the limit.
        QTest::newRow("stored mail with a line of 999 bytes")
            << "kopie.eml"
            << "Subject: x\r\n\r\n" + QByteArray(999, 'a') + "\r\n"
            << QByteArray("application/octet-stream") << QByteArray("base64")
            << "Subject: x\r\n\r\n" + QByteArray(999, 'a') + "\r\n";
        QTest::newRow("stored mail with a line of 998 bytes") << "kopie.eml"
                                                              << "Subject: x\r\n\r\n" + QByteArray(998, 'a') + "\r\n"
                                                              << QByteArray("message/rfc822") << QByteArray("7bit")
                                                              << "Subject: x\r\n\r\n" + QByteArray(998, 'a') + "\r\n";
        // The length is passed explicitly because QByteArray would otherwise measure the literal
        // as a C string and stop before the NUL.
        QTest::newRow("stored mail with NUL")
            << "kopie.eml" << QByteArray("Subject: x\r\n\r\na\0b", 16) << QByteArray("application/octet-stream")
            << QByteArray("base64") << QByteArray("Subject: x\r\n\r\na\0b", 16);
        QTest::newRow("picture") << "kurve.png" << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << QByteArray("image/png")
                                 << QByteArray("base64") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10);
    }
    void attachmentParts()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, decoded);
        MailMessage m = sampleMessage();
        m.attachments = {writeFile(name, bytes)};
        const QByteArray message = Mime::build(m);
        verifyLines(message);
        const QList<Part> parts = subParts(splitPart(message));
        // Part 0 is the message's own text in its two versions; part 1 is the attachment.
        QCOMPARE(parts.size(), 2);
        const Part& part = parts.at(1);
        QCOMPARE(part.header("Content-Type"), type + "; name=\"" + name.toLatin1() + '"');
        QCOMPARE(part.header("Content-Transfer-Encoding"), encoding);
        // fromBase64 skips the line breaks of the body. A 7bit body is compared as it stands,
        // headers of the attached mail included, because splitPart cuts only at the first blank
        // line.
        QCOMPARE(encoding == "base64" ? QByteArray::fromBase64(part.body) : part.body, decoded);
    }

    // Another program's MIME parser reads the attached mail as a message and each text in its
    // own character set.
    void anotherProgramReadsTheAttachments()
    {
        MailMessage m = sampleMessage();
        // With one plain text body, iter_attachments passes over that body and yields the three
        // files alone.
        m.html.clear();
        m.attachments = {
            writeFile(QStringLiteral("kopie.eml"), "From: a@example.de\nSubject: Blutzucker im Mai\n\nMorgens 120\n"),
            writeFile(QStringLiteral("werte.txt"), "Gr\xfc\xdf"
                                                   "e aus K\xf6ln\r\n"),
            writeFile(QStringLiteral("bericht.html"), QString::fromUtf8("<p>Größe 1,80 m</p>").toUtf8())};
        // The default policy makes the parser return the newer message class, which has
        // iter_attachments and get_content. For an attached mail get_content gives the inner
        // message, for text a string decoded by the part's character set.
        const QString script =
            QStringLiteral("import sys, email, email.policy\n"
                           "msg = email.message_from_binary_file(sys.stdin.buffer, policy=email.policy.default)\n"
                           "for part in msg.iter_attachments():\n"
                           "    if part.get_content_type() == 'message/rfc822':\n"
                           "        inner = part.get_content()\n"
                           "        print('mail|' + str(inner['Subject']) + '|' + inner.get_content().strip())\n"
                           "    else:\n"
                           "        print('text|' + part.get_content().strip())\n");
        QProcess python;
        python.start(TestPeers::python(), {QStringLiteral("-c"), script});
        QVERIFY(TestMain::waitForStarted(python, QStringLiteral("python's mail reader")));
        python.write(Mime::build(m));
        // The script reads its input to the end, so it would wait for more if the channel stayed
        // open.
        python.closeWriteChannel();
        QVERIFY(TestMain::waitForFinished(python, QStringLiteral("python's mail reader")));
        // Checked before the output, so that a Python traceback shows in the report instead of
        // just a missing line.
        QCOMPARE(QString::fromUtf8(python.readAllStandardError()), QString());
        QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()),
                 QStringLiteral("mail|Blutzucker im Mai|Morgens 120\ntext|Grüße aus Köln\ntext|<p>Größe 1,80 m</p>\n"));
    }
};

GLYCORA_TEST(MimeAttachmentTest)
#include "MimeAttachmentTest.moc"
