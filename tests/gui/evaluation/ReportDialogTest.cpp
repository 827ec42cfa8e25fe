/*
 * Tests the dialog that writes the doctor's report as an HTML file and then, depending on its
 * check boxes, opens it in the browser and attaches it to the mail. The dialog gets its data from
 * one function and hands the path of the finished report to another, so most tests pass small
 * lambdas and only one goes through the whole main window. The clock is held at a fixed time,
 * because the file name is built from it. Unlike the statistics run, a report is complete when the
 * click or Bericht_erstellen() returns, so results are checked right after the call.
 */
#include "TestMain.h"

#include "PressDuringRun.h"
#include "GuiFixtures.h"
#include "TempDataFolder.h"
#include "TestFiles.h"
#include "base/core/DataStore.h"
#include "base/core/Messungen.h"
#include "base/util/Clock.h"
#include "base/util/Numbers.h"
#include "base/util/TextFile.h"
#include "doubles/TestShell.h"
#include "gui/core/Form1.h"
#include <QAction>
#include "base/core/RecordSet.h"
#include "gui/core/PersonPage.h"
#include "gui/evaluation/bericht_an_arzt1.h"
#include "gui/mail/MailPage.h"
#include "gui/widgets/TextBox.h"

#include <QListWidget>
#include <QTabWidget>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// A patient whose every field is "Eva", and nothing else.
Arztbericht::Daten evasDaten()
{
    // Fields 15 to 27 do not hold the name but a "0" with a space on each side, and field 28 is
    // empty. The name in the finished report therefore comes from the fields before them.
    Arztbericht::Daten daten;
    QStringList person(29, QStringLiteral("Eva"));
    for (int k = 0; k < 13; ++k)
        person[15 + k] = QStringLiteral(" 0 ");
    person[28] = QString();
    daten.patient = PersonRecord(person);
    return daten;
}

} // namespace

// Each test starts with its own folder, in which the fixture places just the report template.
// Whatever else a test needs, it writes itself.
class ReportDialogTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TempDataFolder> m_dir;

