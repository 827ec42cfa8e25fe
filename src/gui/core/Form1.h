#pragma once

#include "base/core/Messungen.h"

#include <QMainWindow>
#include <QPointer>
#include <QVector>

#include <functional>

class DiaryPage;
class Grid;
class LabPage;
class MailPage;
class PersonPage;
class QFrame;
class QMenu;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class StatisticsPage;
class UpdatePruefung;
class WelcomePage;
class hinweis_arzttermin;

// The main window: owns the diary's tables and runs the load sequence and the quit.
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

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
    void Einstellungen_anwenden();
    void Spalten_anpassen();
    void Startzaehler_Hinweis();
    void Termine_anzeigen();
    void Termine_pruefen();
    // Applies the style words of settings lines 12 to 14; a word that is not known leaves
    // its control as it is.
    void Styles_setzen(const QString& tabs, const QString& menue, const QString& leiste);

    // Quit: the run count, then every window closed. Runs once per quit.
    void Programm_schliessen();
    void alle_Forms_entladen();
    void Beenden_bestaetigen();

    // Mail and online update (gui/mail/Form1Mail.cpp); the menus and the toolbar call these.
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

    QTabWidget* sevTabStrip1 = nullptr;
    // The six tabs, each its own page; the pointers below are their controls.
    WelcomePage* welcomePage = nullptr;
    PersonPage* personPage = nullptr;
    DiaryPage* diaryPage = nullptr;
    LabPage* labPage = nullptr;
    MailPage* mailPage = nullptr;
    StatisticsPage* statisticsPage = nullptr;

    QLabel* Picture1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    Grid* Grid1 = nullptr;
    Grid* Grid2 = nullptr;
    QLabel* lblStatus = nullptr;
    QProgressBar* xpProgress1 = nullptr;
    QListWidget* lstAttachments = nullptr; // the composer's attachments, full paths in order
    UpdatePruefung* updatePruefung = nullptr;
    QVector<QLabel*> lblStatistik; // index as on the statistics page, 0..31
    QVector<QFrame*> Shape1;       // 0..4 per measuring time, 5 all values
    QVector<QFrame*> Line1;
    QFrame* Line2 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command10 = nullptr;
    QToolButton* Command8 = nullptr;
    QPushButton* Command17 = nullptr;
    QToolBar* Coolbar1 = nullptr;

    QList<QPointer<hinweis_arzttermin>> reminders;

signals:
    void quitRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Runs one load step; a failing step is reported and the load goes on.
    void step(const std::function<void()>& work);
    void applyStyles();
    void buildMenus();
    // Fills a table from its file, or reports why not; the table is then painted once.
    void tabelleLaden(Grid* grid, const std::function<void(GridModel&)>& fill);
    void tabelleSpeichern(Grid* grid, const std::function<void(const GridModel&)>& save);
    void wireDiaryPage();
    // Runs the day dialog for a new day or the current one, then saves the table.
    void runDayDialog(bool editMode);

    bool m_loaded = false;
    bool m_quitting = false;
    bool m_counted = false;
};
