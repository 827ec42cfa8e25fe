#pragma once

#include "base/core/Messungen.h"
#include "gui/core/MainWindow.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class DiaryPage;
class EvaluationController;
class GridModel;
class Grid;
class LabPage;
class MainMenu;
class MailController;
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
class UpdatePruefung;
class WelcomePage;
class hinweis_arzttermin;
class weitere_medis1;
class gewichtsliste;

// The main window: owns the diary's tables and runs the load sequence and the quit.
class Form1 : public QMainWindow, public MainWindow {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    QWidget* window() override { return this; }
    using QMainWindow::window;

    // The load sequence; runs once, before the window is first shown.
    void Form_Load();

    void Messungen_laden();
    void Messungen_speichern();
    void Laborwerte_laden();
    void Laborwerte_speichern();

    // Commands of the diary tab.
    void Command7_Click();  // new day
    void Command10_Click(); // edit the current day
    void Command8_Click();  // delete the current day (or the selected days)
    void Command8_ButtonMenuClick(const QString& key);
    void einstellungen_oeffnen();
    // "&Auswerten": disabled until the evaluation is over.
    void Command5_Click();
    // Toolbar drop-down "bericht_an_arzt": the report for the doctor, modal.
    void bericht_an_arzt_oeffnen();
    // Menu "&Export der Messwerte -> Excel", modal.
    void export_excel_oeffnen();
    // The print menu, modal. preset 0 to 5 ticks that section alone (the print buttons of the
    // diary and lab tabs pass 1 and 2); -1 opens it with its own choice (toolbar key "drucken").
    void druckmenu_oeffnen(int preset = -1);

    // Commands of the lab tab; the menus call them too.
    void labor_neu();        // "Neue Laborwerte": an empty set dated now
    void labor_bearbeiten(); // "Laborwerte bearbeiten", or a row opened
    void labor_loeschen();   // "Laborwerte löschen...": the current row (or the selected rows)
    void Command12_ButtonMenuClick(const QString& key); // "&Alle Laborwerte löschen..."
    void labor_aktuell();    // "Aktuelle Laborwerte" on tab 2: an empty set without a date
    // The windows of the personal data tab, each run modal.
    void hausarzt_oeffnen();
    void notfallperson_oeffnen();
    void weitere_medis_oeffnen();
    // The medication list for readers (print, report): loaded hidden on first use and kept
    // until its window is closed or the program ends.
    weitere_medis1* weitere_medis();
    // The weight list (menu "&Gewichtsliste"), modal; and for readers (print, report, export)
    // loaded hidden on first use and kept until its window is closed or the program ends.
    void gewichtsliste_oeffnen();
    ::gewichtsliste* gewichtsliste();
    // The check-up dates (menu "Nächste &Kontrolluntersuchung...", the appointment labels), modal.
    void kontrolle_oeffnen();
    void Einstellungen_anwenden();
    void Spalten_anpassen();
    void Startzaehler_Hinweis();
    void Termine_anzeigen();
    // Makes the reminders of appointments due today; they show once the main window does.
    void Termine_pruefen();
    // Applies the style words of settings lines 12 to 14; a word that is not known leaves
    // its control as it is.
    void Styles_setzen(const QString& tabs, const QString& menue, const QString& leiste);

    // Data maintenance: the backup window (menu "&Datensicherung / Rücksicherung"), the import
    // of the previous edition's files (menu "Daten&import aus \"Glycora 2012\""), and the reload of
    // every table and view from the files after a restore replaced them, so that nothing loaded
    // before is ever written back over restored data.
    void datensicherung_oeffnen();
    void import2011_daten_oeffnen();
    void Daten_neu_laden();

    // Quit: the run count, then every window closed. Runs once per quit.
    void Programm_schliessen() override;
    void alle_Forms_entladen() override;
    void Beenden_bestaetigen();
    // Makes tab n (1-based) the current one, as a click on it would.
    void Tab_waehlen(int n) override;

    // Mail and online update, run by the mail controller; the menus and the toolbar call these.
    void E_Mail_schreiben();           // toolbar "mailen": the composer's tab
    void Mailkonto_einrichten();       // toolbar drop-down "emaileinst": the account wizard
    void Anlagen_verwalten();          // menu "&Anlagen verwalten", composer toolbar "anhang_ico"
    void Protokoll_anzeigen();         // menu "E-Mail-&Logbuch ansehen..."
    void Update_pruefen_automatisch(); // load step 17 when settings line 16 reads " 1 "
    void Update_pruefen();             // toolbar "update"
    void Update_Modul_starten();       // toolbar drop-down "extraupdate"
    UpdatePruefung* updates();

    qint16 Startzaehler = 0;
    Messungen::Grenzwertfarben grenzwertfarben;
    int tabStyle = 1;
    int menuStyle = 2;
    int toolbarStyle = 1;

    // The patient, the doctor, the emergency contact, the check-up and the mail's attachments.
    RecordSet* records = nullptr;

    QTabWidget* sevTabStrip1 = nullptr;
    // The six tabs, each its own page; the pointers below are their controls.
    WelcomePage* welcomePage = nullptr;
    PersonPage* personPage = nullptr;
    DiaryPage* diaryPage = nullptr;
    LabPage* labPage = nullptr;
    MailPage* mailPage = nullptr;
    StatisticsPage* statisticsPage = nullptr;

    Grid* Grid1 = nullptr;
    Grid* Grid2 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command10 = nullptr;
    QToolButton* Command8 = nullptr;
    QPushButton* Command17 = nullptr;
    QPushButton* Command18 = nullptr; // the lab tab's "&Drucken"
    QToolBar* Coolbar1 = nullptr;
    // The menu bar and toolbar; a key's handler is set in Befehle_verbinden.
    MainMenu* mainMenu = nullptr;

    QList<QPointer<hinweis_arzttermin>> reminders;

signals:
    void quitRequested();
    // Daten_neu_laden ran: views and list windows that keep data of their own load them again.
    void datenNeuGeladen();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Runs one load step; a failing step is reported and the load goes on.
    void step(const std::function<void()>& work);
    void applyStyles();
    void buildMenus();
    // The one table from menu, toolbar and entry-point keys to what they run.
    void Befehle_verbinden();
    // Fills a table from its file, or reports why not; the table is then painted once.
    void tabelleLaden(Grid* grid, const std::function<void(GridModel&)>& fill);
    void tabelleSpeichern(Grid* grid, const std::function<void(const GridModel&)>& save);
    void wireDiaryPage();
    // Runs the day dialog for a new day or the current one, then saves the table.
    void runDayDialog(bool editMode);
    void wireLabAndPersonPages();
    enum class LabMode { Neu, Bearbeiten, Aktuell };
    // Runs the lab dialog, then saves the table however it was closed.
    void runLabDialog(LabMode mode);
    // Shows the reminders not shown yet, above this window; nothing while it is hidden.
    void Hinweise_zeigen();

    PrintController* m_print = nullptr;
    EvaluationController* m_evaluation = nullptr;
    MailController* m_mail = nullptr;
    bool m_loaded = false;
    bool m_quitting = false;
    bool m_counted = false;
    QPointer<weitere_medis1> m_weitereMedis;
    QPointer<::gewichtsliste> m_gewichtsliste;
    QList<QPointer<hinweis_arzttermin>> m_unshownReminders;
};
