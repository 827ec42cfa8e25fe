/*
 * Builds the main window with its tabs and ties the pages, the data store and the controllers
 * together. The constructor only creates and connects; Form_Load then fills the window once, in
 * steps whose order matters because later ones use what earlier ones loaded. Changed settings come
 * back through a signal and restyle the tab strip, menu bar and toolbar. Quitting saves the start
 * counter, closes the other windows and then this one, with two flags that keep the close event
 * from starting the sequence again.
 */
#include "gui/core/Form1.h"

#include "gui/widgets/Artwork.h"
#include "base/core/DataStore.h"
#include "gui/core/TableTabController.h"
#include "gui/core/TableTabPage.h"
#include "gui/core/MainMenu.h"
#include "gui/core/PersonPage.h"
#include "gui/core/WelcomePage.h"
#include "base/core/RecordSet.h"
#include "gui/evaluation/EvaluationController.h"
#include "gui/evaluation/StatisticsPage.h"
#include "gui/mail/MailController.h"
#include "gui/mail/MailPage.h"
#include "base/core/Settings.h"
#include "gui/widgets/Fehler.h"
#include "gui/core/einstellungen1.h"
#include "gui/print/PrintController.h"
#include "gui/entry/hausarzt.h"
#include "gui/entry/notfallperson.h"
#include "gui/entry/weitere_medis1.h"
#include "gui/entry/gewichtsliste.h"
#include "gui/entry/kontrolle1.h"
#include "gui/maintenance/MaintenanceController.h"
#include "base/core/Startzaehler.h"
#include "gui/core/hinweis_arzttermin.h"
#include "gui/widgets/TextBox.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/DialogFrame.h"
#include "gui/widgets/Modal.h"
#include "gui/widgets/WaitCursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// GLYCORA_VERSION has to be a string literal, since QStringLiteral takes nothing else.
QString versionText()
{
    return QStringLiteral(GLYCORA_VERSION);
}

} // namespace

Form1::Form1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Glycora"));
    setWindowIcon(Artwork::programIcon());
    // The window has a fixed size, so there is nothing to maximise.
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    // Closing must not delete the window: alle_Forms_entladen still emits quitRequested after its
    // close().
    setAttribute(Qt::WA_DeleteOnClose, false);

    // Created before the pages and controllers, which are handed references to it or its tables.
    m_store = new DataStore(this);
    buildMenus();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(twips(120), twips(60), twips(120), twips(60));
    sevTabStrip1 = new QTabWidget(central);
    sevTabStrip1->setObjectName(QStringLiteral("sevTabStrip1"));
    // All six tabs stay in view; long captions are shortened rather than scrolled.
    sevTabStrip1->setUsesScrollButtons(false);
    sevTabStrip1->setElideMode(Qt::ElideRight);
    sevTabStrip1->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 5px; }"));
    layout->addWidget(sevTabStrip1);
    setCentralWidget(central);
    RecordSet& records = m_store->records();

    // The pages are made without a parent; addTab hands them to the tab widget, which then owns
    // them.
    welcomePage = new WelcomePage(records);
    sevTabStrip1->addTab(welcomePage, QStringLiteral("&Herzlich willkommen"));

    personPage = new PersonPage(records);
    sevTabStrip1->addTab(personPage, QStringLiteral("&Persönliche Daten"));

    m_diaryPage = new TableTabPage(TableTabPage::diary(), m_store->messungen());
    m_diaryTab = new TableTabController(TableTabController::diary(), *m_store, *this, *m_diaryPage, this);
    sevTabStrip1->addTab(m_diaryPage, QStringLiteral("&Blutzuckertabelle"));

    m_labPage = new TableTabPage(TableTabPage::lab(), m_store->laborwerte());
    m_labTab = new TableTabController(TableTabController::lab(), *m_store, *this, *m_labPage, this);
    // personPage must exist here as the sender of the signals, while m_labTab is only looked up
    // when a signal arrives.
    wirePersonPage();
    sevTabStrip1->addTab(m_labPage, QStringLiteral("&Laborwerte"));
    m_maintenance = new MaintenanceController(*m_store, *this, this);

    mailPage = new MailPage(records);
    sevTabStrip1->addTab(mailPage, QStringLiteral("&Werte per E-Mail senden"));

    statisticsPage = new StatisticsPage(m_store->settings());
    sevTabStrip1->addTab(statisticsPage, QStringLiteral("&Statistik"));

    sevTabStrip1->setCurrentIndex(0);
    setFixedSize(twips(10455), twips(8160));

    // Created before the loop below, which connects to it as the receiver.
    m_print = new PrintController(*m_store, *this, this);
    // The print buttons of the diary and the lab tab open the print menu with their section.
    for (TableTabController* tab : {m_diaryTab, m_labTab})
        connect(tab, &TableTabController::printRequested, m_print,
                [this](int preset) { m_print->openPrintMenu(preset); });
    m_evaluation = new EvaluationController(*m_store, *this, *statisticsPage, this);
    // The styles of the tab strip, the menu bar and the toolbar follow the settings.
    connect(&m_store->settings(), &Settings::changed, this, &Form1::Einstellungen_anwenden);
    m_mail = new MailController(*this, *mailPage, this);
    bindCommands();
}

