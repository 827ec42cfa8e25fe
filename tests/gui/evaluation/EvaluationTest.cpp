/*
 * Drives the statistics evaluation through the widgets a user touches: a main window is loaded
 * over files written to a temporary data folder, the tab's button is clicked, and the labels, bars
 * and marker are read back. A run is asynchronous, so the click returns with the button disabled,
 * and the tests wait for it to be enabled again before they judge a result. While a run counts, a
 * statistik1 window exists as a child of the main window; its progress bar gives the tests a way
 * into the middle of the run. Finished runs must fill the tab, while failed or cancelled ones must
 * leave it at "n/v".
 */
#include "StatisticsTab.h"
#include "TestMain.h"
#include "../widgets/TextFit.h"

#include "Fixtures.h"
#include "GuiFixtures.h"
#include "TempDataFolder.h"
#include "TestFiles.h"
#include "gui/core/Form1.h"
#include "gui/evaluation/statistik1.h"
#include "gui/widgets/AppSetup.h"
#include "base/core/GridModel.h"
#include "gui/widgets/Grid.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

// The data folder is the only state kept in the fixture, and it is made new for each test. Main
// windows are locals of the test functions, so they are destroyed before cleanup() removes the
// folder.
class EvaluationTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TempDataFolder> m_dir;

    // A loaded main window over the given diary lines, with the unit in settings line 15.
    std::unique_ptr<Form1> mainWindow(const QByteArray& diary, const QString& unit)
    {
        // The files have to be in place before Form_Load(), because the window takes its diary and
        // unit from them. The lab value file is written empty, so that only the diary feeds the
        // evaluation.
        QStringList settings = Fixtures::defaultSettings();
        settings[14] = unit;
        TestFiles::writeFile(m_dir->filePath(QStringLiteral("daten/einstellungen.dat")),
                             Fixtures::settingsBytes(settings));
        TestFiles::writeFile(m_dir->filePath(QStringLiteral("daten/messungen.dat")), diary);
        TestFiles::writeFile(m_dir->filePath(QStringLiteral("daten/laborwerte.dat")), QByteArray());
        auto main = std::make_unique<Form1>();
        main->Form_Load();
        return main;
    }

    // Enough days that a run is still counting when the test steps in.
    static QByteArray longDiary()
    {
        QByteArray diary;
        for (int i = 0; i < 20000; ++i)
            diary += "01.01.2026;100;110;120;130;140\r\n";
        return diary;
    }

