/*
 * Drives the two windows that convert an old diary and an old laboratory file to the current
 * layout, first on their own, then through the main window's import action. Before a test, init()
 * lays old-style files into a temporary data folder and installs TestDialogs, which records
 * messages and lets a test act for the user while a dialog runs. The tests click the real buttons
 * and then compare file bytes, dialog results and recorded messages. A finished conversion must
 * replace the file; a cancelled or failed one must leave it alone.
 */
#include "GuiFixtures.h"
#include "TestMain.h"
#include "TempDataFolder.h"
#include "TestFiles.h"

#include "gui/core/Form1.h"
#include <QAction>
#include "gui/widgets/TableFile.h"
#include "base/core/Settings.h"
#include "gui/maintenance/datenreorg.h"
#include "doubles/TestDialogs.h"
#include "gui/widgets/Grid.h"
#include "gui/widgets/Help.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

using TestFiles::readFile;
using TestFiles::writeFile;

namespace {

// Gives one line a day from 01.01.2012 on, with the time of day behind the date and a value that
// runs from 90 to 149 and then starts again. Row 0 begins "01.01.2012 08:15:00;90;;110;", row 60
// has 90 once more. Lines end in CRLF, decimals carry a comma.
QByteArray oldDiary(int rows)
{
    QByteArray out;
    for (int i = 0; i < rows; ++i)
        out += QDate(2012, 1, 1).addDays(i).toString(QStringLiteral("dd.MM.yyyy")).toLatin1() + " 08:15:00;"
               + QByteArray::number(90 + i % 60) + ";;110;;;75,5;Notiz;120;80;60;;;;;;;;;;;;\r\n";
    return out;
}

// One line with 14 fields and no semicolon at its end; the converted line has one more, empty
// field. The umlaut is the single Latin-1 byte FC, so a change of encoding would show in the
// comparison. The escape ends before the "l", which is no hexadecimal digit.
QByteArray oldLab()
{
    return "01.02.2011;Dr. M\xfcller;75;180;130;85;70;200;50;120;150;0,9;6,5;Kontrolle\r\n";
}

} // namespace

class ConversionWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_dir;
    std::unique_ptr<TestDialogs> m_dialogs;
    // An empty name gives the data folder itself, which the cancel test uses for its listing.
    QString data(const QString& name) const { return m_dir->filePath(QStringLiteral("daten/") + name); }

    // The names of the measuring times as the data model reads them from the settings.
    static QStringList zeitNamen()
    {
        Settings settings;
        settings.load();
        return settings.timeNames();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempDataFolder>(TempDataFolder::Defaults);
        QVERIFY2(m_dir->valid(), m_dir->why());
        writeFile(data(QStringLiteral("messungen.dat")), oldDiary(50));
        writeFile(data(QStringLiteral("laborwerte.dat")), oldLab());
        m_dialogs = std::make_unique<TestDialogs>();
    }
    // Runs after a failed test too. The help window does not go away with the dialog that opened
    // it, so it is destroyed here; otherwise HelpWindow::existing() could find it in the next
    // test. The folder goes last, after the objects that work with it.
    void cleanup()
    {
        m_dialogs.reset();
        HelpWindow::destroyInstance();
        m_dir.reset();
    }

    void windowShowsTheOldFile()
    {
        datenreorg w(zeitNamen());
        QCOMPARE(w.windowTitle(), QStringLiteral("Datenbank reorganisieren"));
        QCOMPARE(w.bannerTitle()->text(), QStringLiteral("Teil 1 von 2: Reorganisation der Datenbank  -> Messungen"));
        QCOMPARE(w.Grid1->ColumnCount(), 23);
        QCOMPARE(w.Grid2->ColumnCount(), 38);
        QCOMPARE(w.Grid1->ColumnCaption(2), QStringLiteral("Morgens")); // settings line 1
        QCOMPARE(w.Grid1->RowCount(), 50);
        // Rows count from 1. The grid shows the date without the time of day that stands in the
        // file.
        QCOMPARE(w.Grid1->CellByKey(1, QStringLiteral("messDatum")), QStringLiteral("01.01.2012"));
        QCOMPARE(w.Grid2->RowCount(), 0);
        QVERIFY(w.ProgressBar1a->isHidden());
        QVERIFY(w.Label1->isHidden());
        datenreorg2 w2;
        QCOMPARE(w2.Grid1->ColumnCount(), 14);
        QCOMPARE(w2.Grid2->ColumnCount(), 15);
        // Columns count from 1 as well, so this is the last of the 15 and the one the old layout
        // lacks.
        QCOMPARE(w2.Grid2->ColumnCaption(15), QStringLiteral("BZ nüchtern"));
    }

    void convertsOnceAndCloses()
    {
        datenreorg w(zeitNamen());
        w.show();
        w.Command1->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!w.Command1->isEnabled());
        const QByteArray converted = readFile(data(QStringLiteral("messungen.dat")));
        const QList<QByteArray> lines = converted.split('\n');
        // Fifty lines, and the empty piece behind the last line end.
        QCOMPARE(lines.size(), 51);
        // The time of day is dropped: "01.01.2012 08:15:00;90" has become "01.01.2012;90".
        QVERIFY(lines.first().startsWith("01.01.2012;90;;110;"));
        // 37 semicolons part 38 fields, as many as Grid2 has columns.
        QCOMPARE(lines.first().count(';'), 37);
        QCOMPARE(w.Grid2->RowCount(), 50);
        QCOMPARE(m_dialogs->messages.size(), 1);
        QCOMPARE(m_dialogs->messages.first().title, QStringLiteral("Teil 1 von 2 abgeschlossen"));
        QCOMPARE(m_dialogs->messages.first().text.split(QLatin1Char('\n')).size(), 9);
        // The button stays off: a second click does nothing.
        w.Reorganisieren();
        // The call above goes round the button, because click() does nothing on a disabled one.
        // Unchanged bytes and a message count still at 1 show that the method itself refuses a
        // second run.
        QCOMPARE(readFile(data(QStringLiteral("messungen.dat"))), converted);
        QCOMPARE(m_dialogs->messages.size(), 1);
    }

    // "&Abbrechen" or the close box in the middle of either step: the file stays as it was.
    void cancelInTheMiddle_data()
    {
        QTest::addColumn<bool>("closeBox");
        // Counts on through both runs: 30 and 70 fall into the conversion, 130 is step 30 of the
        // writing and 180 its step 80.
        QTest::addColumn<int>("atPercent");
        QTest::newRow("button while converting") << false << 30;
        QTest::newRow("close box while converting") << true << 70;
        QTest::newRow("button while writing") << false << 130;
        QTest::newRow("close box while writing") << true << 180;
    }
    void cancelInTheMiddle()
    {
        QFETCH(bool, closeBox);
        QFETCH(int, atPercent);
        // With 2000 rows one percent stands for 20 rows, enough for both runs to step through the
        // single percent values.
        const QByteArray old = oldDiary(2000);
        writeFile(data(QStringLiteral("messungen.dat")), old);
        datenreorg w(zeitNamen());
        w.show();
        // Percent steps of both runs, converting then writing.
        int seen = 0;
        int last = -1;
        // Zero is skipped as the start of a run, and a repeated value does not count. When the
        // second run begins, last still holds the end value of the first, so a 1 counts as a new
        // step.
        connect(w.ProgressBar1a, &QProgressBar::valueChanged, this, [&](int v) {
            if (v == 0 || v == last)
                return;
            last = v;
            if (++seen == atPercent) {
                // Queued instead of called inside the progress signal: the press arrives as an
                // event, as a user's would, and takes effect only if the running conversion lets
                // events through.
                QTimer::singleShot(0, &w, [&] {
                    if (closeBox)
                        w.close();
                    else
                        w.Command2->click();
                });
            }
        });
        w.Command1->click();
        // click() comes back once the conversion has stopped, so the result is final here.
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(!w.isVisible());
        QCOMPARE(readFile(data(QStringLiteral("messungen.dat"))), old);
        QCOMPARE(m_dialogs->messages.size(), 1);
        QVERIFY(m_dialogs->messages.first().text.contains(QStringLiteral("messungen.dat ist unverändert")));
        // Hidden files are listed too, so a leftover temporary file with the diary's name in it
        // would raise the count above 1.
        QCOMPARE(QDir(data(QString()))
                     .entryList(QDir::Hidden | QDir::Files, QDir::Name)
                     .filter(QStringLiteral("messungen"))
                     .size(),
                 1);
    }

    void failedWriteIsReported()
    {
        datenreorg w(zeitNamen());
        w.show();
        // The file turns into a folder after the window read it: the write must fail.
        QVERIFY(QFile::remove(data(QStringLiteral("messungen.dat"))));
        // A folder cannot be opened for writing as a file. Unlike withdrawn permissions, this
        // stops a privileged account as well.
        QVERIFY(QDir().mkdir(data(QStringLiteral("messungen.dat"))));
        w.Command1->click();
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(m_dialogs->messages.size(), 1);
        QCOMPARE(m_dialogs->messages.first().title, QStringLiteral("Fehler - Error"));
        QVERIFY(m_dialogs->messages.first().text.contains(QStringLiteral("messungen.dat wurde nicht verändert")));
        // The failed write must not have removed or replaced what stands under the name.
        QVERIFY(QFileInfo(data(QStringLiteral("messungen.dat"))).isDir());
    }

    void missingFileCannotBeConverted()
    {
        // Has to happen before the window is built: button and label are checked ahead of show(),
        // so the constructor must already have looked for the file.
        QFile::remove(data(QStringLiteral("laborwerte.dat")));
        datenreorg2 w;
        QVERIFY(!w.Command1->isEnabled());
        QVERIFY(!w.Label1->isHidden());
        QVERIFY(w.Label1->text().contains(QStringLiteral("laborwerte.dat wurde nicht gefunden")));
        w.show();
        w.Command2->click();
        QVERIFY(!w.isVisible());
        // Cancelling must not leave an empty file in place of the missing one.
        QVERIFY(!QFile::exists(data(QStringLiteral("laborwerte.dat"))));
    }

    void importRunsBothStepsThenEnds()
    {
        Form1 main;
        main.Form_Load();
        m_dialogs->messages.clear();
        QSignalSpy quit(&main, &Form1::quitRequested);
        for (const char* name : {"datenreorg", "datenreorg2"})
            m_dialogs->onExec(QString::fromLatin1(name), [](QDialog* d) {
                // The handler acts for the user while the named dialog runs. Both windows are
                // reached through their common base ReorgWindow. click() converts to the end, so
                // result() is already set when it is handed back.
                static_cast<ReorgWindow*>(d)->Command1->click();
                return d->result();
            });
        main.findChild<QAction*>(QStringLiteral("import2011_daten"))->trigger();
        // Just the first two dialogs are compared, so others may follow the conversions.
        QCOMPARE(m_dialogs->execs.mid(0, 2),
                 (QStringList{QStringLiteral("datenreorg"), QStringLiteral("datenreorg2")}));
        QVERIFY(HelpWindow::existing());
        QCOMPARE(HelpWindow::existing()->browser()->source().toString(), QStringLiteral("qrc:/help/kontext_220.html"));
        // The new layout adds an empty fifteenth field, and the umlaut is still one Latin-1 byte.
        QCOMPARE(readFile(data(QStringLiteral("laborwerte.dat"))),
                 QByteArray("01.02.2011;Dr. M\xfcller;75;180;130;85;70;200;50;120;150;0,9;6,5;Kontrolle;\r\n"));
        QCOMPARE(quit.size(), 1);
    }

    // The help the import shows stands beside each conversion window, shown after it and
    // belonging to it, so the window system keeps it above it and above the main window; both
    // stay on the screen and neither covers the other (on the test screen the help stands below).
    void helpStandsBesideTheConversion()
    {
        Form1 main;
        main.Form_Load();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        m_dialogs->messages.clear();
        QStringList shown; // the order the two kinds of window are shown in
        struct ShowOrder : QObject {
            QStringList* out;
            bool eventFilter(QObject* o, QEvent* e) override
            {
                // Installed on the application, the filter sees the events of widgets and of the
                // QWindow objects beneath them. isWidgetType() drops the latter and makes the cast
                // valid, isWindow() drops child widgets. Returning false lets the event go on to
                // its receiver.
                if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
                    *out << o->objectName();
                return false;
            }
        } order;
        order.out = &shown;
        qApp->installEventFilter(&order);
        QStringList seen;
        for (const char* name : {"datenreorg", "datenreorg2"})
            m_dialogs->onExec(QString::fromLatin1(name), [&](QDialog* d) {
                HelpWindow* help = HelpWindow::existing();
                if (!help)
                    return int(QDialog::Rejected);
                // The help appears after the conversion window, so it is waited for, up to five
                // seconds. On a miss the part is not added to seen, and the comparison after the
                // import fails.
                if (!QTest::qWaitFor([&] { return help->isVisible(); }, 5000))
                    return int(QDialog::Rejected);
                const QRect area = help->screen()->availableGeometry();
                // Frame geometry includes title bar and borders, so these must not overlap or
                // leave the screen either.
                const QRect h = help->frameGeometry();
                const QRect c = d->frameGeometry();
                if (help->beside() == d && help->windowType() == Qt::Dialog
                    && help->windowHandle()->transientParent() == d->windowHandle() && !c.intersects(h)
                    && area.contains(h) && area.contains(c))
                    seen << d->objectName();
                static_cast<ReorgWindow*>(d)->Command1->click();
                return d->result();
            });
        main.findChild<QAction*>(QStringLiteral("import2011_daten"))->trigger();
        qApp->removeEventFilter(&order);
        QCOMPARE(m_dialogs->execs.mid(0, 2),
                 (QStringList{QStringLiteral("datenreorg"), QStringLiteral("datenreorg2")}));
        QCOMPARE(seen, (QStringList{QStringLiteral("datenreorg"), QStringLiteral("datenreorg2")}));
        // indexOf() gives -1 for a window that was not shown; without this check a missing
        // conversion window would pass the comparison below.
        QVERIFY(shown.indexOf(QStringLiteral("datenreorg")) >= 0);
        QVERIFY2(shown.indexOf(QStringLiteral("datenreorg")) < shown.indexOf(QStringLiteral("Hilfe")),
                 qPrintable(shown.join(QLatin1Char(' '))));

        // Opened on its own again, the help is a window of its own, over the main window, in its
        // own size again after it was fitted beside the conversion.
        HelpWindow::existing()->close();
        Hilfe_Startseite();
        QCOMPARE(HelpWindow::existing()->windowType(), Qt::Window);
        QCOMPARE(HelpWindow::existing()->size(), QSize(680, 560));
        QVERIFY(!HelpWindow::existing()->windowHandle()->transientParent());
    }

    // Part one is already on disk when part two is cancelled. The program goes on in this case, so
    // the main window has to read the diary anew.
    void cancelInPartTwoKeepsPartOneAndReloads()
    {
        Form1 main;
        main.Form_Load();
        QCOMPARE(child<Grid>(main, "Grid1")->RowCount(), 50);
        m_dialogs->onExec(QStringLiteral("datenreorg"), [](QDialog* d) {
            static_cast<ReorgWindow*>(d)->Command1->click();
            return d->result();
        });
        m_dialogs->onExec(QStringLiteral("datenreorg2"), [](QDialog* d) {
            static_cast<ReorgWindow*>(d)->Command2->click();
            return d->result();
        });
        QSignalSpy quit(&main, &Form1::quitRequested);
        main.findChild<QAction*>(QStringLiteral("import2011_daten"))->trigger();
        QCOMPARE(quit.size(), 0);
        QCOMPARE(readFile(data(QStringLiteral("laborwerte.dat"))), oldLab());
        // The main window shows the converted diary; saving it keeps the file as converted.
        const QByteArray converted = readFile(data(QStringLiteral("messungen.dat")));
        QCOMPARE(child<Grid>(main, "Grid1")->RowCount(), 50);
        // Saving writes what the main window holds. Had it kept the table from before the import,
        // the file would no longer match the converted bytes.
        TableFile::save(main.dataStore(), DataStore::Table::Messungen, &main);
        QCOMPARE(readFile(data(QStringLiteral("messungen.dat"))), converted);
    }
};

// The class has Q_OBJECT inside a .cpp, so moc's output is included below, after the class it
// refers to.
GLYCORA_TEST(ConversionWindowTest)
#include "ConversionWindowTest.moc"
