#pragma once

#include "base/core/TableSources.h"

#include <QObject>
#include <QPointer>

class MainWindow;
class RecordSet;
class StatisticsPage;
class statistik1;

// The evaluation's commands: the statistics run of "&Auswerten", the report for the doctor and
// the workbook export, each from the tables and the record set.
class EvaluationController : public QObject {
    Q_OBJECT
public:
    EvaluationController(TableSources tables, RecordSet& records, MainWindow& main, StatisticsPage& page,
                         QObject* parent = nullptr);

    // "&Auswerten": disabled until the evaluation is over.
    void Command5_Click();
    // Toolbar drop-down "bericht_an_arzt": the report for the doctor, modal. A report to be
    // mailed joins the attachments and the mail tab shows.
    void bericht_an_arzt_oeffnen();
    // Menu "&Export der Messwerte -> Excel", modal.
    void export_excel_oeffnen();

private:
    TableSources m_tables;
    RecordSet& m_records;
    MainWindow& m_main;
    StatisticsPage& m_page;
    QPointer<statistik1> m_statistik;
};
