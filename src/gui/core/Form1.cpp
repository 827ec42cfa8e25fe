#include "gui/core/Form1.h"

#include "gui/widgets/Artwork.h"
#include "gui/core/DiaryPage.h"
#include "gui/core/LabPage.h"
#include "gui/core/MainMenu.h"
#include "gui/core/PersonPage.h"
#include "gui/core/WelcomePage.h"
#include "base/core/RecordSet.h"
#include "gui/evaluation/EvaluationController.h"
#include "gui/evaluation/StatisticsPage.h"
#include "gui/mail/MailController.h"
#include "gui/mail/MailPage.h"
#include "base/core/Einstellungen.h"
#include "base/core/GlucoseRules.h"
#include "gui/widgets/Fehler.h"
#include "base/core/Laborwerte.h"
#include "gui/core/einstellungen1.h"
#include "gui/entry/messung1.h"
#include "gui/print/PrintController.h"
#include "gui/entry/hausarzt.h"
#include "gui/entry/labor1.h"
#include "gui/entry/notfallperson.h"
#include "gui/entry/weitere_medis1.h"
#include "gui/entry/gewichtsliste.h"
#include "gui/entry/kontrolle1.h"
#include "gui/widgets/TableFile.h"
#include "gui/maintenance/datenreorg.h"
#include "gui/maintenance/datensicherung1.h"
#include "base/core/Startzaehler.h"
#include "base/core/Termine.h"
#include "gui/core/hinweis_arzttermin.h"
#include "gui/widgets/Grid.h"
#include "gui/widgets/TextBox.h"
#include "base/util/AppPaths.h"
#include "base/util/Clock.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/DialogFrame.h"
#include "gui/widgets/Help.h"
#include "base/util/Numbers.h"
#include "base/util/TextFile.h"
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
#include <QToolButton>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace {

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
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_DeleteOnClose, false);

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
    records = new RecordSet(this);

    welcomePage = new WelcomePage(*records);
    sevTabStrip1->addTab(welcomePage, QStringLiteral("&Herzlich willkommen"));

    personPage = new PersonPage(*records);
    sevTabStrip1->addTab(personPage, QStringLiteral("&Persönliche Daten"));

    diaryPage = new DiaryPage;
    Command7 = diaryPage->Command7;
    Command10 = diaryPage->Command10;
    Command8 = diaryPage->Command8;
    Command17 = diaryPage->Command17;
    Grid1 = diaryPage->Grid1;
    wireDiaryPage();
    sevTabStrip1->addTab(diaryPage, QStringLiteral("&Blutzuckertabelle"));

    labPage = new LabPage;
    Grid2 = labPage->Grid2;
    Command18 = labPage->Command18;
    wireLabAndPersonPages();
    sevTabStrip1->addTab(labPage, QStringLiteral("&Laborwerte"));

    mailPage = new MailPage(*records);
    sevTabStrip1->addTab(mailPage, QStringLiteral("&Werte per E-Mail senden"));

    statisticsPage = new StatisticsPage;
    sevTabStrip1->addTab(statisticsPage, QStringLiteral("&Statistik"));

    sevTabStrip1->setCurrentIndex(0);
    setFixedSize(twips(10455), twips(8160));

    // The two lists are loaded hidden on first use by whoever reads them.
    Tabellen tabellen;
    tabellen.messungen = Grid1->model();
    tabellen.labor = Grid2->model();
    tabellen.medikamente = [this]() -> const GridModel* { return weitere_medis()->Grid1->model(); };
    tabellen.gewichte = [this]() -> const GridModel* { return gewichtsliste()->Grid1->model(); };
    m_print = new PrintController(tabellen, *records, *this, this);
    m_evaluation = new EvaluationController(tabellen, *records, *this, *statisticsPage, this);
    m_mail = new MailController(*this, *mailPage, this);
    Befehle_verbinden();
}

Form1::~Form1() = default;

void Form1::buildMenus()
{
    mainMenu = new MainMenu(this);
    Coolbar1 = mainMenu->Coolbar1;
}

void Form1::wireDiaryPage()
{
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Grid1, &Grid::RowOpened, this, [this] { Command10_Click(); });
    connect(Command8, &QToolButton::clicked, this, [this] { Command8_Click(); });
    connect(diaryPage->Command8Menu, &QMenu::triggered, this,
            [this](QAction* action) { Command8_ButtonMenuClick(action->data().toString()); });
    connect(Command17, &QPushButton::clicked, this, [this] { druckmenu_oeffnen(1); });
}

