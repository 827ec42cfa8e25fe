/*
 * Opens the print menu as a modal window over the main window, hands it its data sources and, for
 * a valid preset, ticks that section alone.
 */
#include "gui/print/PrintController.h"

#include "base/core/DataStore.h"
#include "base/core/Settings.h"
#include "base/print/PrintSources.h"
#include "gui/core/MainWindow.h"
#include "gui/print/druckmenu1.h"
#include "gui/widgets/Modal.h"
#include "gui/widgets/TableFile.h"

PrintController::PrintController(DataStore& store, MainWindow& main, QObject* parent)
    : QObject(parent), m_store(store), m_main(main)
{
    setObjectName(QStringLiteral("printController"));
}

void PrintController::openPrintMenu(int preset)
{
    QWidget* owner = m_main.window();
    const auto presetSection = [preset](druckmenu1& menu) {
        // Any value but 0 counts as ticked. A preset outside 0 to 5 leaves the menu's own choice
        // as it is.
        if (preset >= 0 && preset < 6)
            for (int abschnitt : Bericht::Reihenfolge)
                menu.setXpCheck1(abschnitt, abschnitt == preset ? -1 : 0);
    };
    openModalSetUp<druckmenu1>(
        owner, presetSection,
        PrintSources::from(TableFile::sources(m_store, owner), m_store.records(), m_store.settings().timeNames()));
}
