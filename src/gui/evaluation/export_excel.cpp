/*
 * Writes one of three data sets, chosen by radio button, into a new workbook and opens it.
 * Export_starten picks the matching export method, each of which only adds a file name and an Art,
 * and exportieren does the common work. The sheet is fetched on the UI thread, a background job
 * writes it and reports progress to the bar. While the job runs, m_lauf points to its control, so
 * reject() cancels instead of closing.
 */
#include "gui/evaluation/export_excel.h"

#include "base/evaluation/ExcelExport.h"
#include "base/util/AppError.h"
#include "base/util/Shell.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/WaitCursor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

export_excel::export_excel(Quelle quelle, QWidget* parent)
    : DialogFrame(parent, true, true), m_quelle(std::move(quelle))
{
    setObjectName(QStringLiteral("export_excel"));
    setWindowTitle(QStringLiteral("Export der Messdaten zu Excel"));
    setBanner(style()->standardIcon(QStyle::SP_FileDialogContentsView),
              QStringLiteral("Übertragung der Messdaten in eine Excel-Tabelle"),
              QStringLiteral("Bitte wählen Sie hier die Daten aus, welche Sie in eine Tabelle exportieren möchten. "
                             "Der Export startet, sobald sie auf den Button \"Daten -> Excel\" klicken."));
    auto* layout = new QVBoxLayout(body());
    xpOption1 = new QRadioButton(QStringLiteral("Blutzuckerwerte"), body());
    xpOption1->setObjectName(QStringLiteral("xpOption1"));
    // One option is preset, and radio buttons under the same parent exclude each other, so
    // Export_starten always finds exactly one checked.
    xpOption1->setChecked(true);
    xpOption2 = new QRadioButton(QStringLiteral("Gewichtsdaten"), body());
    xpOption2->setObjectName(QStringLiteral("xpOption2"));
    xpOption3 = new QRadioButton(QStringLiteral("Blutdruckwerte"), body());
    xpOption3->setObjectName(QStringLiteral("xpOption3"));
    auto* options = new QHBoxLayout;
    for (QRadioButton* o : {xpOption1, xpOption2, xpOption3})
        options->addWidget(o);
    layout->addLayout(options);
    xpProgress1 = new QProgressBar(body());
    xpProgress1->setObjectName(QStringLiteral("xpProgress1"));
    xpProgress1->setRange(0, 100);
    xpProgress1->setValue(0);
    xpProgress1->setTextVisible(false);
    layout->addWidget(xpProgress1);

    Command2 = addFooterButton(QStringLiteral("&Abbrechen"), QStringLiteral("Command2"));
    Command1 = addFooterButton(QStringLiteral("Daten -> &Excel"), QStringLiteral("Command1"), true);
    QFont bold = Command1->font();
    bold.setBold(true);
    Command1->setFont(bold);
    connect(Command2, &QPushButton::clicked, this, &export_excel::reject);
    connect(Command1, &QPushButton::clicked, this, [this] { Export_starten(); });
    setFixedSizeTwips(7095, 2970);
}

// Pairs each option with its export method; a new kind of export needs a button, a method and an
// entry here.
void export_excel::Export_starten()
{
    const std::pair<QRadioButton*, bool (export_excel::*)()> exports[] = {{xpOption1, &export_excel::Export_Blutzucker},
                                                                          {xpOption2, &export_excel::Export_Gewicht},
                                                                          {xpOption3, &export_excel::Export_Blutdruck}};
    for (const auto& [option, run] : exports) {
        if (!option->isChecked())
            continue;
        WaitCursor wait;
        xpProgress1->setValue(0);
        // Events are still handled while the job runs, so the button is locked to keep a second
        // export from starting.
        Command1->setEnabled(false);
        (this->*run)();
        Command1->setEnabled(true);
    }
}

// During an export this only requests the cancel; exportieren then removes the folder, and the
// window stays open.
void export_excel::reject()
{
    if (m_lauf)
        m_lauf->cancel();
    else
        DialogFrame::reject();
}

