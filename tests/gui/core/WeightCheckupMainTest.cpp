/*
 * Drives a loaded Form1 through scripted dialogs and checks its labels, its DataStore, the files
 * of a temporary data folder and the PDF, HTML and workbook it produces. A dialog handler has to
 * be registered before the click or trigger that opens the dialog, because it runs inside that
 * call. The weight tests load the table first and then overwrite gewicht.dat with a single row
 * dated 01.01.2030. A count of 3 or 1, or that date in an output, then tells whether the table in
 * memory or the file was read.
 */
#include "TestFiles.h"
#include "GuiFixtures.h"
#include "TempDataFolder.h"
#include "TestMain.h"
#include "base/core/DataStore.h"
#include "base/print/Bericht.h"
#include "base/print/PdfReadBack.h"
#include "base/util/AppPaths.h"
#include "base/util/Clock.h"
#include "doubles/TestShell.h"
#include "gui/core/Form1.h"
#include "gui/maintenance/MaintenanceController.h"
#include "gui/print/PrintController.h"
#include "gui/core/WelcomePage.h"
#include "gui/core/MainMenu.h"
#include "gui/core/frmSplash.h"
#include "gui/entry/gewichtsliste.h"
#include "gui/entry/kontrolle1.h"
#include "gui/evaluation/bericht_an_arzt1.h"
#include "gui/evaluation/export_excel.h"
#include "gui/print/druckmenu1.h"
#include "doubles/TestDialogs.h"
#include "gui/widgets/Grid.h"
#include "gui/widgets/TableFile.h"
#include "gui/widgets/TextBox.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

using TestFiles::readFile;
using TestFiles::writeFile;

namespace {

// A label of the welcome page, by its name.
QLabel* welcomeLabel(const Form1& main, const char* name)
{
    return child<QWidget>(main, "tabWillkommen")->findChild<QLabel*>(QLatin1String(name));
}

// The rows are not in date order, so the order 14.02., 01.02., 03.01. expected of the outputs
// below can only come from sorting, newest first.
const QByteArray kGewichte("03.01.2025;83\r\n14.02.2025;81,5\r\n01.02.2025;82,0\r\n");
constexpr DataStore::Table kWeights = DataStore::Table::Gewichte;

// The cells of the workbook's first sheet, in sheet order.
QStringList zellen(const QString& xlsx)
{
    // A text cell holds either an index into sharedStrings.xml (t is "s") or its text inline (t is
    // "inlineStr"). Other cells yield their raw m:v value, so a date comes out as a number.
    // Writing bytes to stdout.buffer keeps the output UTF-8 whatever the locale is.
    static const char* script = R"PY(
import sys, zipfile, xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
shared = []
if 'xl/sharedStrings.xml' in z.namelist():
    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns):
        shared.append(''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])))
