#include "gui/evaluation/EvaluationController.h"

#include "base/core/Einstellungen.h"
#include "base/core/RecordSet.h"
#include "gui/core/MainWindow.h"
#include "gui/evaluation/StatisticsPage.h"
#include "gui/evaluation/bericht_an_arzt1.h"
#include "gui/evaluation/export_excel.h"
#include "gui/evaluation/statistik1.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/Fehler.h"

#include <QPushButton>

namespace {
// The tab of the mail being written.
constexpr int MailTab = 5;
}

EvaluationController::EvaluationController(TableSources tables, RecordSet& records, MainWindow& main,
                                           StatisticsPage& page, QObject* parent)
    : QObject(parent), m_tables(std::move(tables)), m_records(records), m_main(main), m_page(page)
{
}

void EvaluationController::Command5_Click()
{
    QPushButton* button = m_page.auswertenButton();
    button->setEnabled(false);
    guarded([&] {
        if (!m_statistik) {
            m_statistik = new statistik1(m_tables.messungen, &m_page, m_main.window());
            connect(m_statistik, &statistik1::finished, button, [button] { button->setEnabled(true); });
        }
        m_statistik->show();
        m_statistik->raise();
        // The keyboard goes with it, so Esc ends the run at once, without a click into it.
        m_statistik->activateWindow();
        m_statistik->setFocus(Qt::ActiveWindowFocusReason);
        m_statistik->start();
    }, ReportKind::Window, m_main.window());
    if (!m_statistik)
        button->setEnabled(true);
}

void EvaluationController::bericht_an_arzt_oeffnen()
{
    QWidget* owner = m_main.window();
    guarded([&] {
        bericht_an_arzt1::Quellen quellen;
        quellen.daten = [this] {
            // The doctor and the emergency contact as their files hold them at the run.
            m_records.load(RecordSet::Hausarzt);
            m_records.load(RecordSet::Notfallperson);
            return Arztbericht::daten(m_tables, m_records, Einstellungen::zeitNamen());
        };
        quellen.anhaengen = [this](const QString& path) {
            m_records.addAttachment(path);
            m_main.Tab_waehlen(MailTab);
        };
        bericht_an_arzt1 dialog(quellen, owner);
        Dialogs::instance().exec(&dialog);
    }, ReportKind::Window, owner);
}

void EvaluationController::export_excel_oeffnen()
{
    QWidget* owner = m_main.window();
    guarded([&] {
        export_excel dialog([this](ExcelExport::Art art) {
            return ExcelExport::blatt(art, *m_tables.messungen, m_tables.gewichte, Einstellungen::zeitNamen());
        }, owner);
        Dialogs::instance().exec(&dialog);
    }, ReportKind::Window, owner);
}
