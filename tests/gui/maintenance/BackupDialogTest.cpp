/*
 * Works the backup and restore window as a user would, clicking its buttons, and judges the result
 * by the files on disk, by snapshots of the folder and by the messages the dialog double has
 * recorded. init() builds a temporary folder with known data, fixes the clock and moves the mail
 * key and mail account in there; cleanup() undoes this. The restore tests write a container,
 * overwrite the data with another tag and check which of the two states is found afterwards.
 * Backup mails end in FakeSender, which can hold back its answer to keep the window busy. The last
 * tests go on to the main window and check that its views and its next save follow the restored
 * files.
 */
#include "Fixtures.h"
#include "GuiFixtures.h"
#include "StatisticsTab.h"
#include "TestMain.h"
#include "TempDataFolder.h"
#include "TestFiles.h"
#include "../../base/maintenance/FolderSnapshot.h"

#include "base/core/Einstellungen.h"
#include "base/core/LineFile.h"
#include "base/core/Messungen.h"
#include "base/core/Person.h"
#include "base/core/Termine.h"
#include "base/maintenance/Sicherung.h"
#include "base/maintenance/SicherungJournal.h"
#include "base/maintenance/Sicherungsmail.h"
#include "base/mail/SecretBox.h"
#include "base/util/AppPaths.h"
#include "base/util/Clock.h"
#include "base/core/DataStore.h"
#include "gui/core/Form1.h"
#include <QAction>
#include "gui/widgets/TableFile.h"
#include "gui/maintenance/MaintenanceController.h"
#include "gui/maintenance/datensicherung1.h"
#include "doubles/TestDialogs.h"
#include "gui/widgets/Grid.h"
#include "gui/widgets/TextBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <functional>
#include <memory>

using TestFiles::readFile;
using TestFiles::writeFile;

namespace {

// Records the mail and answers when told to.
class FakeSender : public BackupMailSender {
public:
    // Registers itself as the sender for its lifetime. The tests declare it before the dialog, so
    // it is destroyed after the dialog that uses it.
    FakeSender() { install(this); }
    ~FakeSender() override { install(nullptr); }
    // Stores the callback before answering, since answer() takes it from pending. With
    // answerAtOnce set, the result arrives before send() returns; otherwise the test calls
    // answer() itself.
    void send(const BackupMail& m, std::function<void(const BackupMailResult&)> done) override
    {
        mails.append(m);
        pending = std::move(done);
        if (answerAtOnce)
            answer();
    }
    void answer()
    {
        // The callback is moved out and pending cleared before the call, so a callback that sends
        // again can leave a new one there. A mail must be waiting: calling an empty std::function
        // throws.
        auto done = std::move(pending);
        pending = nullptr;
        done(result);
    }
    QList<BackupMail> mails;
    std::function<void(const BackupMailResult&)> pending;
    // Passed to the callback as it stands when answer() runs, so a test sets it before the click
    // that sends.
    BackupMailResult result;
    bool answerAtOnce = true;
};

// Notes, for each message shown, whether the record of how a restore ended was still there.
class RecordWatch : public TestDialogs {
public:
    explicit RecordWatch(QString journal) : m_journal(std::move(journal)) {}
    int message(QWidget* parent, Icon icon, const QString& title, const QString& text, int buttons,
                int defaultButton) override
    {
        // Looked up before the message is passed on, so entry n tells the state at the moment
        // message n appeared.
        recordThere.append(QFile::exists(m_journal));
        return TestDialogs::message(parent, icon, title, text, buttons, defaultButton);
    }
    QList<bool> recordThere;

private:
    QString m_journal;
};

QString row38(const QString& date, const QString& morning)
{
    QStringList f{date, morning};
    while (f.size() < 38)
        f << QString();
    return f.join(QLatin1Char(';'));
}

} // namespace

class BackupDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_dir;
    // Held by pointer so that a test can put a derived double in its place, as
    // restoreRecordGoesOnlyOnceTheUserWasTold does with RecordWatch.
    std::unique_ptr<TestDialogs> m_dialogs;
    // The folder above the data folder. Containers and safety copies lie here, the data files in
    // daten below it, so a snapshot of base() covers both.
    QString base() const { return m_dir->path(); }
    QString data(const QString& name) const { return m_dir->filePath(QStringLiteral("daten/") + name); }

    // Gives the data files contents that name their state: after fillData("alt"), person.dat reads
    // "alt person.dat". A second call with another tag makes a state that a restore can be told
    // apart from. The settings file is left as it is, and messungen.dat gets a proper row with the
    // tag as its morning value, so that the main window can load it and show the tag in its grid.
    void fillData(const QString& tag)
    {
        for (const QString& name : Sicherung::Sicherungsliste())
            if (name != QLatin1String("messungen.dat") && name != QLatin1String("einstellungen.dat"))
                writeFile(data(name), tag.toLatin1() + " " + name.toLatin1() + "\r\n");
        writeFile(data(QStringLiteral("messungen.dat")),
                  (row38(QStringLiteral("01.03.2026"), tag) + QStringLiteral("\r\n")).toLatin1());
        // As the mail account module keeps it, and as a restore writes it.
        QFile::setPermissions(data(QStringLiteral("mail.dat")), QFile::ReadOwner | QFile::WriteOwner);
    }

    // The titles in the order the messages appeared. Comparing the whole list also checks that no
    // further message was shown.
    QStringList messageTitles() const
    {
        QStringList t;
        for (const auto& m : m_dialogs->messages)
            t << m.title;
        return t;
    }

    // Selects an entry as a mouse click would. setCurrentItem() does not emit itemClicked, so the
    // signal is sent by hand. A missing entry marks the test as failed, but QVERIFY2 returns only
    // from this helper and the caller goes on.
    static void selectFile(datensicherung1& d, const QString& name)
    {
        const auto items = d.File1->findItems(name, Qt::MatchExactly);
        QVERIFY2(!items.isEmpty(), qPrintable(name));
        d.File1->setCurrentItem(items.first());
        emit d.File1->itemClicked(items.first());
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempDataFolder>(TempDataFolder::Defaults);
        QVERIFY2(m_dir->valid(), m_dir->why());
        fillData(QStringLiteral("alt"));
        // One minute before midnight, so a test can move the clock into the next day while a
        // window is open.
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(23, 59, 0)));
        m_dialogs = std::make_unique<TestDialogs>();
        // Key and mail account are kept inside the temporary folder, so the tests neither read nor
        // overwrite those of the user running them.
        SecretBox::setDefaultKeyFile(m_dir->filePath(QStringLiteral("config/mail.key")));
        Sicherungsmail::setKontoPfad(m_dir->filePath(QStringLiteral("config/sicherung_mailkonto.dat")));
    }
    void cleanup()
    {
        m_dialogs.reset();
        SecretBox::setDefaultKeyFile(QString());
        Sicherungsmail::setKontoPfad(QString());
        Clock::setFixed(QDateTime());
        // The folder goes last, once nothing set up by init() points into it any more.
        m_dir.reset();
    }

    void opensInTheGlycoraFolder()
    {
        // The ending is in capitals and must be listed all the same, while the text file beside it
        // must not.
        writeFile(m_dir->filePath(QStringLiteral("alt.DSI")), "x");
        writeFile(m_dir->filePath(QStringLiteral("notiz.txt")), "x");
        datensicherung1 d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Datensicherung"));
        // Compared as QDir and not as text, so a difference in spelling such as a closing slash
        // does not matter.
        QCOMPARE(QDir(d.Dir1->path()), QDir(base()));
        QCOMPARE(d.Zielordner, AppPaths::dataFolder());
        QCOMPARE(d.Datumsstempel, QStringLiteral("05_03_2026"));
        QCOMPARE(d.File1->count(), 1);
        QCOMPARE(d.File1->item(0)->text(), QStringLiteral("alt.DSI"));
        QVERIFY(d.Command1->isEnabled());
        // Restoring and deleting need a selected file; making a backup does not.
        QVERIFY(!d.Command2->isEnabled());
        QVERIFY(!d.Command4->isEnabled());
        QVERIFY(d.xpProgress1->isHidden());
        QVERIFY(d.ds_EMAIL->isHidden());
        QVERIFY(d.Label1->isHidden());
        selectFile(d, QStringLiteral("alt.DSI"));
        QVERIFY(d.Command2->isEnabled());
        QVERIFY(d.Command4->isEnabled());
        // Another folder: nothing selected any more.
        QVERIFY(d.Dir1->setPath(data(QString())));
        QVERIFY(!d.Command2->isEnabled());
        QVERIFY(!d.Command4->isEnabled());
    }

    void backupPlainAndDated()
    {
        datensicherung1 d;
        // Past midnight the dialog keeps the day it was opened on.
        Clock::setFixed(QDateTime(QDate(2026, 3, 6), QTime(0, 1, 0)));
        d.Command1->click();
        const QString plain = m_dir->filePath(QStringLiteral("GLY_Datensicherung.dsi"));
        QVERIFY(QFile::exists(plain));
        QCOMPARE(m_dialogs->messages.size(), 1);
        QCOMPARE(m_dialogs->messages.last().title, QStringLiteral("Datensicherung"));
        QVERIFY(m_dialogs->messages.last().text.contains(QDir::toNativeSeparators(plain)));
        QVERIFY(m_dialogs->messages.last().text.startsWith(QStringLiteral("Die Datensicherung wurde unter:\n\n")));
        // The container is read back and must hold twelve entries, which shows more than that a
        // file of the right name exists.
        QCOMPARE(Sicherung::entpacken(readFile(plain)).Eintraege.size(), 12);
        d.xpCheck1->setChecked(true);
        d.Command1->click();
        // The clock stands at 6 March by now, yet the name carries 05_03_2026, the stamp taken
        // when the window was opened.
        QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("GLY_05_03_2026_Sicherung.dsi"))));
        // The dated container lies beside the plain one instead of replacing it, and the list has
        // been renewed after the backup.
        QCOMPARE(d.File1->count(), 2);
        QVERIFY(d.Command1->isEnabled());
        QVERIFY(d.xpCheck1->isEnabled());
        QVERIFY(d.xpProgress1->isHidden());
        // The bar is hidden and back at zero, ready for the next run.
        QCOMPARE(d.xpProgress1->value(), 0);
    }

    void failedBackupIsReported()
    {
        datensicherung1 d;
        QDir().mkdir(m_dir->filePath(QStringLiteral("GLY_Datensicherung.dsi"))); // a folder in its way
        d.Command1->click();
        QCOMPARE(messageTitles(), QStringList{QStringLiteral("Fehler - Error")});
        // After a failure the button has to be usable again, so the user can try once more without
        // reopening the window.
        QVERIFY(d.Command1->isEnabled());
    }

    // Goes through a restore twice, first declined and then accepted. Two snapshots tell the
    // outcomes apart: saved is the state in the container, changed the state after
    // fillData("neu"). Declining must leave changed, accepting must bring back saved.
    void restoreIsAskedFirstAndReloads()
    {
        Sicherung::Sicherung_schreiben(Sicherung::Pfade(AppPaths::dataFolder()),
                                       m_dir->filePath(QStringLiteral("GLY_Datensicherung.dsi")));
        const auto saved = folderSnapshot(AppPaths::dataFolder());
        fillData(QStringLiteral("neu"));
        const auto changed = folderSnapshot(AppPaths::dataFolder());

        datensicherung1 d;
        int reloads = 0;
        connect(&d, &datensicherung1::datenZurueckgesichert, this, [&] { ++reloads; });
        selectFile(d, QStringLiteral("GLY_Datensicherung.dsi"));
        // The question appears inside click(), so the answer has to be queued before it.
        m_dialogs->queueAnswer(Dialogs::No);
        d.Command2->click();
        QCOMPARE(messageTitles(), QStringList{QStringLiteral("Rücksicherung")});
        QCOMPARE(m_dialogs->messages.last().icon, Dialogs::Question);
        QCOMPARE(folderSnapshot(AppPaths::dataFolder()), changed);
        QCOMPARE(reloads, 0);

        m_dialogs->queueAnswer(Dialogs::Yes);
        d.Command2->click();
        QCOMPARE(folderSnapshot(AppPaths::dataFolder()), saved);
        // One signal for the accepted restore and none for the declined one, since the listeners
        // read all their data anew on it.
        QCOMPARE(reloads, 1);
        QCOMPARE(m_dialogs->messages.last().title, QStringLiteral("Rücksicherung"));
        QVERIFY(m_dialogs->messages.last().text.startsWith(
            QStringLiteral("Die Rücksicherung Ihrer Daten war erfolgreich.")));
        // The safety copy of the data as they were lies beside the data folder and is listed.
        const QStringList safety = QDir(base()).entryList({QStringLiteral("GLY_vor_Ruecksicherung_*.dsi")});
        QCOMPARE(safety.size(), 1);
        QVERIFY(!d.File1->findItems(safety.first(), Qt::MatchExactly).isEmpty());
        // Listing the safety copy must not cost the user the selection: a restore can be started
        // again straight away.
        QVERIFY(d.Command2->isEnabled());
    }

    // The container is examined before the user is asked, so nobody agrees to a restore that
    // cannot be carried out. No answer is queued, and the error must be the only message.
    void damagedContainerIsRefusedWithoutAQuestion()
    {
        QByteArray bad = QByteArray::fromHex("01000c00000000000000") + QByteArray(40, 'x');
        writeFile(m_dir->filePath(QStringLiteral("kaputt.dsi")), bad);
        const auto before = folderSnapshot(base());
        datensicherung1 d;
        int reloads = 0;
        connect(&d, &datensicherung1::datenZurueckgesichert, this, [&] { ++reloads; });
        selectFile(d, QStringLiteral("kaputt.dsi"));
        d.Command2->click();
        QCOMPARE(messageTitles(), QStringList{QStringLiteral("Fehler - Error")});
        QVERIFY(m_dialogs->messages.last().text.contains(QStringLiteral("Ihre Daten wurden nicht verändert.")));
        QVERIFY(m_dialogs->messages.last().text.contains(QStringLiteral("beschädigt")));
        // Taken over base() and not just the data folder, so a safety copy left beside it would be
        // noticed too.
        QCOMPARE(folderSnapshot(base()), before);
        QCOMPARE(reloads, 0);
    }

    // A container must not be offered with a file count its restore would not keep to: twelve
    // entries with the highest index 5 would restore six files and remove the other six.
    void countsThatDisagreeAreRefusedWithoutAQuestion()
    {
        Sicherung::Sicherung_schreiben(Sicherung::Pfade(AppPaths::dataFolder()),
                                       m_dir->filePath(QStringLiteral("halb.dsi")));
        QByteArray bytes = readFile(m_dir->filePath(QStringLiteral("halb.dsi")));
        // The last four bytes hold the highest index, lowest byte first, so 05 00 00 00 reads as
        // 5. An intact container with twelve entries would have 11 there. The entries themselves
        // stay as they were; the contradiction alone must lead to the refusal.
        bytes.replace(bytes.size() - 4, 4, QByteArray::fromHex("05000000"));
        writeFile(m_dir->filePath(QStringLiteral("halb.dsi")), bytes);
        const auto before = folderSnapshot(base());
        datensicherung1 d;
        selectFile(d, QStringLiteral("halb.dsi"));
        d.Command2->click();
        QCOMPARE(messageTitles(), QStringList{QStringLiteral("Fehler - Error")});
        QVERIFY(
            m_dialogs->messages.last().text.contains(QStringLiteral("höchste Nummer 5 passt nicht zu 12 Einträgen")));
        QCOMPARE(folderSnapshot(base()), before);
    }

    // One data file that cannot be written is enough to refuse the whole restore, and this is
    // found before the question. The message names the file, so the user knows where to look.
    void writeProtectedDataFileIsRefusedWithoutAQuestion()
    {
        Sicherung::Sicherung_schreiben(Sicherung::Pfade(AppPaths::dataFolder()),
                                       m_dir->filePath(QStringLiteral("GLY_Datensicherung.dsi")));
        // Takes away the write permission after the container was written, so the container itself
        // is intact and the file's rights are the sole reason for the refusal.
        QVERIFY(QFile::setPermissions(data(QStringLiteral("person.dat")), QFile::ReadOwner | QFile::ReadGroup));
        const auto before = folderSnapshot(base());
        datensicherung1 d;
        selectFile(d, QStringLiteral("GLY_Datensicherung.dsi"));
        d.Command2->click();
        QCOMPARE(messageTitles(), QStringList{QStringLiteral("Fehler - Error")});
        QVERIFY(m_dialogs->messages.last().text.contains(QStringLiteral("person.dat ist schreibgeschützt")));
        QCOMPARE(folderSnapshot(base()), before);
    }

    // What a killed backup left beside the containers goes when the folder is listed; nothing
    // else does, and nothing below the folder.
    void listingRemovesWhatAKilledBackupLeft()
    {
        // The three names differ in one respect each: the first belongs to a container in the
        // listed folder, the second to a text file there, the third to a container one folder
        // down. Only the first may go.
        const QString left = m_dir->filePath(QStringLiteral(".GLY_Datensicherung.dsi.glycora-tmp"));
        const QString other = m_dir->filePath(QStringLiteral(".notiz.txt.glycora-tmp"));
        const QString below = m_dir->filePath(QStringLiteral("daten/.alt.dsi.glycora-tmp"));
        for (const QString& path : {left, other, below})
            writeFile(path, "halb");
        // Opening the window lists its folder, and that alone is enough to clear the leftover.
        datensicherung1 d;
        QVERIFY(!QFile::exists(left));
        QVERIFY(QFile::exists(other));
        QVERIFY(QFile::exists(below));
        QCOMPARE(d.File1->count(), 0);
    }

    // A restore killed after staging its files, before any data file moved: the start removes
    // what it left, keeps the data and says so once.
    void startTellsWhatBecameOfAnInterruptedRestore()
    {
        // Taken before the leftover is laid out, so an equal snapshot afterwards means that the
        // start has removed it and touched no data.
        const auto before = folderSnapshot(base());
        // The staging folder of a restore lies inside the data folder, with the new files under
        // neu. Nothing here says that a data file had been moved, so the start can simply drop it.
        QDir().mkpath(data(QStringLiteral(".ruecksicherung-Xy12ab/neu")));
        writeFile(data(QStringLiteral(".ruecksicherung-Xy12ab/neu/messungen.dat")), "halb");
        Ruecksicherung_beim_Start(AppPaths::dataFolder());
        QCOMPARE(folderSnapshot(base()), before);
        QCOMPARE(messageTitles(), QStringList{QStringLiteral("Rücksicherung")});
        QCOMPARE(m_dialogs->messages.last().icon, Dialogs::Information);
        QCOMPARE(m_dialogs->messages.last().text,
                 QStringLiteral("Die beim letzten Mal unterbrochene Rücksicherung wurde nicht ausgeführt: sie wurde "
                                "rückgängig gemacht, bevor sie eine Ihrer Dateien verändert hatte. Ihre Daten sind "
                                "unverändert."));
        // The second start finds nothing left to clear up and must stay silent: the count remains
        // at one.
        Ruecksicherung_beim_Start(AppPaths::dataFolder());
        QCOMPARE(m_dialogs->messages.size(), 1);
    }

    void deleteAsksFirst()
    {
        const QString path = m_dir->filePath(QStringLiteral("GLY_Datensicherung.dsi"));
        writeFile(path, "x");
        datensicherung1 d;
        selectFile(d, QStringLiteral("GLY_Datensicherung.dsi"));
        // Declined first and accepted afterwards with the same selection, so the second click also
        // shows that a No leaves the buttons working.
        m_dialogs->queueAnswer(Dialogs::No);
        d.Command4->click();
        QVERIFY(QFile::exists(path));
        QCOMPARE(m_dialogs->messages.last().title, QStringLiteral("Sicherungsdatei löschen"));
        QCOMPARE(m_dialogs->messages.last().text,
                 QStringLiteral("Sind Sie sicher, dass Sie die Datei:\n\n%1\n\nvon Ihrem Datenträger löschen wollen?")
                     .arg(QDir::toNativeSeparators(path)));
        m_dialogs->queueAnswer(Dialogs::Yes);
        d.Command4->click();
        QVERIFY(!QFile::exists(path));
        QCOMPARE(d.File1->count(), 0);
        // The deleted file was the selected one, so there is nothing left that could be restored
        // or deleted.
        QVERIFY(!d.Command2->isEnabled());
        QVERIFY(!d.Command4->isEnabled());
    }

    void escapeAndBackClose()
    {
        datensicherung1 d;
        d.show();
        // The key is sent to the file list and not to the window, since the list can have the
        // focus; it has to reach the window from there.
        QTest::keyClick(d.File1, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        d.show();
        d.Command3->click();
        QVERIFY(!d.isVisible());
    }

    // Choosing a place that cannot be read must leave the window where it was: the folder stays,
    // and the list of places goes back to its first entry, so it does not name a place whose files
    // are not shown.
    void unreadablePlaceKeepsTheFolder()
    {
        datensicherung1 d;
        const QString before = d.Dir1->path();
        d.Drive1->addItem(QStringLiteral("Stick"), m_dir->filePath(QStringLiteral("nicht-eingesteckt")));
        const int index = d.Drive1->count() - 1;
        d.Drive1->setCurrentIndex(index);
        // setCurrentIndex() does not emit activated, which stands for a choice by the user, so it
        // is sent by hand.
        emit d.Drive1->activated(index);
        QCOMPARE(d.Dir1->path(), before);
        QCOMPARE(d.Drive1->currentIndex(), 0);
        QCOMPARE(m_dialogs->messages.size(), 1);
        QVERIFY(m_dialogs->messages.last().text.contains(QStringLiteral("kann nicht gelesen werden")));
    }

    void mailFieldKeepsItsText()
    {
        datensicherung1 d;
        // isVisible() is true only for a widget whose window is shown as well, so the window has
        // to be opened for the checks below.
        d.show();
        d.xpCheck2->setChecked(true);
        QVERIFY(d.ds_EMAIL->isVisible());
        QVERIFY(d.Label1->isVisible());
        d.ds_EMAIL->setText(QStringLiteral("anna@example.de"));
        d.xpCheck2->setChecked(false);
        QVERIFY(d.ds_EMAIL->isHidden());
        d.xpCheck2->setChecked(true);
        QCOMPARE(d.ds_EMAIL->Text(), QStringLiteral("anna@example.de"));
    }

    // What a backup with "send to the maker" ends with.
    void backupMail_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<bool>("account");
        QTest::addColumn<int>("answer");
        // Matters only in rows where a mail goes out; where mails is 0 the sender is not reached
        // and the value is a filler.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("mails");
        QTest::addColumn<QString>("lastText");
        const QString ok = QStringLiteral("anna@example.de");
        // The plain case, from which the other rows depart: a valid address, no date in the name,
        // an account, and consent to the question. Where one of these is missing no mail is sent;
        // the last two rows send one and have the sender answer with an error.
        QTest::newRow("sent") << ok << false << true << int(Dialogs::Ok) << int(BackupMailResult::Sent) << 1
                              << "Vielen Dank!";
        QTest::newRow("cancelled") << ok << false << true << int(Dialogs::Cancel) << 0 << 0
                                   << "Ihre Datensicherung wurde angelegt.";
        QTest::newRow("dated") << ok << true << true << int(Dialogs::Ok) << 0 << 0 << "Bitte das Datum deaktivieren!";
        QTest::newRow("bad address") << "anna@example" << false << true << int(Dialogs::Ok) << 0 << 0 << "ist ungültig";
        QTest::newRow("no address") << "" << false << true << int(Dialogs::Ok) << 0 << 0 << "wurde nicht gesendet";
        QTest::newRow("no account") << ok << false << false << int(Dialogs::Ok) << 0 << 0 << "nicht eingerichtet";
        QTest::newRow("login refused") << ok << false << true << int(Dialogs::Ok)
                                       << int(BackupMailResult::ConnectFailed) << 1
                                       << "Fehler beim Verbinden mit dem Mailserver\n535 Anmeldung abgelehnt";
        QTest::newRow("send refused") << ok << false << true << int(Dialogs::Ok) << int(BackupMailResult::SendFailed)
                                      << 1 << "Fehler beim Versenden der Nachricht\n535 Anmeldung abgelehnt";
    }
    // Makes a backup with the mail option ticked and checks how it ends. The backup itself is
    // written in all rows; what differs is whether a mail follows and which message closes the
    // run.
    void backupMail()
    {
        QFETCH(QString, address);
        QFETCH(bool, dated);
        QFETCH(bool, account);
        QFETCH(int, answer);
        QFETCH(int, outcome);
        QFETCH(int, mails);
        QFETCH(QString, lastText);
        if (account)
            Sicherungsmail::Sicherung_Mailkonto_speichern(
                {QStringLiteral("smtp.hersteller.example"), QStringLiteral("konto"), QStringLiteral("geheim")});
        // Declared before the dialog so that it outlives it.
        FakeSender sender;
        sender.result = {BackupMailResult::Outcome(outcome), QStringLiteral("535 Anmeldung abgelehnt")};
        datensicherung1 d;
        d.xpCheck2->setChecked(true);
        d.xpCheck1->setChecked(dated);
        d.ds_EMAIL->setText(address);
        // Answers are used up in the order of the messages, so the one for the backup's own
        // message has to come first, or the row's answer would go to the wrong message.
        m_dialogs->queueAnswer(Dialogs::Ok); // the backup's message
        m_dialogs->queueAnswer(answer);      // the question before sending
        d.Command1->click();
        QCOMPARE(sender.mails.size(), mails);
        // Message 0 reports the backup; message 1 deals with the sending, be it the question or
        // the reason why nothing is sent.
        QCOMPARE(m_dialogs->messages.at(1).title, QStringLiteral("Datensicherung senden"));
        QVERIFY2(m_dialogs->messages.last().text.contains(lastText), qPrintable(m_dialogs->messages.last().text));
        // The sender answers within the click, so the window must be free again by now, after a
        // refused mail just as after a sent one.
        QVERIFY(!d.isBusy());
        QVERIFY(d.Command1->isEnabled());
        if (mails) {
            const BackupMail& m = sender.mails.first();
            // The attachment is the undated container that this run has just written.
            QCOMPARE(m.anlage, m_dir->filePath(QStringLiteral("GLY_Datensicherung.dsi")));
            // The address typed into the window serves as the sender and also receives the copy.
            QCOMPARE(m.absender, QStringLiteral("anna@example.de"));
            QCOMPARE(m.kopie, QStringLiteral("anna@example.de"));
            QCOMPARE(m.account.host, QStringLiteral("smtp.hersteller.example"));
        }
    }

    // While a mail is under way neither Escape nor closing may take the window down, since the
    // answer is still to come and is reported there. Once it has arrived the window closes as
    // usual.
    void dialogStaysOpenWhileTheMailIsOnItsWay()
    {
        Sicherungsmail::Sicherung_Mailkonto_speichern(
            {QStringLiteral("smtp.hersteller.example"), QStringLiteral("konto"), QStringLiteral("geheim")});
        FakeSender sender;
        // Keeps the window in the state between sending and answer until the test calls answer()
        // below.
        sender.answerAtOnce = false;
        datensicherung1 d;
        d.show();
        d.xpCheck2->setChecked(true);
        d.ds_EMAIL->setText(QStringLiteral("anna@example.de"));
        d.Command1->click();
        QVERIFY(d.isBusy());
        QVERIFY(!d.Command1->isEnabled());
        QTest::keyClick(&d, Qt::Key_Escape);
        d.close();
        QVERIFY(d.isVisible());
        // Runs the stored callback directly, so the window is free again on the next line without
        // waiting for the event loop.
        sender.answer();
        QVERIFY(!d.isBusy());
        QCOMPARE(m_dialogs->messages.last().title, QStringLiteral("E-Mail gesendet"));
        d.Command3->click();
        QVERIFY(!d.isVisible());
    }

    // The record of how a restore ended goes only once its message has been shown, in the
    // window and at the start: a crash while it shows leaves the telling to the next start.
    void restoreRecordGoesOnlyOnceTheUserWasTold()
    {
        const QString journal = Sicherung::Journal::journalPfad(AppPaths::dataFolder());
        // m_dialogs takes over ownership; this pointer just gives access to recordThere and is
        // good for as long as m_dialogs holds the object.
        auto* watch = new RecordWatch(journal);
        m_dialogs.reset(watch);
        const QString container = m_dir->filePath(QStringLiteral("GLY_Datensicherung.dsi"));
        Sicherung::Sicherung_schreiben(Sicherung::Pfade(AppPaths::dataFolder()), container);
        fillData(QStringLiteral("neu"));
        {
            datensicherung1 d;
            selectFile(d, QStringLiteral("GLY_Datensicherung.dsi"));
            m_dialogs->queueAnswer(Dialogs::Yes);
            d.Command2->click();
        }
        QVERIFY(m_dialogs->messages.last().text.startsWith(
            QStringLiteral("Die Rücksicherung Ihrer Daten war erfolgreich.")));
        // The first entry belongs to the question, asked before the restore had begun, so there is
        // no record yet. The second belongs to the success message, during which the record must
        // still exist. It is gone only after that, as the next line checks.
        QCOMPARE(watch->recordThere, (QList<bool>{false, true}));
        QVERIFY(!QFile::exists(journal));

        // A restore whose program ended before its message: the start tells, then it goes.
        Sicherung::Sicherung_zuruecklesen(container, AppPaths::dataFolder(), base());
        // The list is emptied so that it holds just the messages of the start.
        watch->recordThere.clear();
        Ruecksicherung_beim_Start(AppPaths::dataFolder());
        QCOMPARE(watch->recordThere, QList<bool>{true});
        QVERIFY2(m_dialogs->messages.last().text.contains(QStringLiteral("abgeschlossen")),
                 qPrintable(m_dialogs->messages.last().text));
        QVERIFY(!QFile::exists(journal));
    }

    // A container that appeared while the window was open is listed once the user chooses the
    // folder shown again.
    void choosingTheFolderAgainListsWhatAppeared()
    {
        datensicherung1 d;
        d.show();
        // The click further down needs a window on screen, where the items have their final
        // places.
        QVERIFY(QTest::qWaitForWindowExposed(&d, 5000));
        QCOMPARE(d.File1->count(), 0);
        writeFile(m_dir->filePath(QStringLiteral("GLY_Datensicherung.dsi")), "x");
        // The new file does not show up by itself; the list changes only when the folder is
        // chosen.
        QCOMPARE(d.File1->count(), 0);
        QTreeWidgetItem* shown = d.Dir1->currentItem();
        QVERIFY(shown);
        QCOMPARE(shown->data(0, Qt::UserRole).toString(), d.Dir1->path());
        // The clicked item is the current one already, so the current item does not change. The
        // click itself has to renew the list.
        QTest::mouseClick(d.Dir1->viewport(), Qt::LeftButton, {}, d.Dir1->visualItemRect(shown).center());
        QCOMPARE(d.File1->count(), 1);
        QCOMPARE(d.File1->item(0)->text(), QStringLiteral("GLY_Datensicherung.dsi"));
        QCOMPARE(QDir(d.Dir1->path()), QDir(base()));
    }

    // The reload after a restore reaches every view from the data model, the main window not in
    // between: the person tab, the appointment labels, the statistics tab's names and the styles.
    void everyViewFollowsTheReload()
    {
        Form1 main;
        main.Form_Load();
        // Builds a person record with a blank value for each field and " 0 " for each flag, so the
        // file has the full layout and only the first name stands out.
        QStringList person;
        for (const LineFile::Field& f : Person::layout().fields)
            person << (f.flag ? QStringLiteral(" 0 ") : QString());
        person[Person::layout().names().indexOf(QStringLiteral("perVorname"))] = QStringLiteral("Anna");
        writeFile(data(QStringLiteral("person.dat")), LineFile::encodeRecord(Person::layout(), person));
        writeFile(data(QStringLiteral("termine.dat")), "05.03.2030\r\n08:15\r\n\r\n\r\n 0 \r\n");
        QStringList settings = Fixtures::defaultSettings();
        settings[0] = QStringLiteral("Früh");
        settings[Einstellungen::StyleTabs - 1] = QStringLiteral("Vista-Style");
        writeFile(data(QStringLiteral("einstellungen.dat")), Fixtures::settingsBytes(settings));
        // The files are already changed, but the window must still show the old state; otherwise
        // the checks after the reload would prove nothing.
        QVERIFY(child<TextBox>(main, "perVorname")->Text() != QStringLiteral("Anna"));

        main.findChild<MaintenanceController*>()->reloadAll();
        QCOMPARE(child<TextBox>(main, "perVorname")->Text(), QStringLiteral("Anna"));
        // The expected text comes from the same function that words appointments, so the test
        // depends on the date and time and not on the wording.
        QCOMPARE(child<QLabel>(main, "Label7")->text(),
                 Termine::Beschriftung(QStringLiteral("05.03.2030"), QStringLiteral("08:15")));
        // One settings line shows up in two places, in the statistics tab and as the column
        // heading of the grid, and both have to follow.
        QCOMPARE(StatisticsTab::label(main, 3)->text(), QStringLiteral("Früh"));
        QCOMPARE(child<Grid>(main, "Grid1")->ColumnCaption(QStringLiteral("messMorgens")), QStringLiteral("Früh"));
        QVERIFY(child<QTabWidget>(main, "sevTabStrip1")->documentMode()); // "Vista-Style"
    }

    // After a restore the main window shows the restored data, and what it saves next holds them.
    void mainWindowReloadsAfterRestore()
    {
        writeFile(data(QStringLiteral("zaehler.dat")), " 7 \r\n");
        Sicherung::Sicherung_schreiben(Sicherung::Pfade(AppPaths::dataFolder()),
                                       m_dir->filePath(QStringLiteral("GLY_Datensicherung.dsi")));
        // The container now holds alt and a run count of 7, the folder 999 and 42. Each later
        // check can therefore tell which of the two states it sees.
        fillData(QStringLiteral("999"));
        writeFile(data(QStringLiteral("zaehler.dat")), " 42 \r\n");
        Form1 main;
        main.Form_Load();
        QCOMPARE(child<Grid>(main, "Grid1")->RowCount(), 1);
        QCOMPARE(child<Grid>(main, "Grid1")->CellByKey(1, QStringLiteral("messMorgens")), QStringLiteral("999"));
        QCOMPARE(main.dataStore().startzaehler(), qint16(42));
        int reloaded = 0;
        connect(&main.dataStore(), &DataStore::reloaded, this, [&] { ++reloaded; });
        // Takes the place of the window's event loop: the handler runs when the window is opened
        // modally, works it from the inside and returns the result the call ends with. It has to
        // be set before the menu entry is triggered.
        m_dialogs->onExec(QStringLiteral("datensicherung1"), [this](QDialog* dialog) {
            // Sound because the handler is set for windows of this name only.
            auto* d = static_cast<datensicherung1*>(dialog);
            selectFile(*d, QStringLiteral("GLY_Datensicherung.dsi"));
            m_dialogs->queueAnswer(Dialogs::Yes);
            d->Command2->click();
            return int(QDialog::Rejected);
        });
        main.findChild<QAction*>(QStringLiteral("sicherungderdaten"))->trigger();
        // The one-line person.dat of this folder is reported as short at each load; nothing else runs.
        QStringList execs = m_dialogs->execs;
        execs.removeAll(QStringLiteral("Fehler"));
        QCOMPARE(execs, QStringList{QStringLiteral("datensicherung1")});
        // The restore must lead to a single reload of the data model, not one for each view.
        QCOMPARE(reloaded, 1);
        QCOMPARE(child<Grid>(main, "Grid1")->RowCount(), 1);
        QCOMPARE(child<Grid>(main, "Grid1")->CellByKey(1, QStringLiteral("messMorgens")), QStringLiteral("alt"));
        // Saves what the program holds in memory. Had the reload missed the measurements, this
        // would write the 999 row over the restored file, and the check below would find it.
        TableFile::save(main.dataStore(), DataStore::Table::Messungen, &main);
        QVERIFY(readFile(data(QStringLiteral("messungen.dat"))).startsWith("01.03.2026;alt;"));
        // The run count goes on from the restored file.
        QCOMPARE(main.dataStore().startzaehler(), qint16(7));
    }
};

GLYCORA_TEST(BackupDialogTest)
#include "BackupDialogTest.moc"
