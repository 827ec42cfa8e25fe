#pragma once

#include "gui/widgets/DialogFrame.h"

#include <QList>
#include <QStringList>

class GridModel;
class QPushButton;
class TextBox;

// The lab dialog: one set of lab values in 15 boxes. In add mode "&Eintragen" puts them as row 1
// of the lab table, in edit mode "&Editieren" writes them over the table's current row. The
// caller makes one dialog per use, prepares its boxes and mode, runs it modal and saves the
// table afterwards, however the dialog was closed.
class labor1 : public DialogFrame {
    Q_OBJECT
public:
    explicit labor1(GridModel* table, QWidget* parent = nullptr);

    // Shows "&Editieren" (edit mode) or "&Eintragen" (add mode), never both.
    void setMode(bool editMode);
    bool editMode() const;

    // Empties all 15 boxes.
    void leeren();
    // The boxes from a row of the table (the note's stored breaks become line breaks, surplus
    // fields in the last cell show with ";" as in the file); nothing for a row the table does
    // not have. "&Editieren" then writes back only the fields the user changed.
    void Zeile_uebernehmen(int row);
    // The 15 fields as they are stored (the note converted, separators mapped).
    QStringList felder() const;
    // 1-based field number; null outside 1..15.
    TextBox* box(int field) const;

    void Labor_eintragen();
    void Labor_editieren();
    // "Mein &Hausarzt": the doctor's salutation and name from hausarzt.dat.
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
    QPushButton* Command2 = nullptr; // "&Zurück"
    QPushButton* Command1 = nullptr; // "&Eintragen"
    QPushButton* Command3 = nullptr; // "&Editieren"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBody();
    void buildFooter();

    GridModel* m_table;
    QList<TextBox*> m_boxes; // field order
    int m_filledRow = 0;     // the row Zeile_uebernehmen showed
    QStringList m_shown;     // the boxes' texts as Zeile_uebernehmen left them
};
