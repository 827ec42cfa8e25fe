#pragma once

#include <QObject>

class DataStore;
class MainWindow;

// The print menu's command: its sources from the data model's tables, records and settings.
class PrintController : public QObject {
    Q_OBJECT
public:
    PrintController(DataStore& store, MainWindow& main, QObject* parent = nullptr);

    // The print menu, modal. preset 0 to 5 ticks that section alone (the print buttons of the
    // diary and lab tabs pass 1 and 2); -1 opens it with its own choice (toolbar key "drucken").
    void openPrintMenu(int preset = -1);

private:
    DataStore& m_store;
    MainWindow& m_main;
};
