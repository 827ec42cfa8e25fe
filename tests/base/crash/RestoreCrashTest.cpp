#include "KillSweep.h"
#include "TestMain.h"
#include "TestFiles.h"
#include "../maintenance/FolderSnapshot.h"
#include "helpers/CrashDiary.h"

#include "base/maintenance/Sicherung.h"
#include "base/util/AppError.h"
#include "base/maintenance/SicherungJournal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// A restore killed at any moment, followed by the next start's recovery, leaves the data folder
// wholly as it was or wholly as the container has it, byte for byte, with nothing left over;
// which of the two, the journal left behind decides, and the start says which it did. So does
// a start whose repair is killed in turn, at any step of its own.
class RestoreCrashTest : public QObject {
    Q_OBJECT

    enum class Set { Old, New, Either };

    // A kill is not a power loss: the disk's syncs change nothing here, so the folders live in
    // memory where there is such a file system, and the many restores stay quick.
    QTemporaryDir m_dir{KillSweep::scratchTemplate(QStringLiteral("glycora-ruecksicherung"))};
    QMap<QString, QByteArray> m_old;
    QMap<QString, QByteArray> m_new;
    // Each run of a sweep has a folder of its own; the helpers below work in that of m_slot.
    int m_slot = 0;
    QString slotFolder() const { return m_dir.filePath(QStringLiteral("lauf-%1").arg(m_slot)); }
    QString daten() const { return slotFolder() + QStringLiteral("/daten"); }
    // The safety container goes beside the data folder, as the program puts it.
    QString safety() const { return slotFolder(); }
    QString container() const { return m_dir.filePath(QStringLiteral("neu.dsi")); }

    // The old set: eleven files (gewicht.dat is missing), a year of diary among them.
    void resetFolders()
    {
        QDir(daten()).removeRecursively();
        for (const QString& name : QDir(safety()).entryList({QStringLiteral("GLY_vor_*"), QStringLiteral(".GLY_vor_*")},
                                                            QDir::Files | QDir::Hidden | QDir::System))
            QFile::remove(safety() + QLatin1Char('/') + name);
        QDir().mkpath(daten());
        for (const QString& name : Sicherung::Sicherungsliste())
            if (name != QLatin1String("gewicht.dat"))
                TestFiles::writeFile(daten() + QLatin1Char('/') + name, "alt " + name.toLatin1() + "\r\n");
        TestFiles::writeFile(daten() + QStringLiteral("/messungen.dat"), m_oldDiary);
        QFile::setPermissions(daten() + QStringLiteral("/mail.dat"), QFile::ReadOwner | QFile::WriteOwner);
    }

    // The data files of the folder, without what a restore keeps beside them.
    QMap<QString, QByteArray> dataFiles() const
    {
        auto now = folderSnapshot(daten());
        now.removeIf([](const auto& it) { return it.key().startsWith(QLatin1Char('.')); });
        return now;
    }

    // stopAt > 0 halts the child there. options: "start" (the start's repair instead of the
    // restore). With m_failing, the first rename onto termine.dat fails with EIO.
    QStringList arguments(int stopAt, const QStringList& options = {}) const
    {
        QStringList a{container(), daten(), safety(), QString::number(stopAt)};
        if (m_withoutLinks)
            a << QStringLiteral("ohne-links");
        if (m_failing)
            a << QStringLiteral("eio=") + daten() + QStringLiteral("/termine.dat");
        return a + options;
    }

    // Kills the child at each stop step from first to last (0: until check stops it), side by side
    // (KillSweep::sweep); prepare lays out the folder of m_slot for a step, check looks at it
    // afterwards, with m_slot set, and says whether to go on.
    void killSweep(int first, int last, const QStringList& options, const QString& what,
                   const std::function<void()>& prepare, const std::function<bool(int k)>& check)
    {
        KillSweep::sweep(
            QStringLiteral(RESTORE_RUNNER), first, last, what,
            [&](int slot, int k) {
                m_slot = slot;
                prepare();
                return arguments(k, options);
            },
            [&](int slot, int k) {
                m_slot = slot;
                return check(k);
            });
    }