Form1::~Form1() = default;

void Form1::buildMenus()
{
    mainMenu = new MainMenu(this);
    mainMenu->setObjectName(QStringLiteral("mainMenu"));
    // A second pointer to the toolbar that the menu object holds, used by applyStyles.
    Coolbar1 = mainMenu->Coolbar1;
}

// Each part of the loading gets a guarded call of its own, so that a failing part need not take
// the later ones with it.
void Form1::step(const std::function<void()>& work)
{
    guarded(work, ReportKind::Window, this);
}

void Form1::Form_Load()
{
    if (m_loaded)
        return;
    // Set before the work starts: a dialog opened by one of the steps runs the event loop, and a
    // second call arriving then must return at once.
    m_loaded = true;
    WaitCursor wait;

    step([] { Datumsformat_setzen(); });
    // The pick lists are filled before Person_laden puts the saved values into the page.
    step([this] { personPage->setPickLists(); });
    step([this] { welcomePage->setVersion(versionText()); });
    step([this] { showAppointments(); });
    // Needed by Startzaehler_Hinweis further down, which reads the counter from the store.
    step([this] { m_store->loadStartzaehler(); });
    step([this] { statisticsPage->hideMarker(); });
    // The names of the measuring times, the colours and the styles reach their views from here.
    step([this] { m_store->settings().load(); });
    m_diaryTab->load();
    m_labTab->load();
    // The diary's column mode follows the settings; a file that cannot tell it is reported here.
    step([this] {
        // The failure was kept by the store rather than thrown, so it has to be fetched and shown
        // here.
        if (const DataStore::Result& failure = m_store->columnModeFailure())
            Fehler_anzeigen(*failure, this);
    });
    step([this] {
        // Flips the columns from 8 to the last instead of setting them, so the result depends on
        // the state the settings and the table load have left. Running this twice would undo it,
        // which m_loaded prevents.
        GridModel& messungen = m_store->messungen();
        for (int col = 8; col <= Messungen::FieldCount; ++col)
            messungen.setColumnVisible(col, !messungen.ColumnVisible(col));
    });
    step([this] { mailPage->resetStatus(); });
    step([this] { personPage->Person_laden(); });
    // The doctor and the emergency contact, for the printout, the report and the mail; their
    // windows report a damaged file when they open.
    step([this] {
        m_store->records().load(RecordSet::Hausarzt);
        m_store->records().load(RecordSet::Notfallperson);
    });
    step([this] { Startzaehler_Hinweis(); });
    step([this] {
        const Settings& settings = m_store->settings();
        // A file from before the update check still holds the placeholder: offer the settings.
        if (settings.olderLayout()) {
            // The empty strings become blank lines between the paragraphs when the pieces are
            // joined.
            const QString text =
                QStringList{QStringLiteral("Sie haben ein Update von \"Glycora 2011\" installiert. "),
                            QStringLiteral("U. a. neu ab der Version 1.7.0 ist die Möglichkeit, dass direkt"),
                            QStringLiteral("nach dem Programmstart nach Updates gesucht werden kann."),
                            QString(),
                            QStringLiteral("Diese Funktion müssen Sie erst in den Einstellungen aktivieren,"),
                            QStringLiteral("wenn die automatische Updateprüfung stattfinden soll."),
                            QString(),
                            QStringLiteral("Klicken Sie auf OK um die Einstellungen zu öffnen.")}
                    .join(QLatin1Char('\n'));
            // OK is the default button; Cancel goes on without opening the settings.
            if (Dialogs::instance().message(this, Dialogs::Information, QStringLiteral("Automatische Updateprüfung"),
                                            text, Dialogs::Ok | Dialogs::Cancel, Dialogs::Ok)
                == Dialogs::Ok)
                openSettings();
        } else if (settings.checksForUpdates()) {
            // Reached only when the settings are not of the older layout, so one start brings
            // either the offer above or the automatic check, never both.
            m_mail->Update_pruefen_automatisch();
        }
    });
    Termine_pruefen();
}

void Form1::Einstellungen_anwenden()
{
    guarded(
        [this] {
            const Settings& settings = m_store->settings();
            // An empty optional leaves the style in use as it was; the same holds for the menu and
            // the toolbar below.
            if (auto s = settings.tabStyle())
                tabStyle = *s;
            if (auto s = settings.menuStyle())
                menuStyle = *s;
            if (auto s = settings.toolbarStyle())
                toolbarStyle = *s;
            // Applied once, after all three values have been taken over.
            applyStyles();
        },
        ReportKind::Box, this);
}

