/*
 * Drives the dialog for check-up dates from typed text to stored bytes: boxes are filled through
 * key events, Okay is clicked, and the file and two labels of the welcome page are compared with
 * what was typed. The dialog and the welcome page are built on the same RecordSet, so a confirmed
 * date can be checked in both places. Tests that need existing content write the file and load it
 * into the record set before they open the dialog, since the dialog gets the record set and no
 * path. Every test starts with fresh objects from init(), and cleanup() releases them in reverse
 * order.
 */
#include "GuiFixtures.h"
#include "TempDataFolder.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "base/core/Kontrolle.h"
#include "base/util/AppPaths.h"
#include "base/core/RecordSet.h"
#include "gui/core/WelcomePage.h"
#include "gui/entry/kontrolle1.h"
#include "doubles/TestDialogs.h"
#include "gui/widgets/Draw.h"
#include "gui/widgets/TextBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using TestFiles::readFile;
using TestFiles::writeFile;

// The check-up dates dialog, driven through its boxes by name.
class KontrolleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_dir;
    // Collects what the program would show: message boxes in messages, modal windows in execs.
    // Tests check both lists, since a failed write ends up in messages and a damaged file is
    // caught as an error window.
    std::unique_ptr<TestDialogs> m_dialogs;
    std::unique_ptr<RecordSet> m_records;
    // The welcome page shows the appointments the dialog writes.
    std::unique_ptr<WelcomePage> m_welcome;
    QLabel* label7() const { return m_welcome->findChild<QLabel*>(QStringLiteral("Label7")); }
    QLabel* label8() const { return m_welcome->findChild<QLabel*>(QStringLiteral("Label8")); }

    QString file() const { return Kontrolle::path(); }
    // The file as the program finds it at the start, read into the record set then.
    void startWith(const QByteArray& bytes)
    {
        // The write has to come first, because load() reads what is on disk at that moment.
        writeFile(file(), bytes);
        m_records->load(RecordSet::Termine);
    }

    // The caller owns the dialog. As a local of the test it is destroyed at the end of that test,
    // before cleanup() drops the record set it was built on.
    std::unique_ptr<kontrolle1> open()
    {
        auto d = std::make_unique<kontrolle1>(*m_records);
        d->show();
        d->activateWindow();
        // Focus and key events need an active window. Where the platform does not activate it in
        // time there is only a warning, and the test's own comparisons decide.
        if (!QTest::qWaitForWindowActive(d.get()))
            qWarning("dialog did not become active");
        return d;
    }

    // Types into the box's editor as the user would, after emptying it.
    static void tippen(TextBox* box, const QString& text)
    {
        QLineEdit* edit = box->lineEdit();
        edit->setFocus();
        // Select all and Backspace clear the box through the same key handling a user triggers.
        // With an empty text the following keyClicks() sends nothing, so tippen(box, QString())
        // just empties the box.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

private slots:
    void init()
    {
        // The folder comes first, so that whatever is built after it already finds the temporary
        // data folder. The welcome page comes last because it needs the record set.
        m_dir = std::make_unique<TempDataFolder>();
        QVERIFY2(m_dir->valid(), m_dir->why());
        m_dialogs = std::make_unique<TestDialogs>();
        m_records = std::make_unique<RecordSet>();
        m_welcome = std::make_unique<WelcomePage>(*m_records);
    }
    void cleanup()
    {
        // Reverse order of init(): the welcome page was built on the record set and must go before
        // it.
        m_welcome.reset();
        m_records.reset();
        m_dialogs.reset();
        m_dir.reset();
    }

    void looksAsDesigned()
    {
        auto d = open();
        QCOMPARE(d->objectName(), QStringLiteral("kontrolle1"));
        QCOMPARE(d->windowTitle(), QStringLiteral("Nächste Kontrolluntersuchung"));
        QCOMPARE(d->bannerTitle()->text(), QStringLiteral("Blutabnahme und Besprechung"));
        QCOMPARE(d->bannerHint()->text(),
                 QStringLiteral("Geben Sie hier den Termin zur nächsten Kontrolluntersuchung ein. "));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("Die hier eingegebenen Termine werden nach jedem Programmstart auf der "
                                "\"Willkommens\"-Seite zur Erinnerung und Gedächtnisstütze angezeigt."));
        QCOMPARE(d->findChild<SectionBar*>(QStringLiteral("roLabel4"))->text(), QStringLiteral("Termin: Blutabnahme"));
        QCOMPARE(d->findChild<SectionBar*>(QStringLiteral("roLabel1"))->text(), QStringLiteral("Termin: Besprechung"));
        QVERIFY(d->txtBlutTermin->isDateBox());
        QVERIFY(d->txtBesprechungTermin->isDateBox());
        QCOMPARE(d->txtBlutUhrzeit->mask(), QStringLiteral("##:##"));
        QCOMPARE(d->txtBesprechungUhrzeit->maxLength(), 5);
        QCOMPARE(d->Check_Hausarzt->text(), QStringLiteral("Termin findet beim Hausarzt statt"));
        QCOMPARE(d->Command1->text(), QStringLiteral("&Okay"));
        // The boxes run from top to bottom in the order of the file.
        QWidget* order[] = {d->roLabel4,      d->txtBlutTermin,        d->txtBlutUhrzeit,
                            d->roLabel1,      d->txtBesprechungTermin, d->txtBesprechungUhrzeit,
                            d->Check_Hausarzt};
        // mapTo() converts each box's origin into dialog coordinates, so boxes with different
        // parents can be compared. Starting at 1 compares the six neighbouring pairs of the seven
        // widgets.
        for (int i = 1; i < 7; ++i)
            QVERIFY(order[i - 1]->mapTo(d.get(), QPoint()).y() < order[i]->mapTo(d.get(), QPoint()).y());
        // A missing file opens an empty dialog without a report.
        for (TextBox* box : {d->txtBlutTermin, d->txtBlutUhrzeit, d->txtBesprechungTermin, d->txtBesprechungUhrzeit})
            QCOMPARE(box->Text(), QString());
        QVERIFY(!d->Check_Hausarzt->isChecked());
        QVERIFY(m_dialogs->execs.isEmpty());
    }

    // What is typed is stored as it stands, valid or not, and the labels show the same at once.
    void okayStoresWhatWasTyped_data()
    {
        QTest::addColumn<QStringList>("typed"); // the four boxes
        QTest::addColumn<bool>("hausarzt");
        QTest::addColumn<QByteArray>("bytes");
        // The mask supplies the colon, so the typed 0815 is stored as 08:15. The file has five
        // lines, each ended by CRLF, and the last holds the tick as a number between two blanks: "
        // 1 " when set, " 0 " when not.
        QTest::newRow("blood test with time, at the doctor's") << QStringList{"12.03.2026", "0815", "", ""} << true
                                                               << QByteArray("12.03.2026\r\n08:15\r\n\r\n\r\n 1 \r\n");
        QTest::newRow("all four") << QStringList{"12.03.2026", "0815", "19.03.2026", "1030"} << false
                                  << QByteArray("12.03.2026\r\n08:15\r\n19.03.2026\r\n10:30\r\n 0 \r\n");
        QTest::newRow("everything empty")
            << QStringList{"", "", "", ""} << false << QByteArray("\r\n\r\n\r\n\r\n 0 \r\n");
        // Nothing is corrected: 2599 becomes 25:99, and a lone 9 is stored as "9:", with the colon
        // of the mask but without its unfilled places.
        QTest::newRow("impossible date and time") << QStringList{"31.02.2014", "2599", "1.1.26", "9"} << false
                                                  << QByteArray("31.02.2014\r\n25:99\r\n1.1.26\r\n9:\r\n 0 \r\n");
    }
    void okayStoresWhatWasTyped()
    {
        QFETCH(QStringList, typed);
        QFETCH(bool, hausarzt);
        QFETCH(QByteArray, bytes);
        auto d = open();
        // Same order as the typed list and as the first four lines of the file, so one index
        // serves all three.
        TextBox* boxes[] = {d->txtBlutTermin, d->txtBlutUhrzeit, d->txtBesprechungTermin, d->txtBesprechungUhrzeit};
        for (int i = 0; i < 4; ++i)
            tippen(boxes[i], typed.at(i));
        if (hausarzt)
            d->Check_Hausarzt->click();
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        QVERIFY(!d->isVisible());
        QCOMPARE(readFile(file()), bytes);
        // Splitting at the line feed leaves the carriage return at the end of each piece, which
        // chopped(1) takes off: "08:15\r" becomes 08:15. The expected labels thus come from the
        // same bytes as the expected file.
        const QList<QByteArray> lines = bytes.split('\n');
        const auto line = [&](int i) { return QString::fromLatin1(lines.at(i).chopped(1)); };
        // The fixed words stay even when the boxes are empty; the label then reads "Am: ", a blank
        // line and "Um:  Uhr".
        QCOMPARE(label7()->text(),
                 QStringLiteral("Am: ") + line(0) + QStringLiteral("\r\n\r\nUm: ") + line(1) + QStringLiteral(" Uhr"));
        QCOMPARE(label8()->text(),
                 QStringLiteral("Am: ") + line(2) + QStringLiteral("\r\n\r\nUm: ") + line(3) + QStringLiteral(" Uhr"));
        QVERIFY(m_dialogs->messages.isEmpty());
        QVERIFY(m_dialogs->execs.isEmpty());
    }

    // A time box the user typed into and emptied again stores nothing, not the mask's colon.
    void emptiedTimeBoxStoresNothing()
    {
        auto d = open();
        tippen(d->txtBlutUhrzeit, QStringLiteral("0815"));
        // Shows that the box really held a time before it is emptied; otherwise the check below
        // could pass on a box that was never filled.
        QCOMPARE(d->txtBlutUhrzeit->Text(), QStringLiteral("08:15"));
        tippen(d->txtBlutUhrzeit, QString());
        // The editor still displays the mask's placeholders and colon, while Text() reports an
        // empty string. The file is written from the latter.
        QCOMPARE(d->txtBlutUhrzeit->lineEdit()->displayText(), QStringLiteral("__:__"));
        QCOMPARE(d->txtBlutUhrzeit->Text(), QString());
        tippen(d->txtBlutTermin, QStringLiteral("12.03.2026"));
        tippen(d->txtBlutTermin, QString());
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        QCOMPARE(readFile(file()), QByteArray("\r\n\r\n\r\n\r\n 0 \r\n"));
        QCOMPARE(label7()->text(), QStringLiteral("Am: \r\n\r\nUm:  Uhr"));
    }

    void reopeningShowsTheFileAgain()
    {
        // "bald" is no date but is shown as it stands, like any other text in the file. The empty
        // fourth line must not shift the flag in the fifth.
        startWith("12.03.2026\r\n08:15\r\nbald\r\n\r\n 1 \r\n");
        auto d = open();
        QCOMPARE(d->txtBlutTermin->Text(), QStringLiteral("12.03.2026"));
        QCOMPARE(d->txtBlutUhrzeit->Text(), QStringLiteral("08:15"));
        QCOMPARE(d->txtBesprechungTermin->Text(), QStringLiteral("bald"));
        QCOMPARE(d->txtBesprechungUhrzeit->Text(), QString());
        QVERIFY(d->Check_Hausarzt->isChecked());
        // Confirmed unchanged, the file stays byte for byte.
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        QCOMPARE(readFile(file()), QByteArray("12.03.2026\r\n08:15\r\nbald\r\n\r\n 1 \r\n"));
    }

    void escapeWritesNothing()
    {
        startWith("01.01.2026\r\n\r\n\r\n\r\n 0 \r\n");
        auto d = open();
        // Both the date and the tick are changed first, so an unwanted write would alter the file
        // visibly.
        tippen(d->txtBlutTermin, QStringLiteral("02.02.2026"));
        d->Check_Hausarzt->click();
        QTest::keyClick(d->txtBlutTermin->lineEdit(), Qt::Key_Escape);
        QVERIFY(!d->isVisible());
        QCOMPARE(readFile(file()), QByteArray("01.01.2026\r\n\r\n\r\n\r\n 0 \r\n"));
        // The labels still show n/v although a date was loaded before the dialog opened: leaving
        // with Escape does not refresh them.
        QCOMPARE(label7()->text(), QStringLiteral("n/v"));
        QCOMPARE(label8()->text(), QStringLiteral("n/v"));
    }

    // Only the first record is read: a file holding it twice does not run the two together.
    void secondRecordIsNotRunTogether()
    {
        startWith("01.01.2026\r\n08:00\r\n02.01.2026\r\n09:00\r\n 0 \r\n"
                  "05.05.2026\r\n10:00\r\n06.05.2026\r\n11:00\r\n 1 \r\n");
        auto d = open();
        QCOMPARE(d->txtBlutTermin->Text(), QStringLiteral("01.01.2026"));
        QCOMPARE(d->txtBesprechungUhrzeit->Text(), QStringLiteral("09:00"));
        QVERIFY(!d->Check_Hausarzt->isChecked());
        QVERIFY(m_dialogs->execs.isEmpty());
    }

    void damagedFileIsReportedAndWhatWasReadShows_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("ticked");
        // Two of five lines are there. The date already read is kept and shown, the tick stays
        // off, and the error window carries number 62.
        QTest::newRow("ends inside the record") << QByteArray("12.03.2026\r\n08:15\r\n") << "62"
                                                << "12.03.2026" << false;
        // All five lines are there, but "ja" cannot be read as the flag's number. This gives
        // number 13, and the tick stays off.
        QTest::newRow("flag line no number") << QByteArray("12.03.2026\r\n\r\n\r\n\r\nja\r\n") << "13"
                                             << "12.03.2026" << false;
    }
    void damagedFileIsReportedAndWhatWasReadShows()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, number);
        QFETCH(QString, first);
        QFETCH(bool, ticked);
        startWith(bytes);
        // Must be in place before open(), since the error window appears while the dialog is being
        // opened. The comparison with a list of one entry also rules out a second report.
        ErrorWindowCapture errors(*m_dialogs);
        auto d = open();
        QCOMPARE(errors.numbers, QStringList{number});
        QCOMPARE(d->txtBlutTermin->Text(), first);
        QCOMPARE(d->Check_Hausarzt->isChecked(), ticked);
    }

    // A write that fails is reported; the dialog stays open with what was typed and the labels
    // keep their captions.
    void failedWriteKeepsTheDialogOpen()
    {
        auto d = open();
        tippen(d->txtBlutTermin, QStringLiteral("12.03.2026"));
        // Removing the folder only after the dialog is open makes the write fail while the typed
        // text is still in the box.
        QVERIFY(QDir(AppPaths::dataFolder()).removeRecursively());
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        QCOMPARE(m_dialogs->messages.size(), 1);
        QCOMPARE(m_dialogs->messages.at(0).title, QStringLiteral("Fehler - Error"));
        QVERIFY(d->isVisible());
        QCOMPARE(d->txtBlutTermin->Text(), QStringLiteral("12.03.2026"));
        QCOMPARE(label7()->text(), QStringLiteral("n/v"));
        QVERIFY(!QFile::exists(file()));
    }
};

// The Q_OBJECT class is declared in this source file, so the generated .moc has to be included
// after it.
GLYCORA_TEST(KontrolleTest)
#include "KontrolleTest.moc"