for c in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter('{%s}c' % ns['m']):
    t = c.get('t', 'n')
    v = shared[int(c.find('m:v', ns).text)] if t == 's' else ''.join(x.text or '' for x in c.iter('{%s}t' % ns['m'])) if t == 'inlineStr' else c.find('m:v', ns).text
    sys.stdout.buffer.write((v + '\n').encode('utf-8'))
)PY";
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), xlsx});
    // A run that does not finish or that exits with an error yields this one-entry list, so the
    // caller's comparison fails with a readable text in place of the cells.
    if (!TestMain::waitForFinished(p, QStringLiteral("python's workbook reader")) || p.exitCode() != 0)
        return {QStringLiteral("python failed")};
    // The script ends each cell with a newline, which leaves an empty last part for SkipEmptyParts
    // to drop. A cell with empty text would vanish the same way and move the later cells up.
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// The main window's check-up dates, weight list and the readers of the weight list.
class WeightCheckupMainTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_dir;
    std::unique_ptr<TestDialogs> m_dialogs;
    std::unique_ptr<TestShell> m_shell;

    QString data(const char* name) const { return AppPaths::dataFile(QLatin1String(name)); }

    // Form_Load is called by hand because the window is not shown here. The caller owns the
    // window, and a test may hold two at once.
    std::unique_ptr<Form1> mainWindow()
    {
        auto main = std::make_unique<Form1>();
        main->Form_Load();
        return main;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempDataFolder>(TempDataFolder::Defaults);
        QVERIFY2(m_dir->valid(), m_dir->why());
        frmSplash::setStepSeconds(0);
        m_dialogs = std::make_unique<TestDialogs>();
        m_shell = std::make_unique<TestShell>();
    }
    void cleanup()
    {
        // The printer factory and the fixed clock are static and outlive a test function, so they
        // are put back here, also after a test that stopped at a failed check.
        druckmenu1::setPrinterFactory({});
        Clock::setFixed(QDateTime());
        // Torn down in the reverse order of init, with the data folder last.
        m_shell.reset();
        m_dialogs.reset();
        m_dir.reset();
    }

    // "&Okay" shows the new appointments on the welcome page at once, as the next start does.
    void appointmentLabelsFollowTheDialog_data()
    {
        // The rows reach the same dialog by three routes: a click on either label, or the menu
        // action koun. The expectations do not depend on the route.
        QTest::addColumn<QString>("key");
        QTest::newRow("blood-test label") << "Label7";
        QTest::newRow("discussion label") << "Label8";
        QTest::newRow("menu entry") << "koun";
    }
    void appointmentLabelsFollowTheDialog()
    {
        QFETCH(QString, key);
        auto main = mainWindow();
        // With date and time empty the fixed text remains, hence the two blanks between "Um:" and
        // "Uhr".
        QCOMPARE(welcomeLabel(*main, "Label7")->text(), QStringLiteral("Am: \r\n\r\nUm:  Uhr"));
        // The static_cast relies on the name given to onExec: it must belong to a dialog of
        // exactly this class.
        m_dialogs->onExec(QStringLiteral("kontrolle1"), [](QDialog* d) {
            auto* k = static_cast<kontrolle1*>(d);
            k->txtBlutTermin->setText(QStringLiteral("12.03.2026"));
            k->txtBlutUhrzeit->setText(QStringLiteral("08:15"));
            k->txtBesprechungTermin->setText(QStringLiteral("19.03.2026"));
            // This click is what stores the entries. The 0 returned below equals
            // QDialog::Rejected, the same result appointmentDialogCancelled returns without a
            // click.
            k->Command1->click();
            return 0;
        });
        if (key.startsWith(QLatin1String("Label")))
            QTest::mouseClick(main->findChild<QLabel*>(key), Qt::LeftButton);
        else
            child<MainMenu>(*main, "mainMenu")->action(key)->trigger();
        QCOMPARE(m_dialogs->execs, QStringList{QStringLiteral("kontrolle1")});
        QCOMPARE(welcomeLabel(*main, "Label7")->text(), QStringLiteral("Am: 12.03.2026\r\n\r\nUm: 08:15 Uhr"));
        QCOMPARE(welcomeLabel(*main, "Label8")->text(), QStringLiteral("Am: 19.03.2026\r\n\r\nUm:  Uhr"));
        // One value per line: date and time of the blood test, date and time of the discussion,
        // then the " 0 " line. The discussion time was not filled in, yet its empty line is
        // written, which keeps the following line in its place.
        QCOMPARE(readFile(data("termine.dat")), QByteArray("12.03.2026\r\n08:15\r\n19.03.2026\r\n\r\n 0 \r\n"));
        // The second Form1 loads on its own while the first still exists, so equal labels mean
        // that the entries were stored and not merely set on the first window.
        auto next = mainWindow();
        QCOMPARE(welcomeLabel(*next, "Label7")->text(), welcomeLabel(*main, "Label7")->text());
        QCOMPARE(welcomeLabel(*next, "Label8")->text(), welcomeLabel(*main, "Label8")->text());
    }

    // Closed with Esc, the dialog changes neither the file nor the labels.
    void appointmentDialogCancelled()
    {
        writeFile(data("termine.dat"), "01.01.2026\r\n07:00\r\n\r\n\r\n 0 \r\n");
        auto main = mainWindow();
        m_dialogs->onExec(QStringLiteral("kontrolle1"), [](QDialog* d) {
            static_cast<kontrolle1*>(d)->txtBlutTermin->setText(QStringLiteral("02.02.2026"));
            return int(QDialog::Rejected);
        });
        main->findChild<QAction*>(QStringLiteral("koun"))->trigger();
        QCOMPARE(welcomeLabel(*main, "Label7")->text(), QStringLiteral("Am: 01.01.2026\r\n\r\nUm: 07:00 Uhr"));
        QCOMPARE(readFile(data("termine.dat")), QByteArray("01.01.2026\r\n07:00\r\n\r\n\r\n 0 \r\n"));
    }

    // Loaded once on first use, the list is the one table every reader sees until its window closes.
    void weightListLoadedOnceForReaders()
    {
        writeFile(data("gewicht.dat"), kGewichte);
        auto main = mainWindow();
        DataStore& daten = main->dataStore();
        // Loading the window does not read the weight list; tried turns true only with the first
        // ensureLoaded.
        QVERIFY(!daten.tried(kWeights));
        const GridModel& liste = TableFile::ensureLoaded(daten, kWeights, main.get());
        QCOMPARE(liste.CellByKey(1, QStringLiteral("kgDatum")), QStringLiteral("14.02.2025"));
        writeFile(data("gewicht.dat"), "01.01.2030;70\r\n");
        // Addresses are compared, not contents: the second call must hand back the same object and
        // ignore the changed file.
        QCOMPARE(&TableFile::ensureLoaded(daten, kWeights, main.get()), &liste);
        QCOMPARE(liste.RowCount(), 3);

        // The menu shows that same table; closing the window drops it, and the next use reads the file.
        const GridModel* shown = nullptr;
        // The count is taken inside the handler, while the dialog is open. Closing it drops the
        // table, so afterwards the pointer is only compared and not followed. A count of -1 would
        // mean that the handler never ran.
        int rowsShown = -1;
        m_dialogs->onExec(QStringLiteral("gewichtsliste"), [&](QDialog* d) {
            shown = static_cast<gewichtsliste*>(d)->Grid1->model();
            rowsShown = shown->RowCount();
            return 0;
        });
        child<MainMenu>(*main, "mainMenu")->action(QStringLiteral("gewich"))->trigger();
        QCOMPARE(m_dialogs->execs, QStringList{QStringLiteral("gewichtsliste")});
        QCOMPARE(shown, &liste);
        QCOMPARE(rowsShown, 3);
        QVERIFY(!daten.tried(kWeights));
        QCOMPARE(TableFile::ensureLoaded(daten, kWeights, main.get()).RowCount(), 1);
    }

    // The printout, the report and the export read the window's table, not the file again.
    void readersUseTheWindowsTable()
    {
        writeFile(data("gewicht.dat"), kGewichte);
        auto main = mainWindow();
        const GridModel& liste = TableFile::ensureLoaded(main->dataStore(), kWeights, main.get());
        writeFile(data("gewicht.dat"), "01.01.2030;70\r\n");

        // Printout.
        const QString pdf = m_dir->filePath(QStringLiteral("druck.pdf"));
        // Sends the print job to a PDF in the temporary folder, where its text can be read back.
        // The path is captured by value because the factory is kept beyond this statement and
        // called later.
        druckmenu1::setPrinterFactory([pdf] {
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(pdf);
            return p;
        });
        m_dialogs->onExec(QStringLiteral("druckmenu1"), [](QDialog* d) {
            static_cast<druckmenu1*>(d)->Command1->click();
            return 0;
        });
        main->findChild<PrintController*>()->openPrintMenu(Bericht::Gewichtsliste);
        const QString text = PdfReadBack::layoutText(pdf, 1);
        const qsizetype a = text.indexOf(QStringLiteral("14.02.2025")), b = text.indexOf(QStringLiteral("01.02.2025")),
                        c = text.indexOf(QStringLiteral("03.01.2025"));
        // indexOf gives -1 for a missing date. With a at least 0 and a < b < c, the other two
        // dates must have been found as well.
        QVERIFY2(a >= 0 && a < b && b < c, qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("01.01.2030")));

        // Report.
        Clock::setFixed(QDateTime(QDate(2013, 3, 5), QTime(14, 7, 9)));
        m_dialogs->onExec(QStringLiteral("bericht_an_arzt1"), [](QDialog* d) {
            auto* dialog = static_cast<bericht_an_arzt1*>(d);
            dialog->Command1->click();
            return 0;
        });
        main->findChild<QAction*>(QStringLiteral("bericht_an_arzt"))->trigger();
        // The name is the fixed time, day first: 05.03.2013 14:07:09 becomes 05032013_140709. With
        // the running clock the test could not know it.
        const QByteArray html = readFile(m_dir->filePath(QStringLiteral("daten/anlagen/05032013_140709.html")));
        const qsizetype h1 = html.indexOf("14.02.2025"), h2 = html.indexOf("01.02.2025"),
                        h3 = html.indexOf("03.01.2025");
        QVERIFY2(h1 >= 0 && h1 < h2 && h2 < h3, html.constData());
        QVERIFY(!html.contains("01.01.2030"));

        // Export.
        m_dialogs->onExec(QStringLiteral("export_excel"), [](QDialog* d) {
            auto* dialog = static_cast<export_excel*>(d);
            dialog->xpOption2->setChecked(true);
            dialog->Command1->click();
            return 0;
        });
        main->findChild<QAction*>(QStringLiteral("exportmesswerte"))->trigger();
        // Exactly one path must have reached the shell double; this check also guards the at(0)
        // calls below.
        QCOMPARE(m_shell->paths.size(), 1);
        const QStringList cells = zellen(m_shell->paths.at(0));
        // Removed before the comparison, because a failing QCOMPARE returns at once and would
        // leave the workbook's folder behind.
        QDir(QFileInfo(m_shell->paths.at(0)).absolutePath()).removeRecursively();
        // The dates as the workbook's day numbers: 14.02.2025, 01.02.2025, 03.01.2025.
        QCOMPARE(cells, (QStringList{"Datum", "Gewicht in kg", "45702", "81.5", "45689", "82", "45660", "83"}));

        // The reference is still usable because the weight list window was not opened here; its
        // closing would have dropped the table, as weightListLoadedOnceForReaders shows.
        QCOMPARE(liste.RowCount(), 3);
        QVERIFY(!m_dialogs->execs.contains(QStringLiteral("gewichtsliste")));
    }

    // After a restore the list loaded before is dropped, so it cannot save its old rows over the
    // restored file; the next use reads the restored file.
    void reloadDropsTheWeightList()
    {
        writeFile(data("gewicht.dat"), kGewichte);
        auto main = mainWindow();
        QCOMPARE(TableFile::ensureLoaded(main->dataStore(), kWeights, main.get()).RowCount(), 3);
        writeFile(data("gewicht.dat"), "01.01.2030;70\r\n");
        main->findChild<MaintenanceController*>()->reloadAll();
        QVERIFY(!main->dataStore().tried(kWeights));
        // gewichte() does not load anything itself, so the dropped table shows 0 rows, neither the
        // 3 old ones nor the 1 in the file.
        QCOMPARE(main->dataStore().gewichte().RowCount(), 0);
        // Dropping the table must not write it back: the file still holds the row put there before
        // reloadAll.
        QCOMPARE(readFile(data("gewicht.dat")), QByteArray("01.01.2030;70\r\n"));
        QCOMPARE(TableFile::ensureLoaded(main->dataStore(), kWeights, main.get()).RowCount(), 1);
    }
};

GLYCORA_TEST(WeightCheckupMainTest)
#include "WeightCheckupMainTest.moc"
