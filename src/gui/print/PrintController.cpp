#include "gui/print/PrintController.h"

#include "base/core/DataStore.h"
#include "base/core/Settings.h"
#include "base/print/PrintSources.h"
#include "gui/core/MainWindow.h"
#include "gui/print/druckmenu1.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/Fehler.h"
#include "gui/widgets/TableFile.h"

PrintController::PrintController(DataStore& store, MainWindow& main, QObject* parent)
    : QObject(parent), m_store(store), m_main(main)
{
    setObjectName(QStringLiteral("printController"));
}

void PrintController::openPrintMenu(int preset)
{
    QWidget* owner = m_main.window();
    guarded(
        [&] {
            // The doctor and the emergency contact print as their files hold them now.
            RecordSet& records = m_store.records();
            records.load(RecordSet::Hausarzt);
            records.load(RecordSet::Notfallperson);
            druckmenu1 menu(
                PrintSources::from(TableFile::sources(m_store, owner), records, m_store.settings().timeNames()), owner);
            if (preset >= 0 && preset < 6)
                for (int abschnitt : Bericht::Reihenfolge)
                    menu.setXpCheck1(abschnitt, abschnitt == preset ? -1 : 0);
            Dialogs::instance().exec(&menu);
        },
        ReportKind::Window, owner);
}