    // Runs the child to its end in the folder of m_slot; returns its steps, -1 when it did not end.
    int runToEnd(const QStringList& options, QByteArray* told = nullptr)
    {
        const QByteArray out = KillSweep::runAll(QStringLiteral(RESTORE_RUNNER), {arguments(0, options)},
                                                 KillSweep::Until::Done, QStringLiteral("a whole run"))
                                   .first();
        if (told) {
            const qsizetype at = out.indexOf("meldung ");
            *told = at < 0 ? QByteArray() : out.mid(at + 8, out.indexOf('\n', at) - at - 8);
        }
        return KillSweep::stepsOf(out);
    }

    // Whether the swapping had begun: an old file kept aside, or a data file changed.
    bool swapping() const
    {
        if (dataFiles() != m_old)
            return true;
        for (const QString& stage :
             QDir(daten()).entryList({QStringLiteral(".ruecksicherung-*")}, QDir::Dirs | QDir::Hidden))
            if (!QDir(daten() + QLatin1Char('/') + stage + QStringLiteral("/alt")).isEmpty())
                return true;
        return false;
    }

    // How the journal the kill left says the next start must settle the restore: the way it
    // records, or, while it still goes forward, whether the swapping had begun.
    QString journalState() const
    {
        const QByteArray journal = TestFiles::readFile(Sicherung::Journal::journalPfad(daten()));
        const qsizetype at = journal.indexOf("\r\nstand=");
        return at < 0 ? QString() : QString::fromLatin1(journal.mid(at + 8, journal.indexOf('\r', at + 2) - at - 8));
    }
    Set expectedFromJournal(Set withoutJournal, bool* hasJournal) const
    {
        *hasJournal = QFile::exists(Sicherung::Journal::journalPfad(daten()));
        if (!*hasJournal)
            return withoutJournal;
        const QString state = journalState();
        if (state == QLatin1String("abgeschlossen"))
            return Set::New;
        if (state == QLatin1String("rueckgaengig") || state == QLatin1String("zurueck"))
            return Set::Old;
        if (state == QLatin1String("vor"))
            return swapping() ? Set::New : Set::Old;
        return Set::Either;
    }

    // The start's recovery, then the folder must be the one whole set the journal called for
    // and nothing else; where a journal was left, or the user is still to be told how a restore
    // ended (mustTell), the start says which it did.
    void recoverAndCheck(const QString& trial, Set withoutJournal, bool mustTell = false)
    {
        bool hasJournal = false;
        const Set expected = expectedFromJournal(withoutJournal, &hasJournal);
        QVERIFY2(!hasJournal || expected != Set::Either,
                 qPrintable(trial + QStringLiteral(": a journal the start cannot read: ") + journalState()));
        const QString message = Sicherung::Ruecksicherung_vollenden(daten());
        // Told: the record goes.
        Sicherung::Ruecksicherung_gemeldet(daten());
        const auto now = folderSnapshot(daten());
        const bool isOld = now == m_old, isNew = now == m_new;
        QVERIFY2(isOld || isNew, qPrintable(trial + QStringLiteral(": a mixed folder: ")
                                            + QStringList(now.keys()).join(QLatin1Char(' '))));
        if (expected != Set::Either)
            QVERIFY2(isNew == (expected == Set::New),
                     qPrintable(trial
                                + (hasJournal ? QStringLiteral(": the journal (%1) called for the %2 set")
                                                    .arg(m_seenState, expected == Set::New ? "new" : "old")
                                              : QStringLiteral(": the restore ended without a journal left to "
                                                               "tell the next start"))));
        if (hasJournal || mustTell)
            QVERIFY2(!message.isEmpty(), qPrintable(trial + QStringLiteral(": the start said nothing")));
        if (message.contains(QStringLiteral("abgeschlossen")))
            QVERIFY2(isNew, qPrintable(trial));
        else if (message.contains(QStringLiteral("rückgängig")))
            QVERIFY2(isOld, qPrintable(trial));
        else
            QVERIFY2(message.isEmpty(), qPrintable(trial + QStringLiteral(": ") + message));
        QCOMPARE(Sicherung::Ruecksicherung_vollenden(daten()), QString());
        QCOMPARE(folderSnapshot(daten()), now);
        // Only whole safety containers under their own names: the start removed what a kill
        // while one was written left.
        for (const QString& name :
             QDir(safety()).entryList({QStringLiteral("*GLY_vor_*")}, QDir::Files | QDir::Hidden | QDir::System)) {
            QVERIFY2(name.startsWith(QStringLiteral("GLY_vor_Ruecksicherung_")),
                     qPrintable(trial + QLatin1Char(' ') + name));
            qsizetype entries = -1;
            try {
                entries = Sicherung::Sicherung_pruefen(safety() + QLatin1Char('/') + name).size();
            } catch (const AppError& e) {
                QFAIL(qPrintable(trial + QStringLiteral(": a cut safety container: ") + e.description()));
            }
            QCOMPARE(entries, qsizetype(11));
        }
    }
    QString m_seenState;

