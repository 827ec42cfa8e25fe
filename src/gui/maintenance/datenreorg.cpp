/*
 * Converts the two data files of the older edition into the current layout, one window for each
 * file, with the steps run in sequence by Datenimport_starten. A window reads its file into m_alt
 * and shows it in Grid1 while it is being built; Reorganisieren later converts those bytes, shows
 * the result in Grid2 and writes it back. Conversion and writing both report to step, which moves
 * the progress bar and lets events through. A cancel therefore arrives in the middle of the work
 * as the flag m_cancel, and the dialog result decides whether the next step follows.
 */
#include "gui/maintenance/datenreorg.h"

#include "base/core/GridModel.h"
#include "base/core/Laborwerte.h"
#include "base/core/Messungen.h"
#include "base/core/RecordFile.h"
#include "base/util/AppError.h"
#include "base/util/TextFile.h"
#include "gui/widgets/Fehler.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/Grid.h"
#include "gui/widgets/Help.h"
#include "gui/widgets/WaitCursor.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

using Datenreorg::Teil;

namespace {

constexpr int kClientWidth = 9780;
constexpr int kClientHeight = 5070;
constexpr int kBannerHeight = 1215;

// The y values are counted from the top of the window, banner included, while the body starts
// below the banner. So y 1305 becomes 1305 - 1215 = 90 twips inside the body.
QRect bodyRect(int x, int y, int w, int h)
{
    return twipsRect(x, y - kBannerHeight, w, h);
}

void setColour(QLabel* label, const QColor& colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

// Fills a table from record-file bytes, the date cell re-formatted.
void fill(Grid* grid, QByteArrayView bytes)
{
    GridModel& model = *grid->model();
    // Redrawing is held back until all rows are in, so the table is not painted anew for each
    // appended row.
    model.LockRedraw(true);
    model.clearRows();
    Datenreorg::zeilenDurchlaufen(bytes, [&](QByteArrayView line) {
        QByteArray row = line.toByteArray();
        // The file separates fields with semicolons, the table's stored rows with tabs: "a;b;c"
        // becomes three cells.
        row.replace(';', '\t');
        const int r = model.appendStoredRow(std::move(row));
        const QString date = model.CellText(r, 1);
        // Column 1 holds the date. Only the table's copy is changed here; the bytes passed in stay
        // as they are.
        const QString formatted = RecordFile::normaliseDate(date);
        if (formatted != date)
            model.setCellText(r, 1, formatted);
    });
    model.LockRedraw(false);
    grid->RefreshGrid();
    grid->setCurrentRow(1);
}

} // namespace

ReorgWindow::ReorgWindow(Teil teil, const QStringList& zeitNamen, QWidget* parent)
    : DialogFrame(parent, true, false), m_teil(teil), m_zeitNamen(zeitNamen)
{
    const bool part1 = teil == Teil::Messungen;
    setWindowTitle(QStringLiteral("Datenbank reorganisieren"));
    setWindowFlag(Qt::Tool, true);
    // Modal to the main window only: the help page beside it stays usable.
    setWindowModality(Qt::WindowModal);
    setEscapeCloses(false);
    setBanner(
        QIcon(),
        part1 ? QStringLiteral("Teil 1 von 2: Reorganisation der Datenbank  -> Messungen")
              : QStringLiteral("Teil 2 von 2: Reorganisation der Datenbank  -> Labor"),
        QStringLiteral("Wenn Sie Ihre Daten aus der Version 2.x (2012) in die neue Version 3.x (2013)  übernehmen "
                       "wollen, dann muss der Datenbestand an das neue Format angepasst werden. Klicken Sie dazu "
                       "unten auf die Schaltfläche \"Reorganisieren\"."));
    banner()->setFixedHeight(twips(kBannerHeight));
    setFixedSizeTwips(kClientWidth, kClientHeight);
    // Laid out for an 8-point font; a larger desktop font would cut the texts.
    QFont small = font();
    // Set before the labels are built, because the bold font below is copied from Label2 and
    // should start from this size. A font given in pixels reports -1 points and is left alone.
    if (small.pointSizeF() > 8.0)
        small.setPointSizeF(8.0);
    setFont(small);

    QWidget* b = body();
    Label2 =
        new QLabel(QStringLiteral("Datenreorganisation aus Version 2.x (2012) in die neue Version 3.x (2013)."), b);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    Label2->setGeometry(bodyRect(120, 1305, 9540, 255));

    // The window's own scratch tables: the old layout as read, the new one as converted.
    Grid1 = new Grid(*new GridModel(this), b);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setGeometry(bodyRect(120, 1590, 9540, 2055));
    Grid2 = new Grid(*new GridModel(this), b);
    Grid2->setObjectName(QStringLiteral("Grid2"));
    // Both tables fill the same rectangle, so showing, hiding and raising them decides which one
    // the user sees.
    Grid2->setGeometry(bodyRect(120, 1590, 9540, 2055));

    Label1 = new QLabel(b);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(bold);
    Label1->setWordWrap(true);
    Label1->setGeometry(bodyRect(120, 3720, 9540, 480));
    setColour(Label1, QColor(0, 0, 255));

    ProgressBar1a = new QProgressBar(b);
    ProgressBar1a->setObjectName(QStringLiteral("ProgressBar1a"));
    ProgressBar1a->setGeometry(bodyRect(120, 4380, 5400, 330));
    ProgressBar1a->setTextVisible(false);

    Command1 = new QPushButton(QStringLiteral("&Reorganisieren"), b);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(bold);
    Command1->setDefault(true);
    Command1->setGeometry(bodyRect(5760, 4320, 1875, 495));
    Command2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("&Abbrechen"), b);
    Command2->setObjectName(QStringLiteral("Command2"));
    // A push button in a dialog is auto-default otherwise, and would take over the Enter key from
    // Command1 when it gets the focus.
    Command2->setAutoDefault(false);
    Command2->setGeometry(bodyRect(7785, 4320, 1875, 495));

