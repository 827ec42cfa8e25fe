#include "gui/print/PrintController.h"

#include "base/core/Einstellungen.h"
#include "base/core/RecordSet.h"
#include "base/print/PrintSources.h"
#include "gui/core/MainWindow.h"
#include "gui/print/druckmenu1.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/Fehler.h"

PrintController::PrintController(TableSources tables, RecordSet& records, MainWindow& main, QObject* parent)
    : QObject(parent), m_tables(std::move(tables)), m_records(records), m_main(main)
{
}

void PrintController::druckmenu_oeffnen(int preset)
{
    QWidget* owner = m_main.window();
    guarded([&] {
        // The doctor and the emergency contact print as their files hold them now.
        m_records.load(RecordSet::Hausarzt);
        m_records.load(RecordSet::Notfallperson);
        druckmenu1 menu(PrintSources::from(m_tables, m_records, Einstellungen::zeitNamen()), owner);
        if (preset >= 0 && preset < 6)
            for (int abschnitt : Bericht::Reihenfolge)
                menu.setXpCheck1(abschnitt, abschnitt == preset ? -1 : 0);
        Dialogs::instance().exec(&menu);
    }, ReportKind::Window, owner);
}
