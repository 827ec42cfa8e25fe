/*
 * Checks how small files with one field on each line are read into a record and written back. A
 * layout names the file, its fields in line order and which of them are flags; loading reports
 * problems inside the record, while saving throws. Most cases use a four-line layout and a file
 * that init() removes before each run. The later ones take the real layouts, send sample files
 * through a load and a save, and expect the same bytes again.
 */
#include "TestFiles.h"
#include "TempDataFolder.h"
#include "TestMain.h"
#include "base/core/Hausarzt.h"
#include "base/core/LineFile.h"
#include "base/core/Notfallperson.h"
#include "base/core/Person.h"
#include "base/util/AppPaths.h"
#include "base/util/TextFile.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <sys/stat.h>

using TestFiles::readFile;
using TestFiles::writeFile;

namespace {

// Four lines: two texts, a check box, a text.
const LineFile::Layout& smallLayout()
{
    // The third value marks a field as a flag, which must hold a number. Messages quote the
    // captions without their trailing colon, so "Zweites:" appears as „Zweites“.
    static const LineFile::Layout l{QStringLiteral("klein.dat"),
                                    {{QStringLiteral("boxA"), QStringLiteral("Erstes:")},
                                     {QStringLiteral("boxB"), QStringLiteral("Zweites:")},
                                     {QStringLiteral("check"), QStringLiteral("Haken"), true},
                                     {QStringLiteral("boxC"), QStringLiteral("Letztes:")}},
                                    false};
    return l;
}

// Returns the permission bits without the file type, or -1 if the file cannot be examined, a value
// that matches no real mode.
int fileMode(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

} // namespace

class LineFileTest : public QObject {
    Q_OBJECT

    TempDataFolder m_dir;
    QString file(const QString& name = QStringLiteral("klein.dat")) const { return m_dir.filePath(name); }

private slots:
    // If the temporary folder cannot be created, the failure here keeps Qt Test from running the
    // other slots.
    void initTestCase() { QVERIFY2(m_dir.valid(), m_dir.why()); }

    // Runs before each test function and each data row. Besides the file it clears the mark of an
    // incomplete load, because that mark outlives the file and would make later saves fail.
    void init()
    {
        QFile::remove(file());
        TextFile::setLoadIncomplete(file(), false);
    }

    void readsTheFirstRecord_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("linesRead");
        QTest::addColumn<int>("error");

        QTest::newRow("exact record") << QByteArray("a\r\nb\r\n 1 \r\nc\r\n") << QStringList{"a", "b", " 1 ", "c"} << 4
                                      << 0;
        QTest::newRow("LF line ends") << QByteArray("a\nb\n0\nc\n") << QStringList{"a", "b", "0", "c"} << 4 << 0;
        QTest::newRow("no final line end")
            << QByteArray("a\r\nb\r\n1\r\nc") << QStringList{"a", "b", "1", "c"} << 4 << 0;
        // No bytes at all counts as no record yet and gives no error. A single line end is already
        // a record, but a short one, and gives 62 as shown below.
        QTest::newRow("empty file: no record, no failure") << QByteArray() << QStringList{"", "", "", ""} << 0 << 0;
        QTest::newRow("short: what is there, then 62")
            << QByteArray("a\r\nb\r\n 0 \r\n") << QStringList{"a", "b", " 0 ", ""} << 3 << 62;
        QTest::newRow("one empty line is short") << QByteArray("\r\n") << QStringList{"", "", "", ""} << 1 << 62;
        // Reading stops after the four lines of the layout, so the second record changes neither
        // the values nor the line count.
        QTest::newRow("record twice: the first only") << QByteArray("a\r\nb\r\n 1 \r\nc\r\nx\r\ny\r\n 0 \r\nz\r\n")
                                                      << QStringList{"a", "b", " 1 ", "c"} << 4 << 0;
        QTest::newRow("extra empty line at the end")
            << QByteArray("a\r\nb\r\n 1 \r\nc\r\n\r\n") << QStringList{"a", "b", " 1 ", "c"} << 4 << 0;
        // The bad flag comes back as an empty text and sets error 13, but the line still counts,
        // and "c" ends up in its own field.
        QTest::newRow("flag that is no number: 13, later lines still read")
            << QByteArray("a\r\nb\r\nja\r\nc\r\n") << QStringList{"a", "b", "", "c"} << 4 << 13;
        QTest::newRow("empty flag line is no number")
            << QByteArray("a\r\nb\r\n\r\nc\r\n") << QStringList{"a", "b", "", "c"} << 4 << 13;
        // Only LF, with or without a CR before it, ends a line. A CR elsewhere must not shift the
        // fields after it.
        QTest::newRow("lone CR inside a line becomes a blank")
            << QByteArray("a\rb\r\nb\r\n1\r\nc\r\n") << QStringList{"a b", "b", "1", "c"} << 4 << 0;
        // The literal is split after \xdf because the following "e" is a hex digit and would
        // otherwise be read as part of the escape.
        QTest::newRow("Windows-1252 bytes")
            << QByteArray("M\xfcller\r\n\x80\r\n1\r\nStra\xdf"
                          "e\r\n")
            << QStringList{QStringLiteral("Müller"), QStringLiteral("€"), "1", QStringLiteral("Straße")} << 4 << 0;
    }

