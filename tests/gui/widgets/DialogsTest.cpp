/*
 * Runs message boxes and modal windows through Dialogs and looks at them while they are open:
 * pointer shape, button texts and position. A modal call blocks, so the tests register a callback
 * with whenModalShows() first, let it record what it sees in local variables, and compare after
 * the call has returned. The helpers centreOver() and centreOnScreen() are also tested directly,
 * with windows near or beyond the edge of the screen.
 */
#include "TestMain.h"
#include "WhenModal.h"

#include "gui/widgets/AppSetup.h"
#include "gui/widgets/DialogFrame.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/Placement.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {

// Counts the override cursors by popping them, as Qt offers no count, and pushes them again
// afterwards, so the stack is the same for the next check.
int overrideDepth()
{
    int depth = 0;
    QList<Qt::CursorShape> shapes;
    while (const QCursor* c = QGuiApplication::overrideCursor()) {
        shapes << c->shape();
        QGuiApplication::restoreOverrideCursor();
        ++depth;
    }
    // Shapes were collected from the top down, so they go back in reverse: Busy, Wait on the way
    // out become Wait, Busy on the way in, and Busy is on top again.
    for (auto it = shapes.crbegin(); it != shapes.crend(); ++it)
        QGuiApplication::setOverrideCursor(*it);
    return depth;
}

QRect screenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Centres within a pixel of each other (odd sizes round).
bool sameCentre(const QRect& a, const QPoint& centre)
{
    // manhattanLength() adds both distances: offsets of (1,1) or (2,0) pass, (2,1) does not.
    return (a.center() - centre).manhattanLength() <= 2;
}

} // namespace

