#pragma once

#include "base/evaluation/ExcelExport.h"
#include "gui/widgets/BackgroundJob.h"
#include "gui/widgets/DialogFrame.h"

#include <functional>

class QProgressBar;
class QRadioButton;

// Exports the glucose values, the weight list or the blood pressure into a new workbook and
// opens it with the desktop's spreadsheet program.
class export_excel : public DialogFrame {
    Q_OBJECT
public:
    // The sheet of an export, made on the UI thread when the export starts.
    using Quelle = std::function<ExcelExport::Blatt(ExcelExport::Art)>;
    explicit export_excel(Quelle quelle, QWidget* parent = nullptr);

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

    Quelle m_quelle;
    BackgroundJob::Control* m_lauf = nullptr; // the export going on, if any
};
