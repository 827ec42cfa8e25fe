/*
 * Checks that the main window's menu bar, toolbar and other click targets reach the right handlers
 * in MainMenu. A test runs on a loaded Form1 over a temporary data folder, with TestDialogs and
 * TestShell taking modal windows and web addresses, so that a click leaves a record instead of
 * blocking. Two tests compare the menu tree and the toolbar with written lists; the others work
 * keys and then look at the recorded windows, messages and addresses, the current tab and the help
 * window. Answers and dialog callbacks have to be queued before the click that uses them.
 */
#include "StatisticsTab.h"
#include "GuiFixtures.h"
#include "TestMain.h"
#include "TempDataFolder.h"
#include "base/util/AppError.h"
#include "doubles/TestShell.h"
#include "gui/core/Form1.h"
#include "gui/core/WelcomePage.h"
#include "gui/core/MainMenu.h"
#include "gui/core/frmSplash.h"
#include "doubles/TestDialogs.h"
#include "gui/widgets/Help.h"
#include "gui/widgets/TextBox.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>

#include <memory>
#include <stdexcept>

namespace {

// A label of the welcome page, by its name.
QLabel* welcomeLabel(const Form1& main, const char* name)
{
    // The search starts at the welcome tab, so a label of the same name on another page is not
    // picked up.
    return child<QWidget>(main, "tabWillkommen")->findChild<QLabel*>(QLatin1String(name));
}

// One line per menu entry: indent by level, object name, caption, then marks: [icon], [bold italic],
// [shortcut]. A separator is "-".
void dumpMenu(const QMenu* menu, int level, QStringList& out)
{
    // Walks the entries depth first in menu order, so the place of a line in out says where its
    // entry sits. The menu must not be null.
    for (QAction* a : menu->actions()) {
        // Two blanks a level: anlgenverwalten lies at level 2, below mailschrei, and so gets four.
        const QString indent(level * 2, QLatin1Char(' '));
        if (a->isSeparator()) {
            out << indent + QLatin1Char('-');
            continue;
        }
        // The caption keeps its & mnemonic, so the expected list also fixes the Alt keys, such as
        // the D of &Datei.
        QString line = indent + a->objectName() + QLatin1Char(' ') + a->text();
        if (!a->icon().isNull())
            line += QStringLiteral(" [icon]");
        if (a->font().bold() && a->font().italic())
            line += QStringLiteral(" [bold italic]");
        if (!a->shortcut().isEmpty())
            line += QStringLiteral(" [") + a->shortcut().toString() + QLatin1Char(']');
        // The entry's own line goes out before its submenu, which puts a parent directly above its
        // children.
        out << line;
        if (a->menu())
            dumpMenu(a->menu(), level + 1, out);
    }
}

} // namespace

// Qt Test calls init before and cleanup after each test function and each data row, so a changed
// tab, a replaced handler or a recorded message does not carry over into the next one.
class MainMenuTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_dir;
    // Owned through raw pointers: init creates these three and cleanup deletes them in a set
    // order, with the shared help window going in between.
    TestDialogs* m_dialogs = nullptr;
    TestShell* m_shell = nullptr;
    Form1* m_main = nullptr;

