/*
 * Puts bytes into the data folder, lets a RecordSet load or save them, and compares the values,
 * signals and bytes that result. Expected contents come from sample files below TESTS_DATA_DIR,
 * except for the appointments, which use kTermine. A load hands its problem back as an optional
 * AppError, so `!records.load(...)` means success, while a refused save throws. The person also
 * has a draft beside the saved values: loading fills it, setPersonDraft changes it, and savePerson
 * writes it to the file and makes it the saved record.
 */
#include "TestFiles.h"
#include "TempDataFolder.h"
#include "TestMain.h"
#include "base/core/RecordSet.h"
#include "base/core/Termine.h"
#include "base/util/AppPaths.h"
#include "base/util/TextFile.h"

#include <QSignalSpy>
#include <QtTest>

#include <cerrno>
#include <memory>

using TestFiles::readFile;
using TestFiles::writeFile;

namespace {

QString windowsFile(const QString& name)
{
    // TESTS_DATA_DIR has to be a quoted string literal supplied by the build, because the compiler
    // joins it to the literal behind it.
    return QStringLiteral(TESTS_DATA_DIR "/windows/daten/") + name;
}

// A check-up as the dialog writes it: two dates, two times, the doctor's tick.
const QByteArray kTermine = "12.03.2026\r\n08:15\r\n19.03.2026\r\n10:30\r\n 1 \r\n";

} // namespace

class RecordSetTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_dir;

    static QString path(RecordSet::File file) { return RecordSet::path(file); }