void Form1::step(const std::function<void()>& work)
{
    guarded(work, ReportKind::Window, this);
}

void Form1::Form_Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    WaitCursor wait;

    step([] { Datumsformat_setzen(); });
    step([this] { personPage->Floskeln_setzen(); });
    step([this] { welcomePage->setVersion(versionText()); });
    step([this] { Termine_anzeigen(); });
    step([this] { Startzaehler = Startzaehler::lesen(Startzaehler::path()); });
    step([this] { statisticsPage->Markierung_verbergen(); });
    step([this] { statisticsPage->Zeitnamen_setzen(Einstellungen::zeitNamen()); });
    Einstellungen_anwenden();
    Messungen_laden();
    Laborwerte_laden();
    step([this] { Spalten_anpassen(); });
    step([this] {
        for (int col = 8; col <= Messungen::FieldCount; ++col)
            Grid1->setColumnVisible(col, !Grid1->ColumnVisible(col));
    });
    step([this] { mailPage->Status_zuruecksetzen(); });
    step([this] { personPage->Person_laden(); });
    step([this] { Startzaehler_Hinweis(); });
    step([this] {
        const QString line16 = Einstellungen::line(Einstellungen::UpdatePruefung);
        // A file from before the update check still holds the placeholder: offer the settings.
        if (line16 == QLatin1String("<Zeile 16>")) {
            const QString text = QStringList{
                QStringLiteral("Sie haben ein Update von \"Glycora 2011\" installiert. "),
                QStringLiteral("U. a. neu ab der Version 1.7.0 ist die Möglichkeit, dass direkt"),
                QStringLiteral("nach dem Programmstart nach Updates gesucht werden kann."),
                QString(),
                QStringLiteral("Diese Funktion müssen Sie erst in den Einstellungen aktivieren,"),
                QStringLiteral("wenn die automatische Updateprüfung stattfinden soll."),
                QString(),
                QStringLiteral("Klicken Sie auf OK um die Einstellungen zu öffnen.")}
                                     .join(QLatin1Char('\n'));
            if (Dialogs::instance().message(this, Dialogs::Information, QStringLiteral("Automatische Updateprüfung"),
                                            text, Dialogs::Ok | Dialogs::Cancel, Dialogs::Ok)
                == Dialogs::Ok)
                einstellungen_oeffnen();
        } else if (line16 == QLatin1String(" 1 ")) {
            Update_pruefen_automatisch();
        }
    });
    Termine_pruefen();
}

void Form1::Einstellungen_anwenden()
{
    guarded([this] {
        WaitCursor wait;
        if (auto c = Einstellungen::Farbtabelle(Einstellungen::line(Einstellungen::FarbeHoch)))
            grenzwertfarben.hoch = c;
        if (auto c = Einstellungen::Farbtabelle(Einstellungen::line(Einstellungen::FarbeNiedrig)))
            grenzwertfarben.niedrig = c;
        if (auto c = Einstellungen::Farbtabelle(Einstellungen::line(Einstellungen::FarbeNormal)))
            grenzwertfarben.normal = c;
        Styles_setzen(Einstellungen::line(Einstellungen::StyleTabs), Einstellungen::line(Einstellungen::StyleMenue),
                      Einstellungen::line(Einstellungen::StyleLeiste));
    }, ReportKind::Box, this);
}

void Form1::Styles_setzen(const QString& tabs, const QString& menue, const QString& leiste)
{
    if (auto s = Einstellungen::tabStyle(tabs))
        tabStyle = *s;
    if (auto s = Einstellungen::menuStyle(menue))
        menuStyle = *s;
    if (auto s = Einstellungen::toolbarStyle(leiste))
        toolbarStyle = *s;
    applyStyles();
}

void Form1::applyStyles()
{
    // Our tab strip and toolbar offer fewer looks than there are style values.
    sevTabStrip1->setDocumentMode(tabStyle == 2 || tabStyle == 4);
    sevTabStrip1->setTabShape(tabStyle == 0 ? QTabWidget::Triangular : QTabWidget::Rounded);
    switch (toolbarStyle) {
    case 0:
        Coolbar1->setStyleSheet(QStringLiteral("QToolButton { border: 1px outset #a0a0a0; }"));
        break;
    case 3:
        Coolbar1->setStyleSheet(QStringLiteral("QToolBar { background: #eef3fa; }"));
        break;
    default:
        Coolbar1->setStyleSheet(QString());
    }
    menuBar()->setNativeMenuBar(false);
    menuBar()->setStyleSheet(menuStyle >= 4 ? QStringLiteral("QMenuBar { background: #eef3fa; }") : QString());
}