private slots:
    void init()
    {
        // The folder has to be there before Form1 is built, because Form_Load reads the data
        // files.
        m_dir = std::make_unique<TempDataFolder>(TempDataFolder::Defaults);
        QVERIFY2(m_dir->valid(), m_dir->why());
        frmSplash::setStepSeconds(0);
        // Both doubles are in place before the main window, so that what it opens while loading
        // lands with them. The last check of init then shows that loading raised no message.
        m_dialogs = new TestDialogs;
        m_shell = new TestShell;
        m_main = new Form1;
        m_main->Form_Load();
        m_main->show();
        QVERIFY(m_dialogs->messages.isEmpty());
    }
    void cleanup()
    {
        // The window goes first, while the doubles it may call are still alive; the temporary
        // folder goes last.
        delete m_main;
        // The help window is one shared instance and not deleted with Form1. Left visible, it
        // would fail the next dispatch row, which checks that no help is showing.
        HelpWindow::destroyInstance();
        delete m_shell;
        delete m_dialogs;
        m_dir.reset();
    }

    void menuTree()
    {
        QStringList tree;
        // Each top-level action must own a menu, because dumpMenu goes straight to its entries.
        for (QAction* top : m_main->menuBar()->actions()) {
            tree << top->objectName() + QLatin1Char(' ') + top->text();
            dumpMenu(top->menu(), 1, tree);
        }
        // Order, names, captions, icons and shortcuts are compared together, so adding or renaming
        // a menu entry means changing this list too. Names such as ssssoooo or anlgenverwalten are
        // the real object names and have to match letter for letter.
        const QStringList expected{
            QStringLiteral("dat &Datei"),
            QStringLiteral("  import2011_daten Daten&import aus \"Glycora 2012\" [icon]"),
            QStringLiteral("  -"),
            QStringLiteral("  exportmesswerte &Export der Messwerte -> Excel [icon]"),
            QStringLiteral("  -"),
            QStringLiteral("  sicherungderdaten &Datensicherung / Rücksicherung [icon]"),
            QStringLiteral("  -"),
            QStringLiteral("  beenden Programm &beenden [icon]"),
            QStringLiteral("ansichtt &Ansicht"),
            QStringLiteral("  mailschrei &E-Mail schreiben [icon]"),
            QStringLiteral("    anlgenverwalten &Anlagen verwalten [icon]"),
            QStringLiteral("  emaillog E-Mail-&Logbuch ansehen... [icon]"),
            QStringLiteral("ssssoooo &Sonstiges"),
            QStringLiteral("  gewich &Gewichtsliste [icon]"),
            QStringLiteral("  -"),
            QStringLiteral("  btools &Berechnungs-Tools [icon]"),
            QStringLiteral("    umre &Umrechner"),
            QStringLiteral("    -"),
            QStringLiteral("    taeglkal &Tägl. Kalorienbedarf ermitteln"),
            QStringLiteral("    brotermi &Broteinheiten ermitteln"),
            QStringLiteral("    kohleerm &Kohlehydrateinheiten ermitteln"),
            QStringLiteral("  -"),
            QStringLiteral("  koun Nächste &Kontrolluntersuchung... [icon]"),
            QStringLiteral("  -"),
            QStringLiteral("  einstellungen_programm &Einstellungen [icon]"),
            QStringLiteral("fra &?"),
            QStringLiteral("  hilfeeee &Hilfe [icon] [F1]"),
            QStringLiteral("  -"),
            QStringLiteral("  suppforum &Support-Forum... [icon] [bold italic]"),
            QStringLiteral("  -"),
            QStringLiteral("  coppy &Copyright [icon] [bold italic]"),
        };
        QCOMPARE(tree, expected);
        QCOMPARE(m_main->menuBar()->objectName(), QStringLiteral("OfficeMenu1"));
    }

    void toolbar()
    {
        QToolBar* bar = child<QToolBar>(*m_main, "Coolbar1");
        QCOMPARE(bar->objectName(), QStringLiteral("Coolbar1"));
        QStringList places;
        for (QAction* a : bar->actions()) {
            // The gaps between the button groups are widgets too, but not QToolButtons. They have
            // no name to compare and are recorded by width alone, as in "- 20".
            QWidget* w = bar->widgetForAction(a);
            auto* button = qobject_cast<QToolButton*>(w);
            if (!button) {
                places << QStringLiteral("- %1").arg(w->width());
                continue;
            }
            // The sizes are those of the laid-out bar, which init has already shown. In the
            // expected list the three buttons with a drop-down menu are 70 wide and the others 57.
            QString line = QStringLiteral("%1 %2x%3 \"%4\"")
                               .arg(button->objectName())
                               .arg(button->width())
                               .arg(button->height())
                               .arg(button->defaultAction()->toolTip());
            QVERIFY(button->text().isEmpty());
            QVERIFY(!button->icon().isNull());
            // Drop-down entries follow in brackets as key=caption, with "-" for a separator, so
            // mailen lists emaileinst, a separator and bericht_an_arzt.
            if (QMenu* menu = button->menu()) {
                QStringList entries;
                for (QAction* e : menu->actions())
                    entries << (e->isSeparator() ? QStringLiteral("-")
                                                 : e->objectName() + QLatin1Char('=') + e->text());
                line += QStringLiteral(" [") + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
            }
            places << line;
        }
        const QStringList expected{
            QStringLiteral("person_daten 57x44 \"Persönliche Daten\""),
            QStringLiteral("- 20"),
            QStringLiteral("blutzuckertabelle 57x44 \"Ihre Blutzuckerwerte\""),
            QStringLiteral("laborwerte 57x44 \"Laborwerte\""),
            QStringLiteral("statistik_anzeigen 57x44 \"Statistik\""),
            QStringLiteral("rechner 70x44 \"\" [kalbedarf=Tägl. Kalorienbedarf ermitteln, be_ermitteln=Broteinheiten "
                           "ermitteln, ke_ermitteln=Kohlenhydrateinheiten ermitteln]"),
            QStringLiteral("- 20"),
            QStringLiteral("drucken 57x44 \"\""),
            QStringLiteral("mailen 70x44 \"\" [emaileinst=eMail &Einstellungen..., -, bericht_an_arzt=Bericht an den "
                           "Arzt senden...]"),
            QStringLiteral("- 20"),
            QStringLiteral("update 70x44 \"Online nach Updates suchen...\" [extraupdate=Online-&Update aufrufen...]"),
            QStringLiteral("hilfee 57x44 \"\""),
            QStringLiteral("- 20"),
            QStringLiteral("ende 57x44 \"Programm beenden\""),
        };
        QCOMPARE(places, expected);
        // All fourteen are in view, none pushed into the overflow, and the pages below keep their
        // lowest control whole.
        for (QAction* a : bar->actions())
            QVERIFY2(bar->widgetForAction(a)->isVisible(), qPrintable(bar->widgetForAction(a)->objectName()));
        // showTab counts from 1, so 6 is the statistics page. It is made current before its
        // geometry is read, and the button's rectangle must then lie wholly inside the page.
        m_main->showTab(6);
        QVERIFY2(child<QWidget>(*m_main, "tabStatistik")->rect().contains(StatisticsTab::button(*m_main)->geometry()),
                 qPrintable(QStringLiteral("page height %1").arg(child<QWidget>(*m_main, "tabStatistik")->height())));
    }

    // Every key of the menus, the toolbar and the entry points: what it reaches, or that it is
    // shown disabled and does nothing.
    void dispatch_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("via"); // menu, button, dropdown, entry
        // window, helpwindow, modeless, tab, help, url, quit (answered No), question (its title,
        // answered No), enabled (not run), disabled
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("expected");
        // The key is also the name of the row, so a failure names the entry at once. expected
        // stays empty where the result says enough, as for quit, help and enabled.
        const auto row = [](const char* key, const char* via, const char* result, const QString& expected = {}) {
            QTest::newRow(key) << QString::fromLatin1(key) << QString::fromLatin1(via) << QString::fromLatin1(result)
                               << expected;
        };
        row("import2011_daten", "menu", "helpwindow", QStringLiteral("datenreorg"));
        row("exportmesswerte", "menu", "window", QStringLiteral("export_excel"));
        row("sicherungderdaten", "menu", "window", QStringLiteral("datensicherung1"));
        row("beenden", "menu", "quit");
        row("anlgenverwalten", "menu", "window", QStringLiteral("anlagen1"));
        row("emaillog", "menu", "window", QStringLiteral("frmLog"));
        row("gewich", "menu", "window", QStringLiteral("gewichtsliste"));
        row("umre", "menu", "window", QStringLiteral("rechner1"));
        row("taeglkal", "menu", "window", QStringLiteral("kalorien1"));
        row("brotermi", "menu", "window", QStringLiteral("be_rechner"));
        row("kohleerm", "menu", "window", QStringLiteral("ke_berechnen"));
        row("koun", "menu", "window", QStringLiteral("kontrolle1"));
        row("einstellungen_programm", "menu", "window", QStringLiteral("einstellungen1"));
        row("hilfeeee", "menu", "help");
        row("suppforum", "menu", "url", QStringLiteral("https://www.glycora.example/supportforum/forum/Glycora-2013"));
        row("coppy", "menu", "window", QStringLiteral("copyright1"));
        // For tab rows the value is the tab's number counted from 1; dispatch takes 1 off to get
        // the index, so "2" means index 1.
        row("person_daten", "button", "tab", QStringLiteral("2"));
        row("blutzuckertabelle", "button", "tab", QStringLiteral("3"));
        row("laborwerte", "button", "tab", QStringLiteral("4"));
        row("statistik_anzeigen", "button", "tab", QStringLiteral("6"));
        row("rechner", "button", "window", QStringLiteral("rechner1"));
        row("drucken", "button", "window", QStringLiteral("druckmenu1"));
        row("mailen", "button", "tab", QStringLiteral("5"));
        row("update", "button", "enabled"); // goes online: its own tests run it against a loopback server
        row("hilfee", "button", "help");
        row("ende", "button", "quit");
        row("kalbedarf", "dropdown", "window", QStringLiteral("kalorien1"));
        row("be_ermitteln", "dropdown", "window", QStringLiteral("be_rechner"));
        row("ke_ermitteln", "dropdown", "window", QStringLiteral("ke_berechnen"));
        row("emaileinst", "dropdown", "window", QStringLiteral("frmSMTP"));
        row("bericht_an_arzt", "dropdown", "window", QStringLiteral("bericht_an_arzt1"));
        row("extraupdate", "dropdown", "question", QStringLiteral("Online-Update"));
        // This window is not run through exec, so dispatch looks for it among the top-level
        // widgets and expects the list of execs to stay empty.
        row("Command5", "entry", "modeless", QStringLiteral("statistik1"));
        row("Label7", "entry", "window", QStringLiteral("kontrolle1"));
        row("Label8", "entry", "window", QStringLiteral("kontrolle1"));
    }
    void dispatch()
    {
        QFETCH(QString, key);
        QFETCH(QString, via);
        QFETCH(QString, result);
        QFETCH(QString, expected);
        MainMenu* menu = child<MainMenu>(*m_main, "mainMenu");
        QVERIFY(menu->keys().contains(key));
        // Returns before any click: for these rows it is enough that the key has a handler and
        // that its button, if it has one, is enabled.
        if (result == QLatin1String("enabled")) {
            QVERIFY(menu->hasHandler(key));
            if (QToolButton* b = menu->toolButton(key))
                QVERIFY(b->isEnabled());
            return;
        }

        bool enabled = false;
        // Works the key in the way the row names and notes beforehand whether it looked enabled.
        // Drop-down entries take the same path as menu entries, through their QAction.
        const auto click = [&] {
            if (via == QLatin1String("button")) {
                QToolButton* b = menu->toolButton(key);
                enabled = b->isEnabled();
                // The click lands 10 pixels from the left edge and halfway down, not in the
                // centre. On a button with a drop-down this runs the button's own key: rechner has
                // to open rechner1, not unfold its menu.
                QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, b->height() / 2));
            } else if (via == QLatin1String("entry")) {
                QWidget* w = m_main->findChild<QWidget*>(key);
                // A label shows by its pointing-hand cursor that it can be clicked, so for Label7
                // and Label8 the cursor counts as the enabled state. Command5 is asked directly.
                if (auto* label = qobject_cast<QLabel*>(w))
                    enabled = label->cursor().shape() == Qt::PointingHandCursor;
                else
                    enabled = w->isEnabled();
                QTest::mouseClick(w, Qt::LeftButton);
            } else {
                QAction* a = menu->action(key);
                enabled = a->isEnabled();
                a->trigger();
            }
        };

        const int tabBefore = child<QTabWidget>(*m_main, "sevTabStrip1")->currentIndex();
        // helpwindow: the window with its help page beside it.
        const bool help = result == QLatin1String("help") || result == QLatin1String("helpwindow");
        // help was worked out from the original result just above, so the order matters: from here
        // on helpwindow is checked like window, with the visible help page as an extra.
        if (result == QLatin1String("helpwindow"))
            result = QStringLiteral("window");
        // Has to be set before the click, because a modal window's exec runs inside it. The
        // callback returns 0 at once, so that click() comes back.
        if (result == QLatin1String("window"))
            m_dialogs->onExec(expected, [](QDialog*) { return 0; });
        // No declines both questions, so the program goes on and the main window can be checked at
        // the end.
        if (result == QLatin1String("quit") || result == QLatin1String("question"))
            m_dialogs->queueAnswer(Dialogs::No);
        click();

        // The look of the entry, the handler in MainMenu and the table have to agree.
        QCOMPARE(enabled, result != QLatin1String("disabled"));
        QCOMPARE(menu->hasHandler(key), enabled);
        // The list is compared whole, so a second window, or one opened by a row of another kind,
        // fails as well.
        QCOMPARE(m_dialogs->execs, result == QLatin1String("window") ? QStringList{expected} : QStringList());
        if (result == QLatin1String("modeless")) {
            QWidget* shown = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == expected && w->isVisible())
                    shown = w;
            QVERIFY2(shown, qPrintable(expected));
        }
        // statistik_anzeigen expects "6" and so index 5. For the other kinds of row the current
        // tab must not move.
        if (result == QLatin1String("tab"))
            QCOMPARE(child<QTabWidget>(*m_main, "sevTabStrip1")->currentIndex(), expected.toInt() - 1);
        else
            QCOMPARE(child<QTabWidget>(*m_main, "sevTabStrip1")->currentIndex(), tabBefore);
        // The help that goes with a window comes a turn of the event loop after it.
        if (help)
            GLYCORA_TRY_VERIFY(HelpWindow::existing() != nullptr && HelpWindow::existing()->isVisible());
        else
            QVERIFY(!(HelpWindow::existing() != nullptr && HelpWindow::existing()->isVisible()));
        // Only plain help is held to the start page; for helpwindow it is enough that the help
        // window is visible.
        if (result == QLatin1String("help"))
            QVERIFY(HelpWindow::existing()->browser()->source().toString().endsWith(QStringLiteral("/index.html")));
        // A failed QCOMPARE leaves the method, so this size check also guards the access to
        // urls[0] below.
        QCOMPARE(m_shell->urls.size(), result == QLatin1String("url") ? 1 : 0);
        if (result == QLatin1String("url"))
            QCOMPARE(m_shell->urls[0].toString(), expected);
        QVERIFY(m_shell->programs.isEmpty());
        if (result == QLatin1String("quit") || result == QLatin1String("question")) {
            QCOMPARE(m_dialogs->messages.size(), 1);
            QCOMPARE(m_dialogs->messages[0].title,
                     result == QLatin1String("quit") ? QStringLiteral("Programm beenden") : expected);
        } else {
            QVERIFY(m_dialogs->messages.isEmpty());
        }
        QVERIFY(m_main->isVisible());
    }

    // An entry is enabled exactly while its key has a handler, wherever the key shows.
    void enabledFollowsHandler()
    {
        // A key may show as an action, as a button or, like Label7, as neither, so either look-up
        // can give null and is checked only where it finds something.
        MainMenu* menu = child<MainMenu>(*m_main, "mainMenu");
        for (const QString& key : menu->keys()) {
            const bool on = menu->hasHandler(key);
            if (QAction* a = menu->action(key))
                QCOMPARE(a->isEnabled(), on);
            if (QToolButton* b = menu->toolButton(key))
                QCOMPARE(b->isEnabled(), on);
        }
    }

    // Setting a handler is all it takes to bring an entry to life; clearing it disables it again.
    void settingAHandlerEnables()
    {
        MainMenu* menu = child<MainMenu>(*m_main, "mainMenu");
        QStringList ran;
        // The handlers hold ran by reference, so it has to outlive the clicks; the key is copied
        // because the loop variable changes.
        for (const char* k : {"drucken", "gewich", "extraupdate", "update", "Command5", "Label7"}) {
            const QString key = QLatin1String(k);
            QVERIFY(menu->setHandler(key, [&ran, key] { ran << key; }));
        }
        // An empty function takes the handler away. The label then shows the arrow cursor, and a
        // click on it adds nothing to ran.
        QVERIFY(menu->setHandler(QStringLiteral("Label8"), {}));
        QVERIFY(menu->toolButton(QStringLiteral("drucken"))->isEnabled());
        QTest::mouseClick(menu->toolButton(QStringLiteral("drucken")), Qt::LeftButton);
        menu->action(QStringLiteral("gewich"))->trigger();
        menu->action(QStringLiteral("extraupdate"))->trigger();
        QTest::mouseClick(StatisticsTab::button(*m_main), Qt::LeftButton);
        QCOMPARE(welcomeLabel(*m_main, "Label7")->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(welcomeLabel(*m_main, "Label7"), Qt::LeftButton);
        QCOMPARE(welcomeLabel(*m_main, "Label8")->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseClick(welcomeLabel(*m_main, "Label8"), Qt::LeftButton);
        // The order is that of the clicks above. update is missing because it is given a handler
        // but not clicked, Label8 because it has no handler.
        QCOMPARE(ran, (QStringList{"drucken", "gewich", "extraupdate", "Command5", "Label7"}));

        QVERIFY(menu->setHandler(QStringLiteral("gewich"), {}));
        QVERIFY(!menu->action(QStringLiteral("gewich"))->isEnabled());
        QVERIFY(menu->setHandler(QStringLiteral("Command5"), {}));
        QVERIFY(!StatisticsTab::button(*m_main)->isEnabled());
        // The warning has to be announced before the call that prints it, and the test also fails
        // if it does not come. gewicht is one letter longer than the real key gewich, so
        // setHandler refuses it.
        QTest::ignoreMessage(QtWarningMsg, "MainMenu: no entry reports the key gewicht");
        QVERIFY(!menu->setHandler(QStringLiteral("gewicht"), [] {}));
    }

    // Whatever a handler throws, run from whichever entry, is reported in the error window, and
    // the program goes on: the window stays and the next key runs.
    void throwingHandlerIsReported_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("thrown"); // 0: AppError 53, 1: std::runtime_error, 2: an int
        // Only AppError brings its own number, here 53; the two other kinds of exception are both
        // expected as 5.
        QTest::addColumn<QString>("number");
        QTest::newRow("help, menu entry") << "hilfeeee" << 0 << "53";
        QTest::newRow("update module, drop-down entry") << "extraupdate" << 1 << "5";
        QTest::newRow("print, toolbar button") << "drucken" << 2 << "5";
        QTest::newRow("evaluate button") << "Command5" << 0 << "53";
        QTest::newRow("appointment label") << "Label7" << 1 << "5";
    }
    void throwingHandlerIsReported()
    {
        QFETCH(QString, key);
        QFETCH(int, thrown);
        QFETCH(QString, number);
        MainMenu* menu = child<MainMenu>(*m_main, "mainMenu");
        // Qt does not support exceptions that leave a slot, so whatever is thrown here has to be
        // caught on the menu's side before control returns to Qt.
        QVERIFY(menu->setHandler(key, [thrown] {
            if (thrown == 0)
                throw AppError(53);
            if (thrown == 1)
                throw std::runtime_error("kaputt");
            throw 7;
        }));
        ErrorWindowCapture errors(*m_dialogs);
        // Tries the places in turn: drucken has a button, hilfeeee and extraupdate have an action,
        // and Command5 and Label7 have neither and are clicked as widgets.
        if (QToolButton* button = menu->toolButton(key))
            QTest::mouseClick(button, Qt::LeftButton);
        else if (QAction* entry = menu->action(key))
            entry->trigger();
        else if (key == QLatin1String("Command5"))
            QTest::mouseClick(StatisticsTab::button(*m_main), Qt::LeftButton);
        else
            QTest::mouseClick(welcomeLabel(*m_main, "Label7"), Qt::LeftButton);
        QCOMPARE(errors.numbers, QStringList{number});
        QVERIFY(m_main->isVisible());
        // A second key shows that the menu still works after the error: laborwerte leads to tab 4,
        // which is index 3.
        QVERIFY(menu->run(QStringLiteral("laborwerte")));
        QCOMPARE(child<QTabWidget>(*m_main, "sevTabStrip1")->currentIndex(), 3);
    }

    // The toolbar's click handling takes only its own keys, each in its own place.
    void toolbarKeysStayApart()
    {
        MainMenu* menu = child<MainMenu>(*m_main, "mainMenu");
        // Five calls that must do nothing. The two checks after them cover them together: no
        // window was opened and the first tab is still current.
        menu->Coolbar1_ButtonClick(QStringLiteral("umre"));         // a menu entry, not a button
        menu->Coolbar1_ButtonClick(QStringLiteral("kalbedarf"));    // a drop-down entry
        menu->Coolbar1_ButtonClick(QStringLiteral("Person_daten")); // case matters
        menu->Coolbar1_ButtonMenuClick(QStringLiteral("rechner"));  // a button, not a drop-down entry
        menu->Coolbar1_ButtonMenuClick(QString());
        QVERIFY(m_dialogs->execs.isEmpty());
        QCOMPARE(child<QTabWidget>(*m_main, "sevTabStrip1")->currentIndex(), 0);
        // The same kalbedarf that the button method ignored above now opens kalorien1.
        menu->Coolbar1_ButtonMenuClick(QStringLiteral("kalbedarf"));
        menu->Coolbar1_ButtonClick(QStringLiteral("laborwerte"));
        QCOMPARE(m_dialogs->execs, QStringList{QStringLiteral("kalorien1")});
        QCOMPARE(child<QTabWidget>(*m_main, "sevTabStrip1")->currentIndex(), 3);
    }

    void f1OpensHelp()
    {
        // A shortcut reaches only the active window, so F1 is pressed after the activation has
        // been waited for.
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main));
        QTest::keyClick(m_main, Qt::Key_F1);
        QVERIFY(HelpWindow::existing() && HelpWindow::existing()->isVisible());
        QVERIFY(HelpWindow::existing()->browser()->source().toString().endsWith(QStringLiteral("/index.html")));
    }

    // A window opened from the menu is gone after it closes; the next opening starts afresh.
    void calculatorsStartAfresh()
    {
        QStringList shown;
        // In the second round the string is empty, so *weight is the terminating null and nothing
        // is typed.
        for (const char* weight : {"70", ""}) {
            // Set again in each round, one callback for one opening. It notes the label before and
            // after typing, which makes four texts in all.
            m_dialogs->onExec(QStringLiteral("kalorien1"), [&shown, weight](QDialog* d) {
                auto* label = d->findChild<QLabel*>(QStringLiteral("Label3"));
                shown << label->text();
                if (*weight)
                    d->findChild<TextBox*>(QStringLiteral("sevGewicht"))->setText(QLatin1String(weight));
                shown << label->text();
                return 0;
            });
            child<MainMenu>(*m_main, "mainMenu")->action(QStringLiteral("taeglkal"))->trigger();
        }
        // Typing 70 turns the bare unit into 1.512 kcal, with the German thousands point. The
        // third text is the bare unit again, so neither weight nor result came over from the first
        // window.
        QCOMPARE(shown, (QStringList{" kcal", "1.512 kcal", " kcal", " kcal"}));
        // The closed dialog has to be deleted and not just hidden, or it would still be found as a
        // child of the main window.
        QVERIFY(!m_main->findChild<QDialog*>(QStringLiteral("kalorien1")));
    }
};

// Q_OBJECT in a .cpp file needs the moc output included after the class, hence the .moc line
// below.
GLYCORA_TEST(MainMenuTest)
#include "MainMenuTest.moc"
