/*
 * Checks how the mail account is stored in mail.dat, a file of seven text lines whose last holds
 * the password, sealed with a key from a separate key file. Tests save an account, or put raw
 * bytes in place, then load and compare the fields, the flags of the load result, the bytes on
 * disk and the file modes. Around each test, init and cleanup provide a fresh data folder and
 * point SecretBox to a key file inside it. Refused or failed saves are provoked by real file
 * states or by failures injected through TextFile::Testing, and have to leave the old file as it
 * was.
 */
#include "TestMain.h"
#include "MailAccountTest.h"

#include "Fixtures.h"
#include "TempDataFolder.h"

#include "base/util/AppError.h"
#include "base/util/TextFile.h"
#include "base/mail/MailAccount.h"
#include "base/mail/SecretBox.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>

#include <sys/stat.h>

// Lets a MailAccount travel as a test data column, which stores its values by meta type.
Q_DECLARE_METATYPE(MailAccount)

namespace {

// A file that cannot be opened gives the same empty array as an empty one, so a comparison with
// empty bytes does not prove that the file exists.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Rewrites an existing file in place, so its mode stays; the key tests rely on that. A failed
// check here is recorded but by default returns from this helper only, and the calling test goes
// on.
void putBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Gives the permission bits without the file type, or -1 when the file cannot be examined, which
// equals no expected mode.
int modeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

QList<QByteArray> fileLines(const QString& path)
{
    return fileBytes(path).split('\n');
}

MailAccount sample()
{
    return Fixtures::sampleAccount();
}

// The file with line 7 (1-based) replaced.
void replaceLine7(const QString& path, const QByteArray& line7)
{
    // Seven terminated lines split into eight pieces, the last one empty. The new line gets its
    // carriage return back here and its line feed from the join, so enc1:AAAA is stored as
    // enc1:AAAA followed by CR LF.
    QList<QByteArray> pieces = fileBytes(path).split('\n');
    QVERIFY(pieces.size() == 8);
    pieces[6] = line7 + '\r';
    putBytes(path, pieces.join('\n'));
}

// Compared as a whole with the load's hint, so a change of wording in the program has to be made
// here too.
const QString kLostHint =
    QStringLiteral("Das gespeicherte Passwort konnte nicht entschlüsselt werden. Bitte geben Sie es neu ein.");

} // namespace

void TestMailAccount::init()
{
    // The folder has to exist before keyPath is called, because that path is built from it.
    m_dir = std::make_unique<TempDataFolder>();
    QVERIFY2(m_dir->valid(), m_dir->why());
    SecretBox::setDefaultKeyFile(keyPath());
}

void TestMailAccount::cleanup()
{
    // The key path is a setting outside this object and would outlast the test, so it is replaced
    // before the folder it points into goes away.
    SecretBox::setDefaultKeyFile(QString());
    m_dir.reset();
}

QString TestMailAccount::mailPath() const
{
    // The same file that Mailkonto_speichern and Mailkonto_laden use when they are called without
    // a path.
    return MailAccount::defaultPath();
}

QString TestMailAccount::keyPath() const
{
    return m_dir->path() + QStringLiteral("/config/glycora/mail.key");
}

void TestMailAccount::roundTrip_data()
{
    QTest::addColumn<MailAccount>("account");
    QTest::addColumn<QByteArray>("line1");
    QTest::addColumn<QByteArray>("line5");

    // The expected name is given as Windows-1252 bytes: FC is ü and DF is ß. The flag for a login
    // is stored with a blank on both sides.
    QTest::newRow("umlauts, login") << sample() << QByteArray("J\xFCrgen M\xFC\xDFig") << QByteArray(" 1 ");

    MailAccount plain;
    plain.name = QStringLiteral("Anna");
    plain.email = QStringLiteral("anna@example.de");
    plain.smtp = QStringLiteral("mail.example.de");
    QTest::newRow("no login, no password") << plain << QByteArray("Anna") << QByteArray(" 0 ");

    MailAccount wide = sample();
    // Windows-1252 has no Cyrillic letters and no check mark. The plain fields could not hold this
    // text, but the sealed password has to bring it back unchanged.
    wide.passwort = QStringLiteral("пароль✓€");
    QTest::newRow("password outside the code page") << wide << QByteArray("J\xFCrgen M\xFC\xDFig") << QByteArray(" 1 ");
}

