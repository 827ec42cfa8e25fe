/*
 * Exercises GUI and utility helpers: a pause, two conversions, opening of files and web targets,
 * the help window, colour gradients and a dialog frame. Qt Test runs the slots; the Farbe16 and
 * Web_aufrufen checks take their rows from a paired _data slot, while the others call a helper and
 * inspect its result, a grabbed image or child widgets found by object name. Shell and web checks
 * create a TestShell first and then read what was handed to it. The help window is a shared
 * instance, so its test destroys it before and after use.
 */
#include "TestMain.h"
#include "base/util/AppError.h"
#include "gui/widgets/DialogFrame.h"
#include "gui/widgets/Draw.h"
#include "gui/widgets/Help.h"
#include "base/util/Pause.h"
#include "doubles/TestShell.h"
#include "base/util/ShellExe.h"
#include "base/util/Verschl.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

namespace {

// Colours within a step of the gradient's rounding.
bool near(const QColor& a, const QColor& b, int tolerance = 6)
{
    // Each channel is compared on its own and alpha is ignored. A tolerance of 0 demands equal
    // red, green and blue.
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

// Gives QVERIFY2 a readable failure message, such as (255,231,162). The temporary byte array lives
// until the end of the full expression, long enough for its use as a C string.
QByteArray describe(const QColor& c)
{
    return QStringLiteral("(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue()).toLatin1();
}

} // namespace

// The slot names matter: Qt Test pairs farbe16 with farbe16_data by name and runs the test once
// per row, so rename both together.
class ModulesTest : public QObject {
    Q_OBJECT
private slots:
    void pauseWaitsAndProcessesEvents()
    {
        bool fired = false;
        // Due well inside the 200 ms pause, so the flag can be set in time only if the pause keeps
        // processing events.
        QTimer::singleShot(30, this, [&] { fired = true; });
        QElapsedTimer clock;
        clock.start();
        Pausemachen(0.2);
        const qint64 ms = clock.elapsed();
        // Allows 5 ms of timer inaccuracy below the requested 200 ms. There is no upper limit, so
        // a busy machine does not fail the test.
        QVERIFY2(ms >= 195, QByteArray::number(ms));
        QVERIFY(fired);
    }

    void pauseOfZeroOrLessReturnsAtOnce()
    {
        // NaN compares false with everything, so a guard of the form "seconds <= 0" would miss it.
        // It must return at once like zero and negative values.
        for (double seconds : {0.0, -1.0, std::nan("")}) {
            bool ran = false;
            QMetaObject::invokeMethod(
                this, [&] { ran = true; }, Qt::QueuedConnection);
            // No event loop ran: a pause that waited at all would have run the queued call.
            Pausemachen(seconds);
            QVERIFY2(!ran, "events were processed");
            // Proves that the call really was queued, so the check above was meaningful. It also
            // delivers the call while the captured flag still exists.
            QCoreApplication::processEvents();
            QVERIFY(ran);
        }
    }

    void farbe16_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expected"); // 99999: overflow
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("255") << 255 << 255;
        QTest::newRow("32767") << 32767 << 32767;
        // From 32768 to 65535 the unsigned value keeps its 16 bits and is read as signed: 65280 -
        // 65536 = -256.
        QTest::newRow("32768") << 32768 << -32768;
        QTest::newRow("65280") << 65280 << -256;
        QTest::newRow("65535") << 65535 << -1;
        // Plain truncation would turn 98304 into -32768 and -40000 into 25536, so these rows show
        // that out-of-range input is rejected instead of wrapped.
        QTest::newRow("past 65535") << 98304 << 99999;
        QTest::newRow("far negative") << -40000 << 99999;
    }
    void farbe16()
    {
        QFETCH(int, value);
        QFETCH(int, expected);
        try {
            const qint16 got = Farbe16(value);
            // No qint16 can equal 99999, so an overflow row that returns normally fails here. A
            // valid row that throws fails in the handler, where 99999 is expected.
            QCOMPARE(int(got), expected);
            if (value == 65280)
                QCOMPARE(quint16(got), quint16(0xFF00));
        } catch (const AppError& e) {
            QCOMPARE(expected, 99999);
            QCOMPARE(e.number(), 6);
        }
    }

    void textAusCodes()
    {
        QCOMPARE(Text_aus_Codes({72, 97, 108, 108, 111}), QStringLiteral("Hallo"));
        // The codes are read as Windows-1252: 0x80 gives the euro sign, where Latin-1 has a
        // control character.
        QCOMPARE(Text_aus_Codes({0xE4, 0x80, 0xDF, 0x40}), QString::fromUtf8("ä€ß@"));
        QCOMPARE(Text_aus_Codes({}), QString());
        for (int bad : {256, -1}) {
            try {
                // The valid 65 comes first to show that one bad code rejects the whole call, with
                // no partial text returned. 256 and -1 lie just outside the byte range.
                Text_aus_Codes({65, bad});
                QFAIL("code accepted");
            } catch (const AppError& e) {
                QCOMPARE(e.number(), 5);
            }
        }
    }

    void shellAusfuehren()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("update"));
        const QString document = dir.filePath(QStringLiteral("bericht.html"));
        for (const QString& path : {program, document}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n");
        }
        // Only this file becomes executable; the document keeps its default mode. The two must
        // still be treated alike below.
        QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        TestShell shell;
        QVERIFY(Shell_ausfuehren(program, 1, QStringLiteral("open")));
        QVERIFY(Shell_ausfuehren(document, 1, QStringLiteral("open")));
        QVERIFY(Shell_ausfuehren(dir.path(), 1, QStringLiteral("open"))); // a folder is opened, not run
        QVERIFY(shell.programs.isEmpty()); // "open" never runs a file, whatever its mode bits
        QCOMPARE(shell.paths, (QStringList{program, document, dir.path()}));

