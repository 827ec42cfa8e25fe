/*
 * Tests how errors reach the user, through an error window or a message box, and how modal windows
 * are run and cleaned up. No dialog waits for a user: each test makes a TestDialogs, registers a
 * handler under a window name, then calls the code that would open the window. The handler runs in
 * place of the user, noting what it finds in a record the test compares afterwards. TestDialogs
 * also keeps the windows run and the boxes shown, in order, so the tests can check the sequence
 * too.
 */
#include "TestMain.h"
#include "gui/widgets/Fehler.h"
#include "doubles/TestDialogs.h"
#include "gui/widgets/Draw.h"
#include "gui/widgets/Modal.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <stdexcept>

namespace {

// A window for openModal: it counts the ones alive, and its making fails when told.
class ProbeWindow : public QDialog {
public:
    static inline int alive = 0;
    ProbeWindow(const QString& name, int failWith, QWidget* parent) : QDialog(parent)
    {
        // Must come before the count is raised: a constructor that throws gets no destructor call,
        // so an earlier ++alive would never be taken back.
        if (failWith)
            throw AppError(failWith);
        setObjectName(name);
        ++alive;
    }
    ~ProbeWindow() override { --alive; }
};

struct Seen {
    QString caption;
    QString title;
    QString number;
    QString text;
    QString okay;
    QString report;
    bool openAfterReport = false;
    bool openAfterEsc = false;
    bool closedByOkay = false;
    bool footerPainted = false;
};

// The handler keeps a reference to seen, so the record must outlive the call that opens the
// window. Labels and buttons are used straight from findChild and must exist under these object
// names; a missing footer just leaves footerPainted false.
TestDialogs::ExecHandler reader(Seen& seen)
{
    return [&seen](QDialog* d) {
        seen.caption = d->windowTitle();
        seen.title = d->findChild<QLabel*>(QStringLiteral("Label1"))->text();
        seen.number = d->findChild<QLabel*>(QStringLiteral("Fehlernummer"))->text();
        seen.text = d->findChild<QLabel*>(QStringLiteral("Fehlertext"))->text();
        auto* okay = d->findChild<QPushButton*>(QStringLiteral("Command1"));
        auto* report = d->findChild<QPushButton*>(QStringLiteral("Command2"));
        seen.okay = okay->text();
        seen.report = report->text();
        auto* footer = d->findChild<GradientFooter*>(QStringLiteral("picBottom"));
        seen.footerPainted = footer && footer->colour1() == QColor(255, 231, 162) && footer->mode() == 1;
        // The order matters: Okay closes the window, so it comes last. The two checks before it
        // also prove the window was visible at all, without which closedByOkay would be true for a
        // window never shown.
        report->click();
        seen.openAfterReport = d->isVisible();
        // A plain QDialog rejects itself on Esc, so staying open takes special handling in the
        // window.
        QTest::keyClick(d, Qt::Key_Escape);
        seen.openAfterEsc = d->isVisible();
        okay->click();
        seen.closedByOkay = !d->isVisible();
        return int(QDialog::Rejected);
    };
}

} // namespace

class FehlerTest : public QObject {
    Q_OBJECT
private slots:
    void windowShowsNumberAndDescription()
    {
        TestDialogs dialogs;
        Seen seen;
        dialogs.onExec(QStringLiteral("Fehler"), reader(seen));
        // Override cursors form a stack. Two are pushed so that restoring just one would still
        // leave a wait cursor and fail the check below.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // Only the number is given, so the description checked below has to be derived from 53.
        Fehler_anzeigen(AppError(53));
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(dialogs.execs, QStringList{QStringLiteral("Fehler")});
        QCOMPARE(seen.caption, QStringLiteral("Fehler!!!"));
        QCOMPARE(seen.title, QStringLiteral("Fehler - Error - Erreur - Fout"));
        QCOMPARE(seen.number, QStringLiteral("53"));
        QCOMPARE(seen.text, QStringLiteral("Datei nicht gefunden"));
        QCOMPARE(seen.okay, QStringLiteral("&Okay"));
        QCOMPARE(seen.report, QStringLiteral("Fehlerbericht senden..."));
        QVERIFY(seen.footerPainted);
        QVERIFY2(seen.openAfterReport, "\"Fehlerbericht senden...\" closed the window");
        QVERIFY2(seen.openAfterEsc, "Esc closed the error window");
        QVERIFY(seen.closedByOkay);
    }

    void twoErrorsInARow()
    {
        TestDialogs dialogs;
        Seen first, second;
        // Two handlers under one name are used in the order they were added: the first sees -5,
        // the second 76.
        dialogs.onExec(QStringLiteral("Fehler"), reader(first));
        dialogs.onExec(QStringLiteral("Fehler"), reader(second));
        Fehler_anzeigen(-5, QString());
        Fehler_anzeigen(76, QStringLiteral("Pfad nicht gefunden"));
        QCOMPARE(dialogs.execs.size(), 2);
        QCOMPARE(first.number, QStringLiteral("-5"));
        QCOMPARE(first.text, QString());
        QCOMPARE(second.number, QStringLiteral("76"));
        QCOMPARE(second.text, QStringLiteral("Pfad nicht gefunden"));
    }

    void descriptionIsPlainText()
    {
        Fehler window;
        // A QLabel left on its default format would detect the tags and show bold text instead of
        // the characters themselves.
        window.Fehlertext->setText(QStringLiteral("<b>datei</b>.dat"));
        QCOMPARE(window.Fehlertext->textFormat(), Qt::PlainText);
    }