private slots:
    // A failing QVERIFY2 in init() makes Qt Test skip the test function, so no test runs against a
    // folder that could not be set up.
    void init()
    {
        m_dir = std::make_unique<TempDataFolder>();
        QVERIFY2(m_dir->valid(), m_dir->why());
    }
    void cleanup()
    {
        // Only widgets without a parent are scheduled, since a window with a parent is deleted by
        // that parent. deleteLater() alone does nothing until events are delivered, so the
        // deferred deletes are sent by hand here, before the data folder goes away.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!w->parent())
                w->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_dir.reset();
    }

    // Four values on three days, worked through by hand: three rows of five times give 15 places,
    // of which 4 are filled and 11 empty. The first time of day has the two values 100 and 130,
    // average 115. The overall average is (100 + 120 + 130 + 140) / 4 = 122.5, shown as 123.
    void runWritesTheTab()
    {
        TestDialogs dialogs;
        auto main = mainWindow("17.12.2026;100;;;120;\r\n16.12.2026;;;;;\r\n15.12.2026;130;;;;140\r\n",
                               QStringLiteral("mg/dl"));
        QCOMPARE(StatisticsTab::label(*main, 23)->text(), QStringLiteral("n/v"));
        StatisticsTab::button(*main)->click();
        // The button must already be disabled when click() returns. If it were not, the wait below
        // would succeed at once and the labels would be read before the run had written them.
        QVERIFY(!StatisticsTab::button(*main)->isEnabled());
        GLYCORA_TRY_VERIFY(StatisticsTab::button(*main)->isEnabled());
        QCOMPARE(StatisticsTab::label(*main, 26)->text(), QStringLiteral("3"));
        QCOMPARE(StatisticsTab::label(*main, 27)->text(), QStringLiteral("11"));
        QCOMPARE(StatisticsTab::label(*main, 28)->text(), QStringLiteral("4"));
        QCOMPARE(StatisticsTab::label(*main, 9)->text(), QStringLiteral("2"));
        QCOMPARE(StatisticsTab::label(*main, 15)->text(), QStringLiteral("115"));
        QCOMPARE(StatisticsTab::label(*main, 23)->text(), QStringLiteral("123"));
        QCOMPARE(StatisticsTab::label(*main, 25)->text(), QStringLiteral("6,25%"));
        QCOMPARE(StatisticsTab::label(*main, 30)->text(), QStringLiteral("mg/dl"));
        // 2450 is 20 times the unrounded average of 122.5; the rounded 123 from the label would
        // give 2460. The bar therefore has to be drawn from the exact value.
        QCOMPARE(StatisticsTab::bar(*main, 5)->width(), twips(2450));
        // The main window is never shown here, so isVisible() would be false for everything in it.
        // isVisibleTo() asks instead whether the marker would appear if the tab did.
        QVERIFY(StatisticsTab::marker(*main)->isVisibleTo(child<QWidget>(*main, "tabStatistik")));
        QCOMPARE(StatisticsTab::marker(*main)->x(),
                 StatisticsTab::bar(*main, 5)->x() + StatisticsTab::bar(*main, 5)->width());
        // A successful run takes its progress window with it, in contrast to a failed one, whose
        // window stays open.
        QVERIFY(!main->findChild<statistik1*>());
        QVERIFY(dialogs.execs.isEmpty());
    }

    // The unit is matched by its exact case: "MG/DL" is not "mg/dl". The values are still counted
    // and the percentage in label 25 is still worked out, but the averages and the unit label stay
    // at "n/v" and the bars are not resized.
    void unknownUnitKeepsAveragesAndBars()
    {
        TestDialogs dialogs;
        auto main = mainWindow("17.12.2026;100;;;;\r\n", QStringLiteral("MG/DL"));
        // Taken before the run, as the width to hold against afterwards.
        const int barWidth = StatisticsTab::bar(*main, 0)->width();
        StatisticsTab::button(*main)->click();
        GLYCORA_TRY_VERIFY(StatisticsTab::button(*main)->isEnabled());
        QCOMPARE(StatisticsTab::label(*main, 28)->text(), QStringLiteral("1"));
        QCOMPARE(StatisticsTab::label(*main, 15)->text(), QStringLiteral("n/v"));
        QCOMPARE(StatisticsTab::label(*main, 30)->text(), QStringLiteral("n/v"));
        QCOMPARE(StatisticsTab::bar(*main, 0)->width(), barWidth);
        QCOMPARE(StatisticsTab::label(*main, 25)->text(), QStringLiteral("5,59%"));
    }

    // With no rows there is nothing to divide by. The run has to end normally, with a day count of
    // 0 and "n/v" for the averages, and not with an error window.
    void emptyTableShowsNoAverages()
    {
        TestDialogs dialogs;
        ErrorWindowCapture errors(dialogs);
        auto main = mainWindow(QByteArray(), QStringLiteral("mg/dl"));
        StatisticsTab::button(*main)->click();
        GLYCORA_TRY_VERIFY(StatisticsTab::button(*main)->isEnabled());
        QVERIFY(errors.numbers.isEmpty());
        QCOMPARE(StatisticsTab::label(*main, 26)->text(), QStringLiteral("0"));
        QCOMPARE(StatisticsTab::label(*main, 23)->text(), QStringLiteral("n/v"));
        QCOMPARE(StatisticsTab::label(*main, 25)->text(), QStringLiteral("n/v"));
    }

    // The first row is valid and the second holds the word "viel" where a number belongs, so the
    // run fails after it has already counted something. The day count must still read "n/v", which
    // shows that no partial result reaches the tab.
    void failedRunIsReportedOnce()
    {
        TestDialogs dialogs;
        ErrorWindowCapture errors(dialogs);
        auto main = mainWindow("17.12.2026;100;;;;\r\n16.12.2026;viel;;;;\r\n", QStringLiteral("mg/dl"));
        StatisticsTab::button(*main)->click();
        GLYCORA_TRY_VERIFY(StatisticsTab::button(*main)->isEnabled());
        QCOMPARE(errors.numbers, QStringList{QStringLiteral("13")});
        QCOMPARE(StatisticsTab::label(*main, 26)->text(), QStringLiteral("n/v"));
        // The failed run's window stays open; nothing starts again by itself.
        auto* window = main->findChild<statistik1*>();
        QVERIFY(window && window->isVisible());
        // Gives anything still queued a chance to run, so that a second report of the same error
        // would be seen here.
        QApplication::processEvents();
        QCOMPARE(errors.numbers.size(), 1);
    }

    // Cancels straight after the start, before the test itself has waited for any events. The test
    // below covers closing in the middle of the counting.
    void cancelLeavesTheTab()
    {
        TestDialogs dialogs;
        auto main = mainWindow(longDiary(), QStringLiteral("mg/dl"));
        StatisticsTab::button(*main)->click();
        auto* window = main->findChild<statistik1*>();
        QVERIFY(window);
        window->Command2->click();
        GLYCORA_TRY_VERIFY(StatisticsTab::button(*main)->isEnabled());
        // The button is enabled again at this point, but late events could still write to the tab,
        // so they are delivered before the labels are checked.
        QApplication::processEvents();
        QCOMPARE(StatisticsTab::label(*main, 26)->text(), QStringLiteral("n/v"));
        QVERIFY(!StatisticsTab::marker(*main)->isVisibleTo(child<QWidget>(*main, "tabStatistik")));
    }

    // However the window is closed while it counts, the run stops, the tab stays as it was and
    // "&Auswerten" can start the next run.
    void closingDuringTheRunCancelsIt_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << QStringLiteral("Esc");
        QTest::newRow("close box") << QStringLiteral("close");
        QTest::newRow("Abbrechen") << QStringLiteral("Abbrechen");
    }
    void closingDuringTheRunCancelsIt()
    {
        QFETCH(QString, how);
        TestDialogs dialogs;
        auto main = mainWindow(longDiary(), QStringLiteral("mg/dl"));
        StatisticsTab::button(*main)->click();
        // A QPointer turns null when the window is destroyed, which is how the test later sees
        // that closing also deleted it.
        QPointer<statistik1> window = main->findChild<statistik1*>();
        QVERIFY(window);
        bool closedWhileRunning = false;
        // Posted at the first step, so it arrives through the run's own event processing.
        connect(
            window->ProgressBar1a, &QProgressBar::valueChanged, this,
            [&, window](int v) {
                qWarning() << "value" << v;
                if (closedWhileRunning)
                    return;
                closedWhileRunning = true;
                // Closing from inside valueChanged would pull the window away under the code that
                // is emitting the signal. The zero timer moves it to the next event processing,
                // where a real key press or click would arrive as well.
                QTimer::singleShot(0, this, [&, window] {
                    // A failure here only leaves the lambda and marks the test as failed. It makes
                    // sure that the run is still going, as closing a finished window would prove
                    // nothing.
                    QVERIFY(window && window->isRunning());
                    if (how == QLatin1String("Esc"))
                        QTest::keyClick(window.data(), Qt::Key_Escape);
                    else if (how == QLatin1String("close"))
                        window->close();
                    else
                        window->Command2->click();
                });
            },
            Qt::SingleShotConnection);
        // The flag is set when the closing is posted, not when it has happened. The two waits
        // after it cover the end of the run and the deletion of the window.
        GLYCORA_TRY_VERIFY(closedWhileRunning);
        GLYCORA_TRY_VERIFY(StatisticsTab::button(*main)->isEnabled());
        GLYCORA_TRY_VERIFY(!window);
        QCOMPARE(StatisticsTab::label(*main, 26)->text(), QStringLiteral("n/v"));
        QVERIFY(!StatisticsTab::marker(*main)->isVisibleTo(child<QWidget>(*main, "tabStatistik")));

        // A second run on the same main window must count all 20000 rows from the start, with
        // nothing left over from the cancelled one.
        StatisticsTab::button(*main)->click();
        GLYCORA_TRY_VERIFY(StatisticsTab::button(*main)->isEnabled());
        QCOMPARE(StatisticsTab::label(*main, 26)->text(), QStringLiteral("20000"));
    }

    // The window of a run takes the keyboard at once: Esc, pressed where the keyboard is,
    // closes it without a click into it first.
    void runWindowTakesTheKeyboard()
    {
        TestDialogs dialogs;
        auto main = mainWindow(longDiary(), QStringLiteral("mg/dl"));
        // Keyboard focus needs a shown and active window. The focus is put on the button first, so
        // the run's window has to take it away from there.
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        StatisticsTab::button(*main)->setFocus();
        StatisticsTab::button(*main)->click();
        QPointer<statistik1> window = main->findChild<statistik1*>();
        QVERIFY(window);
        // Kept only to compare addresses and never dereferenced, since Esc may delete the window
        // before the comparison.
        const QWidget* const shown = window.data();
        // It asks for the keyboard as it opens, whatever the window system then does.
        QVERIFY(window->focusWidget());
        bool pressed = false;
        const QWidget* active = nullptr;
        const QWidget* keyboardIn = nullptr;
        // Some steps into the run, through its own event processing, once the window system
        // has caught up: where is the keyboard?
        bool asked = false;
        connect(window->ProgressBar1a, &QProgressBar::valueChanged, this, [&](int percent) {
            if (percent < 10 || asked)
                return;
            asked = true;
            QTimer::singleShot(0, this, [&] {
                // Both places are noted before Esc is sent, because the key can close the window.
                // If no widget has the focus, keyboardIn stays null and pressed is set all the
                // same, so the test fails with its own message instead of running into the
                // timeout.
                active = QApplication::activeWindow();
                if (QWidget* keyboard = QApplication::focusWidget()) {
                    keyboardIn = keyboard->window();
                    QTest::keyClick(keyboard, Qt::Key_Escape);
                }
                pressed = true;
            });
        });
        GLYCORA_TRY_VERIFY(pressed);
        // Compared as addresses: the window may be gone by now.
        QVERIFY2(active == shown, "the run's window is not the active one");
        QVERIFY2(keyboardIn == shown, "the keyboard is not in the run's window");
        // Esc stopped the run: the tab stays as it was.
        GLYCORA_TRY_VERIFY(StatisticsTab::button(*main)->isEnabled());
        GLYCORA_TRY_VERIFY(!window);
        QCOMPARE(StatisticsTab::label(*main, 26)->text(), QStringLiteral("n/v"));
    }

    // Averages so high that their bars would run past the tab: the bars shrink together and
    // the marker stays at the end of the overall bar, inside the tab.
    void highAveragesStayInsideTheTab_data()
    {
        QTest::addColumn<QByteArray>("diary");
        QTest::addColumn<QString>("unit");
        QTest::newRow("300 mg/dl") << QByteArray("17.12.2026;300;150;;;\r\n") << QStringLiteral("mg/dl");
        QTest::newRow("600 mg/dl") << QByteArray("17.12.2026;600;300;600;600;600\r\n") << QStringLiteral("mg/dl");
        QTest::newRow("30 mmol") << QByteArray("17.12.2026;30,0;15,0;;;\r\n") << QStringLiteral("mmol/dl");
    }
    void highAveragesStayInsideTheTab()
    {
        QFETCH(QByteArray, diary);
        QFETCH(QString, unit);
        TestDialogs dialogs;
        auto main = mainWindow(diary, unit);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        // The marker is checked with isVisible() here, which is true only if the tab is the
        // current page of a shown window.
        child<QTabWidget>(*main, "sevTabStrip1")->setCurrentWidget(child<QWidget>(*main, "tabStatistik"));
        StatisticsTab::button(*main)->click();
        GLYCORA_TRY_VERIFY(StatisticsTab::button(*main)->isEnabled());
        const QRect tab = child<QWidget>(*main, "tabStatistik")->rect();
        const QRect rule = StatisticsTab::rule(*main, 0)->geometry();
        for (QFrame* bar : StatisticsTab::bars(*main)) {
            QVERIFY2(bar->geometry().right() <= rule.right(), qPrintable(bar->objectName()));
            QVERIFY(tab.contains(bar->geometry()));
        }
        QVERIFY(StatisticsTab::marker(*main)->isVisible());
        QVERIFY(tab.contains(StatisticsTab::marker(*main)->geometry()));
        // QRect::right() is x + width - 1, so x + width is the first pixel after the bar. The
        // marker touches the bar's end without covering it.
        QCOMPARE(StatisticsTab::marker(*main)->x(),
                 StatisticsTab::bar(*main, 5)->x() + StatisticsTab::bar(*main, 5)->width());
        // The longest bar reaches the edge; the others keep their proportion to it.
        int longest = 0;
        for (QFrame* bar : StatisticsTab::bars(*main))
            longest = std::max(longest, bar->geometry().right());
        // Reaching the edge exactly shows that the bars are scaled to the space there is, and not
        // merely made short enough to fit.
        QCOMPARE(longest, rule.right());
        // Widths are whole pixels, and doubling the shorter one doubles its rounding error: 101
        // and 50 differ by 1 after doubling. Bars cut off at the edge one by one would miss the
        // tolerance by far.
        QVERIFY(std::abs(StatisticsTab::bar(*main, 1)->width() * 2 - StatisticsTab::bar(*main, 0)->width()) <= 2);
    }

    // The progress window as it stands during a run reads whole in the program's font.
    void progressWindowReadsWhole()
    {
        // The font belongs to the whole application, so it is put back at the end for the tests
        // that follow. The inner block destroys the window before that happens.
        const QFont before = QApplication::font();
        applyProgramFont(*qApp);
        {
            GridModel table;
            statistik1 window(&table, nullptr, nullptr);
            // The window lives on the stack, so closing it must not delete it.
            window.setAttribute(Qt::WA_DeleteOnClose, false);
            window.ProgressBar1a->show();
            window.ProgressBar1a->setValue(40);
            // Five digits in both labels, so that wide counts are measured and not just short
            // ones.
            window.Label1->setText(QStringLiteral("12345"));
            window.Label2->setText(QStringLiteral("67890"));
            window.Label6_1->setText(QStringLiteral("mmol/dl"));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            TextFit::screenshot(&window, QStringLiteral("statistik1"));
            VERIFY_READS_WHOLE(&window);
            QVERIFY(window.ProgressBar1a->height() >= 10);
        }
        QApplication::setFont(before);
    }
};

GLYCORA_TEST(EvaluationTest)
#include "EvaluationTest.moc"
