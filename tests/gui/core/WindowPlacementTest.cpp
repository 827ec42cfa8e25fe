/*
 * Checks window positions in two ways: besidePlacement is compared with worked-out rectangles for
 * made-up screens, while the other tests show real windows and measure their frames on the primary
 * screen. Those frames are read only once the windows are shown. Modal error windows are measured
 * from a callback that is set up before the call that opens them. The last test looks for cut-off
 * text instead of positions and therefore switches to the program's font first.
 */
#include "TestMain.h"
#include "../widgets/WhenModal.h"

#include "gui/widgets/Fehler.h"
#include "gui/core/frmSplash.h"
#include "gui/core/hinweis_arzttermin.h"
#include "gui/widgets/AppSetup.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/Placement.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

// The available geometry leaves out space reserved by panels and need not start at 0,0, so the
// tests add its left and top instead of assuming zero.
QRect screenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Integer centres of even and odd sizes can differ by a pixel in each direction. (960,540) and
// (961,541) are 2 apart and pass; (962,541) is 3 apart and does not.
bool sameCentre(const QPoint& a, const QPoint& b)
{
    return (a - b).manhattanLength() <= 2;
}

// Gives bytes so that several rectangles can be joined with + into one failure message; a 652 x
// 338 window at the origin reads "(0,0 652x338)".
QByteArray where(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toLatin1();
}

// The program's font for one test, and the font before it back afterwards.
struct ProgramFont {
    // Member initialisers run before the constructor body, so this holds the font from before
    // applyProgramFont changes it.
    QFont before = QApplication::font();
    ProgramFont() { applyProgramFont(*qApp); }
    ~ProgramFont() { QApplication::setFont(before); }
};

} // namespace

// Where the start-up windows, the reminders and the error window appear, and that they read whole.
class WindowPlacementTest : public QObject {
    Q_OBJECT
private slots:
    void remindersStandSideBySide_data()
    {
        QTest::addColumn<bool>("ownerShown");
        QTest::newRow("owner not shown yet") << false;
        QTest::newRow("owner shown") << true;
    }

    void remindersStandSideBySide()
    {
        QFETCH(bool, ownerShown);
        QWidget owner;
        // Near the top left corner of the screen, so that the owner's centre differs from the
        // screen's and the two data rows expect different points.
        owner.setGeometry(screenArea().left() + 30, screenArea().top() + 40, 697, 544);
        if (ownerShown) {
            owner.show();
            QVERIFY(QTest::qWaitForWindowExposed(&owner));
        }
        // An owner that is not shown yet has no position that counts, so the reminders go by the
        // screen instead.
        const QPoint centre = ownerShown ? owner.frameGeometry().center() : screenArea().center();

        auto* first = new hinweis_arzttermin(&owner);
        first->setReminder(QStringLiteral("Termin zur Blutabnahme"), QStringLiteral("Heute um 08:30 Uhr"));
        first->show();
        QVERIFY(sameCentre(first->frameGeometry().center(), centre));

        // The way the main window shows a second one: a little lower, before it is shown.
        auto* second = new hinweis_arzttermin(&owner);
        second->setReminder(QStringLiteral("Termin zur Besprechung"), QStringLiteral("Heute um 10:00 Uhr"));
        second->move(first->pos() + QPoint(0, 40));
        second->show();
        // Both frames are read after the second reminder is shown, because that also moves the
        // first. Alone it stood on the centre; now the pair together is centred there, with the
        // first on the left.
        const QRect a = first->frameGeometry();
        const QRect b = second->frameGeometry();
        QVERIFY2(!a.intersects(b), where(a) + " " + where(b));
        QVERIFY2(a.left() < b.left(), "the first reminder stands left of the second");
        QVERIFY(sameCentre(a.united(b).center(), centre));
        QVERIFY(screenArea().contains(a) && screenArea().contains(b));
        delete first;
        delete second;
    }