void TestMailAccount::roundTrip()
{
    QFETCH(MailAccount, account);
    QFETCH(QByteArray, line1);
    QFETCH(QByteArray, line5);

    QVERIFY(MailAccount::invalidFieldMessage(account).isEmpty());
    Mailkonto_speichern(account);

    const QByteArray bytes = fileBytes(mailPath());
    QVERIFY(bytes.endsWith("\r\n"));
    // Seven of each, together with the final CR LF, means that no line has a bare line end or a
    // break inside it.
    QCOMPARE(bytes.count('\n'), 7);
    QCOMPARE(bytes.count('\r'), 7);
    const QList<QByteArray> lines = bytes.split('\n');
    QCOMPARE(lines.at(0), line1 + '\r');
    QCOMPARE(lines.at(1), TextFile::encode(account.firma) + '\r');
    QCOMPARE(lines.at(4), line5 + '\r');
    QCOMPARE(lines.at(5), TextFile::encode(account.benutzername) + '\r');

    const QByteArray line7 = lines.at(6).chopped(1);
    if (account.passwort.isEmpty()) {
        QVERIFY(line7.isEmpty());
        QVERIFY2(!QFile::exists(keyPath()), "no key is needed without a password");
    } else {
        QVERIFY(line7.startsWith("enc1:"));
        // The password must not be readable in either form it could have been written in, UTF-8 or
        // the code page.
        QVERIFY(!bytes.contains(account.passwort.toUtf8()));
        QVERIFY(!bytes.contains(TextFile::encode(account.passwort)));
        // A fresh nonce on every save: the same password never gives the same line twice.
        Mailkonto_speichern(account);
        QVERIFY(fileLines(mailPath()).at(6).chopped(1) != line7);
    }

    // This reads the second save when there is a password, so the newly sealed line has to open as
    // well.
    const MailAccountLoad loaded = Mailkonto_laden();
    QCOMPARE(loaded.account, account);
    QVERIFY(!loaded.passwordInClear);
    QVERIFY(!loaded.passwordLost);
    QVERIFY(!loaded.readFailed);
    QVERIFY(loaded.hint.isEmpty());
}

