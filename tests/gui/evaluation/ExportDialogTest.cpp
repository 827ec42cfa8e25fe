#include "TestMain.h"

#include "PressDuringRun.h"
#include "Fixtures.h"
#include "TempDataFolder.h"
#include "TestFiles.h"
#include "base/core/Messungen.h"
#include "base/core/Settings.h"
#include "doubles/TestShell.h"
#include "base/util/TextFile.h"
#include "gui/evaluation/export_excel.h"
#include "doubles/TestDialogs.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <cerrno>

namespace {

// The sheets as the evaluation controller gives them: from the diary, the weight list and the settings.
export_excel::Quelle quelle(const GridModel& diary, std::function<const GridModel*()> weights)
{
    return [&diary, weights](ExcelExport::Art art) {
        Settings settings;
        settings.load();
        return ExcelExport::blatt(art, diary, weights, settings.timeNames());
    };
}

// A data folder with a temporary folder of its own for the process, and a diary of one day.
struct OwnTemp {
    TempDataFolder dir;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    GridModel diary;

    OwnTemp()
    {
        QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
        qputenv("TMPDIR", QFile::encodeName(dir.filePath(QStringLiteral("tmp"))));
        Messungen::addColumns(diary, Fixtures::defaultSettings().mid(0, 5));
        diary.AddRow(QStringLiteral("17.12.2026\t100"));
    }
    ~OwnTemp() { qputenv("TMPDIR", oldTmp); }

    // What an export left in the temporary folder.
    QStringList leftInTmp() const
    {
        return QDir(dir.filePath(QStringLiteral("tmp")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

} // namespace

class ExportDialogTest : public QObject {
    Q_OBJECT
private slots:
    void exportsAndOpensTheWorkbook()
    {
        TempDataFolder dir;
        QVERIFY2(dir.valid(), dir.why());
        TestFiles::writeFile(dir.filePath(QStringLiteral("daten/einstellungen.dat")),
                             Fixtures::settingsBytes(Fixtures::defaultSettings()));
        GridModel diary;
        Messungen::addColumns(diary, Fixtures::defaultSettings().mid(0, 5));
        diary.AddRow(QStringLiteral("17.12.2026\t100"));
        GridModel weights;
        weights.AddColumn(QStringLiteral("kgDatum"), QStringLiteral("Datum"), 1000);
        weights.AddColumn(QStringLiteral("kgGewicht"), QStringLiteral("kg"), 1000);

        TestDialogs dialogs;
        TestShell shell;
        export_excel d(quelle(diary, [&] { return &weights; }));
        QVERIFY(d.xpOption1->isChecked());
        d.Command1->click();
        QCOMPARE(shell.paths.size(), 1);
        QVERIFY(shell.paths[0].endsWith(QStringLiteral("/Blutzuckerwerte.xlsx")));
        QVERIFY(QFile::exists(shell.paths[0]));
        QCOMPARE(d.xpProgress1->value(), 100);
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(shell.programs.isEmpty());

        // The empty weight list: the box names the program, error 11 and its text; nothing opens.
        d.xpOption2->setChecked(true);
        d.Command1->click();
        QCOMPARE(shell.paths.size(), 1);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].icon, Dialogs::Critical);
        QVERIFY(dialogs.messages[0].text.endsWith(QStringLiteral("   11\r\nDivision durch Null")));
        QVERIFY(d.Command1->isEnabled());
        QDir(QFileInfo(shell.paths[0]).absolutePath()).removeRecursively();
    }

    // A full disk: error 61 in the box, nothing opened, and no folder left in the temporary folder.
    void fullDiskLeavesNoFolder()
    {
        OwnTemp folders;
        QVERIFY2(folders.dir.valid(), folders.dir.why());
        TestDialogs dialogs;
        TestShell shell;
        export_excel d(quelle(folders.diary, [] { return nullptr; }));
        TextFile::Testing::failStep(TextFile::Testing::Step::Write, QString(), ENOSPC);
        d.Command1->click();
        TextFile::Testing::clearFailures();
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.messages[0].text.contains(QStringLiteral("   61\r\n")), qPrintable(dialogs.messages[0].text));
        QVERIFY(shell.paths.isEmpty());
        QCOMPARE(folders.leftInTmp(), QStringList());
        QVERIFY(d.Command1->isEnabled());
    }

    // "Abbrechen" while the export runs: nothing opened, no folder left, the window stays open.
    void cancelDuringTheExportLeavesNoFolder()
    {
        OwnTemp folders;
        QVERIFY2(folders.dir.valid(), folders.dir.why());
        TestDialogs dialogs;
        TestShell shell;
        export_excel d(quelle(folders.diary, [] { return nullptr; }));
        d.show();
        // The export is held where it puts the workbook in place until the button was pressed.
        const PressDuringRun press(TextFile::Testing::Step::CreateTemp, d.Command2);
        d.Command1->click();
        TextFile::Testing::clearFailures();
        QVERIFY2(press.held(), press.why());
        QVERIFY(shell.paths.isEmpty());
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(folders.leftInTmp(), QStringList());
        QCOMPARE(d.xpProgress1->value(), 0);
        QVERIFY(d.isVisible());
        QVERIFY(d.Command1->isEnabled());
    }
};

GLYCORA_TEST(ExportDialogTest)
#include "ExportDialogTest.moc"
