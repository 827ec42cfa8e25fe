/*
 * Opens the backup and import windows over the main window and brings the loaded data back in line
 * with the files afterwards. The backup window reports a restore by signal while it is still open;
 * the import hands back a result once its windows are done. Both can lead to reloadAll, which
 * shows load failures through a callback.
 */
#include "gui/maintenance/MaintenanceController.h"

#include "base/core/DataStore.h"
#include "base/core/Settings.h"
#include "gui/core/MainWindow.h"
#include "gui/maintenance/datenreorg.h"
#include "gui/maintenance/datensicherung1.h"
#include "gui/widgets/Fehler.h"
#include "gui/widgets/Modal.h"
#include "gui/widgets/WaitCursor.h"

MaintenanceController::MaintenanceController(DataStore& store, MainWindow& main, QObject* parent)
    : QObject(parent), m_store(store), m_main(main)
{
    setObjectName(QStringLiteral("maintenanceController"));
}

void MaintenanceController::openBackup()
{
    openModalSetUp<datensicherung1>(m_main.window(), [this](datensicherung1& dialog) {
        connect(&dialog, &datensicherung1::datenZurueckgesichert, this, &MaintenanceController::reloadAll);
    });
}

void MaintenanceController::openImport()
{
    Datenimport result = Datenimport::Unveraendert;
    guarded([&] { result = Datenimport_starten(m_store.settings().timeNames(), m_main.window()); }, ReportKind::Window,
            m_main.window());
    // After both steps the user has been told that the program ends, so the forms are unloaded.
    // After the first step alone the program goes on and must read the converted file.
    if (result == Datenimport::Beide)
        m_main.alle_Forms_entladen();
    else if (result == Datenimport::NurMessungen)
        reloadAll();
}

void MaintenanceController::reloadAll()
{
    WaitCursor wait;
    // Every view follows the data model from here.
    m_store.reload([this](const AppError& failure) { Fehler_anzeigen(failure, m_main.window()); });
}