void TestMailAccount::fileModesOwnerOnly()
{
    // With an open umask a careless write would leave both files world-readable.
    const mode_t oldMask = ::umask(0);
    Mailkonto_speichern(sample());
    // The modes are collected first and compared after the umask is restored, since a failing
    // QCOMPARE would leave the test with the open umask still set for later ones.
    const int mailMode = modeOf(mailPath());
    const int keyMode = modeOf(keyPath());
    const int keyFolderMode = modeOf(QFileInfo(keyPath()).absolutePath());

    // An existing file that others could read is closed too.
    const QString other = m_dir->path() + QStringLiteral("/daten/alt.dat");
    putBytes(other, "alt\r\n");
    QVERIFY(::chmod(QFile::encodeName(other).constData(), 0666) == 0);
    Mailkonto_speichern(other, sample());
    const int otherMode = modeOf(other);
    ::umask(oldMask);

    QCOMPARE(mailMode, 0600);
    QCOMPARE(keyMode, 0600);
    QCOMPARE(keyFolderMode, 0700);
    QCOMPARE(otherMode, 0600);
    // mail.dat and alt.dat, and nothing else: neither save may leave a temporary file behind.
    QCOMPARE(QDir(m_dir->path() + QStringLiteral("/daten")).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestMailAccount::clearTextPasswordIsSealedOnSave()
{
    putBytes(mailPath(), "Anna\r\n\r\nanna@example.de\r\nmail.example.de\r\n 1 \r\nanna\r\ngeh\x80im\r\n");

    // passwordInClear tells how the password was found, not how it is stored now, as the load
    // itself may already have sealed it. In the code page, byte 80 is the euro sign.
    MailAccountLoad loaded = Mailkonto_laden(mailPath());
    QCOMPARE(loaded.account.passwort, QStringLiteral("geh€im"));
    QVERIFY(loaded.passwordInClear);
    QVERIFY(!loaded.passwordLost);
    QVERIFY(loaded.hint.isEmpty());

    Mailkonto_speichern(mailPath(), loaded.account);
    const QByteArray bytes = fileBytes(mailPath());
    QVERIFY(!bytes.contains("geh\x80im"));
    QVERIFY(fileLines(mailPath()).at(6).startsWith("enc1:"));

    loaded = Mailkonto_laden(mailPath());
    QCOMPARE(loaded.account.passwort, QStringLiteral("geh€im"));
    QVERIFY(!loaded.passwordInClear);
}

// mail.dat as the Windows edition leaves it: seven lines, the password in clear, open to
// everyone. The first load seals it and closes the file, with no save by the user.
void TestMailAccount::windowsEditionPasswordIsSealedAtLoad_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("password"); // "" when there is none to seal
    const QByteArray head = "Anna M\xfcller\r\nPraxis\r\nanna@example.de\r\nmail.example.de\r\n 1 \r\nanna\r\n";
    QTest::newRow("clear password") << head + "S\xfc\xdf;123\r\n" << QString::fromUtf8("Süß;123");
    QTest::newRow("no password") << head + "\r\n" << QString();
    // A field the dialogs could not save is sealed around, not rewritten.
    QTest::newRow("line break in a field")
        << QByteArray("Anna\rM\r\n\r\n\r\n\r\n 0 \r\n\r\ngeheim\r\n") << QStringLiteral("geheim");
    QTest::newRow("more lines, line feeds only")
        << QByteArray("Anna\nPraxis\nanna@example.de\nmail.example.de\n1\nanna\ngeheim\nZeile 8\nZeile 9")
        << QStringLiteral("geheim");
}

void TestMailAccount::windowsEditionPasswordIsSealedAtLoad()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, password);
    putBytes(mailPath(), file);
    // Opened to others first, so the mode 0600 checked below can only come from the load.
    QVERIFY(::chmod(QFile::encodeName(mailPath()).constData(), 0644) == 0);

    const MailAccountLoad first = Mailkonto_laden(mailPath());
    QVERIFY(!first.passwordLost && !first.readFailed);
    if (password.isEmpty()) {
        // Nothing to seal: left as it is.
        QCOMPARE(fileBytes(mailPath()), file);
        return;
    }
    QCOMPARE(first.account.passwort, password);
    QVERIFY(first.passwordInClear);

    const QByteArray now = fileBytes(mailPath());
    QVERIFY2(!now.contains(TextFile::encode(password)), now.constData());
    QCOMPARE(modeOf(mailPath()), 0600);
    // Only the password changed: every other line as it was, byte for byte, line ends included.
    const QList<QByteArray> lines = fileLines(mailPath());
    const QList<QByteArray> was = file.split('\n');
    QCOMPARE(lines.size(), was.size());
    QVERIFY(lines.at(6).startsWith("enc1:"));
    // The sealed line keeps the line end its predecessor had: CR LF stays CR LF, and a bare line
    // feed stays bare.
    QCOMPARE(lines.at(6).endsWith('\r'), was.at(6).endsWith('\r'));
    for (qsizetype i = 0; i < was.size(); ++i)
        if (i != 6)
            QCOMPARE(lines.at(i), was.at(i));
    const MailAccountLoad again = Mailkonto_laden(mailPath());
    QCOMPARE(again.account, first.account);
    QVERIFY(!again.passwordInClear && !again.passwordLost);
    // Sealing again would use a new nonce and change the line, so equal bytes show that the second
    // load did not write a new one.
    QCOMPARE(fileBytes(mailPath()), now);
}