void Form1::tabelleLaden(Grid* grid, const std::function<void(GridModel&)>& fill)
{
    TableFile::laden(grid, [&](GridModel& model) {
        model.setCellEditing(false);
        fill(model);
    }, this);
}

void Form1::tabelleSpeichern(Grid* grid, const std::function<void(const GridModel&)>& save)
{
    TableFile::speichern(grid, save, this);
}

void Form1::Messungen_laden()
{
    tabelleLaden(Grid1, [this](GridModel& model) {
        QStringList names;
        for (int i = 1; i <= 5; ++i)
            names << Einstellungen::line(i);
        if (model.ColumnCount() == 0)
            Messungen::addColumns(model, names);
        Messungen::load(model, Messungen::path(), Messungen::Limits::fromSettings(), grenzwertfarben);
    });
}

void Form1::Messungen_speichern()
{
    tabelleSpeichern(Grid1, [](const GridModel& model) { Messungen::save(model, Messungen::path()); });
}

void Form1::Laborwerte_laden()
{
    tabelleLaden(Grid2, [](GridModel& model) {
        if (model.ColumnCount() == 0)
            Laborwerte::addColumns(model);
        Laborwerte::load(model, Laborwerte::path());
    });
}

void Form1::Laborwerte_speichern()
{
    tabelleSpeichern(Grid2, [](const GridModel& model) { Laborwerte::save(model, Laborwerte::path()); });
}

void Form1::runDayDialog(bool editMode)
{
    const int row = Grid1->CurrentRow();
    // With no day to edit nothing opens, so nothing typed can be lost.
    if (editMode && (row < 1 || row > Grid1->RowCount()))
        return;
    guarded([&] {
        messung1 dialog(Grid1->model(), this);
        dialog.leeren();
        if (editMode) {
            dialog.fuellen(row);
        } else {
            // The date box keeps the date of the date-and-time text.
            dialog.mess_Datum->setText(Numbers::formatDateTime(Clock::now()));
        }
        dialog.setMode(editMode);
        Dialogs::instance().exec(&dialog);
    }, ReportKind::Window, this);
    Messungen_speichern();
}

void Form1::Command7_Click()
{
    runDayDialog(false);
}

void Form1::Command10_Click()
{
    runDayDialog(true);
}

void Form1::Command8_Click()
{
    guarded([this] { Grid1->DeleteRow(); }, ReportKind::Window, this);
    Messungen_speichern();
}

void Form1::Command8_ButtonMenuClick(const QString& key)
{
    if (key != QLatin1String("alle_loeschen"))
        return;
    const int answer = Dialogs::instance().message(
        this, Dialogs::Warning, QStringLiteral("Achtung - Please note !!!"),
        QStringLiteral("Wenn Sie jetzt auf \"JA\" klicken, wird die gesamte Liste mit\n"
                       "den Messungen unwiderruflich gelöscht."),
        Dialogs::Yes | Dialogs::No, Dialogs::No);
    if (answer != Dialogs::Yes)
        return;
    Grid1->model()->clearRows();
    Messungen_speichern();
}

void Form1::wireLabAndPersonPages()
{
    connect(labPage->Command13, &QPushButton::clicked, this, [this] { labor_neu(); });
    connect(labPage->Command11, &QPushButton::clicked, this, [this] { labor_bearbeiten(); });
    connect(Grid2, &Grid::RowOpened, this, [this] { labor_bearbeiten(); });
    connect(labPage->Command12, &QToolButton::clicked, this, [this] { labor_loeschen(); });
    connect(labPage->Command12Menu, &QMenu::triggered, this,
            [this](QAction* action) { Command12_ButtonMenuClick(action->data().toString()); });
    connect(personPage, &PersonPage::hausarztGewaehlt, this, [this] { hausarzt_oeffnen(); });
    connect(personPage, &PersonPage::notfallpersonGewaehlt, this, [this] { notfallperson_oeffnen(); });
    connect(personPage, &PersonPage::laborwerteGewaehlt, this, [this] { labor_aktuell(); });
    connect(personPage, &PersonPage::medikamenteGewaehlt, this, [this] { weitere_medis_oeffnen(); });
    connect(Command18, &QPushButton::clicked, this, [this] { druckmenu_oeffnen(2); });
}

