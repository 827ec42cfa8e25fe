#pragma once

#include "base/core/GridModel.h"
#include "gui/widgets/InputFilter.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QTableView>

class QComboBox;
class GridDelegate;

// The table control: a QTableView over a GridModel it is given (a table of the data model,
// or a window's own scratch table), with the operations, column properties and events the
// windows use, by their names; the operations act on that model. Rows and columns count
// from 1. Print, report and export read the model, never the view.
//
// In-place editing (CellEditing on): the window opens a cell with EditCell, usually from
// CellActivated (double click or Enter); TAB moves to the next cell of the row and past the
// last one ends the row. When the user leaves a row whose cells were changed, the table
// reports RowEdited and then RowSaved; a row begun with BeginNewRow is reported by RowAdded
// when it is left, and is dropped again when the user cancels it with Esc.
class Grid : public QTableView {
    Q_OBJECT
public:
    explicit Grid(GridModel& model, QWidget* parent = nullptr);
    ~Grid() override;

    GridModel* model() const { return m_model; }

    // The display switches of a table after its columns: grid lines and alternating row colours.
    void setDisplayOptions(bool on);

    void LockRedraw(bool lock);
    void RefreshGrid();

    void AddColumn(const QString& key, const QString& caption, int widthTwips, int align = 2, bool visible = true,
                   int type = 1);
    int ColumnCount() const { return m_model->ColumnCount(); }
    int AddRow(const QString& tabText, int position = 0) { return m_model->AddRow(tabText, position); }
    int RowCount() const { return m_model->RowCount(); }
    int CurrentRow() const { return m_model->CurrentRow(); }
    void setCurrentRow(int row) { m_model->setCurrentRow(row); }

    QString CellByKey(int row, const QString& key) const { return m_model->CellByKey(row, key); }
    void setCellByKey(int row, const QString& key, const QString& text) { m_model->setCellByKey(row, key, text); }
    QString CellText(int row, int col) const { return m_model->CellText(row, col); }
    void setCellText(int row, int col, const QString& text) { m_model->setCellText(row, col, text); }
    QString RowText(int row) const { return m_model->RowText(row); }
    // &H00BBGGRR, shown as the cell's text colour.
    void CellColor(int row, const QString& key, quint32 bgr) { m_model->CellColor(row, key, bgr); }

    // Deletes the selected rows, or the current row when none is selected; nothing on an
    // empty table. A remaining row becomes current. Reports RowsDeleted when rows went.
    // Further deletions before control returns to the event loop ("delete all": RowCount
    // times DeleteRow) are shown together once the loop is over; while the table is locked
    // (LockRedraw, or such a run) the current row is deleted.
    void DeleteRow();

    // Column properties, by number (from 1) or key; widths in twips.
    QString ColumnKey(int col) const { return m_model->ColumnKey(col); }
    int ColumnType(int col) const { return m_model->ColumnType(col); }
    int ColumnType(const QString& key) const { return m_model->ColumnType(keyColumn(key)); }
    QString ColumnCaption(int col) const { return m_model->ColumnCaption(col); }
    QString ColumnCaption(const QString& key) const { return m_model->ColumnCaption(keyColumn(key)); }
    void setColumnCaption(int col, const QString& caption) { m_model->setColumnCaption(col, caption); }
    void setColumnCaption(const QString& key, const QString& caption) { m_model->setColumnCaption(key, caption); }
    bool ColumnVisible(int col) const { return m_model->ColumnVisible(col); }
    bool ColumnVisible(const QString& key) const { return m_model->ColumnVisible(keyColumn(key)); }
    void setColumnVisible(int col, bool visible) { m_model->setColumnVisible(col, visible); }
    void setColumnVisible(const QString& key, bool visible) { m_model->setColumnVisible(key, visible); }
    int ColumnWidth(int col) const { return m_model->columnWidth(col); }
    // Twips (pixels = twips / 15); hides QTableView's pixel version on purpose.
    void setColumnWidth(int col, int widthTwips) { m_model->setColumnWidth(col, widthTwips); }
    void setColumnWidth(const QString& key, int widthTwips) { m_model->setColumnWidth(key, widthTwips); }

    // The sort order Resort gives (the weight list sorts by its date column).
    void setSortColumn(const QString& key, GridModel::SortKind kind = GridModel::SortKind::Date,
                       Qt::SortOrder order = Qt::AscendingOrder)
    {
        m_model->setSortColumn(key, kind, order);
    }
    void Resort() { m_model->Resort(); }

    // In-place editing.
    void setCellEditing(bool on);
    bool CellEditing() const { return m_model->CellEditing(); }
    // Appends an empty row and opens its cell of that column for typing.
    void BeginNewRow(const QString& key);
    // Opens a cell for typing; false when the table is not editable or there is no such cell.
    bool EditCell(int row, int col);
    int EditState() const { return state() == EditingState ? 1 : 0; }
    int SelectedCount() const;
    // An entry of the drop-down list being opened (only while ListOpening is reported).
    void AddListItem(const QString& text);
    // Cell editors refuse ";", TAB, line breaks typed and what Windows-1252 cannot hold; in
    // pasted text the separators and line breaks are mapped (InputFilter::setMapPastedSeparators).
    InputFilter& inputFilter() { return m_filter; }
    // A number column: in its cells a "." typed or pasted becomes the decimal comma, as in the
    // dialogs' number boxes.
    void setDecimalCommaColumn(const QString& key) { m_decimalCommaKeys.insert(key); }

signals:
    void RowOpened(int row, int col);
    void CurrentRowChanged(int row);
    void RowAdded(int row);
    void RowSaved(int row);
    void RowEdited(int row);
    void RowsDeleted();
    void AddRowFailed(int number, const QString& description);
    void SaveRowFailed(int number, const QString& description);
    void DeleteRowFailed(int number, const QString& description);
    // Typed characters (13 Enter, 27 Esc, 9 TAB, 8 Backspace, else the character's code);
    // setting key to 0 discards the key.
    void KeyPress(int& key);
    void ListOpening(int col);
    void CellActivated(int row, int col);
    // Asks for a cell's tooltip; text stays empty for none.
    void CellToolTip(int row, int col, QString& text);
    void inputRefused(QChar c);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class GridDelegate;
    struct Session {
        QPersistentModelIndex row; // column 0 of the row being edited
        bool dirty = false;
    };

    using QTableView::setModel;
    int keyColumn(const QString& key) const;
    void applyColumns();
    void syncViewToModel();
    void viewCurrentChanged(const QModelIndex& current);
    void activate(const QModelIndex& index);
    void finishRow(const Session& session, bool cancelled);
    void endDeleteRun();
    // Called by the delegate.
    void editorOpened(const QModelIndex& index);
    void commitCell(const QModelIndex& index, const QString& text);
    bool filterKey(QKeyEvent* event); // true: KeyPress discarded it
    static int keyCode(const QKeyEvent* event);

    // Guarded: the data model may go before the window that shows it at the program's end.
    QPointer<GridModel> m_model;
    GridDelegate* m_delegate;
    InputFilter m_filter;
    QSet<QString> m_decimalCommaKeys;
    Session m_session;
    QPersistentModelIndex m_newRow; // the row begun by BeginNewRow until it is added
    QPointer<QComboBox> m_listTarget;
    QPointer<QWidget> m_openEditor;
    bool m_syncing = false;
    bool m_deletedThisTurn = false;
    bool m_deleteRunLocked = false;
};
