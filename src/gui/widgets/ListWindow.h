#pragma once

#include "gui/widgets/DialogFrame.h"

#include <QString>

class Grid;
class QLabel;
class QToolBar;

// A list the user edits in place, kept in its own record file (the medication list, the weight
// list): a toolbar, a hint line and the table. The file is written whenever the table reports a
// row added, saved or deleted, and by the toolbar's save and close keys; Esc closes without
// writing. A window is loaded once: readers that only need its rows may keep it hidden.
class ListWindow : public DialogFrame {
    Q_OBJECT
public:
    ListWindow(QWidget* parent, bool banner);
    ~ListWindow() override;

    QToolBar* Coolbar1 = nullptr;
    QLabel* Label1 = nullptr; // the hint while a new row is typed
    Grid* Grid1 = nullptr;

    // The toolbar keys: "save_grid", "neu_grid", "grid_edit", "grid_weg", "schlie_bar".
    void Coolbar1_ButtonClick(const QString& key);

    // Reads the file into the table; runs once, from the derived window's constructor.
    virtual void listeLaden() = 0;
    // Writes the whole table to the file; a failure is reported and the rows stay. False when
    // it failed: the close key then leaves the window open with its rows.
    virtual bool listeSpeichern() = 0;

protected:
    // The column BeginNewRow starts in.
    virtual QString ersteSpalte() const = 0;
    // The drop-down list of a column is being opened: add its entries with Grid1->AddListItem.
    virtual void listeOeffnen(int col) { Q_UNUSED(col); }

private:
    void addKey(const QString& key, const QString& tip, const QIcon& icon);
    void closeWithoutWriting();
};
