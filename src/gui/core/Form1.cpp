#include "gui/core/Form1.h"

#include "gui/widgets/Artwork.h"
#include "base/core/Einstellungen.h"
#include "gui/core/Fehler.h"
#include "base/core/Laborwerte.h"
#include "gui/core/einstellungen1.h"
#include "gui/entry/messung1.h"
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

constexpr int tw(int twips)
{
    return twips / 15;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(tw(x), tw(y), tw(w), tw(h));
    return l;
}

QString versionText()
{
    return QStringLiteral(GLYCORA_VERSION);
}

// Restores the pointer however the scope is left.
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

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
    layout->setContentsMargins(tw(120), tw(60), tw(120), tw(60));
    sevTabStrip1 = new QTabWidget(central);
    sevTabStrip1->setObjectName(QStringLiteral("sevTabStrip1"));
    // All six tabs stay in view; long captions are shortened rather than scrolled.
    sevTabStrip1->setUsesScrollButtons(false);
    sevTabStrip1->setElideMode(Qt::ElideRight);
    sevTabStrip1->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 5px; }"));
    layout->addWidget(sevTabStrip1);
    setCentralWidget(central);

    auto* welcome = new QWidget;
    welcome->setObjectName(QStringLiteral("tabWillkommen"));
    buildWelcomePage(welcome);
    sevTabStrip1->addTab(welcome, QStringLiteral("&Herzlich willkommen"));

    // The personal data page is filled by its own module.
    auto* personal = new QWidget;
    personal->setObjectName(QStringLiteral("tabPersoenlich"));
    sevTabStrip1->addTab(personal, QStringLiteral("&Persönliche Daten"));

    auto* diary = new QWidget;
    diary->setObjectName(QStringLiteral("tabBlutzucker"));
    buildDiaryPage(diary);
    sevTabStrip1->addTab(diary, QStringLiteral("&Blutzuckertabelle"));

    auto* lab = new QWidget;
    lab->setObjectName(QStringLiteral("tabLabor"));
    auto* labLayout = new QVBoxLayout(lab);
    // The lab tab's buttons arrive with the lab value dialog.
    Grid2 = new Grid(lab);
    Grid2->setObjectName(QStringLiteral("Grid2"));
    labLayout->addWidget(Grid2);
    sevTabStrip1->addTab(lab, QStringLiteral("&Laborwerte"));

    auto* mail = new QWidget;
    mail->setObjectName(QStringLiteral("tabMail"));
    auto* mailLayout = new QVBoxLayout(mail);
    mailLayout->addStretch();
    lblStatus = new QLabel(mail);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    mailLayout->addWidget(lblStatus);
    xpProgress1 = new QProgressBar(mail);
    xpProgress1->setObjectName(QStringLiteral("xpProgress1"));
    mailLayout->addWidget(xpProgress1);
    sevTabStrip1->addTab(mail, QStringLiteral("&Werte per E-Mail senden"));

    auto* stats = new QWidget;
    stats->setObjectName(QStringLiteral("tabStatistik"));
    buildStatisticsPage(stats);
    sevTabStrip1->addTab(stats, QStringLiteral("&Statistik"));

    sevTabStrip1->setCurrentIndex(0);
    setFixedSize(tw(10455), tw(8160));
}

Form1::~Form1() = default;

void Form1::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("OfficeMenu1"));
    QMenu* datei = bar->addMenu(QStringLiteral("&Datei"));
    datei->setObjectName(QStringLiteral("dat"));
    QAction* beenden = datei->addAction(QStringLiteral("Programm &beenden"));
    beenden->setObjectName(QStringLiteral("beenden"));
    connect(beenden, &QAction::triggered, this, [this] { Beenden_bestaetigen(); });
    QMenu* sonstiges = bar->addMenu(QStringLiteral("&Sonstiges"));
    sonstiges->setObjectName(QStringLiteral("ssssoooo"));
    QAction* einstellungen = sonstiges->addAction(QStringLiteral("&Einstellungen"));
    einstellungen->setObjectName(QStringLiteral("einstellungen_programm"));
    connect(einstellungen, &QAction::triggered, this, [this] { einstellungen_oeffnen(); });

    Coolbar1 = addToolBar(QStringLiteral("Symbolleiste"));
    Coolbar1->setObjectName(QStringLiteral("Coolbar1"));
    Coolbar1->setMovable(false);
    QAction* ende = Coolbar1->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QString());
    ende->setObjectName(QStringLiteral("ende"));
    ende->setToolTip(QStringLiteral("Programm beenden"));
    connect(ende, &QAction::triggered, this, [this] { Beenden_bestaetigen(); });
}