    void readsTheFirstRecord()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, values);
        QFETCH(int, linesRead);
        QFETCH(int, error);
        writeFile(file(), bytes);
        const LineFile::Record r = LineFile::laden(file(), smallLayout());
        QVERIFY(r.exists);
        QCOMPARE(r.values, values);
        QCOMPARE(r.linesRead, linesRead);
        QCOMPARE(r.error ? r.error->number() : 0, error);
        // Every problem says which file it is about.
        if (r.error)
            QCOMPARE(r.error->description(),
                     AppError::describe(error) + QStringLiteral(": ") + QFileInfo(file()).fileName());
        // Short or malformed content is still a completed read. readFailed is kept for files that
        // could not be read at all.
        QVERIFY(!r.readFailed);
    }

    void missingFileIsAnEmptyRecordWithoutFailure()
    {
        // init() has just removed the file. The record still has one empty value per field, so
        // callers can index it without checking.
        const LineFile::Record r = LineFile::laden(file(), smallLayout());
        QVERIFY(!r.exists);
        QVERIFY(!r.error);
        QCOMPARE(r.values, QStringList({"", "", "", ""}));
        // The first save creates it.
        LineFile::speichern(file(), smallLayout(), {"a", "", " 0 ", ""});
        // Empty fields are written as empty lines, so each later field keeps its line number.
        QCOMPARE(readFile(file()), QByteArray("a\r\n\r\n 0 \r\n\r\n"));
    }

    void unreadableFileIsNeverWrittenBack()
    {
        // A folder in the file's place cannot be read; writing the empty record over whatever
        // the user has there must be refused in this run.
        const QString path = file(QStringLiteral("ordner.dat"));
        QVERIFY(QDir().mkpath(path));
        const LineFile::Record r = LineFile::laden(path, smallLayout());
        QVERIFY(r.exists);
        QVERIFY(r.readFailed);
        QVERIFY(r.error);
        try {
            // The failed read above has marked this path, and the save is refused because of that
            // mark, with FileAlreadyOpen.
            LineFile::speichern(path, smallLayout(), {"a", "b", " 1 ", "c"});
            QFAIL("written after a failed read");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), int(AppError::FileAlreadyOpen));
        }
        QVERIFY(QFileInfo(path).isDir());
        // init() only looks after klein.dat, so this case has to remove its folder and its mark
        // itself.
        QDir(path).removeRecursively();
        TextFile::setLoadIncomplete(path, false);
    }

    void writesEveryLineWithCrLf_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("plain") << QStringList{"a", "b", " 1 ", "c"} << QByteArray("a\r\nb\r\n 1 \r\nc\r\n");
        QTest::newRow("all empty") << QStringList{"", "", " 0 ", ""} << QByteArray("\r\n\r\n 0 \r\n\r\n");
        // A CR LF pair becomes one blank and not two, as "x\r\ny\rz" turning into "x y z" shows.
        // The Unicode line separator U+2028 counts as a line break too.
        QTest::newRow("line breaks become blanks")
            << QStringList{"Zeile 1\nZeile 2", "x\r\ny\rz", " 1 ", QStringLiteral("a\u2028b")}
            << QByteArray("Zeile 1 Zeile 2\r\nx y z\r\n 1 \r\na b\r\n");
        // Semicolon and TAB are stored as they are, since a line holds a single field and needs no
        // separator.
        QTest::newRow("Windows-1252") << QStringList{QStringLiteral("Müller"), QStringLiteral("€ 5"), "1", ";\t"}
                                      << QByteArray("M\xfcller\r\n\x80 5\r\n1\r\n;\t\r\n");
    }

    void writesEveryLineWithCrLf()
    {
        QFETCH(QStringList, values);
        QFETCH(QByteArray, bytes);
        LineFile::speichern(file(), smallLayout(), values);
        QCOMPARE(readFile(file()), bytes);
        // What was written reads back as written (line breaks as the blanks they became).
        QStringList back = values;
        // oneLine() makes the same replacement as saving does, so the expected values match what
        // the file can hold.
        for (QString& v : back)
            v = LineFile::oneLine(v);
        QCOMPARE(LineFile::laden(file(), smallLayout()).values, back);
    }

    void refusesBeforeWritingAnything_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("message");
        // Two letters of this word, Ł and ź, are missing from Windows-1252. The message names the
        // first one.
        QTest::newRow("character outside Windows-1252")
            << QStringList{"a", QStringLiteral("Łódź"), " 1 ", "c"}
            << QStringLiteral("Das Feld „Zweites“ enthält das Zeichen „Ł“, das nicht gespeichert werden kann. "
                              "Bitte ersetzen Sie es.");
        // The emoji takes two UTF-16 units. Reporting only the first would put half a character
        // into the message.
        QTest::newRow("emoji as one character")
            << QStringList{"a", "b", " 1 ", QStringLiteral("ok 😀")}
            << QStringLiteral("Das Feld „Letztes“ enthält das Zeichen „😀“, das "
                              "nicht gespeichert werden kann. Bitte ersetzen Sie es.");
        QTest::newRow("flag that is no number")
            << QStringList{"a", "b", "ja", "c"} << QStringLiteral("Das Feld „Haken“ enthält keine Zahl.");
    }

    void refusesBeforeWritingAnything()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, message);
        const QByteArray old("alt\r\nalt\r\n 0 \r\nalt\r\n");
        // An existing file with other content makes a partial or early write visible in the last
        // comparison.
        writeFile(file(), old);
        // The same check can be made without saving. speichern() throws InvalidCall with exactly
        // this text, so both ways report the same thing.
        QCOMPARE(LineFile::invalidFieldMessage(smallLayout(), values), message);
        try {
            LineFile::speichern(file(), smallLayout(), values);
            QFAIL("an unstorable value was written");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), int(AppError::InvalidCall));
            QCOMPARE(e.description(), message);
        }
        QCOMPARE(readFile(file()), old);
    }

    void failedWriteKeepsTheOldFile()
    {
        // The folder "fehlt" does not exist. Saving does not create it but throws PathNotFound and
        // leaves nothing behind.
        const QString path = m_dir.filePath(QStringLiteral("fehlt/klein.dat"));
        try {
            LineFile::speichern(path, smallLayout(), {"a", "b", " 1 ", "c"});
            QFAIL("no error for a missing folder");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), int(AppError::PathNotFound));
        }
        QVERIFY(!QFile::exists(path));
    }

    void ownerOnlyFilesAreMode0600()
    {
        // Works on a copy, because smallLayout() returns one static object that the other cases
        // share.
        LineFile::Layout layout = smallLayout();
        layout.ownerOnly = true;
        LineFile::speichern(file(), layout, {"a", "b", " 1 ", "c"});
        QCOMPARE(fileMode(file()), 0600);
        // An existing file that others could read is closed to them too.
        QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        // Confirms that the wider permissions really took effect. Otherwise the 0600 after the
        // next save would prove nothing.
        QCOMPARE(fileMode(file()), 0644);
        LineFile::speichern(file(), layout, {"x", "y", " 0 ", "z"});
        QCOMPARE(fileMode(file()), 0600);
        QCOMPARE(readFile(file()), QByteArray("x\r\ny\r\n 0 \r\nz\r\n"));
    }

    void flagsAndLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("value"); // -1: no number
        QTest::newRow("number text") << " 1 " << 1;
        QTest::newRow("bare digit") << "1" << 1;
        QTest::newRow("zero") << " 0 " << 0;
        // -1 already means "no number" in this column, so -1000 stands for the real value -1 and
        // is translated back in flagsAndLines().
        QTest::newRow("negative") << "-1 " << -1000;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("blanks only") << "   " << -1;
        QTest::newRow("word") << "ja" << -1;
    }

    void flagsAndLines()
    {
        QFETCH(QString, line);
        QFETCH(int, value);
        // The result is empty if the line holds no number, so it may only be dereferenced in the
        // other branch.
        const auto v = LineFile::flagValue(line);
        if (value == -1)
            QVERIFY(!v);
        else
            QCOMPARE(*v, value == -1000 ? -1 : value);
        // Flags are written with a blank on either side of the digit. Reading also accepts the
        // bare digit, as the table shows.
        QCOMPARE(LineFile::flagText(true), QStringLiteral(" 1 "));
        QCOMPARE(LineFile::flagText(false), QStringLiteral(" 0 "));
    }

    // Files of the Windows edition load and, written back unchanged, stay byte for byte.
    void windowsFilesRoundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("hausarzt.dat") << "hausarzt.dat";
        QTest::newRow("notfallperson.dat") << "notfallperson.dat";
        QTest::newRow("person.dat") << "person.dat";
    }

    void windowsFilesRoundTrip()
    {
        QFETCH(QString, name);
        // Any name other than the first two selects the Person layout. The comparison of fileName
        // below catches a wrong match.
        const LineFile::Layout& layout = name == QLatin1String("hausarzt.dat")        ? Hausarzt::layout()
                                         : name == QLatin1String("notfallperson.dat") ? Notfallperson::layout()
                                                                                      : Person::layout();
        QCOMPARE(layout.fileName, name);
        const QByteArray golden = readFile(QStringLiteral(TESTS_DATA_DIR "/windows/daten/") + name);
        QVERIFY(!golden.isEmpty());
        // One line end per field means the sample is exactly one complete record, the last line
        // included.
        QCOMPARE(golden.count("\r\n"), qsizetype(layout.lines()));
        const QString path = file(name);
        // Works on a copy in the temporary folder, so the save below never touches the sample.
        writeFile(path, golden);
        const LineFile::Record r = LineFile::laden(path, layout);
        QVERIFY(!r.error);
        QCOMPARE(r.linesRead, layout.lines());
        // The values must also pass the check made before saving, or speichern() would throw here.
        QVERIFY(LineFile::invalidFieldMessage(layout, r.values).isEmpty());
        LineFile::speichern(path, layout, r.values);
        QCOMPARE(readFile(path), golden);
    }

    void layoutsHaveTheirLineCounts()
    {
        QCOMPARE(Hausarzt::layout().lines(), 12);
        QCOMPARE(Hausarzt::layout().fields.at(10).name, QStringLiteral("docInternet"));
        QCOMPARE(Hausarzt::layout().fields.at(11).name, QStringLiteral("docEmail"));
        QCOMPARE(Notfallperson::layout().lines(), 9);
        QCOMPARE(Notfallperson::layout().fields.at(7).name, QStringLiteral("nfpArbeit"));
        QCOMPARE(Person::layout().lines(), 29);
        for (int line = 1; line <= 29; ++line)
            QCOMPARE(Person::layout().fields.at(line - 1).flag, line >= 16 && line <= 28);
        QCOMPARE(Person::layout().fields.at(28).name, QStringLiteral("perSonstiges"));
        QCOMPARE(Hausarzt::path(), AppPaths::dataFile(QStringLiteral("hausarzt.dat")));
    }
};

GLYCORA_TEST(LineFileTest)
#include "LineFileTest.moc"
