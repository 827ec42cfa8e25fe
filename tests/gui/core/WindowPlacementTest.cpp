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

QRect screenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

bool sameCentre(const QPoint& a, const QPoint& b)
{
    return (a - b).manhattanLength() <= 2;
}

QByteArray where(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toLatin1();
}

// The program's font for one test, and the font before it back afterwards.
struct ProgramFont {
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
        owner.setGeometry(screenArea().left() + 30, screenArea().top() + 40, 697, 544);
        if (ownerShown) {
            owner.show();
            QVERIFY(QTest::qWaitForWindowExposed(&owner));
        }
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
        const QRect a = first->frameGeometry();
        const QRect b = second->frameGeometry();
        QVERIFY2(!a.intersects(b), where(a) + " " + where(b));
        QVERIFY2(a.left() < b.left(), "the first reminder stands left of the second");
        QVERIFY(sameCentre(a.united(b).center(), centre));
        QVERIFY(screenArea().contains(a) && screenArea().contains(b));
        delete first;
        delete second;
    }

    // Windows side by side: in order, the group centred over the owner; wider than the screen,
    // spread from edge to edge.
    void sideBySide_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("fits") << screenArea().width() / 3;
        QTest::newRow("wider than the screen together") << screenArea().width() * 3 / 4;
    }
    void sideBySide()
    {
        QFETCH(int, width);
        QWidget owner;
        owner.resize(400, 300);
        owner.move(screenArea().center() - QPoint(200, 150));
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QWidget left(&owner, Qt::Dialog);
        QWidget right(nullptr, Qt::Window);
        left.resize(width, 200);
        right.resize(width, 260);
        placeSideBySide({&left, &right}, &owner);
        left.show();
        right.show();
        QVERIFY(QTest::qWaitForWindowExposed(&right));
        const QRect a = left.frameGeometry();
        const QRect b = right.frameGeometry();
        QVERIFY2(a.left() < b.left(), where(a) + " " + where(b));
        QCOMPARE(a.top(), b.top());
        QVERIFY2(screenArea().contains(a) && screenArea().contains(b), where(a) + " " + where(b));
        if (2 * width < screenArea().width() - 20) {
            QVERIFY2(!a.intersects(b), where(a) + " " + where(b));
            QVERIFY(qAbs(a.united(b).center().x() - owner.frameGeometry().center().x()) <= 4);
        } else {
            QCOMPARE(a.left(), screenArea().left());
            QCOMPARE(b.right(), screenArea().right());
        }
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
        const auto watch = whenModalShows([&](QWidget* modal) { seen = modal->frameGeometry(); });
        Fehler_anzeigen(AppError(53), withOwner ? &owner : nullptr);
        QVERIFY(seen.isValid());
        QVERIFY2(sameCentre(seen.center(), screenArea().center()), where(seen));
    }

    void startWindowsReadWhole()
    {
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
            reminder.setAttribute(Qt::WA_DeleteOnClose, false);
            reminder.setReminder(QStringLiteral("Termin zur Blutabnahme"), QStringLiteral("Heute um 08:30 Uhr"));
            reminder.show();
            QVERIFY(QTest::qWaitForWindowExposed(&reminder));
            VERIFY_READS_WHOLE(&reminder);
            TextFit::screenshot(&reminder, QStringLiteral("hinweis_arzttermin"));
        }
        {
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
