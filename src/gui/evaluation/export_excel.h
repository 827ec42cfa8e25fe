#pragma once

#include "base/evaluation/ExcelExport.h"
#include "gui/widgets/BackgroundJob.h"
#include "gui/widgets/DialogFrame.h"

#include <functional>

class GridModel;
class QProgressBar;
class QRadioButton;

// Exports the glucose values, the weight list or the blood pressure into a new workbook and
// opens it with the desktop's spreadsheet program.
class export_excel : public DialogFrame {
    Q_OBJECT
public:
    // weights gives the weight list's table when the weight export asks for it.
    export_excel(const GridModel* messungen, std::function<const GridModel*()> weights, QWidget* parent = nullptr);

    void Export_starten();
    // Each export reports its own failure; true when the workbook was written and handed on.
    bool Export_Blutzucker();
    bool Export_Gewicht();
    bool Export_Blutdruck();

    // During an export "Abbrechen", Esc and closing the window cancel it; otherwise they close.
    void reject() override;

    QRadioButton* xpOption1 = nullptr;
    QRadioButton* xpOption2 = nullptr;
    QRadioButton* xpOption3 = nullptr;
    QProgressBar* xpProgress1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

private:
    bool exportieren(const QString& fileName, const std::function<ExcelExport::Blatt()>& sheet);

    const GridModel* m_messungen;
    std::function<const GridModel*()> m_weights;
    BackgroundJob::Control* m_lauf = nullptr; // the export going on, if any
};