void Form1::buildDiaryPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    auto* buttons = new QHBoxLayout;
    Command7 = new QPushButton(QStringLiteral("Neue Messung"), page);
    Command7->setObjectName(QStringLiteral("Command7"));
    QFont bold = Command7->font();
    bold.setBold(true);
    Command7->setFont(bold);
    Command10 = new QPushButton(QStringLiteral("Messung bearbeiten"), page);
    Command10->setObjectName(QStringLiteral("Command10"));
    Command8 = new QToolButton(page);
    Command8->setObjectName(QStringLiteral("Command8"));
    Command8->setText(QStringLiteral("Messung löschen..."));
    Command8->setPopupMode(QToolButton::MenuButtonPopup);
    auto* deleteMenu = new QMenu(Command8);
    QAction* all = deleteMenu->addAction(QStringLiteral("&Alle Messungen löschen..."));
    all->setObjectName(QStringLiteral("alle_loeschen"));
    all->setData(QStringLiteral("alle_loeschen"));
    Command8->setMenu(deleteMenu);
    Command17 = new QPushButton(QStringLiteral("&Drucken"), page);
    Command17->setObjectName(QStringLiteral("Command17"));
    for (QWidget* b : std::initializer_list<QWidget*>{Command7, Command10, Command8}) {
        b->setFixedSize(tw(2415), tw(615));
        buttons->addWidget(b);
    }
    Command17->setFixedSize(tw(2020), tw(615));
    buttons->addWidget(Command17);
    buttons->addStretch();
    layout->addLayout(buttons);
    Grid1 = new Grid(page);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    layout->addWidget(Grid1);

    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Grid1, &Grid::RowOpened, this, [this] { Command10_Click(); });
    connect(Command8, &QToolButton::clicked, this, [this] { Command8_Click(); });
    connect(deleteMenu, &QMenu::triggered, this,
            [this](QAction* action) { Command8_ButtonMenuClick(action->data().toString()); });
    // The print menu opens from here once printing is built in.
}

void Form1::buildWelcomePage(QWidget* page)
{
    Picture1 = new QLabel(page);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(0, 0, tw(10095), tw(6555));
    Picture1->setPixmap(Artwork::welcome(Picture1->size()));

    Label3 = label(Picture1, QStringLiteral("Label3"), QStringLiteral("Version:"), 600, 3600, 1200, 285);
    Label4 = label(Picture1, QStringLiteral("Label4"), QString(), 1800, 3600, 2000, 285);
    QFont bold = Label4->font();
    bold.setBold(true);
    Label4->setFont(bold);
    Label6 = label(Picture1, QStringLiteral("Label6"), QStringLiteral("Nächste Blutabnahme:"), 600, 4200, 2800, 285);
    Label7 = label(Picture1, QStringLiteral("Label7"), QStringLiteral("n/v"), 600, 4500, 2800, 900);
    Label5 = label(Picture1, QStringLiteral("Label5"), QStringLiteral("Nächste Besprechung:"), 3600, 4200, 2800, 285);
    Label8 = label(Picture1, QStringLiteral("Label8"), QStringLiteral("n/v"), 3600, 4500, 2800, 900);
    for (QLabel* l : {Label6, Label5})
        l->setFont(bold);
    for (QLabel* l : {Label7, Label8}) {
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setCursor(Qt::PointingHandCursor);
    }
    Label9 = label(Picture1, QStringLiteral("Label9"), QString(), 6000, 5880, 3975, 615);
    Label9->setFont(bold);
    Label9->setWordWrap(true);
    Label9->setStyleSheet(QStringLiteral("color: #0000ff;"));
}

