#include "GuiFixtures.h"
#include "TempDataFolder.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "base/core/DataStore.h"
#include "base/util/AppPaths.h"
#include "base/util/Clock.h"
#include "base/util/TextFile.h"
#include "doubles/TestDialogs.h"
#include "doubles/TestShell.h"
#include "gui/core/Form1.h"
#include "gui/entry/hausarzt.h"
#include "gui/entry/labor1.h"
#include "gui/entry/notfallperson.h"
#include "gui/evaluation/bericht_an_arzt1.h"
#include "gui/mail/MailPage.h"
#include "gui/maintenance/MaintenanceController.h"
#include "gui/widgets/TextBox.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPushButton>
#include <QtTest>

#include <memory>

using TestFiles::readFile;
using TestFiles::writeFile;

// The person, the doctor, the emergency contact and the check-up have one source in the running
// program, the record set: read at the start and after a restore, once each, and never behind
// that by the printout, the report, the mail or the windows that show them.
class RecordSourcesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_dir;
    std::unique_ptr<TestDialogs> m_dialogs;
    std::unique_ptr<TestShell> m_shell;
    QHash<QString, int> m_reads; // file name: reads since the hook was set

    QString data(const QString& name) const { return AppPaths::dataFile(name); }

    void countReads()
    {
        m_reads.clear();
        TextFile::Testing::setStepHook([this](TextFile::Testing::Step step, const QString& path) {
            if (step == TextFile::Testing::Step::Read)
                ++m_reads[QFileInfo(path).fileName()];
        });
    }
    QList<int> readsOfTheRecords() const
    {
        QList<int> counts;
        for (const char* name : {"person.dat", "hausarzt.dat", "notfallperson.dat", "termine.dat"})
            counts << m_reads.value(QLatin1String(name));
        return counts;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempDataFolder>(TempDataFolder::Defaults, TempDataFolder::windowsEdition());
        QVERIFY2(m_dir->valid(), m_dir->why());
        m_dialogs = std::make_unique<TestDialogs>();
        m_shell = std::make_unique<TestShell>();
        Clock::setFixed(QDateTime(QDate(2026, 3, 9), QTime(9, 5, 3)));
    }
    void cleanup()
    {
        TextFile::Testing::setStepHook({});
        deleteTopLevelWindows();
        Clock::setFixed(QDateTime());
        m_shell.reset();
        m_dialogs.reset();
        m_dir.reset();
    }

    // Files changed behind the program's back: the printout, the report, the mail and every
    // window keep to what the start read, and none of them reads a record's file again.
    void readOnceAtTheStart()
    {
        countReads();
        Form1 main;
        main.Form_Load();
        QCOMPARE(readsOfTheRecords(), (QList<int>{1, 1, 1, 1}));

        writeFile(data(QStringLiteral("hausarzt.dat")), "Frau\r\nNeue\r\nAerztin\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
                                                        "neu@example.de\r\n");
        writeFile(data(QStringLiteral("notfallperson.dat")), "Herr\r\nNeuer\r\nKontakt\r\n\r\n\r\n\r\n\r\n\r\n\r\n");

        m_dialogs->onExec(QStringLiteral("druckmenu1"), [](QDialog*) { return int(QDialog::Rejected); });
        main.findChild<QAction*>(QStringLiteral("drucken"))->trigger();

        m_dialogs->onExec(QStringLiteral("bericht_an_arzt1"), [](QDialog* d) {
            auto* dialog = static_cast<bericht_an_arzt1*>(d);
            dialog->xpCheck3->setChecked(true);
            dialog->Command1->click();
            return 0;
        });
        main.findChild<QAction*>(QStringLiteral("bericht_an_arzt"))->trigger();
        QCOMPARE(main.dataStore().records().attachments().size(), 1);
        const QByteArray report = readFile(main.dataStore().records().attachments().first());
        QVERIFY(report.contains("praxis@weiss-duesseldorf.de"));
        QVERIFY(!report.contains("neu@example.de"));

        child<MailPage>(main, "tabMail")->Command14_ButtonMenuClick(QStringLiteral("mnuHausarzt"));
        QCOMPARE(child<TextBox>(main, "sevEmail")->Text(), QStringLiteral("praxis@weiss-duesseldorf.de"));

        QStringList shown;
        m_dialogs->onExec(QStringLiteral("hausarzt"), [&shown](QDialog* d) {
            shown << static_cast<hausarzt*>(d)->docVorname->Text();
            return int(QDialog::Rejected);
        });
        m_dialogs->onExec(QStringLiteral("notfallperson"), [&shown](QDialog* d) {
            shown << static_cast<notfallperson*>(d)->nfpVorname->Text();
            return int(QDialog::Rejected);
        });
        m_dialogs->onExec(QStringLiteral("labor1"), [&shown](QDialog* d) {
            auto* dialog = static_cast<labor1*>(d);
            dialog->Command4->click();
            shown << dialog->labor_Arzt->Text();
            return int(QDialog::Rejected);
        });
        QWidget* person = child(main, "tabPersoenlich");
        child<QPushButton>(*person, "Command1")->click();
        child<QPushButton>(*person, "Command2")->click();
        child<QPushButton>(*person, "Command3")->click();
        QCOMPARE(shown, (QStringList{"Jürgen", "Grete", "Herr Dr. med. Jürgen Weiß"}));

        QCOMPARE(readsOfTheRecords(), (QList<int>{1, 1, 1, 1}));
    }

    // After a restore each record is read once more: the person tab shows the restored person,
    // and a restored person.dat cut short is reported once.
    void restoreReadsEachRecordOnce()
    {
        Form1 main;
        main.Form_Load();
        QByteArray person = readFile(data(QStringLiteral("person.dat")));
        person.replace("Hans-J\xf6rg", "Anna");
        writeFile(data(QStringLiteral("person.dat")), person.left(person.indexOf("\r\n", 40) + 2));
        ErrorWindowCapture errors(*m_dialogs);
        countReads();

        main.findChild<MaintenanceController*>()->reloadAll();
        QCOMPARE(readsOfTheRecords(), (QList<int>{1, 1, 1, 1}));
        QCOMPARE(child<TextBox>(main, "perVorname")->Text(), QStringLiteral("Anna"));
        QCOMPARE(errors.numbers, QStringList{QStringLiteral("62")});
    }
};

GLYCORA_TEST(RecordSourcesTest)
#include "RecordSourcesTest.moc"