    connect(Command1, &QPushButton::clicked, this, &ReorgWindow::Reorganisieren);
    connect(Command2, &QPushButton::clicked, this, &ReorgWindow::reject);

    // The window load.
    ProgressBar1a->setRange(0, 100);
    ProgressBar1a->setValue(0);
    ProgressBar1a->hide();
    Label1->hide();
    Grid2->show();
    Grid1->show();
    Grid1->raise(); // the old data are what the window shows until the conversion starts
    // Must stay behind the hiding of Label1 and the creation of Command1: a failed read shows its
    // reason in the label and disables the button, and a later hide would remove the message.
    altes_Format_laden();
    neues_Format_anlegen();
}

QString ReorgWindow::dateipfad() const
{
    return Datenreorg::pfad(m_teil);
}

// Builds the full column set in a temporary model and copies the first count columns from it,
// numbered from 1. The old and the new table thus share keys, captions and widths, and differ only
// in how many columns they take.
void ReorgWindow::addColumns(Grid* grid, int count)
{
    // The main window's columns; the old layout is their first part.
    GridModel all;
    if (m_teil == Teil::Messungen)
        Messungen::addColumns(all, m_zeitNamen);
    else
        Laborwerte::addColumns(all);
    grid->LockRedraw(true);
    for (int c = 1; c <= count; ++c) {
        const GridModel::Column& column = all.column(c);
        grid->AddColumn(column.key, column.caption, column.widthTwips);
    }
    grid->LockRedraw(false);
    grid->RefreshGrid();
}

// Keeps the raw file bytes in m_alt, which are the source of the later conversion; the table is
// for viewing only. If the file cannot be read, the window stays open with the reason in red and
// Command1 disabled, so leaving it is all that remains and the import ends there.
void ReorgWindow::altes_Format_laden()
{
    WaitCursor wait;
    addColumns(Grid1, Datenreorg::alteFelder(m_teil));
    const QString path = dateipfad();
    const QString name = Datenreorg::dateiname(m_teil);
    try {
        m_alt = TextFile::readBytes(path);
    } catch (const AppError& e) {
        const QString ladeFehler =
            e.number() == AppError::FileNotFound
                ? QStringLiteral("Die Datei %1 wurde nicht gefunden. Es gibt keine Daten, die umgewandelt "
                                 "werden müssten.")
                      .arg(name)
                : QStringLiteral("Die Datei %1 kann nicht gelesen werden (%2). Es wird nichts umgewandelt.")
                      .arg(name, e.description());
        Label1->setText(ladeFehler);
        setColour(Label1, QColor(192, 0, 0));
        Label1->show();
        Command1->setEnabled(false);
        return;
    }
    fill(Grid1, m_alt);
}