    QByteArray m_oldDiary;
    bool m_withoutLinks = false;
    bool m_failing = false;

private slots:
    void initTestCase()
    {
        KillSweep::keepBigBuffersOnTheHeap();
        QVERIFY(m_dir.isValid());
        // A year of old diary is enough: the container carries the ten years.
        m_oldDiary = CrashDiary::fileBytes(1);
        m_oldDiary.truncate(m_oldDiary.indexOf("\r\n", m_oldDiary.size() / 10) + 2);
        // The new set: the other diary, new contents, gewicht.dat added, zaehler.dat not held.
        // Ten years of the other diary: a container of several MB.
        const QByteArray newDiary = CrashDiary::fileBytes(2);
        Sicherung::Sicherungsdatei neu;
        for (const QString& name : Sicherung::Sicherungsliste())
            if (name != QLatin1String("zaehler.dat"))
                neu.Eintraege.append(
                    {QStringLiteral("C:\\Glycora\\daten\\") + name,
                     name == QLatin1String("messungen.dat") ? newDiary : "neu " + name.toLatin1() + "\r\n"});
        neu.Obergrenze = qint32(neu.Eintraege.size()) - 1;
        TestFiles::writeFile(container(), Sicherung::packen(neu));
        qInfo("container of %lld bytes", QFileInfo(container()).size());
        QVERIFY(QFileInfo(container()).size() > 3 * 1024 * 1024);

        resetFolders();
        m_old = folderSnapshot(daten());
        QCOMPARE(m_old.size(), 11);
    }

    // Also where the file system has no hard links: the old files are renamed aside instead.
    // And a restore that fails at a late file and puts the old ones back, killed on its way.
    void killedRestoreIsFinishedOrUndone_data()
    {
        QTest::addColumn<bool>("withoutLinks");
        QTest::addColumn<bool>("failing");
        QTest::newRow("hard links") << false << false;
        QTest::newRow("no hard links") << true << false;
        QTest::newRow("hard links, failing") << false << true;
        QTest::newRow("no hard links, failing") << true << true;
    }
    void killedRestoreIsFinishedOrUndone()
    {
        QFETCH(bool, withoutLinks);
        QFETCH(bool, failing);
        m_withoutLinks = withoutLinks;
        m_failing = failing;
        m_slot = 0;
        // One run to the end gives the new set (or the old one back) and the number of steps.
        resetFolders();
        QElapsedTimer fullTime;
        fullTime.start();
        const int steps = runToEnd({});
        const quint32 fullMs = quint32(fullTime.elapsed());
        QVERIFY(steps > 20);
        if (m_new.isEmpty() && !failing) {
            m_new = folderSnapshot(daten());
            QCOMPARE(m_new.size(), 11);
            QVERIFY(m_new != m_old);
            QVERIFY(m_new.contains(QStringLiteral("gewicht.dat")) && !m_new.contains(QStringLiteral("zaehler.dat")));
        }
        QVERIFY(!m_new.isEmpty());
        QCOMPARE(folderSnapshot(daten()), failing ? m_old : m_new);

        QElapsedTimer total;
        total.start();
        int seen[2] = {0, 0};
        // Killed before each step in turn: without a journal nothing had moved yet.
        killSweep(
            1, steps, {}, QStringLiteral("a restore killed"), [&] { resetFolders(); },
            [&](int k) {
                m_seenState = journalState();
                recoverAndCheck(QStringLiteral("step %1").arg(k), Set::Old);
                ++seen[folderSnapshot(daten()) == m_new ? 1 : 0];
                return true;
            });
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(seen[0] > 0 && seen[1] > 0, "the kills met only one side");

        // And at a few random moments, the child left to run.
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator rng(seed);
        m_slot = 0;
        for (int trial = 0; trial < 4; ++trial) {
            resetFolders();
            QProcess child;
            KillSweep::start(child, QStringLiteral(RESTORE_RUNNER), arguments(0));
            QVERIFY(TestMain::waitForStarted(child, QStringLiteral("a restore")));
            QThread::msleep(rng.bounded(fullMs + 1));
            child.kill();
            QVERIFY(TestMain::waitForFinished(child, QStringLiteral("a restore killed")));
            m_seenState = journalState();
            recoverAndCheck(QStringLiteral("random kill %1").arg(trial), Set::Either);
            if (QTest::currentTestFailed())
                return;
        }
        qInfo("%d steps, old set %d times, new set %d times, a whole restore %u ms, %lld ms", steps, seen[0], seen[1],
              fullMs, total.elapsed());
    }