void TestMailAccount::unreadablePassword_data()
{
    QTest::addColumn<int>("change");       // what happens to the key after saving
    QTest::addColumn<QByteArray>("line7"); // replaces line 7 when not empty

    // The values travel as int, and the test function declares the same list again. Both lists
    // have to keep the same order, or a row would run another case.
    enum { Keep, OtherKey, NoKey, KeyOpenToOthers, Tamper };
    QTest::newRow("another user's key") << int(OtherKey) << QByteArray();
    QTest::newRow("key lost") << int(NoKey) << QByteArray();
    QTest::newRow("key readable by others") << int(KeyOpenToOthers) << QByteArray();
    QTest::newRow("tampered ciphertext") << int(Tamper) << QByteArray();
    QTest::newRow("not Base64") << int(Keep) << QByteArray("enc1:@@kein Base64@@");
    // Four Base64 characters make three bytes, so this decodes but is too short to be a sealed
    // password.
    QTest::newRow("too short") << int(Keep) << QByteArray("enc1:AAAA");
    // There is no enc1: prefix here, yet the expected result is a lost password. Such a line must
    // not be taken for a password in clear, or it would be shown to the user and sealed as one.
    QTest::newRow("Windows edition") << int(Keep) << QByteArray("AQAAANCMnd8BFdERjHoAwE/Cl+sBAAAAqJ1bRTcS0Uq0YzQ=");
}

void TestMailAccount::unreadablePassword()
{
    QFETCH(int, change);
    QFETCH(QByteArray, line7);
    enum { Keep, OtherKey, NoKey, KeyOpenToOthers, Tamper };

    Mailkonto_speichern(sample());
    switch (change) {
    case OtherKey: {
        // XOR with a non-zero value is certain to change the byte. Length and mode of the key file
        // stay as they were, so nothing but the wrong content can make the load fail.
        QByteArray key = fileBytes(keyPath());
        key[0] = char(key[0] ^ 0x5A);
        putBytes(keyPath(), key);
        break;
    }
    case NoKey:
        QVERIFY(QFile::remove(keyPath()));
        break;
    // The key itself is still the right one; its mode alone makes the load refuse it.
    case KeyOpenToOthers:
        QVERIFY(::chmod(QFile::encodeName(keyPath()).constData(), 0644) == 0);
        break;
    case Tamper: {
        // Swaps one character in the middle for a different one, A for B and anything else for A.
        // Both belong to the Base64 alphabet, so the line still decodes and the damage has to be
        // noticed in the sealed data itself.
        QByteArray sealed = fileLines(mailPath()).at(6).chopped(1);
        const qsizetype at = sealed.size() / 2;
        sealed[at] = sealed[at] == 'A' ? 'B' : 'A';
        replaceLine7(mailPath(), sealed);
        break;
    }
    }
    if (!line7.isEmpty())
        replaceLine7(mailPath(), line7);

    const MailAccountLoad loaded = Mailkonto_laden();
    // A password that cannot be opened is reported as lost and left empty; the raw line must not
    // end up in the field.
    QVERIFY(loaded.account.passwort.isEmpty());
    QVERIFY(loaded.passwordLost);
    QVERIFY(!loaded.passwordInClear);
    QVERIFY(!loaded.readFailed);
    QCOMPARE(loaded.hint, kLostHint);
    // The rest of the account still loads.
    MailAccount rest = sample();
    rest.passwort.clear();
    QCOMPARE(loaded.account, rest);
}