// Returns true only when the workbook was written and also opened. If only the opening fails, the
// result is false and a message appears, but the workbook stays on disk.
bool export_excel::exportieren(const QString& fileName, const std::function<ExcelExport::Blatt()>& sheet)
{
    // Both are declared outside the try block because the handlers need them to decide what to
    // delete.
    QString folder;
    bool written = false;
    try {
        // The rows are taken here, on the UI thread, shared with the model; the workbook is
        // written from them on its own thread.
        const ExcelExport::Blatt blatt = sheet();
        // Nothing to export fails before a folder is made for it.
        if (blatt.anzahl() <= 0)
            throw AppError(AppError::DivisionByZero);
        const QString path = ExcelExport::neueDatei(fileName);
        // Remembered before anything is written, so the handlers can remove it. They delete the
        // folder with all its contents, so it must belong to this export alone.
        folder = QFileInfo(path).absolutePath();
        BackgroundJob::Control lauf;
        m_lauf = &lauf;
        try {
            BackgroundJob::run(
                lauf,
                [&](BackgroundJob::Control& c) {
                    // The rows fill the bar to 90; packing the workbook takes the rest.
                    ExcelExport::schreiben(path, blatt, [&c](int row, int rows) {
                        // Row 50 of 200 gives 50 * 90 / 200 = 22. The 64-bit product keeps very
                        // large row numbers from overflowing, and an empty sheet has already been
                        // turned away above.
                        c.progress(int(qint64(row) * 90 / rows));
                        c.check();
                    });
                    // A cancel that came while the workbook was packed still holds: its folder goes.
                    c.check();
                    c.progress(100);
                },
                [this](int percent) { xpProgress1->setValue(percent); });
        } catch (...) {
            // The control is a local of the outer try block and is gone once a handler there runs,
            // so the pointer has to be cleared before rethrowing.
            m_lauf = nullptr;
            throw;
        }
        m_lauf = nullptr;
        // Set before the workbook is opened, so that a failure to open it does not delete a
        // finished file.
        written = true;
        if (!Shell::instance().openPath(path))
            throw AppError(AppError::PathFileAccess,
                           QStringLiteral("Die Tabelle %1 konnte nicht geöffnet werden.").arg(path));
        return true;
    } catch (const BackgroundJob::Cancelled&) {
        // The folder is named before the job starts, so it is known when a cancel arrives from
        // there. That matters because QDir takes an empty path as the current directory.
        QDir(folder).removeRecursively();
        xpProgress1->setValue(0);
        return false;
    } catch (const AppError& e) {
        // A workbook that was not written leaves no folder behind.
        if (!written && !folder.isEmpty())
            QDir(folder).removeRecursively();
        Dialogs::instance().message(this, Dialogs::Critical, QStringLiteral("Glycora"),
                                    QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                                        + QStringLiteral("   ") + QString::number(e.number()) + QStringLiteral("\r\n")
                                        + e.description());
        return false;
    }
}

// Passes a function rather than a finished sheet, so m_quelle runs inside exportieren's try block
// and an AppError it throws is reported there too.
bool export_excel::Export_Blutzucker()
{
    return exportieren(QStringLiteral("Blutzuckerwerte.xlsx"),
                       [this] { return m_quelle(ExcelExport::Art::Blutzucker); });
}

bool export_excel::Export_Gewicht()
{
    return exportieren(QStringLiteral("Gewichtsdaten.xlsx"), [this] { return m_quelle(ExcelExport::Art::Gewicht); });
}

// Called directly, the three export methods go without what Export_starten does around them: the
// wait cursor, the bar's reset to 0 and the locked button.
bool export_excel::Export_Blutdruck()
{
    return exportieren(QStringLiteral("Blutdruckwerte.xlsx"), [this] { return m_quelle(ExcelExport::Art::Blutdruck); });
}
