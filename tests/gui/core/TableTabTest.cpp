/*
 * Runs the diary tab and the lab tab through the same tests: open writes a two-row file, builds
 * page and controller on the store's model and loads it. Clicks and emitted signals then go
 * through the controller, and the results are read back from the grid, the file on disk, the
 * recorded dialogs and the print signal. The last test reloads the whole store through
 * MaintenanceController while one table's read is made to fail. init must have run before open,
 * which needs the folder, the store and the fake main window.
 */
#include "Fixtures.h"
#include "GuiFixtures.h"
#include "TestFiles.h"
#include "TempDataFolder.h"
#include "TestMain.h"

#include "base/core/DataStore.h"
#include "base/core/Settings.h"
#include "base/util/AppPaths.h"
#include "base/util/TextFile.h"
#include "gui/core/MainWindow.h"
#include "gui/core/TableTabController.h"
#include "gui/core/TableTabPage.h"
#include "gui/maintenance/MaintenanceController.h"
#include "gui/widgets/Grid.h"

#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <cerrno>
#include <memory>

using TestFiles::readFile;
using TestFiles::writeFile;

namespace {

// The main window as the controllers see it, recording what they ask of it.
class FakeMain : public MainWindow {
public:
    // A bare widget handed out by window(), so the controllers have a window to refer to without a
    // Form1 being built.
    QWidget parent;
    // Holds the requests in the order they came, with their argument, such as "showTab 2"; an
    // empty list proves that nothing was asked of the main window.
    QStringList calls;

    QWidget* window() override { return &parent; }
    void showTab(int n) override { calls << QStringLiteral("showTab %1").arg(n); }
    void Programm_schliessen() override { calls << QStringLiteral("Programm_schliessen"); }
    void alle_Forms_entladen() override { calls << QStringLiteral("alle_Forms_entladen"); }
};

enum class Tab { Tagebuch, Labor };

// A diary line has 38 fields: one semicolon after the date and 36 after the value make 37
// separators. The two rows differ in date and value, so a test can tell which one is left after a
// delete.
const QByteArray kDiary =
    "02.03.2025;101" + QByteArray(36, ';') + "\r\n" + "01.03.2025;102" + QByteArray(36, ';') + "\r\n";
// By the same count a lab line has 15 fields, from 1 + 13 semicolons.
const QByteArray kLab =
    "02.03.2025;Praxis" + QByteArray(13, ';') + "\r\n" + "01.03.2025;Klinik" + QByteArray(13, ';') + "\r\n";

} // namespace

// Needed for Tab to be a test data column and to be fetched by QFETCH. It specializes a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Tab)