void Form1::buildStatisticsPage(QWidget* page)
{
    lblStatistik.resize(32);
    auto stat = [&](int index, const QString& text, int x, int y, int w, int h = 285) {
        lblStatistik[index] = label(page, QStringLiteral("lblStatistik_%1").arg(index), text, x, y, w, h);
        return lblStatistik[index];
    };
    QFont boldFont = page->font();
    boldFont.setBold(true);
    auto boldValue = [&](int index, int x, int y, const char* colour = nullptr) {
        QLabel* l = stat(index, QStringLiteral("n/v"), x, y, 1200);
        l->setFont(boldFont);
        if (colour)
            l->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    };

    // Top row: days, empty fields, measurements, unit.
    stat(0, QStringLiteral("Anzahl Messtage:"), 240, 720, 1700);
    boldValue(26, 1960, 720, "#000000");
    stat(1, QStringLiteral("Leere Messfelder:"), 3000, 720, 1700);
    boldValue(27, 4720, 720, "#ff0000");
    stat(2, QStringLiteral("Anzahl Messungen:"), 5640, 720, 1800);
    boldValue(28, 7440, 720, "#00c000");
    stat(31, QStringLiteral("Einheit:"), 8280, 720, 800);
    boldValue(30, 9000, 720, "#0000ff");

    stat(8, QStringLiteral("Messungen:"), 2760, 1800, 1300);
    stat(14, QStringLiteral("Ø-Wert:"), 4080, 1800, 1100);
    stat(20, QStringLiteral("Balkendiagramm:"), 5280, 1800, 2000);
    for (QLabel* l : {lblStatistik[8], lblStatistik[14], lblStatistik[20]})
        l->setFont(boldFont);

    Shape1.resize(6);
    const int rowsY[] = {2280, 2760, 3240, 3720, 4200};
    for (int i = 0; i < 5; ++i) {
        stat(3 + i, QStringLiteral("Feld_1:"), 240, rowsY[i], 2400);
        boldValue(9 + i, 2760, rowsY[i]);
        boldValue(15 + i, 4080, rowsY[i]);
        auto* bar = new QFrame(page);
        bar->setObjectName(QStringLiteral("Shape1_%1").arg(i));
        bar->setGeometry(tw(5280), tw(rowsY[i] + 75), 1, tw(135));
        bar->setStyleSheet(QStringLiteral("background-color: #ff8000;"));
        Shape1[i] = bar;
    }
    stat(21, QStringLiteral("Ø - aller Gesamtwerte:"), 240, 4800, 2400);
    boldValue(22, 2760, 4800);
    boldValue(23, 4080, 4800);
    auto* total = new QFrame(page);
    total->setObjectName(QStringLiteral("Shape1_5"));
    total->setGeometry(tw(5280), tw(4800 + 75), 1, tw(135));
    total->setStyleSheet(QStringLiteral("background-color: #00ff00;"));
    Shape1[5] = total;

    stat(24, QStringLiteral("Ø - HbA1c:"), 240, 5280, 2400);
    boldValue(25, 2760, 5280);
    QLabel* note = stat(29, QStringLiteral("n/v"), 2760, 5640, 1335, 975);
    note->setFont(boldFont);
    note->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    note->setWordWrap(true);

    Line1.resize(3);
    const int ruleY[] = {1080, 2040, 4560};
    for (int i = 0; i < 3; ++i) {
        auto* rule = new QFrame(page);
        rule->setObjectName(QStringLiteral("Line1_%1").arg(i));
        rule->setFrameShape(QFrame::HLine);
        rule->setGeometry(tw(240), tw(ruleY[i]), tw(9600), 2);
        Line1[i] = rule;
    }
    Line2 = new QFrame(page);
    Line2->setObjectName(QStringLiteral("Line2"));
    Line2->setGeometry(tw(5280), tw(2280), 2, tw(5040 - 2280));
    Line2->setStyleSheet(QStringLiteral("border-left: 1px dashed #808080;"));
    Line2->hide();

    Command5 = new QPushButton(QStringLiteral("&Auswerten"), page);
    Command5->setObjectName(QStringLiteral("Command5"));
    Command5->setFont(boldFont);
    Command5->setGeometry(tw(7920), tw(6000), tw(2055), tw(615));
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
    // The pick lists of the personal-data boxes are set by the personal data page.
    step([this] { Label4->setText(versionText()); });
    step([this] { Termine_anzeigen(); });
    step([this] { Startzaehler = Startzaehler::lesen(Startzaehler::path()); });
    step([this] { Line2->hide(); });
    step([this] {
        for (int i = 0; i < 5; ++i)
            lblStatistik[3 + i]->setText(Einstellungen::line(i + 1));
    });
    Einstellungen_anwenden();
    Messungen_laden();
    Laborwerte_laden();
    step([this] { Spalten_anpassen(); });
    step([this] {
        for (int col = 8; col <= Messungen::FieldCount; ++col)
            Grid1->setColumnVisible(col, !Grid1->ColumnVisible(col));
    });
    step([this] {
        xpProgress1->setValue(0);
        xpProgress1->setMaximum(100);
        xpProgress1->hide();
        lblStatus->hide();
    });
    // The personal data are loaded here by the personal data page.
    step([this] { Startzaehler_Hinweis(); });
    step([this] {
        const QString line16 = Einstellungen::line(Einstellungen::UpdatePruefung);
        if (line16 == QLatin1String(" 1 ")) {
            // The automatic update check runs here once the online update is built in.
        } else if (line16 == QLatin1String("<Zeile 16>")) {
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
    GridModel& model = *grid->model();
    try {
        WaitCursor wait;
        struct Unlock {
            GridModel& g;
            ~Unlock() { g.LockRedraw(false); }
        } unlock{model};
        model.LockRedraw(true);
        model.setCellEditing(false);
        fill(model);
    } catch (const AppError& e) {
        Fehler_anzeigen(e, this);
        return;
    }
    grid->RefreshGrid();
    grid->setCurrentRow(1);
    QDir().mkpath(AppPaths::baseFolder() + QStringLiteral("/report"));
}

void Form1::tabelleSpeichern(Grid* grid, const std::function<void(const GridModel&)>& save)
{
    try {
        WaitCursor wait;
        save(*grid->model());
    } catch (const AppError& e) {
        Fehler_anzeigen(e, this);
    }
    grid->RefreshGrid();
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
    guarded([&] {
        messung1 dialog(Grid1->model(), this);
        dialog.leeren();
        const int row = Grid1->CurrentRow();
        if (editMode) {
            if (row > 0 && row <= Grid1->RowCount())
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

void Form1::einstellungen_oeffnen()
{
    guarded([this] {
        einstellungen1 dialog(this, nullptr);
        Dialogs::instance().exec(&dialog);
    }, ReportKind::Window, this);
}

void Form1::Spalten_anpassen()
{
    const auto mode = Numbers::parse(Einstellungen::line(Einstellungen::DreiSpalten));
    if (!mode)
        throw AppError(AppError::TypeMismatch);
    if (*mode == 1) {
        Grid1->setColumnVisible(3, false);
        Grid1->setColumnVisible(5, false);
        const int widths[] = {2900, 1500, 1500, 1500, 1700, 1715};
        for (int col = 1; col <= 6; ++col)
            Grid1->setColumnWidth(col, widths[col - 1]);
        Grid1->RefreshGrid();
    }
}

void Form1::Startzaehler_Hinweis()
{
    const QString text = Startzaehler::Hinweis(Startzaehler);
    if (!text.isEmpty())
        Label9->setText(text);
}

void Form1::Termine_anzeigen()
{
    const QString file = Termine::path();
    Label7->setText(Termine::Beschriftung(Zeile_lesen(file, 1), Zeile_lesen(file, 2)));
    Label8->setText(Termine::Beschriftung(Zeile_lesen(file, 3), Zeile_lesen(file, 4)));
}

void Form1::Termine_pruefen()
{
    QList<Termine::Erinnerung> due;
    try {
        due = Termine::faellig(Termine::path(), Clock::today());
    } catch (...) {
        return; // the reminder never stops the start
    }
    for (const Termine::Erinnerung& e : due) {
        auto* window = new hinweis_arzttermin(this);
        window->setReminder(e.titel, e.text);
        // A second reminder stands a little below the first, so both can be read.
        if (!reminders.isEmpty())
            window->move(window->pos() + QPoint(0, 40));
        window->show();
        reminders.append(window);
    }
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
