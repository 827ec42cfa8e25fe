#pragma once

#include <QObject>
#include <QPointer>

class DataStore;
class MainWindow;
class StatisticsPage;
class statistik1;

// The evaluation's commands: the statistics run of "&Auswerten", the report for the doctor and
// the workbook export, each from the data model's tables, records and settings.
class EvaluationController : public QObject {
    Q_OBJECT
public:
    EvaluationController(DataStore& store, MainWindow& main, StatisticsPage& page, QObject* parent = nullptr);

    // "&Auswerten": disabled until the evaluation is over.
    void Command5_Click();
    // Toolbar drop-down "bericht_an_arzt": the report for the doctor, modal. A report to be
    // mailed joins the attachments and the mail tab shows.
    void openReport();
    // Menu "&Export der Messwerte -> Excel", modal.
    void openExport();

private:
    DataStore& m_store;
    MainWindow& m_main;
    StatisticsPage& m_page;
    QPointer<statistik1> m_statistik;
};
