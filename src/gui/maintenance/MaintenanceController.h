#pragma once

#include <QObject>

class DataStore;
class MainWindow;

// Data maintenance from the main window: the backup window (menu "&Datensicherung /
// Rücksicherung"), the import of the previous edition's files (menu "Daten&import aus
// \"Glycora 2012\""), and the reload of every table and view after a restore or an import
// replaced the files, so that nothing loaded before is ever written back over them.
class MaintenanceController : public QObject {
    Q_OBJECT
public:
    MaintenanceController(DataStore& store, MainWindow& main, QObject* parent = nullptr);

    void openBackup();
    void openImport();
    void reloadAll();

private:
    DataStore& m_store;
    MainWindow& m_main;
};
