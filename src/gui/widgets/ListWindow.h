#pragma once

#include "base/core/DataStore.h"
#include "gui/widgets/DialogFrame.h"

#include <QString>

class Grid;
class QLabel;
class QToolBar;

// A list the user edits in place, kept in its own record file (the medication list, the weight
// list): a toolbar, a hint line and a view of the data model's table. The table is loaded on
// its first use (here, or by a reader before); the file is written whenever the table reports
// a row added, saved or deleted, and by the toolbar's save and close keys; Esc closes without
// writing.
class ListWindow : public DialogFrame {
    Q_OBJECT
public:
    ListWindow(DataStore& store, DataStore::Table table, QWidget* parent, bool banner);
    ~ListWindow() override;

    QToolBar* Coolbar1 = nullptr;
    QLabel* Label1 = nullptr; // the hint while a new row is typed
    Grid* Grid1 = nullptr;

    // The toolbar keys: "save_grid", "neu_grid", "grid_edit", "grid_weg", "schlie_bar".
    void Coolbar1_ButtonClick(const QString& key);

    // Loads the table unless a reader did already; runs once, from the derived window's
    // constructor, and reports a failure.
    void listeLaden();
    // Writes the whole table to the file; a failure is reported and the rows stay. False when
    // it failed: the close key then leaves the window open with its rows.
    bool listeSpeichern();
    // False when the table's last load did not finish; the file is then never written.
    bool loaded() const { return m_store.loaded(m_table); }

protected:
    // The column BeginNewRow starts in.
    virtual QString ersteSpalte() const = 0;
    // The drop-down list of a column is being opened: add its entries with Grid1->AddListItem.
    virtual void listeOeffnen(int col) { Q_UNUSED(col); }

    DataStore& m_store;
    const DataStore::Table m_table;

private:
    void addKey(const QString& key, const QString& tip, const QIcon& icon);
    void closeWithoutWriting();
};