void Form1::runLabDialog(LabMode mode)
{
    const int row = Grid2->CurrentRow();
    // With no set to edit nothing opens, so nothing typed can be lost.
    if (mode == LabMode::Bearbeiten && (row < 1 || row > Grid2->RowCount()))
        return;
    guarded([&] {
        labor1 dialog(Grid2->model(), this);
        dialog.leeren();
        if (mode == LabMode::Bearbeiten)
            dialog.Zeile_uebernehmen(row);
        else if (mode == LabMode::Neu)
            // The date-and-time text cut to the box's length: the date.
            dialog.labor_Datum->setText(Numbers::formatDateTime(Clock::now()).left(dialog.labor_Datum->maxLength()));
        dialog.setMode(mode == LabMode::Bearbeiten);
        Dialogs::instance().exec(&dialog);
    }, ReportKind::Window, this);
    Laborwerte_speichern();
}

void Form1::labor_neu()
{
    runLabDialog(LabMode::Neu);
}

void Form1::labor_bearbeiten()
{
    runLabDialog(LabMode::Bearbeiten);
}

void Form1::labor_aktuell()
{
    runLabDialog(LabMode::Aktuell);
}

void Form1::labor_loeschen()
{
    guarded([this] { Grid2->DeleteRow(); }, ReportKind::Window, this);
    Laborwerte_speichern();
}

void Form1::Command12_ButtonMenuClick(const QString& key)
{
    if (key != QLatin1String("alle_labor_loeschen"))
        return;
    const int answer = Dialogs::instance().message(
        this, Dialogs::Warning, QStringLiteral("Achtung - Please note !!!"),
        QStringLiteral("Wenn Sie jetzt auf \"JA\" klicken, wird die gesamte Liste mit\n"
                       "den Laborwerten unwiderruflich gelöscht."),
        Dialogs::Yes | Dialogs::No, Dialogs::Yes);
    if (answer != Dialogs::Yes)
        return;
    Grid2->model()->clearRows();
    Laborwerte_speichern();
}

void Form1::hausarzt_oeffnen()
{
    guarded([this] {
        hausarzt dialog(*records, this);
        Dialogs::instance().exec(&dialog);
    }, ReportKind::Window, this);
}

void Form1::notfallperson_oeffnen()
{
    guarded([this] {
        notfallperson dialog(*records, this);
        Dialogs::instance().exec(&dialog);
    }, ReportKind::Window, this);
}

weitere_medis1* Form1::weitere_medis()
{
    if (!m_weitereMedis)
        m_weitereMedis = new weitere_medis1(this);
    return m_weitereMedis;
}

void Form1::weitere_medis_oeffnen()
{
    guarded([this] {
        weitere_medis1* window = weitere_medis();
        Dialogs::instance().exec(window);
        // Closing the window ends it: the next use reads the file again.
        delete window;
    }, ReportKind::Window, this);
}

::gewichtsliste* Form1::gewichtsliste()
{
    if (!m_gewichtsliste)
        m_gewichtsliste = new ::gewichtsliste(this);
    return m_gewichtsliste;
}

void Form1::gewichtsliste_oeffnen()
{
    guarded([this] {
        ::gewichtsliste* window = gewichtsliste();
        Dialogs::instance().exec(window);
        // Closing the window ends it: the next use reads the file again.
        delete window;
    }, ReportKind::Window, this);
}

void Form1::kontrolle_oeffnen()
{
    guarded([this] {
        kontrolle1 dialog(*records, this);
        Dialogs::instance().exec(&dialog);
    }, ReportKind::Window, this);
}

void Form1::einstellungen_oeffnen()
{
    guarded([this] {
        einstellungen1 dialog(Grid1->model(), this);
        connect(&dialog, &einstellungen1::stylesGeaendert, this, &Form1::Styles_setzen);
        Dialogs::instance().exec(&dialog);
    }, ReportKind::Window, this);
}

void Form1::Command5_Click()
{
    m_evaluation->Command5_Click();
}

void Form1::bericht_an_arzt_oeffnen()
{
    m_evaluation->bericht_an_arzt_oeffnen();
}

void Form1::export_excel_oeffnen()
{
    m_evaluation->export_excel_oeffnen();
}

void Form1::druckmenu_oeffnen(int preset)
{
    m_print->druckmenu_oeffnen(preset);
}

void Form1::E_Mail_schreiben()
{
    m_mail->E_Mail_schreiben();
}