        QVERIFY(!Shell_ausfuehren(document, 1, QStringLiteral("print")));
        // The count is still three, so the refused "print" never reached the shell.
        QCOMPARE(shell.paths.size(), 3);
        // With the shell now reporting failure, the same "open" that succeeded before must return
        // false.
        shell.result = false;
        QVERIFY(!Shell_ausfuehren(document, 1, QStringLiteral("open")));
    }

    void webAufrufen_data()
    {
        QTest::addColumn<QString>("target");
        // 42 means the target was handed on and 2 that it was refused. The third outcome, 0 for a
        // failing desktop, has its own test below.
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("opened");
        QTest::newRow("https") << "https://example.org/supportforum" << 42 << "https://example.org/supportforum";
        QTest::newRow("http") << "http://example.org" << 42 << "http://example.org";
        QTest::newRow("mailto") << "mailto:dr.muster@example.org" << 42 << "mailto:dr.muster@example.org";
        QTest::newRow("bare www") << "www.example.org" << 42 << "http://www.example.org";
        QTest::newRow("file") << "file:///etc/passwd" << 2 << "";
        QTest::newRow("javascript") << "javascript:alert(1)" << 2 << "";
        QTest::newRow("local path") << "/usr/bin/xterm" << 2 << "";
        // An accepted scheme is not enough: with no address after it, the target is refused.
        QTest::newRow("empty mailto") << "mailto:" << 2 << "";
        QTest::newRow("empty") << "" << 2 << "";
    }
    void webAufrufen()
    {
        QFETCH(QString, target);
        QFETCH(int, result);
        QFETCH(QString, opened);
        TestShell shell;
        QCOMPARE(Web_aufrufen(target), result);
        // An empty expectation means that no URL may reach the shell, so a refused row checks for
        // the missing side effect as well as the return code.
        if (opened.isEmpty()) {
            QVERIFY(shell.urls.isEmpty());
        } else {
            QCOMPARE(shell.urls.size(), 1);
            QCOMPARE(shell.urls.first().toString(), opened);
        }
    }

    void webAufrufenDesktopFails()
    {
        TestShell shell;
        shell.result = false;
        QCOMPARE(Web_aufrufen(QStringLiteral("https://example.org")), 0);
    }

    void help()
    {
        // Removes any window left by earlier code, since the check for help file 2 relies on none
        // existing.
        HelpWindow::destroyInstance();
        QCOMPARE(Hilfedatei(1), QStringLiteral(":/help"));
        QCOMPARE(Hilfedatei(2), QString());
        QCOMPARE(Hilfedatei(0), QString());
        QVERIFY(QFile::exists(Hilfedatei(1) + QStringLiteral("/index.html")));

        Hilfe_anzeigen(2, 220);
        QVERIFY2(!HelpWindow::existing(), "a help window for no help file");

        Hilfe_anzeigen(1, 220);
        HelpWindow* window = HelpWindow::existing();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->objectName(), QStringLiteral("Hilfe"));
        // The context number selects the page: 220 leads to kontext_220.html.
        QVERIFY(window->browser()->source().toString().endsWith(QStringLiteral("kontext_220.html")));
        QVERIFY(window->browser()->toPlainText().contains(QStringLiteral("Glycora 2012")));

        Hilfe_Startseite();
        QCOMPARE(HelpWindow::existing(), window); // reused
        QVERIFY(window->browser()->source().toString().endsWith(QStringLiteral("index.html")));

        Hilfe_anzeigen(1, 4711); // unknown context: start page
        QVERIFY(window->browser()->source().toString().endsWith(QStringLiteral("index.html")));
        // An open help window must not keep the application running once its other windows are
        // closed.
        QVERIFY(!window->testAttribute(Qt::WA_QuitOnClose));
        HelpWindow::destroyInstance();
        QVERIFY(!HelpWindow::existing());
    }

    void oleColours()
    {
        QCOMPARE(oleColour(0x0000FF), QColor(255, 0, 0));
        QCOMPARE(oleColour(0xFF0000), QColor(0, 0, 255));
        // Red sits in the lowest byte: FF, E7, A2 read from the low end give 255, 231, 162.
        QCOMPARE(oleColour(0x00A2E7FF), QColor(255, 231, 162));
        // With the top bit set, the low byte is a system colour index looked up in the palette:
        // 0x0F is the button face, 5 the window background.
        QCOMPARE(oleColour(0x8000000F), QGuiApplication::palette().color(QPalette::Button));
        QCOMPARE(oleColour(0x80000005), QGuiApplication::palette().color(QPalette::Base));
    }

    void gradientFooterPaints()
    {
        GradientFooter footer;
        footer.resize(120, 61);
        // Mode 1 runs from top to bottom and mode 0 from left to right. The second colour,
        // 0x0042ACFF, is 255, 172, 66.
        Verlauf_zeichnen(&footer, 0x00A2E7FF, 0x0042ACFF, 1);
        const QImage image = footer.grab().toImage();
        const QColor top = image.pixelColor(60, 0);
        const QColor bottom = image.pixelColor(60, image.height() - 1);
        QVERIFY2(near(top, QColor(255, 231, 162)), describe(top));
        QVERIFY2(near(bottom, QColor(255, 172, 66)), describe(bottom));
        QVERIFY(near(image.pixelColor(0, 30), image.pixelColor(119, 30), 0)); // vertical: rows are even

        // It follows the size.
        footer.resize(300, 120);
        // Verlauf_zeichnen is not called again, so the footer must repaint from the colours it
        // kept. The sampled pixel lies outside the old 120 by 61 area.
        const QImage larger = footer.grab().toImage();
        QVERIFY(near(larger.pixelColor(299, larger.height() - 1), QColor(255, 172, 66)));
    }

    void gradientOnAnyWidget()
    {
        QWidget target;
        target.resize(100, 40);
        auto* label = new QLabel(QStringLiteral("x"), &target);
        label->move(200, 200);                                // out of the way
        Verlauf_zeichnen(&target, 0x000000FF, 0x00FF0000, 0); // red to blue, left to right
        const QImage image = target.grab().toImage();
        QVERIFY2(near(image.pixelColor(0, 20), QColor(255, 0, 0)), describe(image.pixelColor(0, 20)));
        QVERIFY2(near(image.pixelColor(99, 20), QColor(0, 0, 255)), describe(image.pixelColor(99, 20)));

        // A second call on the same widget replaces the first gradient. Equal end colours give a
        // flat fill, so the middle pixel can be compared with a tolerance of 1.
        Verlauf_zeichnen(&target, 0x8000000F, 0x8000000F, 1); // system colour: button face
        const QImage face = target.grab().toImage();
        QVERIFY(near(face.pixelColor(50, 20), QGuiApplication::palette().color(QPalette::Button), 1));
    }

    void dialogFrame()
    {
        DialogFrame frame(nullptr, true, true);
        frame.setBanner(QIcon(), QStringLiteral("Ihr Hausarzt / Ihre Hausärztin"),
                        QStringLiteral("Geben Sie hier die Anschrift Ihres Hausarztes ein."));
        auto* first = frame.addFooterButton(QStringLiteral("&Abbrechen"), QStringLiteral("Command2"));
        auto* okay = frame.addFooterButton(QStringLiteral("&Okay"), QStringLiteral("Command1"), true);
        frame.setFixedSizeTwips(5325, 4000);
        frame.show();
        // The geometry checks below need the layout that showing the window brings about.
        QVERIFY(QTest::qWaitForWindowExposed(&frame));

        QCOMPARE(frame.findChild<QLabel*>(QStringLiteral("Label3"))->text(),
                 QStringLiteral("Ihr Hausarzt / Ihre Hausärztin"));
        auto* hint = frame.findChild<QLabel*>(QStringLiteral("Label4"));
        QCOMPARE(hint->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        // The banner was given an empty icon, yet the picture label must still show something.
        QVERIFY(!frame.findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().isNull());
        // At 15 twips per pixel, 5325 gives exactly 355, and 4000 gives 266.67, rounded to 267.
        QCOMPARE(frame.size(), QSize(355, 267));

        auto* footer = frame.findChild<GradientFooter*>(QStringLiteral("picBottom"));
        QVERIFY(footer);
        // These are the frame's own footer colours; the test never sets them.
        QCOMPARE(footer->colour1(), QColor(255, 231, 162));
        QCOMPARE(footer->colour2(), QColor(255, 172, 66));
        QCOMPARE(footer->mode(), 1);
        QCOMPARE(footer->geometry().bottom(), frame.rect().bottom()); // bottom-aligned
        QCOMPARE(footer->width(), frame.width());
        QCOMPARE(frame.findChild<QFrame*>(QStringLiteral("Line2"))->width(), footer->width());
        QVERIFY(okay->isDefault());
        QVERIFY(first->geometry().right() < okay->geometry().left()); // in order, right-aligned
        QVERIFY(footer->width() - okay->geometry().right() < 30);

        // Esc closes by default ...
        QTest::keyClick(&frame, Qt::Key_Escape);
        QVERIFY(!frame.isVisible());
        // ... and not when switched off.
        frame.setEscapeCloses(false);
        // Escape only hid the frame, so the same object can be shown again.
        frame.show();
        QTest::keyClick(&frame, Qt::Key_Escape);
        QVERIFY(frame.isVisible());

        DialogFrame plain(nullptr, false, false);
        QVERIFY(!plain.findChild<QWidget*>(QStringLiteral("Picture1")));
        QVERIFY(!plain.findChild<QWidget*>(QStringLiteral("picBottom")));
        // Without a footer there is nowhere to put a button and the result is null, so callers
        // must check it before use. The body exists even without banner and footer.
        QVERIFY(!plain.addFooterButton(QStringLiteral("x"), QStringLiteral("x")));
        QVERIFY(plain.body());
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included below, after
// the class definition.
GLYCORA_TEST(ModulesTest)

#include "ModulesTest.moc"