private slots:
    void init()
    {
        m_dir = std::make_unique<TempDataFolder>(TempDataFolder::NoDataFolder);
        QVERIFY2(m_dir->valid(), m_dir->why());
        QDir().mkpath(m_dir->filePath(QStringLiteral("daten/vorlagen")));
        QFile::copy(QStringLiteral(":/defaults/vorlagen/patienteninformation.html"),
                    m_dir->filePath(QStringLiteral("daten/vorlagen/patienteninformation.html")));
        // 5 March 2013, 14:07:09 leads to the file name 05032013_140709.html, which the tests
        // below expect literally.
        Clock::setFixed(QDateTime(QDate(2013, 3, 5), QTime(14, 7, 9)));
    }
    void cleanup()
    {
        // An invalid QDateTime takes the place of the fixed time, so that it does not outlast the
        // test.
        Clock::setFixed(QDateTime());
        m_dir.reset();
    }

    void runsSavesOpensAndAttaches_data()
    {
        QTest::addColumn<bool>("browser");
        QTest::addColumn<bool>("mail");
        QTest::addColumn<QString>("status");
        QTest::newRow("neither") << false << false << "";
        // The status has a first line for the browser and a second for the mail. With the mail
        // alone the first stays empty, which is why the text begins with a line break.
        QTest::newRow("mail only") << false << true << "\nDer Bericht wurde in den Anhang der eMail eingetragen.";
        QTest::newRow("both") << true << true
                              << "Der Bericht wird in Ihrem Standard-Browser geöffnet.\n"
                                 "Der Bericht wurde in den Anhang der eMail eingetragen.";
    }
    void runsSavesOpensAndAttaches()
    {
        QFETCH(bool, browser);
        QFETCH(bool, mail);
        QFETCH(QString, status);
        TestDialogs dialogs;
        TestShell shell;
        QStringList attached;
        // Attaching only records the path here. The list shows both whether the dialog attached
        // the report and that it did so just once.
        bericht_an_arzt1 d({evasDaten, [&](const QString& path) { attached << path; }});
        d.xpCheck1->setChecked(browser);
        d.xpCheck3->setChecked(mail);
        d.Command1->click();
        const QString report = m_dir->filePath(QStringLiteral("daten/anlagen/05032013_140709.html"));
        QVERIFY(QFile::exists(report));
        QVERIFY(TestFiles::readFile(report).contains("Eva"));
        QCOMPARE(d.xpProgress1->value(), 100);
        QCOMPARE(d.Label1->text(), status);
        // The test shell collects what would be opened, so the path can be compared without a
        // browser starting.
        QCOMPARE(shell.paths, browser ? QStringList{report} : QStringList());
        QVERIFY(shell.programs.isEmpty());
        QCOMPARE(attached, mail ? QStringList{report} : QStringList());
        QVERIFY(d.Command1->isEnabled());
        QVERIFY(dialogs.execs.isEmpty());
    }

    // From the main window: the boxes as they stand, the doctor's file, the attachment and tab 5.
    void mainWindowHandsTheReportToTheMail()
    {
        TestFiles::writeFile(m_dir->filePath(QStringLiteral("daten/messungen.dat")), "17.12.2026;100\r\n");
        TestFiles::writeFile(m_dir->filePath(QStringLiteral("daten/laborwerte.dat")), QByteArray());
        TestFiles::writeFile(
            m_dir->filePath(QStringLiteral("daten/hausarzt.dat")),
            "Frau Dr.\r\nAnna\r\nSchneider\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nwww.praxis.de\r\npraxis@example.de\r\n");
        TestDialogs dialogs;
        TestShell shell;
        Form1 main;
        main.Form_Load();
        // The text is typed into the page and never saved, so the report has to take the patient
        // from the boxes and not from a file. The "&" also shows that the text is escaped for
        // HTML.
        child<PersonPage>(main, "tabPersoenlich")
            ->findChild<TextBox*>(QStringLiteral("perVorname"))
            ->setText(QStringLiteral("Ungespeichert & neu"));
        // Has to be registered before the action is triggered, because the dialog is run from
        // within trigger() and nothing after that line happens until it has ended. The handler
        // does the user's part: tick the mail box and start the report.
        dialogs.onExec(QStringLiteral("bericht_an_arzt1"), [](QDialog* d) {
            auto* dialog = static_cast<bericht_an_arzt1*>(d);
            dialog->xpCheck3->setChecked(true);
            dialog->Command1->click();
            return 0;
        });
        main.findChild<QAction*>(QStringLiteral("bericht_an_arzt"))->trigger();
        const QString report = m_dir->filePath(QStringLiteral("daten/anlagen/05032013_140709.html"));
        // The attachment has to arrive in the records of the main window's data store, and the
        // mail page has to come to the front.
        QCOMPARE(main.dataStore().records().attachments(), QStringList{report});
        QCOMPARE(child<QTabWidget>(main, "sevTabStrip1")->currentWidget(),
                 static_cast<QWidget*>(child<MailPage>(main, "tabMail")));
        const QByteArray html = TestFiles::readFile(report);
        QVERIFY(html.contains("Ungespeichert &amp; neu"));
        QVERIFY(html.contains("praxis@example.de"));
        QVERIFY(html.contains("<td width=\"14%\" align=\"center\"><font face=\"Arial\">100</font></td>"));
    }

    // "Abbrechen" during a run cancels it: nothing of it stays, the window stays open and can run again.
    void cancelDuringTheRunLeavesNothing()
    {
        TestDialogs dialogs;
        TestShell shell;
        bericht_an_arzt1 d({evasDaten, {}});
        // The run is held at the first bytes it writes until the button was pressed.
        const PressDuringRun press(TextFile::Testing::Step::Write, d.Command2);
        // An empty path is how Bericht_erstellen() tells its caller that there is no report. The
        // call returns only after the press has gone through or the hook has run out of patience.
        QVERIFY(d.Bericht_erstellen().isEmpty());
        // The hook refers to press, so it is removed while that object still exists.
        TextFile::Testing::clearFailures();
        QVERIFY2(press.held(), press.why());
        const QString anlagen = m_dir->filePath(QStringLiteral("daten/anlagen"));
        // Hidden files are listed too, so a half-written temporary file would be noticed. The
        // folder itself may remain.
        QCOMPARE(QDir(anlagen).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(d.xpProgress1->value(), 0);
        QVERIFY(d.Command1->isEnabled());
        QVERIFY(dialogs.messages.isEmpty());
        // Not closed by the cancel; without a run the button closes the window.
        d.show();
        QVERIFY(d.isVisible());
        // The same button now has its other meaning: with no run to cancel, it closes the window.
        d.Command2->click();
        QVERIFY(!d.isVisible());
    }

    // A report larger than mail servers take is attached only when the user says so.
    void largeReportAsksBeforeAttaching_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(Dialogs::Yes);
        QTest::newRow("no") << int(Dialogs::No);
    }
    void largeReportAsksBeforeAttaching()
    {
        QFETCH(int, answer);
        GridModel diary;
        Messungen::addColumns(diary, QStringList(5, QStringLiteral("Zeit")));
        diary.reserveRows(24000);
        // The rows are all alike, as only their number matters: 24000 of them, used for both
        // tables, bring the report over the limit. The size is checked below, so that a more
        // compact report cannot quietly empty this test.
        for (int i = 0; i < 24000; ++i)
            diary.AddRow(
                QStringLiteral("17.12.2026\t100\t110\t120\t130\t140\t80,5\t\t120\t80\t70\t121\t81\t71\t122\t82\t72\t"
                               "123\t83\t73\t124\t84\t74"));
        TestDialogs dialogs;
        // The question comes up in the middle of Bericht_erstellen(), so the answer must be
        // waiting before the call.
        dialogs.queueAnswer(answer);
        TestShell shell;
        QStringList attached;
        bericht_an_arzt1 d({[&] {
                                Arztbericht::Daten daten;
                                daten.messwerte =
                                    Arztbericht::tabelle(Arztbericht::Art::Messwerte, diary, QStringList(5));
                                daten.blutdruck =
                                    Arztbericht::tabelle(Arztbericht::Art::Blutdruck, diary, QStringList(5));
                                return daten;
                            },
                            [&](const QString& path) { attached << path; }});
        d.xpCheck3->setChecked(true);
        // The report is saved and its path returned whichever answer is given; "no" only keeps it
        // out of the mail.
        const QString report = d.Bericht_erstellen();
        const qint64 size = QFileInfo(report).size();
        QVERIFY2(size > bericht_an_arzt1::MailGrenze, qPrintable(QString::number(size)));
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].icon, Dialogs::Question);
        // The size is given in units of 1024 * 1024 bytes with one decimal, so 11010048 bytes make
        // 10.5. Using the same formatting function as the program keeps the decimal separator out
        // of the comparison.
        const QString mb = Numbers::format(double(size) / (1024.0 * 1024.0), QStringLiteral("0.0"));
        QVERIFY2(dialogs.messages[0].text.startsWith(QStringLiteral("Der Bericht ist %1 MB groß.").arg(mb)),
                 qPrintable(dialogs.messages[0].text));
        QCOMPARE(attached, answer == Dialogs::Yes ? QStringList{report} : QStringList());
        QCOMPARE(d.Label1->text().contains(QStringLiteral("Anhang")), answer == Dialogs::Yes);
    }

    // A template that cannot be found ends the run with error 53 in the error window and an empty
    // path. The button must be enabled again afterwards, so that the user can retry.
    void missingTemplateIsReported()
    {
        QFile::remove(m_dir->filePath(QStringLiteral("daten/vorlagen/patienteninformation.html")));
        TestDialogs dialogs;
        ErrorWindowCapture errors(dialogs);
        TestShell shell;
        bericht_an_arzt1 d(bericht_an_arzt1::Quellen{});
        // With the browser box ticked, a finished report would be opened. Only then does the empty
        // list of opened paths below say anything.
        d.xpCheck1->setChecked(true);
        QVERIFY(d.Bericht_erstellen().isEmpty());
        QCOMPARE(errors.numbers, QStringList{QStringLiteral("53")});
        QVERIFY(shell.paths.isEmpty());
        QVERIFY(d.Command1->isEnabled());
    }
};

GLYCORA_TEST(ReportDialogTest)
#include "ReportDialogTest.moc"
