#pragma once

#include "base/core/TableSources.h"

#include <QObject>

class MainWindow;
class RecordSet;

// The print menu's command: its sources from the tables and the record set.
class PrintController : public QObject {
    Q_OBJECT
public:
    PrintController(TableSources tables, RecordSet& records, MainWindow& main, QObject* parent = nullptr);

    // The print menu, modal. preset 0 to 5 ticks that section alone (the print buttons of the
    // diary and lab tabs pass 1 and 2); -1 opens it with its own choice (toolbar key "drucken").
    void druckmenu_oeffnen(int preset = -1);

private:
    TableSources m_tables;
    RecordSet& m_records;
    MainWindow& m_main;
};