// Sets up columns only; the rows come from Reorganisieren once the conversion has succeeded.
void ReorgWindow::neues_Format_anlegen()
{
    WaitCursor wait;
    addColumns(Grid2, Datenreorg::neueFelder(m_teil));
    Grid2->setCurrentRow(1);
}

// Progress callback for converting and writing; returning false asks the running work to stop. 50
// of 200 gives 25 percent, and a total of 0 counts as finished with 100. The product is formed in
// 64 bits because 30,000,000 * 100 would overflow an int. Events are handled only when the
// percentage changes, which keeps their cost low for large files.
bool ReorgWindow::step(int done, int total)
{
    const int value = total > 0 ? qMin(100, int(qint64(done) * 100 / total)) : 100;
    if (value != ProgressBar1a->value()) {
        ProgressBar1a->setValue(value);
        // "&Abbrechen" and the close box stay live while the step runs.
        QCoreApplication::processEvents();
    }
    // Read after the events were handled, so a cancel that came in just now takes effect at once.
    return !m_cancel;
}

void ReorgWindow::Reorganisieren()
{
    // Events run during the work, so a second call could arrive before the first has ended. The
    // button check also stops a direct call when the old file could not be read.
    if (m_running || !Command1->isEnabled())
        return;
    // One conversion a window.
    Command1->setEnabled(false);
    m_running = true;
    m_cancel = false;
    Grid2->show();
    Grid2->raise();
    Grid1->hide();
    ProgressBar1a->setValue(0);
    ProgressBar1a->show();
    Label1->setText(QStringLiteral("Datenbestand wird verarbeitet..."));
    Label1->show();
    QCoreApplication::processEvents();

    // Starts as Failed, so both catch blocks below reach the rejecting branch without setting it
    // themselves.
    enum { Written, Cancelled, Failed } outcome = Failed;
    try {
        // An empty result means that step reported a cancel; nothing has been written at that
        // point.
        const auto converted = Datenreorg::umwandeln(m_alt, m_teil, [this](int d, int t) { return step(d, t); });
        if (converted) {
            fill(Grid2, converted->bytes);
            Label1->setText(QStringLiteral("Datenbestand wird gespeichert..."));
            // Writing is a second pass with its own count, so the bar begins again at 0.
            ProgressBar1a->setValue(0);
            WaitCursor wait;
            outcome = Datenreorg::schreiben(dateipfad(), converted->bytes, [this](int d, int t) { return step(d, t); })
                          ? Written
                          : Cancelled;
        } else {
            outcome = Cancelled;
        }
    } catch (const AppError& e) {
        // Cleared before the message opens; while it is set, closeEvent and reject merely note a
        // cancel and keep the window open.
        m_running = false;
        Fehlerbox_anzeigen(
            e.number(),
            e.description()
                + QStringLiteral("\nDie Datei %1 wurde nicht verändert.").arg(Datenreorg::dateiname(m_teil)),
            this);
    } catch (...) {
        m_running = false;
        reportException(std::current_exception(), ReportKind::Box, this);
    }
    m_running = false;
    switch (outcome) {
    case Failed:
        DialogFrame::reject();
        return;
    case Cancelled:
        abgebrochen();
        return;
    case Written:
        ProgressBar1a->setValue(100);
        Grid2->RefreshGrid();
        // The message comes before accept, since accepting lets Datenimport_starten go on to the
        // next window.
        abschlussmeldung();
        accept();
        return;
    }
}

void ReorgWindow::abgebrochen()
{
    m_running = false;
    Dialogs::instance().message(this, Dialogs::Information, QStringLiteral("Datenbank reorganisieren"),
                                QStringLiteral("Die Reorganisation wurde abgebrochen.\n\nDie Datei %1 ist unverändert.")
                                    .arg(Datenreorg::dateiname(m_teil)));
    DialogFrame::reject();
}