void Form1::applyStyles()
{
    // Our tab strip and toolbar offer fewer looks than there are style values.
    sevTabStrip1->setDocumentMode(tabStyle == 2 || tabStyle == 4);
    // Style 0 gives triangular tabs, 2 and 4 give rounded tabs in document mode, and any other
    // value gives plain rounded tabs.
    sevTabStrip1->setTabShape(tabStyle == 0 ? QTabWidget::Triangular : QTabWidget::Rounded);
    switch (toolbarStyle) {
    case 0:
        Coolbar1->setStyleSheet(QStringLiteral("QToolButton { border: 1px outset #a0a0a0; }"));
        break;
    case 3:
        Coolbar1->setStyleSheet(QStringLiteral("QToolBar { background: #eef3fa; }"));
        break;
    default:
        // The empty sheet removes what style 0 or 3 may have set earlier.
        Coolbar1->setStyleSheet(QString());
    }
    // A menu bar drawn by the system ignores style sheets, so Qt has to draw it inside the window.
    menuBar()->setNativeMenuBar(false);
    // Values from 4 up get the tinted bar; lower ones clear it again.
    menuBar()->setStyleSheet(menuStyle >= 4 ? QStringLiteral("QMenuBar { background: #eef3fa; }") : QString());
}

// The page only signals what was asked for; the windows are opened here, where the data store is
// at hand.
void Form1::wirePersonPage()
{
    connect(personPage, &PersonPage::doctorRequested, this, [this] { openDoctor(); });
    connect(personPage, &PersonPage::emergencyContactRequested, this, [this] { openEmergencyContact(); });
    // "Aktuelle Laborwerte": an empty set without a date.
    connect(personPage, &PersonPage::labValuesRequested, this,
            [this] { m_labTab->run(TableTabController::Mode::Current); });
    connect(personPage, &PersonPage::medicationRequested, this, [this] { openMedicationList(); });
}

void Form1::openDoctor()
{
    openModal<hausarzt>(this, m_store->records());
}

void Form1::openEmergencyContact()
{
    openModal<notfallperson>(this, m_store->records());
}

void Form1::openMedicationList()
{
    openModal<weitere_medis1>(this, *m_store);
    // Released only after openModal has returned, since the window is handed the store and may use
    // the table until then.
    m_store->release(DataStore::Table::WeitereMedis);
}

void Form1::openWeightList()
{
    // The leading :: picks the global class even if a member of the same name hides it.
    openModal<::gewichtsliste>(this, *m_store);
    m_store->release(DataStore::Table::Gewichte);
}

void Form1::openCheckup()
{
    openModal<kontrolle1>(this, m_store->records());
}

void Form1::openSettings()
{
    // A change made there comes back through Settings::changed and ends in Einstellungen_anwenden.
    openModal<einstellungen1>(this, m_store->settings(), &m_store->messungen());
}

void Form1::Startzaehler_Hinweis()
{
    const QString text = Startzaehler::Hinweis(m_store->startzaehler());
    // An empty hint leaves the welcome page as it is.
    if (!text.isEmpty())
        welcomePage->setStartHint(text);
}

void Form1::Beenden_bestaetigen()
{
    // No is the default, so a stray Enter does not quit. The window's close box does not pass
    // through this question.
    const int answer = Dialogs::instance().message(this, Dialogs::Question, QStringLiteral("Programm beenden"),
                                                   QStringLiteral("Wollen Sie das Programm wirklich beenden?"),
                                                   Dialogs::Yes | Dialogs::No, Dialogs::No);
    if (answer == Dialogs::Yes)
        Programm_schliessen();
}

void Form1::Programm_schliessen()
{
    // The counter is saved at most once per run. A failed save is shown and quitting goes on, so a
    // file that cannot be written does not keep the program open.
    if (!m_counted) {
        try {
            m_store->saveStartzaehler();
        } catch (const AppError& e) {
            Fehlerbox_anzeigen(e, this);
        }
    }
    // Must be set before the windows close: close() on this window leads to closeEvent, which
    // would otherwise call this method again.
    m_counted = true;
    alle_Forms_entladen();
}

void Form1::alle_Forms_entladen()
{
    if (m_quitting)
        return;
    // Set before any window is closed, so a call that comes back in through a close event finds
    // the work under way and returns.
    m_quitting = true;
    // This window is left out here and closed after the others; hidden windows are skipped.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible())
            w->close();
    close();
    emit quitRequested();
    // Ends the event loop even where closing the last window does not do so.
    if (QCoreApplication::instance())
        QCoreApplication::quit();
}

void Form1::closeEvent(QCloseEvent* event)
{
    // Closing the window by its close box quits without asking.
    event->accept();
    // When quitting began in Programm_schliessen, m_counted is already true and the event is
    // simply accepted. A close that comes from the window itself finds it false and starts the
    // whole sequence here.
    if (!m_counted)
        Programm_schliessen();
}
