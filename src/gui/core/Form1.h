#pragma once

#include "gui/core/MainWindow.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class DataStore;
class EvaluationController;
class MailController;
class MainMenu;
class MaintenanceController;
class MailPage;
class PersonPage;
class PrintController;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class RecordSet;
class StatisticsPage;
class TableTabController;
class TableTabPage;
class WelcomePage;
class hinweis_arzttermin;

// The main window: owns the data model of the open data folder, assembles the tab pages and
// their controllers, and runs the load sequence and the quit.
class Form1 : public QMainWindow, public MainWindow {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // The data model of the open data folder; pages, controllers and readers take it here.
    DataStore& dataStore() { return *m_store; }
    QWidget* window() override { return this; }
    using QMainWindow::window;

    // The load sequence; runs once, before the window is first shown.
    void Form_Load();

    // Quit: the run count, then every window closed. Runs once per quit.
    void Programm_schliessen() override;
    void alle_Forms_entladen() override;
    // Makes tab n (1-based) the current one, as a click on it would.
    void showTab(int n) override;

    QList<QPointer<hinweis_arzttermin>> reminders;

signals:
    void quitRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The windows of the personal data tab, each run modal.
    void openDoctor();
    void openEmergencyContact();
    // The medication list and the weight list (menu "&Gewichtsliste"), modal. Their tables
    // are loaded on first use (here or by a reader: print, report, export) and kept until the
    // window is closed, so that the next use reads the file again.
    void openMedicationList();
    void openWeightList();
    // The check-up dates (menu "Nächste &Kontrolluntersuchung...", the appointment labels), modal.
    void openCheckup();
    void openSettings();
    void Beenden_bestaetigen();
    // Runs one load step; a failing step is reported and the load goes on.
    void step(const std::function<void()>& work);
    // The styles of settings lines 12 to 14; a word that is not known leaves its control as it
    // is. Runs whenever the settings were read.
    void Einstellungen_anwenden();
    void Startzaehler_Hinweis();
    void showAppointments();
    // Makes the reminders of appointments due today; they show once the main window does.
    void Termine_pruefen();
    void applyStyles();
    void buildMenus();
    // The one table from menu, toolbar and entry-point keys to what they run.
    void bindCommands();
    void wirePersonPage();
    // Shows the reminders not shown yet, above this window; nothing while it is hidden.
    void showReminders();

    // The looks of the tab strip, the menu bar and the toolbar (settings lines 12 to 14).
    int tabStyle = 1;
    int menuStyle = 2;
    int toolbarStyle = 1;
    QTabWidget* sevTabStrip1 = nullptr;
    // The six tabs, each its own page.
    WelcomePage* welcomePage = nullptr;
    PersonPage* personPage = nullptr;
    MailPage* mailPage = nullptr;
    StatisticsPage* statisticsPage = nullptr;
    QToolBar* Coolbar1 = nullptr;
    // The menu bar and toolbar; a key's handler is set in bindCommands.
    MainMenu* mainMenu = nullptr;

    PrintController* m_print = nullptr;
    EvaluationController* m_evaluation = nullptr;
    MailController* m_mail = nullptr;
    bool m_loaded = false;
    bool m_quitting = false;
    bool m_counted = false;
    // Made before the pages that show it; the views guard against its going first.
    DataStore* m_store = nullptr;
    TableTabPage* m_diaryPage = nullptr; // tab 3
    TableTabPage* m_labPage = nullptr;   // tab 4
    TableTabController* m_diaryTab = nullptr;
    TableTabController* m_labTab = nullptr;
    MaintenanceController* m_maintenance = nullptr;
    QList<QPointer<hinweis_arzttermin>> m_unshownReminders;
};