class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    void normalPointerWhileAsking_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("message box") << "message";
        QTest::newRow("modal window") << "exec";
    }

    void normalPointerWhileAsking()
    {
        QFETCH(QString, kind);
        // A long run has its hourglass up, twice over.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // Two different shapes, so that a swapped or doubled restore shows up later, which two
        // equal ones would hide.
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        // Starts with a value the test does not accept, so it cannot pass on the initial one.
        Qt::CursorShape inside = Qt::WaitCursor;
        bool looked = false;
        const auto watch = whenModalShows([&](QWidget*) {
            looked = true;
            const QCursor* c = QGuiApplication::overrideCursor();
            // No override cursor means the widget's own pointer, which counts as the arrow here.
            inside = c ? c->shape() : Qt::ArrowCursor;
        });
        if (kind == QLatin1String("message")) {
            Dialogs::instance().message(nullptr, Dialogs::Question, "Frage", "Weiter?", Dialogs::Yes | Dialogs::No);
        } else {
            DialogFrame dialog;
            dialog.setObjectName("fenster");
            Dialogs::instance().exec(&dialog);
        }
        QVERIFY(looked);
        QCOMPARE(inside, Qt::ArrowCursor);
        // The run's pointers come back as they were.
        QCOMPARE(overrideDepth(), 2);
        // Depth 2 alone does not prove the order; popping one by one checks Busy above Wait and
        // then an empty stack, which also leaves nothing over for the next test.
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        QGuiApplication::restoreOverrideCursor();
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QGuiApplication::restoreOverrideCursor();
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void germanButtons()
    {
        QVERIFY2(installGermanTranslation(*qApp), "qtbase_de.qm is missing (qt6-translations-l10n)");
        QVERIFY(installGermanTranslation(*qApp)); // a second call adds nothing
        QCOMPARE(qApp->findChildren<QTranslator*>().size(), 1);
        QStringList texts;
        const auto yesNo = whenModalShows(
            [&](QWidget* modal) {
                for (QAbstractButton* b : static_cast<QMessageBox*>(modal)->buttons())
                    texts << TextFit::shownText(b->text());
            },
            "Nein");
        const int answer = Dialogs::instance().message(nullptr, Dialogs::Question, "Programm beenden",
                                                       "Wollen Sie das Programm wirklich beenden?",
                                                       Dialogs::Yes | Dialogs::No, Dialogs::No);
        QCOMPARE(answer, int(Dialogs::No));
        // Sorted because the platform style decides the button order.
        texts.sort();
        QCOMPARE(texts, (QStringList{"Ja", "Nein"}));

        texts.clear();
        const auto okCancel = whenModalShows(
            [&](QWidget* modal) {
                for (QAbstractButton* b : static_cast<QMessageBox*>(modal)->buttons())
                    texts << TextFit::shownText(b->text());
            },
            "Abbrechen");
        QCOMPARE(Dialogs::instance().message(nullptr, Dialogs::Information, "Hinweis", "Text",
                                             Dialogs::Ok | Dialogs::Cancel),
                 int(Dialogs::Cancel));
        texts.sort();
        QCOMPARE(texts, (QStringList{"Abbrechen", "OK"}));
        delete qApp->findChild<QTranslator*>(); // the other tests read Qt's own texts
    }

    void centredWhereTheUserLooks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("owner"); // none, hidden, shown
        for (const char* kind : {"message", "exec"})
            for (const char* owner : {"none", "hidden", "shown"})
                QTest::newRow(qPrintable(QStringLiteral("%1, owner %2").arg(kind, owner))) << kind << owner;
    }

    void centredWhereTheUserLooks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, owner);
        QWidget window;
        // Centre at (249, 214), well off the middle of an ordinary screen, so a dialog that
        // wrongly follows the hidden owner is told from one centred on the screen.
        window.setGeometry(40, 50, 420, 330);
        if (owner == QLatin1String("shown")) {
            window.show();
            // The frame's size is known only once the window system has shown the window, and
            // expected is taken from frameGeometry().
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        QWidget* parent = owner == QLatin1String("none") ? nullptr : &window;
        const QPoint expected =
            owner == QLatin1String("shown") ? window.frameGeometry().center() : screenArea().center();
        QRect seen;
        const auto watch = whenModalShows([&](QWidget* modal) { seen = modal->frameGeometry(); });
        if (kind == QLatin1String("message")) {
            Dialogs::instance().message(parent, Dialogs::Information, "Automatische Updateprüfung",
                                        "Klicken Sie auf OK um die Einstellungen zu öffnen.");
        } else {
            DialogFrame dialog(parent);
            dialog.setFixedSizeTwips(4740, 3330);
            Dialogs::instance().exec(&dialog);
        }
        // Stays a null rectangle if the callback never ran, and isValid() then fails.
        QVERIFY(seen.isValid());
        QVERIFY2(sameCentre(seen, expected), qPrintable(QStringLiteral("centre (%1,%2), expected (%3,%4)")
                                                            .arg(seen.center().x())
                                                            .arg(seen.center().y())
                                                            .arg(expected.x())
                                                            .arg(expected.y())));
    }

    void windowPlacedByItsCallerStays()
    {
        DialogFrame dialog;
        dialog.setFixedSizeTwips(4740, 3330);
        // Moved before exec(), to a spot far from the middle of the screen, so any centring by
        // exec() would show.
        dialog.move(7, 9);
        QPoint seen;
        const auto watch = whenModalShows([&](QWidget* modal) { seen = modal->pos(); });
        Dialogs::instance().exec(&dialog);
        QCOMPARE(seen, QPoint(7, 9));
    }

    void centring()
    {
        const QRect area = screenArea();
        QWidget owner;
        owner.setGeometry(area.left() + 10, area.top() + 20, 300, 200);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QWidget window;
        window.resize(100, 60);
        centreOver(&window, &owner);
        QVERIFY(sameCentre(window.frameGeometry(), owner.frameGeometry().center()));
        // A child of the owner counts as the owner's window.
        QWidget child(&owner);
        centreOver(&window, &child);
        QVERIFY(sameCentre(window.frameGeometry(), owner.frameGeometry().center()));
        centreOnScreen(&window);
        QVERIFY(sameCentre(window.frameGeometry(), area.center()));
        // Larger than the owner near the screen's corner: kept on the screen.
        window.resize(600, 400);
        // Leaving frames aside, the owner's centre is 160 pixels right of and 120 below the
        // corner; half of 600 by 400 is 300 and 200, so plain centring would put the window at
        // (-140, -80) from it.
        centreOver(&window, &owner);
        QCOMPARE(window.pos(), area.topLeft());
        // Larger than the screen: its corner stays on it.
        window.resize(area.width() + 200, area.height() + 100);
        // Plain centring would start 100 pixels left of and 50 above the area.
        centreOnScreen(&window);
        QCOMPARE(window.pos(), area.topLeft());
    }
};

GLYCORA_TEST(DialogsTest)

#include "DialogsTest.moc"
