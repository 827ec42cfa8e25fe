/*
 * Checks how the data sources of a printout are put together from grids and records, and when the
 * lists behind them are fetched. Before each test a fresh folder gets the record files, which a
 * new RecordSet loads, while the grids stay filled from the first test on. The sources take two
 * grids as pointers and two lists as callbacks that count their calls, so the counters show when a
 * list was really asked for. One test also prints into a recording printer and compares whole
 * lines.
 */
#include "RecordingPrinter.h"
#include "TestFiles.h"
#include "TempDataFolder.h"
#include "TestMain.h"
#include "base/core/GridModel.h"
#include "base/core/Laborwerte.h"
#include "base/core/Messungen.h"
#include "base/core/RecordSet.h"
#include "base/core/WeitereMedis.h"
#include "base/print/PrintSources.h"
#include "base/util/AppPaths.h"

#include <QtTest>

#include <memory>

namespace {

// The position sets the number used by einstellung(), counted from 1: "Früh" is 1, "Mittag" 3,
// "Spät" 5.
const QStringList kZeiten{QStringLiteral("Früh"), QStringLiteral("Vormittag"), QStringLiteral("Mittag"),
                          QStringLiteral("Nachmittag"), QStringLiteral("Spät")};

} // namespace

// The print menu's sources, made from the tables and the record set without a window.
class PrintSourcesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_dir;
    std::unique_ptr<RecordSet> m_records;
    // Held by value for the life of the test object: the sources keep the addresses of these
    // grids.
    GridModel m_mess;
    GridModel m_lab;
    GridModel m_medis;
    int m_medisAsked = 0;
    int m_gewichteAsked = 0;

    // The callbacks capture this, so sources built from the result must not outlive the test
    // object.
    TableSources tables()
    {
        TableSources t;
        t.messungen = &m_mess;
        t.labor = &m_lab;
        t.medikamente = [this]() -> const GridModel* {
            ++m_medisAsked;
            return &m_medis;
        };
        // Answers null but still counts, so only the counter tells a list that was asked for from
        // one that was not.
        t.gewichte = [this]() -> const GridModel* {
            ++m_gewichteAsked;
            return nullptr;
        };
        return t;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempDataFolder>();
        QVERIFY2(m_dir->valid(), m_dir->why());
        for (const char* name : {"person.dat", "hausarzt.dat", "notfallperson.dat"})
            TestFiles::writeFile(
                AppPaths::dataFile(QLatin1String(name)),
                TestFiles::readFile(QStringLiteral(TESTS_DATA_DIR "/windows/daten/") + QLatin1String(name)));
        // The files must be in the folder before loadAll() reads them.
        m_records = std::make_unique<RecordSet>();
        m_records->loadAll();
        // Qt Test runs every test on one object, so without this check each further init() would
        // add the columns and the row again.
        if (m_mess.ColumnCount() == 0) {
            Messungen::addColumns(m_mess, kZeiten);
            Laborwerte::addColumns(m_lab);
            WeitereMedis::addColumns(m_medis);
            m_medis.AddRow(QStringLiteral("Ramipril\tTablette(n)\t1\t0\t0"));
        }
        m_medisAsked = m_gewichteAsked = 0;
    }
    void cleanup()
    {
        // Undoes init() in reverse: the records go before the folder they were loaded from.
        m_records.reset();
        m_dir.reset();
    }

    // The patient is the draft as the tab shows it, saved or not; doctor and emergency contact
    // are the records; the measuring times are the settings lines given.
    void sourcesComeFromTheRecordSet()
    {
        // Index 1 is read back by vorname() and index 17 by begleit(2), where " 0 " with its
        // blanks has to come out as the number 0.
        QStringList typed = m_records->values(RecordSet::Person);
        typed[1] = QStringLiteral("Erika");
        typed[17] = QStringLiteral(" 0 ");
        m_records->setPersonDraft(typed);
        const Bericht::Quellen q = PrintSources::from(tables(), *m_records, kZeiten);
        QCOMPARE(q.messungen, &m_mess);
        QCOMPARE(q.labor, &m_lab);
        QCOMPARE(q.patient.vorname(), QStringLiteral("Erika"));
        QCOMPARE(q.patient.nachname(), QStringLiteral("Bäcker"));
        QCOMPARE(q.patient.begleit(2), 0);
        QCOMPARE(q.hausarzt.email(), QStringLiteral("praxis@weiss-duesseldorf.de"));
        QCOMPARE(q.notfall.arbeit(), QStringLiteral("0211 55 44 33 - 12"));
        QCOMPARE(q.einstellung(1), QStringLiteral("Früh"));
        QCOMPARE(q.einstellung(5), QStringLiteral("Spät"));
        QCOMPARE(q.einstellung(6), QString());
        // The lists are not asked for until a printout reaches them.
        QCOMPARE(m_medisAsked + m_gewichteAsked, 0);

        Bericht::Auftrag auftrag;
        auftrag.abschnitte = {1, 0, 0, 0, 0, 0};
        RecordingPrinter p;
        Bericht::drucken(p, auftrag, q);
        const QStringList lines = p.texts();
        // A recorded line is its items as column:text joined by "|", and contains() needs the
        // whole line to match. The text ": Erika" at column 25 therefore reads "25:: Erika".
        QVERIFY(lines.contains(QStringLiteral("10:Vorname|25:: Erika|80:Vorname|95:: Jürgen")));
        QVERIFY(lines.contains(QStringLiteral("10:Geburtstag|25:: 23.09.1955|80:Internet|95:: www.praxis-weiss.de")));
        QVERIFY(lines.contains(QStringLiteral("10:Dies wurde von Herr Dr. med. Jürgen Weiß diagnostiziert.")));
        // The tab-separated row from init(), one cell per print column; it can only get here
        // through the medication callback.
        QVERIFY(lines.contains(QStringLiteral("10:Ramipril|40:Tablette(n)|70:1|90:0|110:0")));
        QVERIFY(lines.contains(QStringLiteral("10:Grete Weiß|50:Arbeit|65:: 0211 55 44 33 - 12")));
        QVERIFY(lines.contains(QStringLiteral("10:[ 1 ] Bluthochdruck|40:[ 0 ] Herzinfarkt|80:[ 1 ] Nephropathie"
                                              "|110:[ 0 ] Erblindung")));
        QVERIFY(lines.contains(QStringLiteral("10:[ 0 ] Neuropathie|40:[ 0 ] Schlaganfall|80:[ 0 ] Amputation"
                                              "|110:[ 0 ] Pilzbefall")));
    }

    // Taken for a printout on its own thread: each list is asked for only when a chosen section
    // prints it, once, and the settings lines are fixed.
    void resolvedAsksOnlyForChosenLists_data()
    {
        QTest::addColumn<int>("abschnitt");
        QTest::addColumn<int>("medis");
        QTest::addColumn<int>("gewichte");
        QTest::newRow("patient sheet") << int(Bericht::Patientenblatt) << 1 << 0;
        QTest::newRow("weight list") << int(Bericht::Gewichtsliste) << 0 << 1;
        QTest::newRow("diary") << int(Bericht::AktuelleMesswerte) << 0 << 0;
    }
    void resolvedAsksOnlyForChosenLists()
    {
        QFETCH(int, abschnitt);
        QFETCH(int, medis);
        QFETCH(int, gewichte);
        Bericht::Auftrag auftrag;
        // Clears all flags first, so that the one section set next is the only one chosen.
        auftrag.abschnitte = {};
        auftrag.abschnitte[std::size_t(abschnitt)] = 1;
        const Bericht::Quellen q = PrintSources::resolved(PrintSources::from(tables(), *m_records, kZeiten), auftrag);
        // Counted before q is read, so these calls were made by resolved() itself.
        QCOMPARE(m_medisAsked, medis);
        QCOMPARE(m_gewichteAsked, gewichte);
        QCOMPARE(q.medikamente(), medis ? &m_medis : nullptr);
        QCOMPARE(q.gewichte(), nullptr);
        // Still the same count after q.medikamente(): the resolved source answers with the pointer
        // it already has. In the weight list row it answers null and the count stays 0, although
        // the grid exists.
        QCOMPARE(m_medisAsked, medis);
        QCOMPARE(q.einstellung(3), QStringLiteral("Mittag"));
    }
};

GLYCORA_TEST(PrintSourcesTest)
#include "PrintSourcesTest.moc"
