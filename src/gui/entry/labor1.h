#pragma once

#include "gui/entry/RowDialog.h"

class GridModel;
class QPushButton;
class RecordSet;
class TextBox;

// The lab dialog: one set of lab values in 15 boxes, a row of the lab table (the row editor of
// RowDialog, the lab row's rules of Laborzeile), and the doctor's name of the record set at a
// click.
class labor1 : public RowDialog {
    Q_OBJECT
public:
    labor1(GridModel* table, const RecordSet& records, QWidget* parent = nullptr);

    // "&Eintragen": the set as row 1 of the lab table; the dialog closes.
    void Labor_eintragen();
    // "&Editieren": the changed fields over the lab table's current row; the dialog closes.
    void Labor_editieren();
    // "Mein &Hausarzt": the doctor's salutation and name.
    void Hausarzt_uebernehmen();

    TextBox* labor_Datum = nullptr;
    TextBox* labor_Arzt = nullptr;
    TextBox* labor_Gewicht = nullptr;
    TextBox* labor_Groesse = nullptr;
    TextBox* labor_SYS = nullptr;
    TextBox* labor_DIA = nullptr;
    TextBox* labor_Puls = nullptr;
    TextBox* labor_Cholesterin = nullptr;
    TextBox* labor_HDL = nullptr;
    TextBox* labor_LDL = nullptr;
    TextBox* labor_Tryglyceride = nullptr;
    TextBox* labor_Kreatinin = nullptr;
    TextBox* labor_HbA1c = nullptr;
    TextBox* labor_Sonstiges = nullptr;
    TextBox* labor_BZnuechtern = nullptr;

    QPushButton* Command4 = nullptr; // "Mein &Hausarzt"

private:
    void buildBody();
    void buildFooter();

    const RecordSet& m_records;
};