private slots:
    // Qt Test calls this before every test function, and for data-driven tests before every row,
    // so files written for one row don't reach the next.
    void init()
    {
        m_dir = std::make_unique<TempDataFolder>();
        // When this check fails, Qt Test skips the test function that would have followed, so no
        // test runs without its folder.
        QVERIFY2(m_dir->valid(), m_dir->why());
    }
    void cleanup() { m_dir.reset(); }

    // Each record read and written back unchanged keeps the file of the Windows edition byte
    // for byte.
    void roundTripKeepsTheBytes_data()
    {
        QTest::addColumn<RecordSet::File>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("person.dat") << RecordSet::Person << readFile(windowsFile(QStringLiteral("person.dat")));
        QTest::newRow("hausarzt.dat") << RecordSet::Hausarzt << readFile(windowsFile(QStringLiteral("hausarzt.dat")));
        QTest::newRow("notfallperson.dat")
            << RecordSet::Notfallperson << readFile(windowsFile(QStringLiteral("notfallperson.dat")));
        QTest::newRow("termine.dat") << RecordSet::Termine << kTermine;
        QTest::newRow("groesse.dat") << RecordSet::Groesse << readFile(windowsFile(QStringLiteral("groesse.dat")));
        // The flag line here is " 0" without a closing blank, while kTermine has " 1 " with one.
        // Both forms have to come back unchanged. The empty first line is a record without a
        // height.
        QTest::newRow("groesse.dat not kept") << RecordSet::Groesse << QByteArray("\r\n 0\r\n");
    }
    void roundTripKeepsTheBytes()
    {
        QFETCH(RecordSet::File, file);
        QFETCH(QByteArray, bytes);
        // Ends a row that has no sample data here, before an empty file is written and judged.
        QVERIFY(!bytes.isEmpty());
        writeFile(path(file), bytes);
        RecordSet records;
        QVERIFY(!records.load(file));
        QCOMPARE(records.values(file).size(), RecordSet::layout(file).lines());
        records.save(file, records.values(file));
        QCOMPARE(readFile(path(file)), bytes);
        // savePerson writes the draft, which load has filled from the file. The file is removed
        // first because save has just written the same bytes: were it left in place, the
        // comparison would also pass if savePerson wrote nothing.
        if (file == RecordSet::Person) {
            QFile::remove(path(file));
            records.savePerson();
            QCOMPARE(readFile(path(file)), bytes);
        }
    }

    // The accessors name the fields of the file's layout: each gives its own line.
    void accessorsFollowTheLayout()
    {
        for (RecordSet::File d : RecordSet::files)
            writeFile(path(d),
                      d == RecordSet::Termine ? kTermine : readFile(windowsFile(RecordSet::layout(d).fileName)));
        RecordSet records;
        records.loadAll();
        const PersonRecord p = records.person();
        QCOMPARE(p.vorname(), QStringLiteral("Hans-Jörg"));
        QCOMPARE(p.strasse(), QStringLiteral("Große Straße 17"));
        // An empty line still counts as a line. Were it dropped, the fields behind it would move
        // up by one and the checks that follow would fail.
        QCOMPARE(p.fax(), QString());
        QCOMPARE(p.seit(), QStringLiteral("01.04.1998"));
        QCOMPARE(p.art(), QStringLiteral("Typ 2 (insulinpflichtig)"));
        QCOMPARE(p.geburtstag(), QStringLiteral("23.09.1955"));
        QCOMPARE(p.dosierung(), QStringLiteral("1-0-1"));
        QCOMPARE(p.sonstiges(), QStringLiteral("Schilddrüse; Heuschnupfen € 50"));
        // One entry for each index from 0 to 12. The loop bound below has to change together with
        // this list, since at() asserts on an index past the end.
        const QList<int> ticks{1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
        for (int i = 0; i < 13; ++i)
            QCOMPARE(p.begleit(i), ticks.at(i));
        const DoctorRecord a = records.hausarzt();
        QCOMPARE(a.nachname(), QStringLiteral("Weiß"));
        QCOMPARE(a.schwerpunkt(), QStringLiteral("Innere Medizin / Diabetologie"));
        QCOMPARE(a.mobil(), QString());
        QCOMPARE(a.internet(), QStringLiteral("www.praxis-weiss.de"));
        QCOMPARE(a.email(), QStringLiteral("praxis@weiss-duesseldorf.de"));
        const EmergencyContactRecord n = records.notfallperson();
        QCOMPARE(n.strasse(), QStringLiteral("Schloßstraße 1a"));
        QCOMPARE(n.arbeit(), QStringLiteral("0211 55 44 33 - 12"));
        QCOMPARE(n.mobil(), QStringLiteral("0171 2345678"));
        const AppointmentRecord t = records.termine();
        QCOMPARE(t.blutTermin(), QStringLiteral("12.03.2026"));
        QCOMPARE(t.besprechungUhrzeit(), QStringLiteral("10:30"));
        const HeightRecord g = records.groesse();
        // The height stays text with its decimal comma; the record does not turn it into a number.
        QCOMPARE(g.groesse(), QStringLiteral("178,5"));
        QVERIFY(g.behalten());
        // Every field by its name is the line the layout gives it.
        for (RecordSet::File d : RecordSet::files) {
            // Looks up each field by its name and expects the value at the field's own position. A
            // name used twice in one layout fails here as soon as its two lines differ.
            const LineRecord r(RecordSet::layout(d), records.values(d));
            for (int i = 0; i < r.layout().lines(); ++i)
                QCOMPARE(r.value(r.layout().fields.at(i).name), records.values(d).at(i));
            // An unknown name gives an empty string and no error, so a misspelt field name looks
            // like an empty field.
            QCOMPARE(r.value(u"gibtEsNicht"), QString());
        }
    }

    // The reminders come from the record: the discussion names the blood test's date.
    void remindersReadTheRecord()
    {
        // The values stand in file order: date and time of the blood test, date and time of the
        // discussion, then the flag. Both dates are 12.03.2026, so that day yields two reminders,
        // the blood test first, and the 13th yields none.
        const AppointmentRecord t(QStringList{QStringLiteral("12.03.2026"), QStringLiteral("08:15"),
                                              QStringLiteral("12.03.2026"), QStringLiteral("10:30"),
                                              QStringLiteral(" 0 ")});
        const auto due = Termine::faellig(t, QDate(2026, 3, 12));
        QCOMPARE(due.size(), 2);
        QCOMPARE(due.at(0).text, QStringLiteral("Sie haben heute um 08:15 Uhr einen Termin zur Blutabnahme."));
        QVERIFY(due.at(1).text.endsWith(QStringLiteral("Blutwerte vom 12.03.2026.")));
        QVERIFY(Termine::faellig(t, QDate(2026, 3, 13)).isEmpty());
    }

    // The draft is what the tab shows: readers see it at once, the file and the saved values
    // only when it is saved.
    void draftIsSavedOnlyWhenAsked()
    {
        const QByteArray bytes = readFile(windowsFile(QStringLiteral("person.dat")));
        writeFile(path(RecordSet::Person), bytes);
        RecordSet records;
        // The spies have to exist before load, because load itself sends the first draftChanged,
        // counted below.
        QSignalSpy drafts(&records, &RecordSet::draftChanged);
        QSignalSpy saved(&records, &RecordSet::saved);
        QVERIFY(!records.load(RecordSet::Person));
        QCOMPARE(drafts.size(), 1);
        QCOMPARE(records.personDraft(), records.person());

        QStringList typed = records.values(RecordSet::Person);
        typed[1] = QStringLiteral("Erika");
        // Value 15 is the one begleit(0) reads. It is 1 in the sample file, so the 0 expected
        // below can only come from the draft.
        typed[15] = QStringLiteral(" 0 ");
        records.setPersonDraft(typed);
        QCOMPARE(drafts.size(), 2);
        records.setPersonDraft(typed); // the same again is no change
        QCOMPARE(drafts.size(), 2);
        QCOMPARE(records.personDraft().vorname(), QStringLiteral("Erika"));
        QCOMPARE(records.personDraft().begleit(0), 0);
        QCOMPARE(records.person().vorname(), QStringLiteral("Hans-Jörg"));
        QCOMPARE(readFile(path(RecordSet::Person)), bytes);
        QVERIFY(saved.isEmpty());

        records.savePerson();
        QCOMPARE(saved.size(), 1);
        // The signal carries the saved file as its first argument, so a receiver can tell which
        // record to refresh.
        QCOMPARE(saved.at(0).at(0).value<RecordSet::File>(), RecordSet::Person);
        QCOMPARE(records.person().vorname(), QStringLiteral("Erika"));
        QVERIFY(readFile(path(RecordSet::Person)).startsWith("Herr\r\nErika\r\n"));
    }

    // After a restore the files are read again: values, draft and signals follow the new files.
    void reloadReadsTheNewFiles()
    {
        // Only the first two lines of a longer record. loadAll goes on regardless and keeps what
        // it could read, so the first name is there although the record is incomplete.
        writeFile(path(RecordSet::Hausarzt), "Frau\r\nAnna\r\n");
        RecordSet records;
        records.loadAll();
        QCOMPARE(records.hausarzt().vorname(), QStringLiteral("Anna"));
        // Typed but never saved. The next loadAll has to replace it with the name from the file,
        // which is checked below.
        records.setPersonDraft(QStringList{QStringLiteral("Herr"), QStringLiteral("Getippt")});

        for (RecordSet::File d : RecordSet::files)
            writeFile(path(d),
                      d == RecordSet::Termine ? kTermine : readFile(windowsFile(RecordSet::layout(d).fileName)));
        // Created after the first loadAll, so it counts the second one alone: one loaded signal
        // for each file.
        QSignalSpy read(&records, &RecordSet::loaded);
        records.loadAll();
        QCOMPARE(read.size(), int(RecordSet::files.size()));
        QCOMPARE(records.hausarzt().vorname(), QStringLiteral("Jürgen"));
        QCOMPARE(records.personDraft().vorname(), QStringLiteral("Hans-Jörg"));
        QCOMPARE(records.termine().blutUhrzeit(), QStringLiteral("08:15"));

        // A file gone since is an empty record, no failure.
        QFile::remove(path(RecordSet::Notfallperson));
        QVERIFY(!records.load(RecordSet::Notfallperson));
        // The record keeps its full length of nine empty values, so access by position still works
        // when there is no file.
        QCOMPARE(records.notfallperson().values(), QStringList(9));
    }

    // After a save the record set holds what the file holds: every kind of line break a blank,
    // as a read of the file gives the values back, not the values as they were handed over.
    void savedValuesAreWhatTheFileHolds_data()
    {
        QTest::addColumn<RecordSet::File>("file");
        for (RecordSet::File f : RecordSet::files)
            QTest::addRow("%s", qPrintable(RecordSet::layout(f).fileName)) << f;
    }
    void savedValuesAreWhatTheFileHolds()
    {
        QFETCH(RecordSet::File, file);
        const LineFile::Layout& layout = RecordSet::layout(file);
        // The samples hold CR LF, a lone LF, a lone CR, the Unicode paragraph and line separators,
        // doubled and trailing breaks, a tab, semicolons and characters beyond ASCII. CR LF counts
        // as one break: "Anna\r\nMaria" is read back as "Anna Maria", with a single blank.
        const QStringList tricky{QStringLiteral("Anna\r\nMaria"),    QStringLiteral("Zeile\nzwei"),
                                 QStringLiteral("alt\rMac"),         QString::fromUtf16(u"Absatz\u2029und\u2028Zeile"),
                                 QStringLiteral("a\r\n\r\nb\n"),     QStringLiteral(" Blanks ; und\tTab "),
                                 QStringLiteral("Grüße € „so“ – ja")};
        QStringList values;
        // Flag fields get a number, since a flag line holding other text fails to load with error
        // 13. The text fields take the samples in turn by position, so with seven samples field 7
        // starts again at the first.
        for (int i = 0; i < layout.lines(); ++i)
            values << (layout.fields.at(i).flag ? QStringLiteral(" 1 ") : tricky.at(i % tricky.size()));
        // The surplus value has no line in the file, so it must also be missing from the values
        // kept after the save.
        values << QStringLiteral("one value more than the file has lines");
        // Fixes the first name for the check further down, wherever the rotation would have put
        // another sample. The name must exist in the layout, because indexOf returns -1 for an
        // unknown one and that is no valid index.
        if (file == RecordSet::Hausarzt)
            values[layout.names().indexOf(QStringLiteral("docVorname"))] = QStringLiteral("Anna\r\nMaria");

        RecordSet records;
        QSignalSpy saved(&records, &RecordSet::saved);
        records.save(file, values);
        QCOMPARE(saved.size(), 1);
        // Reads the file directly, without RecordSet, so the kept values are compared with the
        // file itself; the second RecordSet below then confirms the same through load.
        const LineFile::Record again = LineFile::laden(path(file), layout);
        QVERIFY(!again.error);
        QCOMPARE(records.values(file), again.values);
        RecordSet loaded;
        QVERIFY(!loaded.load(file));
        QCOMPARE(records.values(file), loaded.values(file));
        if (file == RecordSet::Hausarzt)
            QCOMPARE(records.hausarzt().vorname(), QStringLiteral("Anna Maria"));

        // The person's draft saved goes the same way.
        if (file == RecordSet::Person) {
            QStringList draft = values;
            draft[1] = QStringLiteral("Erika\r\nSophie");
            records.setPersonDraft(draft);
            records.savePerson();
            QCOMPARE(records.person().vorname(), QStringLiteral("Erika Sophie"));
            QCOMPARE(records.values(file), LineFile::laden(path(file), layout).values);
        }
    }

    // A load problem comes back as a value that names its file; what was read stays.
    void loadProblemsAreReturned_data()
    {
        QTest::addColumn<RecordSet::File>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("first");
        // A single line is too short for each of the layouts, so the same bytes serve all the
        // files. The expected text "Herr" shows that the line read before the end is kept.
        for (RecordSet::File f : RecordSet::files)
            QTest::addRow("%s ends inside the record", qPrintable(RecordSet::layout(f).fileName))
                << f << QByteArray("Herr\r\n") << 62 << QStringLiteral("Herr");
        QTest::newRow("termine.dat flag no number")
            << RecordSet::Termine << QByteArray("01.01.2026\r\n\r\n\r\n\r\nja\r\n") << 13
            << QStringLiteral("01.01.2026");
        QByteArray person;
        // Every line is "1" apart from index 20, which leaves that as the only line without a
        // number. The layout must have a flag there, or "ja" would pass as plain text and no error
        // would come.
        for (int i = 0; i < RecordSet::layout(RecordSet::Person).lines(); ++i)
            person += i == 20 ? "ja\r\n" : "1\r\n";
        QTest::newRow("person.dat flag no number") << RecordSet::Person << person << 13 << QStringLiteral("1");
    }
    void loadProblemsAreReturned()
    {
        QFETCH(RecordSet::File, file);
        QFETCH(QByteArray, bytes);
        QFETCH(int, number);
        QFETCH(QString, first);
        writeFile(path(file), TextFile::encode(QString::fromUtf8(bytes)));
        RecordSet records;
        const std::optional<AppError> error = records.load(file);
        QVERIFY(error);
        QCOMPARE(error->number(), number);
        // The text is the general description of the number, a colon and the bare file name,
        // without its folder.
        QCOMPARE(error->description(),
                 AppError::describe(number) + QStringLiteral(": ") + RecordSet::layout(file).fileName);
        QCOMPARE(records.values(file).first(), first);
    }

    // A file that exists but cannot be read is reported and never written over in this run.
    void unreadableFileIsNotWrittenBack()
    {
        const QByteArray bytes = readFile(windowsFile(QStringLiteral("person.dat")));
        writeFile(path(RecordSet::Person), bytes);
        // The failure is injected, not made with file permissions, so the test also works for an
        // account such as root that permissions don't stop.
        TextFile::Testing::failStep(TextFile::Testing::Step::Read, path(RecordSet::Person), EACCES);
        RecordSet records;
        const std::optional<AppError> error = records.load(RecordSet::Person);
        // Has to come before the first check: a failing QVERIFY returns at once, and cleanup in
        // this class doesn't clear injected failures, so the fault would stay set for later tests.
        TextFile::Testing::clearFailures();
        QVERIFY(error);
        QVERIFY(records.person().vorname().isEmpty());
        // The record in memory is empty after the failed read. Saving it would replace the
        // person's data with blank lines, so the save throws and the bytes stay.
        QVERIFY_THROWS_EXCEPTION(AppError, records.savePerson());
        QCOMPARE(readFile(path(RecordSet::Person)), bytes);
        // Read again, it may be written.
        QVERIFY(!records.load(RecordSet::Person));
        records.savePerson();
        QCOMPARE(readFile(path(RecordSet::Person)), bytes);
    }

    // A value that cannot be stored leaves the file and the saved values as they were.
    void refusedValueChangesNothing()
    {
        writeFile(path(RecordSet::Notfallperson), readFile(windowsFile(QStringLiteral("notfallperson.dat"))));
        RecordSet records;
        QVERIFY(!records.load(RecordSet::Notfallperson));
        QSignalSpy saved(&records, &RecordSet::saved);
        QStringList values = records.values(RecordSet::Notfallperson);
        values[1] = QStringLiteral("Grete ☺");
        QVERIFY_THROWS_EXCEPTION(AppError, records.save(RecordSet::Notfallperson, values));
        // The saved values change only once a save succeeds, so the old name is still there, and
        // no saved signal is sent.
        QCOMPARE(records.notfallperson().vorname(), QStringLiteral("Grete"));
        QCOMPARE(readFile(path(RecordSet::Notfallperson)), readFile(windowsFile(QStringLiteral("notfallperson.dat"))));
        QVERIFY(saved.isEmpty());
    }

    // Attachments form a plain ordered list: the same path may stand in it twice, and
    // setAttachments takes over the given order.
    void attachmentsKeepTheirOrder()
    {
        RecordSet records;
        QSignalSpy changed(&records, &RecordSet::attachmentsChanged);
        records.addAttachment(QStringLiteral("/a/bericht.html"));
        records.addAttachment(QStringLiteral("/a/bericht.html"));
        records.setAttachments(
            {QStringLiteral("/b/x.pdf"), QStringLiteral("/a/bericht.html"), QStringLiteral("/a/bericht.html")});
        // The inner parentheses are needed because the preprocessor would otherwise split the
        // braced list at its commas into extra macro arguments.
        QCOMPARE(records.attachments(), (QStringList{QStringLiteral("/b/x.pdf"), QStringLiteral("/a/bericht.html"),
                                                     QStringLiteral("/a/bericht.html")}));
        // Two adds and one set make three signals. The second add counts although the path is
        // already there, because the list grows; setting an equal list below sends nothing.
        QCOMPARE(changed.size(), 3);
        records.setAttachments(records.attachments());
        QCOMPARE(changed.size(), 3);
        // Reading the files again leaves the mail being written alone.
        records.loadAll();
        QCOMPARE(records.attachments().size(), 3);
    }
};

// The .moc include that follows supplies the meta-object code for the Q_OBJECT class declared in
// this source file; without it the test doesn't link.
GLYCORA_TEST(RecordSetTest)
#include "RecordSetTest.moc"
