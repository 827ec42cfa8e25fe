/*
 * Opens the evaluation windows: the statistics run, the report for the doctor and the Excel
 * export. The statistics window is kept and shown again, while report and export are opened as
 * modal dialogs that get functions to fetch their data.
 */
#include "gui/evaluation/EvaluationController.h"

#include "base/core/DataStore.h"
#include "base/core/Settings.h"
#include "gui/core/MainWindow.h"
#include "gui/evaluation/StatisticsPage.h"
#include "gui/evaluation/bericht_an_arzt1.h"
#include "gui/evaluation/export_excel.h"
#include "gui/evaluation/statistik1.h"
#include "gui/widgets/Fehler.h"
#include "gui/widgets/Modal.h"
#include "gui/widgets/TableFile.h"

#include <QPushButton>

EvaluationController::EvaluationController(DataStore& store, MainWindow& main, StatisticsPage& page, QObject* parent)
    : QObject(parent), m_store(store), m_main(main), m_page(page)
{
    setObjectName(QStringLiteral("evaluationController"));
}

void EvaluationController::Command5_Click()
{
    QPushButton* button = m_page.evaluateButton();
    // Stays disabled while a run is going, so that a second click can't start another; the
    // finished signal enables it again.
    button->setEnabled(false);
    guarded(
        [&] {
            // Created at the first click only, which also keeps the finished signal from being
            // connected twice.
            if (!m_statistik) {
                m_statistik = new statistik1(&m_store.messungen(), &m_page, m_main.window());
                connect(m_statistik, &statistik1::finished, button, [button] { button->setEnabled(true); });
            }
            m_statistik->show();
            m_statistik->raise();
            // The keyboard goes with it, so Esc ends the run at once, without a click into it.
            m_statistik->activateWindow();
            m_statistik->setFocus(Qt::ActiveWindowFocusReason);
            m_statistik->start(m_store.settings().unit());
        },
        ReportKind::Window, m_main.window());
    // Without a window no finished signal can come, so the button is released here.
    if (!m_statistik)
        button->setEnabled(true);
}

void EvaluationController::openReport()
{
    QWidget* owner = m_main.window();
    bericht_an_arzt1::Quellen quellen;
    // The function reads the store when the dialog calls it, not when the dialog opens.
    quellen.daten = [this, owner] {
        return Arztbericht::daten(TableFile::sources(m_store, owner), m_store.records(),
                                  m_store.settings().timeNames());
    };
    // Switches to the mail tab once the file has been added as an attachment.
    quellen.anhaengen = [this](const QString& path) {
        m_store.records().addAttachment(path);
        m_main.showTab(MainWindow::MailTab);
    };
    openModal<bericht_an_arzt1>(owner, std::move(quellen));
}

void EvaluationController::openExport()
{
    QWidget* owner = m_main.window();
    openModal<export_excel>(owner, [this, owner](ExcelExport::Art art) {
        return ExcelExport::blatt(art, m_store.messungen(), TableFile::sources(m_store, owner).gewichte,
                                  m_store.settings().timeNames());
    });
}