    void messageBox_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        QTest::newRow("type mismatch") << 13 << "Typen unverträglich";
        QTest::newRow("empty description") << 11 << "";
    }
    void messageBox()
    {
        QFETCH(int, number);
        QFETCH(QString, description);
        TestDialogs dialogs;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        Fehlerbox_anzeigen(number, description);
        QVERIFY(!QGuiApplication::overrideCursor());
        // QCOMPARE leaves the test on failure, so first() is never reached with an empty list.
        QCOMPARE(dialogs.messages.size(), 1);
        const auto& m = dialogs.messages.first();
        QCOMPARE(m.icon, Dialogs::Critical);
        QCOMPARE(m.title, QStringLiteral("Fehler - Error"));
        QCOMPARE(m.buttons, int(Dialogs::Ok));
        // split keeps empty parts, so blank lines count. Number 13 gives seven entries, with "13"
        // fourth and the description last; an empty description still yields a seventh, empty
        // entry.
        const QStringList lines = m.text.split(QLatin1Char('\n'));
        QCOMPARE(lines, (QStringList{QStringLiteral("Es ist folgender Fehler aufgetreten:"), QString(),
                                     QStringLiteral("Fehler-Nr.:"), QString::number(number), QString(),
                                     QStringLiteral("Beschreibung:"), description}));
    }

    void guardedReportsEverything()
    {
        TestDialogs dialogs;
        QVERIFY(guarded([] {}, ReportKind::Box));
        QVERIFY(dialogs.messages.isEmpty());

        QVERIFY(!guarded([] { throw AppError(76); }, ReportKind::Box));
        // Exceptions other than AppError are reported as number 5. A std::exception supplies its
        // what() as the description, while the thrown 42 appears nowhere and the standard text for
        // 5 is used.
        QVERIFY(!guarded([] { throw std::runtime_error("kaputt"); }, ReportKind::Box));
        QVERIFY(!guarded([] { throw 42; }, ReportKind::Box));
        QCOMPARE(dialogs.messages.size(), 3);
        QCOMPARE(dialogs.messages[0].text, QStringLiteral("Es ist folgender Fehler aufgetreten:\n\nFehler-Nr.:\n76\n\n"
                                                          "Beschreibung:\nPfad nicht gefunden"));
        QCOMPARE(dialogs.messages[1].text, QStringLiteral("Es ist folgender Fehler aufgetreten:\n\nFehler-Nr.:\n5\n\n"
                                                          "Beschreibung:\nkaputt"));
        QCOMPARE(dialogs.messages[2].text,
                 QStringLiteral("Es ist folgender Fehler aufgetreten:\n\nFehler-Nr.:\n5\n\n"
                                "Beschreibung:\nUnzulässiger Prozeduraufruf oder ungültiges Argument"));

        Seen seen;
        dialogs.onExec(QStringLiteral("Fehler"), reader(seen));
        QVERIFY(!guarded([] { throw AppError(9); }, ReportKind::Window));
        QCOMPARE(seen.number, QStringLiteral("9"));
        // Exactly one entry also shows that the three Box reports above opened no error window.
        QCOMPARE(dialogs.execs, QStringList{QStringLiteral("Fehler")});
    }

    // A window opened by openModal: made over its owner, set up, run through the Dialogs seam
    // and gone when it closes; a failure to make or run it is reported in the error window and
    // goes no further.
    void openModalRunsTheWindowAndReportsWhatItThrows()
    {
        TestDialogs dialogs;
        QWidget owner;
        QStringList seen;
        // Parent and title are joined into one string, so "owned, set up" proves both that the
        // owner was passed on and that the set-up ran before the window did.
        dialogs.onExec(QStringLiteral("probe"), [&](QDialog* d) {
            seen << (d->parentWidget() == &owner ? QStringLiteral("owned") : QStringLiteral("stray"))
                        + d->windowTitle();
            return int(QDialog::Accepted);
        });
        openModalSetUp<ProbeWindow>(
            &owner, [](ProbeWindow& w) { w.setWindowTitle(QStringLiteral(", set up")); }, QStringLiteral("probe"), 0);
        QCOMPARE(seen, QStringList{QStringLiteral("owned, set up")});
        // Back at zero means the window was destroyed, not merely hidden, by the time the call
        // returned.
        QCOMPARE(ProbeWindow::alive, 0);

        Seen made;
        dialogs.onExec(QStringLiteral("Fehler"), reader(made));
        // The constructor throws 53, so the probe window never runs and adds no "probe" to execs.
        openModal<ProbeWindow>(&owner, QStringLiteral("probe"), 53);
        QCOMPARE(made.number, QStringLiteral("53"));
        Seen ran;
        dialogs.onExec(QStringLiteral("Fehler"), reader(ran));
        // The return type must be spelled out: a body that only throws would be deduced as void,
        // which doesn't fit a handler returning int.
        dialogs.onExec(QStringLiteral("probe"), [](QDialog*) -> int { throw std::runtime_error("kaputt"); });
        openModal<ProbeWindow>(&owner, QStringLiteral("probe"), 0);
        QCOMPARE(ran.text, QStringLiteral("kaputt"));
        QCOMPARE(ProbeWindow::alive, 0);
        // The first "probe" is the good run, the first "Fehler" the failed construction, and the
        // last pair the run that threw.
        QCOMPARE(dialogs.execs, (QStringList{"probe", "Fehler", "probe", "Fehler"}));
    }
};

GLYCORA_TEST(FehlerTest)

#include "FehlerTest.moc"