// The text depends on the part: the first announces the second window, the second says that the
// program will now end. Only a completely written file leads here.
void ReorgWindow::abschlussmeldung()
{
    const bool part1 = m_teil == Teil::Messungen;
    const QStringList lines =
        part1 ? QStringList{QStringLiteral("Der erste Teil Ihrer Datenbank wurde erfolgreich reorganisiert."),
                            QString(),
                            QStringLiteral("Als Nächstes wird der zweite und letzte Teil reorganisiert. Bitte"),
                            QStringLiteral("klicken Sie in dem folgendem Fenster ebenfalls auf die Schaltfläche"),
                            QStringLiteral("<Reorganisieren> um den Vorgang zu starten."),
                            QString(),
                            QStringLiteral("Anschließend wird das Programm komplett beendet. Sie müssen es"),
                            QStringLiteral("erneut aufrufen, damit der neue Datenbestand eingelesen und"),
                            QStringLiteral("bearbeitet werden kann.")}
              : QStringList{QStringLiteral("Der zweite Teil Ihrer Datenbank wurde erfolgreich reorganisiert."),
                            QString(),
                            QStringLiteral("Der Datenbestand wurde komplett in die neue Struktur übernommen."),
                            QString(),
                            QStringLiteral("Das Programm wird jetzt komplett beendet. Sie müssen es erneut "),
                            QStringLiteral("aufrufen, damit der neue Datenbestand eingelesen und bearbeitet "),
                            QStringLiteral("werden kann.")};
    Dialogs::instance().message(this, Dialogs::Information,
                                part1 ? QStringLiteral("Teil 1 von 2 abgeschlossen")
                                      : QStringLiteral("Teil 2 von 2 abgeschlossen"),
                                lines.join(QLatin1Char('\n')));
}

void ReorgWindow::closeEvent(QCloseEvent* event)
{
    // In the middle of a step the close box cancels it; the step then closes the window.
    if (m_running) {
        // The flag makes the next step call return false, the work then ends as Cancelled, and
        // abgebrochen closes the window. Closing right here would take the window away while
        // Reorganisieren is still using it.
        m_cancel = true;
        event->ignore();
        return;
    }
    DialogFrame::closeEvent(event);
}

// Command2 ends up here and follows the same rule as the close box: during the work it only asks
// for a cancel, otherwise it closes the window.
void ReorgWindow::reject()
{
    if (m_running) {
        m_cancel = true;
        return;
    }
    DialogFrame::reject();
}

datenreorg::datenreorg(const QStringList& zeitNamen, QWidget* parent) : ReorgWindow(Teil::Messungen, zeitNamen, parent)
{
    setObjectName(QStringLiteral("datenreorg"));
}

// Passes no time names, because addColumns uses them for the Messungen part alone.
datenreorg2::datenreorg2(QWidget* parent) : ReorgWindow(Teil::Laborwerte, {}, parent)
{
    setObjectName(QStringLiteral("datenreorg2"));
}

// Runs the two windows in turn and tells the caller how far the files were changed. Leaving the
// first gives Unveraendert, leaving the second gives NurMessungen because the first file is
// already converted by then, and finishing both gives Beide.
Datenimport Datenimport_starten(const QStringList& zeitNamen, QWidget* parent)
{
    {
        // The inner block destroys the first window, with its tables and the old bytes, before the
        // second is built.
        datenreorg teil1(zeitNamen, parent);
        // The help page explains the conversion and opens with it, beside it where the screen allows.
        Hilfe_anzeigen(1, 220, &teil1);
        if (Dialogs::instance().exec(&teil1) != QDialog::Accepted)
            return Datenimport::Unveraendert;
    }
    datenreorg2 teil2(parent);
    // The user may have closed the help page in the meantime; it is moved beside the new window
    // only if it still exists.
    if (HelpWindow* help = HelpWindow::existing())
        help->standBeside(&teil2);
    if (Dialogs::instance().exec(&teil2) != QDialog::Accepted)
        return Datenimport::NurMessungen;
    return Datenimport::Beide;
}