void TestMailAccount::exposedKeyIsReplacedOnSave()
{
    Mailkonto_speichern(sample());
    const QByteArray oldKey = fileBytes(keyPath());
    // Readable by the group is enough to count as exposed. The next save must make a new key, not
    // just close the old file, because its content may have been read. That works because the
    // caller passes the password in again, so the old key is not needed.
    QVERIFY(::chmod(QFile::encodeName(keyPath()).constData(), 0640) == 0);

    Mailkonto_speichern(sample());
    QCOMPARE(modeOf(keyPath()), 0600);
    QCOMPARE(fileBytes(keyPath()).size(), 32);
    QVERIFY(fileBytes(keyPath()) != oldKey);
    QCOMPARE(Mailkonto_laden().account, sample());
    // No temporary key files are left beside it.
    QCOMPARE(QDir(QFileInfo(keyPath()).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void TestMailAccount::recordOfSevenLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<MailAccount>("expected");
    QTest::addColumn<int>("error"); // a file cut short is reported as every line file is

    // An empty file counts as an account not yet filled in, without an error. Once there are some
    // lines but fewer than seven, the load reports 62 and still returns the fields it got.
    QTest::newRow("empty file") << QByteArray() << MailAccount() << 0;

    MailAccount three;
    three.name = QStringLiteral("Anna");
    three.firma = QStringLiteral("Firma");
    three.email = QStringLiteral("anna@example.de");
    QTest::newRow("three lines") << QByteArray("Anna\r\nFirma\r\nanna@example.de\r\n") << three << 62;
    // A last line without a line end still counts as a line, so the address is read and the error
    // is the same.
    QTest::newRow("three lines, no final line end") << QByteArray("Anna\r\nFirma\r\nanna@example.de") << three << 62;

    MailAccount first;
    first.name = QStringLiteral("A1");
    first.firma = QStringLiteral("A2");
    first.email = QStringLiteral("A3");
    first.smtp = QStringLiteral("A4");
    first.auth = true;
    first.benutzername = QStringLiteral("A6");
    first.passwort = QStringLiteral("A7");
    // Fourteen lines: the load takes the first seven and ignores the rest, without an error.
    QTest::newRow("two records: the first wins")
        << QByteArray("A1\r\nA2\r\nA3\r\nA4\r\n 1 \r\nA6\r\nA7\r\nB1\r\nB2\r\nB3\r\nB4\r\n 0 \r\nB6\r\nB7\r\n") << first
        << 0;
    QTest::newRow("LF line ends") << QByteArray("A1\nA2\nA3\nA4\n 1 \nA6\nA7\n") << first << 0;
    MailAccount six = first;
    six.passwort.clear();
    QTest::newRow("six lines: the password line cut off")
        << QByteArray("A1\r\nA2\r\nA3\r\nA4\r\n 1 \r\nA6\r\n") << six << 62;
}

void TestMailAccount::recordOfSevenLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(MailAccount, expected);
    QFETCH(int, error);

    putBytes(mailPath(), bytes);
    const MailAccountLoad loaded = Mailkonto_laden();
    QCOMPARE(loaded.account, expected);
    QVERIFY(loaded.hint.isEmpty());
    // A file cut short was still read, so it is not a failed read; the problem is told by error
    // alone.
    QVERIFY(!loaded.readFailed);
    QCOMPARE(loaded.error ? loaded.error->number() : 0, error);
    if (loaded.error)
        QCOMPARE(loaded.error->description(), QStringLiteral("Einlesen hinter Dateiende: mail.dat"));
}

void TestMailAccount::authFlag_data()
{
    QTest::addColumn<QByteArray>("line5");
    QTest::addColumn<bool>("auth");

    QTest::newRow("' 1 '") << QByteArray(" 1 ") << true;
    QTest::newRow("'1'") << QByteArray("1") << true;
    QTest::newRow("' 0 '") << QByteArray(" 0 ") << false;
    // Only the value 1 switches the login on. Other numbers do not count as true, and 1,5 is not
    // cut down to 1.
    QTest::newRow("' 2 '") << QByteArray(" 2 ") << false;
    QTest::newRow("'ja'") << QByteArray("ja") << false;
    QTest::newRow("'1,5'") << QByteArray("1,5") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestMailAccount::authFlag()
{
    QFETCH(QByteArray, line5);
    QFETCH(bool, auth);

    putBytes(mailPath(), "Anna\r\n\r\na@example.de\r\nsmtp.example.de\r\n" + line5 + "\r\nanna\r\n\r\n");
    const MailAccountLoad loaded = Mailkonto_laden();
    QCOMPARE(loaded.account.auth, auth);
    // The line after the flag must still be read into its own field, whatever the flag line holds.
    QCOMPARE(loaded.account.benutzername, QStringLiteral("anna"));
    QVERIFY(loaded.hint.isEmpty());
}

void TestMailAccount::missingOrUnreadableFile()
{
    // A missing file is the normal start: an empty account, no failure and no hint, and the load
    // does not create the file.
    MailAccountLoad loaded = Mailkonto_laden();
    QCOMPARE(loaded.account, MailAccount());
    QVERIFY(!loaded.readFailed);
    QVERIFY(loaded.hint.isEmpty());
    QVERIFY(!QFile::exists(mailPath()));

    // A folder in the file's place exists but cannot be read, which has to be told apart from a
    // missing file.
    QVERIFY(QDir().mkdir(mailPath()));
    loaded = Mailkonto_laden();
    QCOMPARE(loaded.account, MailAccount());
    QVERIFY(loaded.readFailed);
    QVERIFY(loaded.hint.contains(QStringLiteral("mail.dat")));
}

void TestMailAccount::refusedField_data()
{
    QTest::addColumn<MailAccount>("account");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown"); // the character the message names, if any

    // The account is reset to the sample before each row, so exactly one field is bad and the
    // caption in the message can be checked.
    MailAccount a = sample();
    a.name = QStringLiteral("Anna\rMüller");
    QTest::newRow("CR in the name") << a << QStringLiteral("Ihr Name") << QString();
    a = sample();
    // In a mail header the line break would start a line of its own and add a recipient. In
    // mail.dat it would push the later fields down by one.
    a.email = QStringLiteral("a@example.de\r\nBcc: alle@example.de");
    QTest::newRow("header injection in the address") << a << QStringLiteral("Ihre E-Mail") << QString();
    a = sample();
    a.smtp = QStringLiteral("smtp.example.de\n");
    QTest::newRow("LF in the server") << a << QStringLiteral("SMTP-Server") << QString();
    a = sample();
    // Sealing could hide a line feed from the file, but it is refused in the password too.
    // Characters outside the code page are allowed there, as the round trip shows.
    a.passwort = QStringLiteral("geh\neim");
    QTest::newRow("LF in the password") << a << QStringLiteral("Passwort") << QString();
    a = sample();
    a.benutzername = QStringLiteral("łukasz");
    QTest::newRow("outside the code page") << a << QStringLiteral("Benutzername") << QStringLiteral("ł");
    a = sample();
    a.firma = QStringLiteral("Café 😀");
    // The emoji takes two UTF-16 units, and the message has to quote both, not half of the pair.
    QTest::newRow("emoji") << a << QStringLiteral("Ihr Firmenname") << QStringLiteral("😀");
}

void TestMailAccount::refusedField()
{
    QFETCH(MailAccount, account);
    QFETCH(QString, caption);
    QFETCH(QString, shown);

    // A good file is stored first, so the refusal can be shown to leave its bytes alone.
    Mailkonto_speichern(sample());
    const QByteArray old = fileBytes(mailPath());

    const QString message = MailAccount::invalidFieldMessage(account);
    QVERIFY2(message.contains(QStringLiteral("„%1“").arg(caption)), qPrintable(message));
    if (!shown.isEmpty())
        QVERIFY2(message.contains(QStringLiteral("„%1“").arg(shown)), qPrintable(message));

    try {
        Mailkonto_speichern(account);
        QFAIL("saved a field that breaks the file");
    } catch (const AppError& e) {
        // The save refuses with the same text that invalidFieldMessage gives, so a dialog that
        // asks first and one that just saves show the same message.
        QCOMPARE(e.number(), 5);
        QCOMPARE(e.description(), message);
    }
    QCOMPARE(fileBytes(mailPath()), old);
}

void TestMailAccount::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<int>("failure");
    // Declared again in the test function; the order has to match there, since the rows pass plain
    // numbers.
    enum { PathIsFolder, FolderMissing, KeyCannotBeMade };
    QTest::newRow("mail.dat is a folder") << int(PathIsFolder);
    QTest::newRow("data folder missing") << int(FolderMissing);
    QTest::newRow("key cannot be made") << int(KeyCannotBeMade);
}

void TestMailAccount::failedWriteKeepsOldFile()
{
    QFETCH(int, failure);
    enum { PathIsFolder, FolderMissing, KeyCannotBeMade };

    QString path = mailPath();
    QByteArray old;
    switch (failure) {
    case PathIsFolder:
        QVERIFY(QDir().mkdir(path));
        break;
    case FolderMissing:
        path = m_dir->path() + QStringLiteral("/fehlt/mail.dat");
        break;
    case KeyCannotBeMade: {
        // Saved without a password, so no key and no key folder exist yet and a plain file can
        // take the folder's place. The following save does have a password and therefore needs the
        // key.
        MailAccount noPassword = sample();
        noPassword.passwort.clear();
        Mailkonto_speichern(path, noPassword);
        old = fileBytes(path);
        // The key's folder cannot be made: a file stands in its place.
        putBytes(m_dir->path() + QStringLiteral("/config"), "kein Ordner");
        break;
    }
    }
    const QDir data(m_dir->path() + QStringLiteral("/daten"));
    const auto entries = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
    // Taken after the setup, so the folder standing in for mail.dat is part of the list and
    // anything extra afterwards comes from the failed save.
    const QStringList before = data.entryList(entries);

    try {
        Mailkonto_speichern(path, sample());
        QFAIL("the failed write was not reported");
    } catch (const AppError& e) {
        QVERIFY(e.number() != 0);
        QVERIFY(!e.description().isEmpty());
    }

    // Refused before the password was sealed: no key for it.
    QCOMPARE(QFileInfo::exists(keyPath()), false);
    switch (failure) {
    case PathIsFolder:
        QVERIFY(QFileInfo(path).isDir());
        break;
    case FolderMissing:
        QVERIFY(!QFileInfo::exists(path));
        break;
    case KeyCannotBeMade:
        QCOMPARE(fileBytes(path), old);
        break;
    }
    // No placeholder or temporary file is left behind.
    QCOMPARE(data.entryList(entries), before);
}

void TestMailAccount::readOnlyFolderKeepsOldFile()
{
    Mailkonto_speichern(sample());
    const QByteArray old = fileBytes(mailPath());
    // The folder takes no new file, as a read-only one refuses the temporary copy.
    TextFile::Testing::failStep(TextFile::Testing::Step::CreateTemp, mailPath(), EACCES);

    MailAccount changed = sample();
    changed.smtp = QStringLiteral("smtp.anders.de");
    // The result is kept in a flag and checked only after the injected failure is lifted, because
    // a failing check would leave the test with it still active.
    bool thrown = false;
    try {
        Mailkonto_speichern(changed);
    } catch (const AppError&) {
        thrown = true;
    }
    // Error 0 lifts the failure for this step and path.
    TextFile::Testing::failStep(TextFile::Testing::Step::CreateTemp, mailPath(), 0);
    QVERIFY(thrown);
    QCOMPARE(fileBytes(mailPath()), old);
}

void TestMailAccount::unreadableFileIsNotReplaced_data()
{
    QTest::addColumn<int>("err");
    QTest::addColumn<int>("number");
    QTest::newRow("I/O error") << EIO << 57;
    QTest::newRow("permission") << EACCES << 70;
}

// The settings dialog shows an empty account when mail.dat cannot be read; its OK must not
// replace the stored account with that.
void TestMailAccount::unreadableFileIsNotReplaced()
{
    QFETCH(int, err);
    QFETCH(int, number);
    Mailkonto_speichern(sample());
    const QByteArray old = fileBytes(mailPath());

    TextFile::Testing::failStep(TextFile::Testing::Step::Read, mailPath(), err);
    MailAccountLoad loaded = Mailkonto_laden();
    // The file is readable again from here on, so the refusal below cannot come from a new read
    // error.
    TextFile::Testing::failStep(TextFile::Testing::Step::Read, mailPath(), 0);
    QVERIFY(loaded.readFailed);
    QCOMPARE(loaded.account, MailAccount());
    QVERIFY2(loaded.hint.contains(AppError::describe(number)), qPrintable(loaded.hint));

    try {
        // The account passed in is just an empty one and carries no sign of the failure. The save
        // has to go by what the earlier load remembered about this file.
        Mailkonto_speichern(loaded.account);
        QFAIL("an unreadable mail.dat was replaced");
    } catch (const AppError& e) {
        QCOMPARE(e.number(), 55);
        QVERIFY2(e.description().contains(QStringLiteral("mail.dat")), qPrintable(e.description()));
    }
    QCOMPARE(fileBytes(mailPath()), old);
    QCOMPARE(modeOf(mailPath()), 0600);

    // Read again successfully, it can be saved.
    loaded = Mailkonto_laden();
    // A successful load takes the block away, so the save that follows goes through.
    QCOMPARE(loaded.account, sample());
    MailAccount changed = sample();
    changed.smtp = QStringLiteral("smtp.anders.de");
    Mailkonto_speichern(changed);
    QCOMPARE(Mailkonto_laden().account, changed);
}

// A write-protected mail.dat is refused like every other data file, and its mode stays: by a
// save, and by the sealing of a password kept in clear. Neither makes a key for a password that
// is never written.
void TestMailAccount::writeProtectedFileIsRefused_data()
{
    QTest::addColumn<bool>("seal");
    QTest::newRow("save") << false;
    QTest::newRow("password in clear sealed") << true;
}

void TestMailAccount::writeProtectedFileIsRefused()
{
    QFETCH(bool, seal);
    // Without a password the first save makes no key, so a key found at the end would come from
    // the refused attempt.
    MailAccount noPassword = sample();
    noPassword.passwort.clear();
    Mailkonto_speichern(noPassword);
    // Has to happen before the file is write-protected, as the helper writes to it directly.
    if (seal)
        replaceLine7(mailPath(), "geheim");
    QVERIFY(!QFile::exists(keyPath()));
    const QByteArray old = fileBytes(mailPath());
    QVERIFY(::chmod(QFile::encodeName(mailPath()).constData(), 0444) == 0);

    MailAccount changed = sample();
    changed.smtp = QStringLiteral("smtp.anders.de");
    try {
        if (seal)
            sealPasswordInClear(mailPath());
        else
            Mailkonto_speichern(changed);
        QFAIL("a write-protected mail.dat was replaced");
    } catch (const AppError& e) {
        // Both ways of writing end in the same number, 75, for a write-protected file.
        QCOMPARE(e.number(), 75);
    }
    QCOMPARE(modeOf(mailPath()), 0444);
    QCOMPARE(fileBytes(mailPath()), old);
    QCOMPARE(QDir(m_dir->path() + QStringLiteral("/daten")).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("mail.dat")});
    // Not even the key's folder may appear, which shows that the refusal comes before the key is
    // prepared.
    QVERIFY(!QFileInfo::exists(QFileInfo(keyPath()).absolutePath()));
}

GLYCORA_TEST(TestMailAccount)