// The one page and controller of the diary and the lab tab, driven through the page's
// buttons with only the data model and the narrow main window behind them.
class TableTabTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TempDataFolder> m_dir;
    std::unique_ptr<TestDialogs> m_dialogs;
    std::unique_ptr<DataStore> m_store;
    std::unique_ptr<FakeMain> m_main;
    std::unique_ptr<TableTabPage> m_page;
    std::unique_ptr<TableTabController> m_controller;

    // Call it once in a test, after init. The file is written before anything is loaded, so the
    // table starts with the two known rows.
    void open(Tab tab)
    {
        const bool diary = tab == Tab::Tagebuch;
        writeFile(diary ? AppPaths::dataFile(QStringLiteral("messungen.dat"))
                        : AppPaths::dataFile(QStringLiteral("laborwerte.dat")),
                  diary ? kDiary : kLab);
        m_page = std::make_unique<TableTabPage>(
            diary ? TableTabPage::diary() : TableTabPage::lab(),
            m_store->model(diary ? DataStore::Table::Messungen : DataStore::Table::Laborwerte));
        m_controller = std::make_unique<TableTabController>(
            diary ? TableTabController::diary() : TableTabController::lab(), *m_store, *m_main, *m_page);
        m_controller->load();
    }

    // Shared by both data functions, so every test that uses it runs once for each tab. A test
    // fetches only the columns it needs; deleteAllAsksFirst leaves out the dialog.
    static void tabs()
    {
        QTest::addColumn<Tab>("tab");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("dialog");
        // The fifth name is the grid's. The tests cut the string at its blanks, so for the diary
        // index 2 is Command8 and index 4 is Grid1.
        QTest::addColumn<QString>("prefix"); // the objectNames of new, edit, delete, print
        QTest::newRow("diary") << Tab::Tagebuch << "messungen.dat"
                               << "messung1"
                               << "Command7 Command10 Command8 Command17 Grid1";
        QTest::newRow("lab values") << Tab::Labor << "laborwerte.dat"
                                    << "labor1"
                                    << "Command13 Command11 Command12 Command18 Grid2";
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempDataFolder>();
        QVERIFY2(m_dir->valid(), m_dir->why());
        writeFile(Einstellungen::path(), Fixtures::settingsBytes(Fixtures::defaultSettings()));
        m_dialogs = std::make_unique<TestDialogs>();
        m_store = std::make_unique<DataStore>();
        m_main = std::make_unique<FakeMain>();
    }
    void cleanup()
    {
        // Taken down in the reverse order of building: the controller was built on the store, the
        // main window and the page, and the page on a model of the store, so each goes before what
        // it was given.
        m_controller.reset();
        m_page.reset();
        m_main.reset();
        m_store.reset();
        m_dialogs.reset();
        // Drops the read failure that reloadAfterRestore sets, even when that test stopped early,
        // so it cannot hit a later test.
        TextFile::Testing::clearFailures();
        m_dir.reset();
    }

    void buttonsRunTheirCommands_data() { tabs(); }
    void buttonsRunTheirCommands()
    {
        QFETCH(Tab, tab);
        QFETCH(QString, file);
        QFETCH(QString, dialog);
        QFETCH(QString, prefix);
        const QStringList names = prefix.split(QLatin1Char(' '));
        open(tab);
        const QByteArray before = readFile(AppPaths::dataFile(file));
        Grid* grid = child<Grid>(*m_page, qPrintable(names[4]));
        QVERIFY(grid);
        QCOMPARE(grid->RowCount(), 2);
        // Rows count from 1, and after loading the first one is current, which the edit button
        // below relies on.
        QCOMPARE(grid->CurrentRow(), 1);

        // Print: the print menu with the tab's section.
        QSignalSpy print(m_controller.get(), &TableTabController::printRequested);
        child<QPushButton>(*m_page, qPrintable(names[3]))->click();
        QCOMPARE(print.size(), 1);
        QCOMPARE(print.at(0).at(0).toInt(), tab == Tab::Tagebuch ? 1 : 2);

        // New and edit open the entry dialog, which here closes unchanged; the table is saved.
        child<QPushButton>(*m_page, qPrintable(names[0]))->click();
        child<QPushButton>(*m_page, qPrintable(names[1]))->click();
        // Emitting the grid's signal stands in for the user opening a row. It must lead to the
        // same dialog as the buttons, hence the third entry in execs.
        emit grid->RowOpened(1, 1);
        QCOMPARE(m_dialogs->execs, (QStringList{dialog, dialog, dialog}));
        // Equal bytes show two things: the new entry closed unchanged added no row, and saving
        // writes the loaded rows back exactly as they were.
        QCOMPARE(readFile(AppPaths::dataFile(file)), before);

        // With no current row, edit opens nothing.
        grid->model()->setCurrentRow(0);
        child<QPushButton>(*m_page, qPrintable(names[1]))->click();
        QCOMPARE(m_dialogs->execs.size(), 3);

        // Delete takes the current row and writes the file.
        grid->setCurrentRow(1);
        child<QToolButton>(*m_page, qPrintable(names[2]))->click();
        QCOMPARE(grid->RowCount(), 1);
        // What remains is everything after the first line break. In the diary the first line is 14
        // + 36 = 50 bytes long, so the rest starts at byte 52 with the row of 01.03.2025.
        QCOMPARE(readFile(AppPaths::dataFile(file)), before.mid(before.indexOf("\r\n") + 2));
        // Deleting a single row asks no question, unlike deleting all rows.
        QVERIFY(m_dialogs->messages.isEmpty());
    }

    void deleteAllAsksFirst_data() { tabs(); }
    void deleteAllAsksFirst()
    {
        QFETCH(Tab, tab);
        QFETCH(QString, file);
        QFETCH(QString, prefix);
        open(tab);
        const QByteArray before = readFile(AppPaths::dataFile(file));
        QMenu* menu = child<QToolButton>(*m_page, qPrintable(prefix.section(QLatin1Char(' '), 2, 2)))->menu();
        QCOMPARE(menu->actions().size(), 1);
        QAction* all = menu->actions().first();

        // The answer has to be queued before the signal is emitted, because the question is put
        // and answered while the emit is still running.
        m_dialogs->queueAnswer(Dialogs::No);
        emit menu->triggered(all);
        QCOMPARE(m_store->model(tab == Tab::Tagebuch ? DataStore::Table::Messungen : DataStore::Table::Laborwerte)
                     .RowCount(),
                 2);
        QCOMPARE(readFile(AppPaths::dataFile(file)), before);

        m_dialogs->queueAnswer(Dialogs::Yes);
        emit menu->triggered(all);
        // One question for each trigger, so the second one is at index 1.
        QCOMPARE(m_dialogs->messages.size(), 2);
        QCOMPARE(m_dialogs->messages.at(1).title, QStringLiteral("Achtung - Please note !!!"));
        QCOMPARE(m_dialogs->messages.at(1).buttons, int(Dialogs::Yes | Dialogs::No));
        QCOMPARE(readFile(AppPaths::dataFile(file)), QByteArray());
    }

    // The reload after a restore: the settings first, then every table from the restored files,
    // then the other views, told by the data model itself; a failed load is reported as it is
    // met, before the views hear of the reload, and the next steps still run.
    void reloadAfterRestore()
    {
        open(Tab::Tagebuch);
        ErrorWindowCapture errors(*m_dialogs);
        MaintenanceController wartung(*m_store, *m_main);
        QSignalSpy settingsRead(&m_store->settings(), &Settings::changed);
        // The dash tells two failures apart: it stays if reloaded never comes, while an empty list
        // means the views heard of the reload before the error was reported.
        QStringList reportedBeforeViews{"-"};
        connect(m_store.get(), &DataStore::reloaded, this, [&] { reportedBeforeViews = errors.numbers; });
        // One row with a new value instead of the two from open, so a count of 1 and the 99 in the
        // grid can only come from reading the file again.
        writeFile(AppPaths::dataFile(QStringLiteral("messungen.dat")), "05.05.2030;99" + QByteArray(36, ';') + "\r\n");
        TextFile::Testing::failStep(TextFile::Testing::Step::Read, AppPaths::dataFile(QStringLiteral("laborwerte.dat")),
                                    EIO);
        // The lab file itself is whole, so the injected EIO is the only cause for its load to
        // fail; it is expected to be reported as number 57.
        writeFile(AppPaths::dataFile(QStringLiteral("laborwerte.dat")), kLab);
        wartung.reloadAll();
        QCOMPARE(m_main->calls, QStringList());
        QCOMPARE(settingsRead.size(), 1);
        QCOMPARE(reportedBeforeViews, QStringList{"57"});
        QCOMPARE(errors.numbers, QStringList{"57"});
        QCOMPARE(m_store->messungen().RowCount(), 1);
        // Nothing here touches the page after the reload, so the new value reached the grid
        // through the model they share.
        QCOMPARE(child<Grid>(*m_page, "Grid1")->CellByKey(1, QStringLiteral("messMorgens")), QStringLiteral("99"));
        QVERIFY(!m_store->loaded(DataStore::Table::Laborwerte));
    }
};

GLYCORA_TEST(TableTabTest)
#include "TableTabTest.moc"