    // A window and the help beside it (the conversion window's 652 x 338, the help's 680 x 560,
    // at least 320 x 240) on screens of each common size: side by side where they fit, else the
    // help as wide as the width left, else below; neither covers the other where the screen
    // allows, and no frame starts off the screen.
    void besideOnEachScreen_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("centre");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("helper");
        // The pair is 652 + 12 + 680 = 1344 wide with its gap, so it starts at 960 - 672 = 288 and
        // the help at 288 + 652 + 12 = 952. Both tops come from the taller window: 540 - 280 =
        // 260.
        QTest::newRow("1920x1080: side by side, centred")
            << QRect(0, 0, 1920, 1080) << QPoint(960, 540) << QRect(288, 260, 652, 338) << QRect(952, 260, 680, 560);
        // Centring on 300,200 would start at -372,-80, so the pair is pushed back to the screen's
        // corner.
        QTest::newRow("1920x1080, owner near the left edge")
            << QRect(0, 0, 1920, 1080) << QPoint(300, 200) << QRect(0, 0, 652, 338) << QRect(664, 0, 680, 560);
        // 1344 is wider than 1280. The window moves to the left edge, and the help gets 1280 - 652
        // - 12 = 616.
        QTest::newRow("1280x1024: the help as wide as the width left")
            << QRect(0, 0, 1280, 1024) << QPoint(640, 512) << QRect(0, 232, 652, 338) << QRect(664, 232, 616, 560);
        // The area starts at y = 32 and its centre lies at 528, so the tops are at 528 - 280 =
        // 248.
        QTest::newRow("1280x1024 below a panel")
            << QRect(0, 32, 1280, 992) << QPoint(640, 528) << QRect(0, 248, 652, 338) << QRect(664, 248, 616, 560);
        QTest::newRow("1024x768: the help as wide as the width left")
            << QRect(0, 0, 1024, 768) << QPoint(512, 384) << QRect(0, 104, 652, 338) << QRect(664, 104, 360, 560);
        // Beside the window only 800 - 664 = 136 would be left, less than the minimum of 320.
        // Below it the help starts at 338 + 12 = 350 and gets 600 - 350 = 250, just over its
        // minimum of 240. Each is centred on x = 400.
        QTest::newRow("800x600: the help below")
            << QRect(0, 0, 800, 600) << QPoint(400, 300) << QRect(74, 0, 652, 338) << QRect(60, 350, 680, 250);
        // Below the window 480 - 350 = 130 is less than 240, so the help takes its minimum size at
        // the bottom edge, y = 480 - 240, and overlaps the window's lower part.
        QTest::newRow("640x480: nothing fits, the help at its smallest where it covers least")
            << QRect(0, 0, 640, 480) << QPoint(320, 240) << QRect(0, 0, 652, 338) << QRect(160, 240, 320, 240);
    }
    void besideOnEachScreen()
    {
        QFETCH(QRect, area);
        QFETCH(QPoint, centre);
        QFETCH(QRect, window);
        QFETCH(QRect, helper);
        const BesidePlacement at = besidePlacement(area, centre, QSize(652, 338), QSize(680, 560), QSize(320, 240));
        QCOMPARE(at.window, window);
        QCOMPARE(at.helper, helper);
        // For the window only the top left corner is required, since 652 pixels cannot fit on a
        // screen 640 wide. The help can shrink, so the whole of it must lie inside.
        QVERIFY2(area.contains(at.window.topLeft()) && area.contains(at.helper.topLeft()),
                 where(at.window) + " " + where(at.helper));
        QVERIFY2(area.contains(at.helper), where(at.helper));
        // Overlap is ruled out where the smallest help fits beside (652 + 12 + 320 = 984 wide) or
        // below (338 + 12 + 240 = 590 high). Of the screens above only 640x480 offers neither.
        if (area.width() >= 652 + 12 + 320 || area.height() >= 338 + 12 + 240)
            QVERIFY2(!at.window.intersects(at.helper), where(at.window) + " " + where(at.helper));
    }

    // Placed as windows: the help resized to what it was given, the two apart on the screen.
    void besideAsWindows_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("both fit") << QSize(screenArea().width() / 4, 200);
        // Leaves 350 pixels after the gap: more than the help's minimum width of 300, but less
        // than the half screen it asks for on a usual screen.
        QTest::newRow("the help narrower") << QSize(screenArea().width() - 12 - 350, 200);
    }
    void besideAsWindows()
    {
        QFETCH(QSize, window);
        QWidget owner;
        owner.resize(400, 300);
        owner.move(screenArea().center() - QPoint(200, 150));
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QWidget left(&owner, Qt::Dialog);
        QWidget right(nullptr, Qt::Window);
        // The left window has a fixed size, so only the help can give way when the width runs
        // short.
        left.setFixedSize(window);
        right.setMinimumSize(300, 200);
        right.resize(screenArea().width() / 2, 260);
        placeBeside(&left, &right, &owner);
        left.show();
        right.show();
        QVERIFY(QTest::qWaitForWindowExposed(&right));
        const QRect a = left.frameGeometry();
        const QRect b = right.frameGeometry();
        QVERIFY2(a.left() < b.left(), where(a) + " " + where(b));
        QCOMPARE(a.top(), b.top());
        QVERIFY2(screenArea().contains(a) && screenArea().contains(b), where(a) + " " + where(b));
        QVERIFY2(!a.intersects(b), where(a) + " " + where(b));
        // When the full widths and the gap fit, the pair is centred on the owner, give or take
        // rounding. Otherwise the narrowed help must end exactly at the screen's right edge.
        if (window.width() + 12 + screenArea().width() / 2 <= screenArea().width())
            QVERIFY(qAbs(a.united(b).center().x() - owner.frameGeometry().center().x()) <= 4);
        else
            QCOMPARE(b.right(), screenArea().right());
    }

    void errorWindowCentred_data()
    {
        QTest::addColumn<bool>("withOwner");
        QTest::newRow("no owner") << false;
        QTest::newRow("owner not shown yet") << true;
    }

    void errorWindowCentred()
    {
        QFETCH(bool, withOwner);
        QWidget owner; // the main window while it loads
        QRect seen;
        // Set up before Fehler_anzeigen, since the window shows during that call. seen starts as
        // an invalid rectangle, so the isValid check below fails if no modal window appeared.
        const auto watch = whenModalShows([&](QWidget* modal) { seen = modal->frameGeometry(); });
        Fehler_anzeigen(AppError(53), withOwner ? &owner : nullptr);
        QVERIFY(seen.isValid());
        QVERIFY2(sameCentre(seen.center(), screenArea().center()), where(seen));
    }

    void startWindowsReadWhole()
    {
        // Whether a text fits depends on the font, so the windows are measured in the program's
        // own. The blocks below destroy each window before the next is made.
        const ProgramFont font;
        {
            frmSplash splash;
            splash.Label2->setText(QStringLiteral("Einstellungen werden geöffnet..."));
            splash.ProgressBar->show();
            splash.show();
            QVERIFY(QTest::qWaitForWindowExposed(&splash));
            QVERIFY(sameCentre(splash.frameGeometry().center(), screenArea().center()));
            VERIFY_READS_WHOLE(&splash);
            TextFit::screenshot(&splash, QStringLiteral("frmSplash"));
        }
        {
            hinweis_arzttermin reminder(nullptr);
            // The reminder lives on the stack here, so Qt must not delete it when it is closed.
            reminder.setAttribute(Qt::WA_DeleteOnClose, false);
            reminder.setReminder(QStringLiteral("Termin zur Blutabnahme"), QStringLiteral("Heute um 08:30 Uhr"));
            reminder.show();
            QVERIFY(QTest::qWaitForWindowExposed(&reminder));
            VERIFY_READS_WHOLE(&reminder);
            TextFit::screenshot(&reminder, QStringLiteral("hinweis_arzttermin"));
        }
        {
            // Filled by the callback while the error window is up; the long path in the message is
            // what puts its layout to the test.
            QStringList clipped;
            const auto watch = whenModalShows([&](QWidget* modal) {
                clipped = TextFit::clipped(modal);
                TextFit::screenshot(modal, QStringLiteral("Fehler"));
            });
            Fehler_anzeigen(
                AppError(76, QStringLiteral("Pfad nicht gefunden: /home/anna/Glycora/daten/messungen.dat")));
            QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        }
    }
};

GLYCORA_TEST(WindowPlacementTest)

#include "WindowPlacementTest.moc"