    // The start's own repair killed at every one of its steps, from the states a killed restore
    // leaves: the next start still settles the folder to one whole set and says which.
    void killedStartUpRepairStillTells_data()
    {
        QTest::addColumn<bool>("withoutLinks");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("finishFails");
        for (const bool noLinks : {false, true}) {
            const char* fs = noLinks ? "no hard links" : "hard links";
            QTest::addRow("%s, nothing moved yet", fs) << noLinks << QStringLiteral("nothing moved") << false;
            QTest::addRow("%s, files moving", fs) << noLinks << QStringLiteral("moving") << false;
            QTest::addRow("%s, files moving, the finish fails", fs) << noLinks << QStringLiteral("moving") << true;
            QTest::addRow("%s, tidying up", fs) << noLinks << QStringLiteral("tidying") << false;
        }
    }
    void killedStartUpRepairStillTells()
    {
        QFETCH(bool, withoutLinks);
        QFETCH(QString, state);
        QFETCH(bool, finishFails);
        m_withoutLinks = withoutLinks;
        m_failing = false;
        m_slot = 0;
        if (m_new.isEmpty()) {
            resetFolders();
            QVERIFY(runToEnd({}) > 0);
            m_new = folderSnapshot(daten());
        }
        // The restore killed at the first step that leaves the state asked for: the last one
        // with nothing moved, the first with a file moved, the first after the journal said it
        // had ended.
        QMap<QString, QByteArray> left;
        QMap<QString, QByteArray> nothingMovedBefore; // the step before, when it had moved nothing
        killSweep(
            1, 0, {}, QStringLiteral("a restore killed"), [&] { resetFolders(); },
            [&](int k) {
                const QString s = journalState();
                const bool moved = swapping();
                if (state == QLatin1String("nothing moved")) {
                    if (moved && !nothingMovedBefore.isEmpty())
                        left = nothingMovedBefore;
                    nothingMovedBefore =
                        s == QLatin1String("vor") && !moved ? folderSnapshot(daten()) : QMap<QString, QByteArray>();
                } else if (state == QLatin1String("moving") && s == QLatin1String("vor") && moved) {
                    left = folderSnapshot(daten());
                } else if (state == QLatin1String("tidying") && s == QLatin1String("abgeschlossen")) {
                    left = folderSnapshot(daten());
                }
                [&] { QVERIFY2(k < 200, "no kill left that state"); }();
                return left.isEmpty();
            });
        if (QTest::currentTestFailed())
            return;
        m_failing = finishFails;
        const QStringList options{QStringLiteral("start")};
        auto layOut = [&] {
            QDir(daten()).removeRecursively();
            layOutSnapshot(daten(), left);
        };
        m_slot = 0;
        layOut();
        QByteArray told;
        const int steps = runToEnd(options, &told);
        QVERIFY(steps > 0);
        const bool finished = state != QLatin1String("nothing moved") && !finishFails;
        QCOMPARE(folderSnapshot(daten()), finished ? m_new : m_old);
        QVERIFY2(told.contains(finished ? "abgeschlossen" : "rückgängig"), told.constData());

        killSweep(1, steps, options, QStringLiteral("the start's repair killed"), layOut, [&](int j) {
            m_seenState = journalState();
            recoverAndCheck(QStringLiteral("repair step %1").arg(j), Set::Either, true);
            return true;
        });
        qInfo("%d steps of the repair", steps);
    }
};

GLYCORA_TEST(RestoreCrashTest)

#include "RestoreCrashTest.moc"