void Form1::Mailkonto_einrichten()
{
    m_mail->Mailkonto_einrichten();
}

void Form1::Anlagen_verwalten()
{
    m_mail->Anlagen_verwalten();
}

void Form1::Protokoll_anzeigen()
{
    m_mail->Protokoll_anzeigen();
}

UpdatePruefung* Form1::updates()
{
    return m_mail->updates();
}

void Form1::Update_pruefen_automatisch()
{
    m_mail->Update_pruefen_automatisch();
}

void Form1::Update_pruefen()
{
    m_mail->Update_pruefen();
}

void Form1::Update_Modul_starten()
{
    m_mail->Update_Modul_starten();
}

void Form1::datensicherung_oeffnen()
{
    guarded([this] {
        datensicherung1 dialog(this);
        connect(&dialog, &datensicherung1::datenZurueckgesichert, this, &Form1::Daten_neu_laden);
        Dialogs::instance().exec(&dialog);
    }, ReportKind::Window, this);
}

void Form1::import2011_daten_oeffnen()
{
    Datenimport result = Datenimport::Unveraendert;
    guarded([&] { result = Datenimport_starten(this); }, ReportKind::Window, this);
    if (result == Datenimport::Beide)
        alle_Forms_entladen();
    else if (result == Datenimport::NurMessungen)
        Daten_neu_laden();
}

void Form1::Daten_neu_laden()
{
    WaitCursor wait;
    step([this] {
        Grid1->model()->clearRows();
        Grid2->model()->clearRows();
    });
    Einstellungen_anwenden();
    step([this] {
        for (int i = 0; i < 5; ++i) {
            const QString name = Einstellungen::line(i + 1);
            Grid1->setColumnCaption(Messungen::glucoseKeys().at(i), name);
        }
    });
    step([this] { statisticsPage->Zeitnamen_setzen(Einstellungen::zeitNamen()); });
    Messungen_laden();
    Laborwerte_laden();
    step([this] {
        GlucoseRules::spaltenSetzen(*Grid1->model(),
                                    GlucoseRules::dreiSpalten(Einstellungen::requiredLine(Einstellungen::DreiSpalten)));
        Grid1->RefreshGrid();
    });
    step([this] { Termine_anzeigen(); });
    step([this] { personPage->Person_laden(); });
    step([this] {
        records->laden(RecordSet::Hausarzt);
        records->laden(RecordSet::Notfallperson);
    });
    // A list loaded before the restore must not save its old rows over the restored file:
    // it is dropped and reads its file again on the next use.
    step([this] { delete m_weitereMedis; });
    step([this] { delete m_gewichtsliste; });
    // The run count goes on from the restored file, not from the one read at the start.
    step([this] { Startzaehler = Startzaehler::lesen(Startzaehler::path()); });
    emit datenNeuGeladen();
}

void Form1::Spalten_anpassen()
{
    if (GlucoseRules::dreiSpalten(Einstellungen::requiredLine(Einstellungen::DreiSpalten))) {
        GlucoseRules::spaltenSetzen(*Grid1->model(), true);
        Grid1->RefreshGrid();
    }
}

void Form1::Startzaehler_Hinweis()
{
    const QString text = Startzaehler::Hinweis(Startzaehler);
    if (!text.isEmpty())
        welcomePage->setStartHinweis(text);
}

void Form1::Beenden_bestaetigen()
{
    const int answer = Dialogs::instance().message(this, Dialogs::Question, QStringLiteral("Programm beenden"),
                                                   QStringLiteral("Wollen Sie das Programm wirklich beenden?"),
                                                   Dialogs::Yes | Dialogs::No, Dialogs::No);
    if (answer == Dialogs::Yes)
        Programm_schliessen();
}

void Form1::Programm_schliessen()
{
    if (!m_counted) {
        m_counted = true;
        try {
            Startzaehler::schreiben(Startzaehler::path(), Startzaehler::naechster(Startzaehler));
        } catch (const AppError& e) {
            Fehlerbox_anzeigen(e, this);
        }
    }
    alle_Forms_entladen();
}

void Form1::alle_Forms_entladen()
{
    if (m_quitting)
        return;
    m_quitting = true;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible())
            w->close();
    close();
    emit quitRequested();
    if (QCoreApplication::instance())
        QCoreApplication::quit();
}

void Form1::closeEvent(QCloseEvent* event)
{
    // Closing the window by its close box quits without asking.
    event->accept();
    if (!m_counted)
        Programm_schliessen();
}
