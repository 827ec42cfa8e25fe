/*
 * Runs the print menu: it collects the wanted sections, days and remarks and sends the report to a
 * printer or into a PDF file. m_values holds the state of the six sections; clicks and setXpCheck1
 * both write it, then call xpCheck1_Click to enable the remarks box and the print button to match.
 * Command1_Click picks the output, and both outputs check the day count before auftrag gathers the
 * choices. A PDF is built in a background job with a progress window, and m_lauf points to that
 * job while it runs.
 */
#include "gui/print/druckmenu1.h"

#include "base/core/Settings.h"
#include "base/core/GridModel.h"
#include "base/util/Clock.h"
#include "gui/widgets/Fehler.h"
#include "base/print/PrintSources.h"
#include "gui/print/PdfLinePrinter.h"
#include "gui/print/QPrinterLinePrinter.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/TextBox.h"
#include "pdf/clsPDF.h"
#include "gui/widgets/BackgroundJob.h"
#include "gui/widgets/WaitCursor.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QProgressDialog>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>

namespace {

// A cancel from the progress window, thrown through the printout as a failure of its output so
// that no section swallows it.
struct PdfCancelled : PrinterFailure {
    // Because this is also a PrinterFailure, its handler has to stand before the one for
    // PrinterFailure, or a cancel would be shown as an error.
    PdfCancelled() : PrinterFailure(QStringLiteral("abgebrochen")) {}
};

constexpr int kClientWidth = 7125;
constexpr int kClientHeight = 7935;
constexpr int kBannerHeight = 1095;

// One factory shared by all print menus; while it is empty, Bericht_drucken makes a plain
// QPrinter.
druckmenu1::PrinterFactory& printerFactory()
{
    static druckmenu1::PrinterFactory factory;
    return factory;
}

QRect bodyRect(int x, int y, int w, int h)
{
    // Places are given in twips from the top of the window, but the body starts under the banner:
    // y 1320 becomes 225 within the body.
    return QRect(twips(x), twips(y - kBannerHeight), twips(w), twips(h));
}

std::function<void()>& pageHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

druckmenu1::druckmenu1(Bericht::Quellen quellen, QWidget* parent)
    : DialogFrame(parent, true, false), m_quellen(std::move(quellen)), m_values(6, 0)
{
    setObjectName(QStringLiteral("druckmenu1"));
    setWindowTitle(QStringLiteral("Druckmenü"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setBanner(QIcon(), QStringLiteral("Ausdrucken der Daten"),
              QStringLiteral("Hier haben Sie die Möglichkeit einen kompletten Bericht für sich oder für Ihren Arzt "
                             "auszudrucken. Der Ausdruck von Teilberichten ist auch möglich."));
    // The order matters: fitToFont measures the controls buildBody makes, and setXpCheck1 reaches
    // into the check boxes and the print button.
    buildBody();
    fitToFont();
    for (int i = 0; i < 3; ++i)
        setXpCheck1(i, 1);
    // Esc closes the window (the frame's key handling); the remarks wait for their box.
    sevBemerkung->setEnabled(false);
}

druckmenu1::~druckmenu1() = default;

void druckmenu1::fitToFont()
{
    // The places were laid out for a small 8-point font: with the desktop's font the banner's
    // three lines of hint and the caption of "Messungen der letzten" need a little more room.
    int bannerHeight = twips(kBannerHeight);
    if (QLabel* hint = bannerHint()) {
        // The width left for the hint is 7125 less 240, 720 and 240, that is 5925 twips; the text
        // is wrapped to it to find its height.
        const int hintWidth = twips(kClientWidth) - twips(120) * 2 - twips(720) - twips(240);
        const int hintHeight =
            hint->fontMetrics().boundingRect(QRect(0, 0, hintWidth, 10000), Qt::TextWordWrap, hint->text()).height();
        const int needed = twips(120) + bannerTitle()->sizeHint().height() + twips(60) * 2 + 1 + hintHeight + twips(90);
        bannerHeight = std::max(bannerHeight, needed);
        banner()->setFixedHeight(bannerHeight);
    }
    const int optionRight = optTage->x() + optTage->sizeHint().width() + twips(60);
    // The day box only moves when the caption would run into it; otherwise the laid-out place
    // stays.
    if (optionRight > txtTage->x()) {
        optTage->resize(optTage->sizeHint().width(), optTage->height());
        txtTage->move(optionRight, txtTage->y());
    }
    // The body keeps its 6840 twips, so the window grows by just what the banner gained.
    setFixedSize(twips(kClientWidth), bannerHeight + twips(kClientHeight - kBannerHeight));
}

void druckmenu1::setPageHook(std::function<void()> hook)
{
    pageHook() = std::move(hook);
}

void druckmenu1::setPrinterFactory(PrinterFactory factory)
{
    // Takes effect for menus that have not printed yet; one that already made its printer keeps
    // it.
    printerFactory() = std::move(factory);
}

void druckmenu1::buildBody()
{
    QWidget* b = body();
    QFont bold = font();
    bold.setBold(true);

    auto label = [&](const QString& name, const QString& text, int x, int y, int w) {
        auto* l = new QLabel(text, b);
        l->setObjectName(name);
        l->setFont(bold);
        l->setGeometry(bodyRect(x, y, w, 240));
        return l;
    };
    auto option = [&](const QString& name, const QString& text, int x, int y, int w) {
        auto* o = new QRadioButton(text, b);
        o->setObjectName(name);
        o->setGeometry(bodyRect(x, y, w, 285));
        return o;
    };

    Label1 = label(QStringLiteral("Label1"), QStringLiteral("Wählen Sie hier das Ausgabemedium"), 600, 1320, 4300);
    // Radio buttons with the same parent exclude each other in Qt. The medium and the day choice
    // share one parent, so each pair needs its own group, or choosing "PDF-Datei" would clear
    // "alle".
    auto* medium = new QButtonGroup(this);
    xpOption1 << option(QStringLiteral("xpOption1_0"), QStringLiteral("Drucker"), 600, 1560, 1400)
              << option(QStringLiteral("xpOption1_1"), QStringLiteral("PDF-Datei"), 2160, 1560, 1800);
    for (QRadioButton* o : std::as_const(xpOption1))
        medium->addButton(o);
    xpOption1[0]->setChecked(true);

    Command1 = new QPushButton(QStringLiteral("&Drucken"), b);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(bold);
    Command1->setGeometry(bodyRect(5040, 1440, 1935, 1215));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    Command2 = new QPushButton(QStringLiteral("&Abbrechen"), b);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setFont(bold);
    Command2->setGeometry(bodyRect(5040, 2760, 1935, 975));
    connect(Command2, &QPushButton::clicked, this, &druckmenu1::reject);

    Label2 = label(QStringLiteral("Label2"), QStringLiteral("Was soll ausgedruckt werden?"), 600, 2280, 4300);

    // The boxes stand in the order of printing: 0, 1, 2, 4, 5, 3.
    static constexpr int tops[6] = {2520, 2880, 4200, 5280, 4560, 4920};
    xpCheck1.resize(6);
    // The index is the section number, not the place on the window: section 4 at 4560 and section
    // 5 at 4920 stand above section 3 at 5280.
    for (int i = 0; i < 6; ++i) {
        auto* box = new QCheckBox(Bericht::Beschriftung(i), b);
        box->setObjectName(QStringLiteral("xpCheck1_%1").arg(i));
        box->setGeometry(bodyRect(600, tops[i], 3400, 285));
        // Uses clicked, which setChecked does not emit. So setXpCheck1 can store a value such as
        // -1 without this handler replacing it by 1 or moving the focus.
        connect(box, &QCheckBox::clicked, this, [this, i](bool checked) {
            m_values[i] = checked ? 1 : 0;
            xpCheck1_Click(true);
        });
        xpCheck1[i] = box;
    }

    auto* tage = new QButtonGroup(this);
    optAlle = option(QStringLiteral("optAlle"), QStringLiteral("alle"), 840, 3240, 1800);
    optTage = option(QStringLiteral("optTage"), QStringLiteral("Messungen der letzten"), 840, 3600, 2000);
    tage->addButton(optAlle);
    tage->addButton(optTage);
    optAlle->setChecked(true);
    txtTage = new TextBox(b);
    txtTage->setObjectName(QStringLiteral("txtTage"));
    txtTage->setGeometry(bodyRect(2880, 3600, 1455, 285));
    txtTage->setUnitDescr(QStringLiteral("Tage"));
    txtTage->setAlignment(2);
    txtTage->setMaxLength(10);
    txtTage->setText(QStringLiteral("90"));
    // Matches "alle" being chosen at the start; the two handlers below keep the box enabled only
    // while "Messungen der letzten" is chosen.
    txtTage->setEnabled(false);
    connect(optAlle, &QRadioButton::clicked, this, [this] {
        if (!optTage->isChecked())
            txtTage->setEnabled(false);
    });
    connect(optTage, &QRadioButton::clicked, this, [this] {
        if (optTage->isChecked())
            txtTage->setEnabled(true);
    });

    Line3D1 = new QFrame(b);
    Line3D1->setObjectName(QStringLiteral("Line3D1"));
    Line3D1->setFrameShape(QFrame::HLine);
    Line3D1->setFrameShadow(QFrame::Sunken);
    Line3D1->setGeometry(bodyRect(840, 3960, 4095, 30));

    sevBemerkung = new TextBox(b);
    sevBemerkung->setObjectName(QStringLiteral("sevBemerkung"));
    sevBemerkung->setMultiLine(true);
    sevBemerkung->setBackColorFocus(8454143);
    sevBemerkung->setGeometry(bodyRect(840, 5640, 6135, 2175));
}

void druckmenu1::reject()
{
    // While a PDF is being made, Esc or "Abbrechen" only asks the job to stop and the menu stays
    // open; without a job the window closes.
    if (m_lauf)
        m_lauf->cancel();
    else
        DialogFrame::reject();
}

int druckmenu1::xpCheck1Value(int abschnitt) const
{
    // An index outside the list gives 0, the same as a section that is not ticked.
    return m_values.value(abschnitt);
}

void druckmenu1::setXpCheck1(int abschnitt, int value)
{
    if (abschnitt < 0 || abschnitt >= 6)
        return;
    // The value is kept as passed, while the box shows only zero or not zero.
    m_values[abschnitt] = value;
    xpCheck1[abschnitt]->setChecked(value != 0);
    xpCheck1_Click(false);
}

void druckmenu1::xpCheck1_Click(bool focusRemarks)
{
    if (m_values[Bericht::Bemerkungen] != 0) {
        sevBemerkung->setEnabled(true);
        // Only a click by the user passes true here; changes made by the program leave the focus
        // where it is.
        if (focusRemarks && sevBemerkung->editor())
            sevBemerkung->editor()->setFocus();
    } else {
        sevBemerkung->setEnabled(false);
    }
    bool any = false;
    for (int v : std::as_const(m_values))
        any = any || v != 0;
    // With no section ticked there is nothing to print, so the button is off.
    Command1->setEnabled(any);
}

Bericht::Auftrag druckmenu1::auftrag() const
{
    Bericht::Auftrag a;
    for (int i = 0; i < 6; ++i)
        a.abschnitte[std::size_t(i)] = m_values[i];
    // The day text is passed on even when all days are wanted; alleTage tells the report to ignore
    // it.
    a.alleTage = !optTage->isChecked();
    a.tageText = txtTage->Text();
    a.bemerkung = sevBemerkung->Text();
    return a;
}

void druckmenu1::Command1_Click()
{
    guarded(
        [this] {
            if (xpOption1[0]->isChecked())
                Bericht_drucken();
            else if (xpOption1[1]->isChecked())
                PDF_erzeugen();
        },
        ReportKind::Box, this);
}

bool druckmenu1::tageGeprueft()
{
    // With "alle" the day count is not read at all.
    if (!optTage->isChecked())
        return true;
    // Without a diary table the entered number is checked against 0 rows.
    const int rows = m_quellen.messungen ? m_quellen.messungen->RowCount() : 0;
    if (const auto message = Bericht::Tage_pruefen(txtTage->Text(), rows)) {
        Dialogs::instance().message(this, Dialogs::Critical, QStringLiteral("Fehler!!!"), *message, Dialogs::Ok);
        return false;
    }
    return true;
}

void druckmenu1::Bericht_drucken()
{
    if (!tageGeprueft())
        return;
    // The printer is made once and kept, so what the user sets in the print dialog is still there
    // for the next printout from this window. Setting it up again each time would undo that.
    if (!m_printer) {
        m_printer = printerFactory() ? printerFactory()() : std::make_unique<QPrinter>(QPrinter::HighResolution);
        QPrinterLinePrinter::einrichten(*m_printer);
    }
    // Cancelling the printer choice prints nothing.
    if (!QPrinterLinePrinter::Drucker_waehlen(*m_printer, this))
        return;
    try {
        // Lives inside the try block, so the normal cursor is back before the error box appears.
        WaitCursor wait;
        QPrinterLinePrinter printer(m_printer.get(), Bericht::Dokumenttitel(auftrag()));
        Bericht::drucken(printer, auftrag(), m_quellen);
    } catch (const PrinterFailure& e) {
        // No printer, or one that refuses: said once, not once for every line.
        Fehlerbox_anzeigen(e, this);
    }
}

void druckmenu1::PDF_erzeugen()
{
    if (!tageGeprueft())
        return;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the documents folder is unknown or does not exist.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString vorschlag = folder + QStringLiteral("/Glycora-Bericht_")
                              + Clock::today().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf");
    QString path = Dialogs::instance().saveFileName(this, QStringLiteral("PDF-Datei speichern"), vorschlag,
                                                    QStringLiteral("PDF-Dokumente (*.pdf)"));
    if (path.isEmpty())
        return;
    // "bericht" becomes "bericht.pdf", while "bericht.txt" keeps the ending the user typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    // The file dialog has closed: what lay under it is drawn again before the work starts.
    QCoreApplication::processEvents();
    // Taken once, so the estimate, the title and the job all work from the same choices.
    const Bericht::Auftrag a = auftrag();
    // Values of windows and settings are taken here; the tables are only read meanwhile, and
    // this window is modal, so nothing changes them.
    const Bericht::Quellen quellen = PrintSources::resolved(m_quellen, a);
    // At least 1, because the progress calculation divides by it.
    const int seiten = std::max(1, PdfOutput::Seiten_schaetzen(a, quellen));
    // The document's creation date comes from the program's clock, like every other date.
    const QDateTime jetzt = Clock::now();
    QProgressDialog fortschritt(QStringLiteral("Die PDF-Datei wird erstellt..."), QStringLiteral("Abbrechen"), 0, 100,
                                this);
    fortschritt.setObjectName(QStringLiteral("pdfFortschritt"));
    fortschritt.setWindowTitle(QStringLiteral("PDF-Datei"));
    fortschritt.setWindowModality(Qt::WindowModal);
    fortschritt.setMinimumDuration(300);
    // By default the dialog would reset and hide itself on reaching 100. It is closed by hand
    // instead, before a message is shown.
    fortschritt.setAutoClose(false);
    fortschritt.setAutoReset(false);
    fortschritt.setValue(0);
    BackgroundJob::Control lauf;
    connect(&fortschritt, &QProgressDialog::canceled, this, [&lauf] { lauf.cancel(); });
    // One document at a time; the window's own "Abbrechen" cancels it meanwhile.
    m_lauf = &lauf;
    Command1->setEnabled(false);
    // Runs on every way out, exceptions included: it clears m_lauf and lets xpCheck1_Click enable
    // the print button again. It is declared after lauf, so it is destroyed first and m_lauf never
    // points to a job that is gone.
    struct Ende {
        druckmenu1* menu;
        ~Ende()
        {
            menu->m_lauf = nullptr;
            menu->xpCheck1_Click(false);
        }
    } ende{this};
    try {
        WaitCursor wait;
        // Each run starts with a new writer. The time is captured by value, so the document gets
        // the moment the run began, however often the writer asks.
        pdf = std::make_unique<clsPDF>(Settings::Hersteller_Webadresse().toStdString(), [jetzt] {
            std::tm t{};
            // std::tm counts years from 1900 and months from 0: March 2024 is stored as 124 and 2.
            t.tm_year = jetzt.date().year() - 1900;
            t.tm_mon = jetzt.date().month() - 1;
            t.tm_mday = jetzt.date().day();
            t.tm_hour = jetzt.time().hour();
            t.tm_min = jetzt.time().minute();
            t.tm_sec = jetzt.time().second();
            return t;
        });
        pdf->setTitle(Bericht::Dokumenttitel(a).toStdString());
        PdfOutput::Fusszeile_einrichten(*pdf);
        BackgroundJob::run(
            lauf,
            [&](BackgroundJob::Control& c) {
                // Each finished page moves the bar and gives a cancel its chance.
                int fertig = 0;
                // Keeps the footer set up above, so the hook that replaces it can still draw it
                // first on each page.
                const auto fusszeile = pdf->PageFinished;
                pdf->PageFinished = [&] {
                    fusszeile();
                    // With 40 pages estimated, page 10 gives 950 / 40 = 23 percent. The page count
                    // is only an estimate, so the bar is held at 95 until the file is written.
                    c.progress(std::min(95, ++fertig * 95 / seiten));
                    if (pageHook())
                        pageHook()();
                    // Thrown from within the writer; imDokument lets it through, as it is no
                    // PdfError.
                    if (c.cancelled())
                        throw PdfCancelled();
                };
                // The hook above refers to locals of this function, but the writer lives on in the
                // menu. Putting the plain footer back on every exit keeps the writer from calling
                // a hook whose variables are gone.
                struct Zurueck {
                    clsPDF& pdf;
                    const std::function<void()>& fusszeile;
                    ~Zurueck() { pdf.PageFinished = fusszeile; }
                } zurueck{*pdf, fusszeile};
                PdfOutput::erzeugen(*pdf, a, quellen);
                c.progress(95);
                // The last chance to stop before the file is written, for a cancel that came after
                // the last finished page.
                c.check();
                pdf->SavePDF(QFile::encodeName(path).toStdString());
                c.progress(100);
            },
            [&fortschritt](int percent) { fortschritt.setValue(percent); });
    } catch (const PdfCancelled&) {
        // The user asked for the stop, so nothing is reported.
        return;
    } catch (const BackgroundJob::Cancelled&) {
        return;
    } catch (const PdfError& e) {
        // Errors of the writer during the printout already arrive as PrinterFailure, so this
        // handles calls outside it, such as saving the file. The progress window closes first, so
        // it does not stand beside the error box.
        fortschritt.close();
        // The writer reports plain values (errno, classic number, path): said here in German.
        const AppError error = AppError::fromPdf(e.number(), e.detail(), e.systemError());
        Fehlerbox_anzeigen(error.number(),
                           QStringLiteral("Die PDF-Datei konnte nicht gespeichert werden.\n") + error.description(),
                           this);
        return;
    } catch (const PrinterFailure& e) {
        fortschritt.close();
        Fehlerbox_anzeigen(e, this);
        return;
    }
    // Reached only when the file was saved; every failure and cancel has returned before.
    fortschritt.close();
    Dialogs::instance().message(this, Dialogs::Information, QStringLiteral("Glycora"),
                                QDir::toNativeSeparators(path) + QStringLiteral(" wurde erzeugt."), Dialogs::Ok);
}
