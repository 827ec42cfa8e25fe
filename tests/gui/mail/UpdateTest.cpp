/*
 * Runs the update check of the main window against a local HTTP server script and looks at what
 * comes of it: a window for a newer version, a window for a current one, a message box, or
 * nothing. A test sets the address of the version file, triggers a command of the mail controller
 * and waits for the check's finished signal. The form and its fixture are rebuilt for each test,
 * while the server and the download time limits last for the whole run. Address, updater path,
 * online state and time limits are set outside the form, so the cleanup slots put them back. The
 * later tests cover the start of the updater program, which the fixture's shell records, and the
 * quit request that goes with it.
 */
#include "TestMain.h"
#include "MailFixture.h"

#include "base/core/Einstellungen.h"
#include "base/mail/OnlineUpdate.h"
#include "base/util/TextFile.h"
#include "gui/core/Form1.h"
#include "gui/core/frmSplash.h"
#include "gui/mail/MailController.h"
#include "gui/mail/UpdateCheck.h"
#include "gui/mail/update_vorhanden.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>

class UpdateTest : public QObject {
    Q_OBJECT

    MailFixture f;
    // Started once in initTestCase and shared by the tests, which choose its reply by the path
    // they ask for.
    TestPeers::Server m_http;
    std::unique_ptr<Form1> m_form;
    // The mail controller, whose commands the menus and the toolbar run.
    MailController* mail() const { return m_form->findChild<MailController*>(); }

