#pragma once

#include "gui/widgets/DialogFrame.h"

#include <QList>
#include <QStringList>

class GridModel;
class QPushButton;
class TextBox;

// The day dialog and the lab dialog: one row of a record table in boxes, one box a field. In
// add mode "&Eintragen" puts them as row 1 of the table, in edit mode "&Editieren" writes them
// over the table's current row, only the fields the user changed. The caller makes one dialog
// per use: it empties or fills the boxes, chooses the mode, runs the dialog modal and saves the
// table afterwards, however the dialog was closed. What differs between the rows is their
// Layout, written down by the row's own rules (Messzeile, Laborzeile).
class RowDialog : public DialogFrame {
    Q_OBJECT
public:
    struct Layout {
        int fieldCount;
        // A table cell (1-based field) as its box shows it.
        QString (*boxText)(const GridModel& table, int row, int field);
        // A box's text as it goes into the field.
        QString (*field)(const QString& boxText, int field);
        // The fields as the table's row.
        QString (*join)(const QStringList& fields);
    };

    RowDialog(GridModel* table, const Layout& layout, QWidget* parent);

    // Shows "&Editieren" (edit mode) or "&Eintragen" (add mode), never both. In add mode the
    // first box (the date) keeps the date of a date-and-time text put there: as much as it holds.
    void setMode(bool editMode);
    bool editMode() const;

    // Empties every box.
    void leeren();
    // The boxes from a row of the table (the note's stored breaks become line breaks, surplus
    // fields in the last cell show with ";" as in the file); nothing for a row that the table
    // does not have. "&Editieren" then writes back only the fields the user changed.
    void fuellen(int row);
    // The fields as they are stored (the note converted, separators mapped).
    QStringList felder() const;
    // 1-based field number; null outside the row.
    TextBox* box(int field) const;

    QPushButton* Command2 = nullptr; // "&Zurück"
    QPushButton* Command1 = nullptr; // "&Eintragen"
    QPushButton* Command3 = nullptr; // "&Editieren"

protected:
    // The boxes in field order, once the derived dialog has made them; Esc closes the dialog
    // from each, the note included.
    void setBoxes(const QList<TextBox*>& boxes);
    // The footer's buttons: "&Zurück" at the left, "&Eintragen" and "&Editieren" sharing one
    // spot (twips from the left). The dialog connects the two to its own routines, which write
    // through addRow and editRow.
    void buildButtons(int confirmX);
    // "&Eintragen": the boxes as row 1, which becomes current, and the dialog closes. A row the
    // table refused is reported and keeps the dialog open, so the values are not lost.
    void addRow();
    // "&Editieren": the changed fields over the current row (nothing without one), then closes.
    void editRow();
    // A row was written (row 1 when added): what the dialog does to it besides, such as colour it.
    virtual void rowWritten(int row) { Q_UNUSED(row); }

    GridModel* table() const { return m_table; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GridModel* m_table;
    const Layout m_layout;
    QList<TextBox*> m_boxes; // field order
    int m_filledRow = 0;     // the row fuellen showed
    QStringList m_shown;     // the boxes' texts as fuellen left them
};