    // The path goes in last because it may hold percent signs, as in /v/4.1.0%0D%0A, which a
    // further arg() could take for place markers.
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_http.port()).arg(path);
    }

    // Runs a check against path and waits for its end.
    bool check(const QString& path, bool manual)
    {
        setVersionsdatei_Adresse(url(path));
        // The spy has to be connected before the command runs, or an end that comes at once would
        // go unseen.
        QSignalSpy done(mail()->updates(), &UpdateCheck::finished);
        if (manual)
            mail()->Update_pruefen();
        else
            mail()->Update_pruefen_automatisch();
        return TestMain::waitForSignal(done, QStringLiteral("the end of the update check"));
    }

    // Nothing lies at this path until makeUpdater() has run, so a test that doesn't call it has a
    // missing updater.
    QString updater() const { return f.dir->filePath(QStringLiteral("update")); }
    void makeUpdater()
    {
        TestFiles::writeFile(updater(), "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(updater(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

private slots:
    void initTestCase()
    {
        // A failed start fails initTestCase, and Qt Test then skips the test functions instead of
        // letting them all run into the dead port.
        QVERIFY(m_http.start(QStringLiteral(SCRIPTS_DIR "/http-test-server"),
                             {QStringLiteral("--lifetime"), TestPeers::lifetime()}));
        // downloadOptions() hands out a reference to options shared by all checks, so these limits
        // hold until changed again; results() shortens the total limit for its slow row.
        UpdateCheck::downloadOptions().connectTimeoutSeconds = TestPeers::kPatientSeconds;
        UpdateCheck::downloadOptions().totalTimeoutSeconds = TestPeers::kPatientSeconds;
    }
    void cleanupTestCase()
    {
        setVersionsdatei_Adresse(QString());
        UpdateCheck::downloadOptions() = DownloadOptions();
    }
    void init()
    {
        f.setUp();
        setOnlineOverride(true);
        // The path is registered whether or not a file is there, which lets a test decide later by
        // calling makeUpdater().
        UpdateCheck::setUpdaterPath(updater());
        m_form = std::make_unique<Form1>();
    }
    void cleanup()
    {
        // The form goes first, while the fixture it was built on still stands.
        m_form.reset();
        setOnlineOverride(std::nullopt);
        UpdateCheck::setUpdaterPath(QString());
        f.tearDown();
    }

    // The rows lie on both sides of 4.0.0, which counts as the current version. 4.1.0 opens the
    // "vorhanden" window even on an automatic check; 4.0.0 and 3.9.9 open the "aktuell" window on
    // a manual check, and 4.0.0 shows nothing on an automatic one. Most version paths end in
    // %0D%0A, so the reply carries a line end that must not spoil the comparison.
    void results_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QString>("window"); // "" none, "vorhanden", "aktuell"
        QTest::addColumn<QString>("box");    // "" none, else a part of its text
        QTest::newRow("newer, automatic") << "/v/4.1.0%0D%0A" << false << "vorhanden"
                                          << "";
        QTest::newRow("4.0.10, manual") << "/v/4.0.10%0D%0A" << true << "vorhanden"
                                        << "";
        QTest::newRow("current, automatic") << "/v/4.0.0%0D%0A" << false << ""
                                            << "";
        QTest::newRow("current, manual") << "/v/4.0.0%0D%0A" << true << "aktuell"
                                         << "";
        QTest::newRow("older, manual") << "/v/3.9.9%0D%0A" << true << "aktuell"
                                       << "";
        QTest::newRow("redirect, manual") << "/redirect/v/4.2.0" << true << "vorhanden"
                                          << "";
        // A reply that is no version number is passed over in silence by the automatic check and
        // reported by the manual one. The oversize rows follow the same rule.
        QTest::newRow("html page, automatic") << "/html" << false << ""
                                              << "";
        QTest::newRow("html page, manual") << "/html" << true << ""
                                           << "keine gültige Versionsnummer";
        QTest::newRow("oversize, automatic") << "/big" << false << ""
                                             << "";
        QTest::newRow("oversize, manual") << "/big" << true << ""
                                          << "zu groß";
        // Unlike an unusable reply, a failed download is reported by the automatic check too.
        QTest::newRow("404, automatic") << "/missing" << false << ""
                                        << "Fehler beim Download: ";
        QTest::newRow("404, manual") << "/missing" << true << ""
                                     << "Fehler beim Download: ";
        QTest::newRow("slow, manual") << "/slow" << true << ""
                                      << "Zeitüberschreitung";
    }
    void results()
    {
        QFETCH(QString, path);
        QFETCH(bool, manual);
        QFETCH(QString, window);
        QFETCH(QString, box);
        // Only the slow peer meets the time limit: it sends a byte a second for 100 s.
        UpdateCheck::downloadOptions().totalTimeoutSeconds =
            path == QLatin1String("/slow") ? 3 : TestPeers::kPatientSeconds;
        QVERIFY(check(path, manual));
        UpdateCheck* u = mail()->updates();
        // Both windows are compared in each row, so one that opens without being expected fails
        // the row as well.
        QCOMPARE(u->vorhanden() != nullptr, window == QLatin1String("vorhanden"));
        QCOMPARE(u->aktuell() != nullptr, window == QLatin1String("aktuell"));
        if (u->vorhanden()) {
            QVERIFY(u->vorhanden()->isVisible());
            QCOMPARE(u->vorhanden()->parentWidget(), m_form.get());
            // The window belongs to the main form but does not block it.
            QVERIFY(!u->vorhanden()->isModal());
        }
        QCOMPARE(f.dialogs->messages.size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty())
            QVERIFY2(f.dialogs->messages.first().text.contains(box), qPrintable(f.dialogs->messages.first().text));
        // A check by itself starts no program, whatever its result.
        QVERIFY(f.shell->programs.isEmpty());
    }

    void secondCheckReusesTheWindow()
    {
        QVERIFY(check(QStringLiteral("/v/4.1.0"), false));
        update_vorhanden* first = mail()->updates()->vorhanden();
        QCOMPARE(first->updVersion->text(), QStringLiteral("4.1.0"));
        QVERIFY(check(QStringLiteral("/v/4.2.1"), true));
        // The same pointer shows that the open window took the new number and no second one was
        // made, even though the first check was automatic and the second manual.
        QCOMPARE(mail()->updates()->vorhanden(), first);
        QCOMPARE(first->updVersion->text(), QStringLiteral("4.2.1"));
    }

    // The new version reads whole in its window, a long one in a smaller size; a short one keeps
    // the window's large type.
    void versionReadsWhole_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("fullSize");
        QTest::newRow("short") << "4.1.0" << true;
        QTest::newRow("dated") << "2026.12.17" << false;
        QTest::newRow("long") << "4.100.2000" << false;
    }
    void versionReadsWhole()
    {
        QFETCH(QString, version);
        QFETCH(bool, fullSize);
        QVERIFY(check(QStringLiteral("/v/") + version, false));
        update_vorhanden* w = mail()->updates()->vorhanden();
        QVERIFY(w);
        // The sizes below are read only once the window is on screen and its layout has been
        // applied.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->updVersion->text(), version);
        const QRect room = w->updVersion->contentsRect();
        const QFontMetricsF metrics(w->updVersion->font());
        QVERIFY2(metrics.horizontalAdvance(version) <= room.width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(metrics.horizontalAdvance(version)).arg(room.width())));
        QVERIFY(metrics.height() <= room.height());
        // Nothing of the label lies outside the window.
        QVERIFY(w->rect().contains(QRect(w->updVersion->mapTo(w, QPoint(0, 0)), w->updVersion->size())));
        // 27.75 is held exactly in binary, so a plain comparison is enough to tell the large type
        // from a reduced one. A reduced size must still be at least 14 points, as the next check
        // demands.
        QCOMPARE(w->updVersion->font().pointSizeF() == 27.75, fullSize);
        QVERIFY(w->updVersion->font().pointSizeF() >= 14);
    }

    // Without a connection both commands return without a window, a box or a finished signal. The
    // address offers 9.9.9, so a check that ran after all would have something to show.
    void offlineIsSilent()
    {
        setOnlineOverride(false);
        setVersionsdatei_Adresse(url(QStringLiteral("/v/9.9.9")));
        QSignalSpy finished(mail()->updates(), &UpdateCheck::finished);
        mail()->Update_pruefen();
        mail()->Update_pruefen_automatisch();
        QVERIFY(!mail()->updates()->isBusy());
        // No download was started, so nothing can arrive later: what the calls queued is all there is.
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 0);
        QVERIFY(!mail()->updates()->vorhanden());
        QVERIFY(f.dialogs->messages.isEmpty());
    }

    // The setting counts as on only when the line reads as 1 with a blank on both sides; a bare 1
    // leaves the check off.
    void loadStep17ChecksWhenLine16IsOne_data()
    {
        QTest::addColumn<QString>("line16");
        QTest::addColumn<bool>("checks");
        QTest::newRow(" 1 ") << " 1 " << true;
        QTest::newRow(" 0 ") << " 0 " << false;
        QTest::newRow("1 without blanks") << "1" << false;
    }
    void loadStep17ChecksWhenLine16IsOne()
    {
        QFETCH(QString, line16);
        QFETCH(bool, checks);
        QVERIFY(AppPaths::installDefaults());
        QStringList first16;
        for (int n = 1; n <= 15; ++n)
            first16 << Zeile_lesen(Einstellungen::path(), n);
        first16 << line16;
        Einstellungen::speichern(Einstellungen::path(), first16);
        setVersionsdatei_Adresse(url(QStringLiteral("/v/5.0.0%0D%0A")));

        QSignalSpy done(mail()->updates(), &UpdateCheck::finished);
        m_form->Form_Load();
        // A check that was started is either still running or already over by now, and both count
        // as started.
        QCOMPARE(mail()->updates()->isBusy() || done.count() == 1, checks);
        if (checks) {
            QVERIFY(done.count() == 1 || TestMain::waitForSignal(done, QStringLiteral("the end of the update check")));
            QCOMPARE(mail()->updates()->vorhanden()->updVersion->text(), QStringLiteral("5.0.0"));
        }
    }

    void startingTheUpdater_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("fromWindow");
        QTest::newRow("menu, updater there") << true << false;
        QTest::newRow("menu, no updater") << false << false;
        QTest::newRow("window, updater there") << true << true;
        QTest::newRow("window, no updater") << false << true;
    }
    void startingTheUpdater()
    {
        QFETCH(bool, present);
        QFETCH(bool, fromWindow);
        if (present)
            makeUpdater();
        // Connected before the updater is started, since the request can come within that call.
        QSignalSpy quit(m_form.get(), &Form1::quitRequested);
        if (fromWindow) {
            QVERIFY(check(QStringLiteral("/v/4.1.0"), true));
            mail()->updates()->vorhanden()->Command2->click();
        } else {
            // The question is asked inside the call below, so its answer has to be waiting
            // beforehand.
            f.dialogs->queueAnswer(Dialogs::Yes);
            mail()->Update_Modul_starten();
            // Taking the question out of the list leaves just what came after it, so both ways of
            // starting can share the checks below: no message with an updater, one without.
            const TestDialogs::Message ask = f.dialogs->messages.takeFirst();
            QCOMPARE(ask.title, QStringLiteral("Online-Update"));
            QVERIFY(ask.text.startsWith(QStringLiteral("Um das Update-Modul nun aufzurufen, wird das Programm\n")));
            QCOMPARE(ask.buttons, int(Dialogs::Yes | Dialogs::No));
        }
        if (present) {
            QCOMPARE(f.shell->programs, QStringList{updater()});
            QCOMPARE(quit.count(), 1);
            QVERIFY(f.dialogs->messages.isEmpty());
        } else {
            // No updater: an error box, and the program stays open.
            QVERIFY(f.shell->programs.isEmpty());
            QCOMPARE(quit.count(), 0);
            QCOMPARE(f.dialogs->messages.size(), 1);
            QVERIFY(f.dialogs->messages.first().text.contains(QStringLiteral("nicht gefunden")));
        }
    }

    void updaterThatDoesNotStartKeepsTheProgramOpen()
    {
        makeUpdater();
        // The shell double now reports a failed start although the file exists, a different case
        // from a missing updater.
        f.shell->result = false;
        QSignalSpy quit(m_form.get(), &Form1::quitRequested);
        f.dialogs->queueAnswer(Dialogs::Yes);
        mail()->Update_Modul_starten();
        QCOMPARE(quit.count(), 0);
        // The question comes first and the error second; the quit request must not be sent, or the
        // user would be left with neither program.
        QCOMPARE(f.dialogs->messages.size(), 2);
        QVERIFY(f.dialogs->messages.last().text.contains(QStringLiteral("nicht gestartet")));
    }

    void answeringNoStartsNothing()
    {
        makeUpdater();
        f.dialogs->queueAnswer(Dialogs::No);
        mail()->Update_Modul_starten();
        QVERIFY(f.shell->programs.isEmpty());
    }

    void ignoringClosesTheWindow()
    {
        QVERIFY(check(QStringLiteral("/v/4.1.0"), false));
        QPointer<update_vorhanden> window = mail()->updates()->vorhanden();
        window->Command1->click();
        // The QPointer turns null when the window is destroyed, not merely hidden. The check is
        // repeated for a while because the deletion may wait for the event loop.
        GLYCORA_TRY_VERIFY(!window);
        QVERIFY(f.shell->programs.isEmpty());
    }
};

GLYCORA_TEST(UpdateTest)
#include "UpdateTest.moc"
