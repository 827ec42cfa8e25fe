#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The in-memory table behind every list of the program: keyed columns and rows of text
// cells, with an optional colour per cell. Rows and columns count from 1 in the public
// operations. A row is kept as its cells joined by TAB, which is also what RowText
// returns and what the record files store (with ";"), so loading and saving stay linear
// and a row costs little more than its text.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString key;
        QString caption;
        int widthTwips = 0;
        bool visible = true;
        int type = 1; // 1 text, 64 picked from a drop-down list
    };

    explicit GridModel(QObject* parent = nullptr);

    // Stops change notifications while a table is filled; unlocking refreshes every view once.
    void LockRedraw(bool lock);
    bool isLocked() const { return m_locked; }
    // True while rows are being inserted, removed or re-sorted: views that move their own
    // cursor meanwhile must not take that for the user's choice.
    bool isChanging() const { return m_changing; }

    void AddColumn(const QString& key, const QString& caption, int widthTwips, int align = 2,
                   bool visible = true, int type = 1);
    int ColumnCount() const { return int(m_columns.size()); }
    int columnNumber(const QString& key) const; // 1-based; 0 when there is no such key
    const Column& column(int col) const { return m_columns.at(col - 1); }
    QString ColumnKey(int col) const;
    int ColumnType(int col) const;
    QString ColumnCaption(int col) const;
    void setColumnCaption(int col, const QString& caption);
    void setColumnCaption(const QString& key, const QString& caption);
    bool ColumnVisible(int col) const;
    void setColumnVisible(int col, bool visible);
    void setColumnVisible(const QString& key, bool visible);
    int columnWidth(int col) const;
    void setColumnWidth(int col, int widthTwips);
    void setColumnWidth(const QString& key, int widthTwips);

    // Adds a row from its cells joined by TAB in column order; position 1 makes it row 1,
    // another position up to RowCount puts it there, 0 (or beyond the end) appends it.
    // Missing cells are empty; cells beyond the last column stay in the last cell, so
    // RowText gives back everything that was added. Returns the new row number.
    int AddRow(const QString& tabText, int position = 0);
    void reserveRows(int count);
    int RowCount() const { return int(m_rows.size()); }

    QString CellText(int row, int col) const;
    void setCellText(int row, int col, const QString& text);
    QString CellByKey(int row, const QString& key) const;
    void setCellByKey(int row, const QString& key, const QString& text);
    // All cells of the row, hidden ones included, joined by TAB.
    QString RowText(int row) const;
    // The row as stored: its cells joined by TAB in Windows-1252, without the padding of a
    // row that was added before some of the columns existed. Cheap: no copy.
    const QByteArray& storedRow(int row) const;
    // Appends a row already in the stored form (record file loaders).
    int appendStoredRow(QByteArray&& tabBytes);

    // Colour as &H00BBGGRR; shown as the cell's text colour.
    void CellColor(int row, const QString& key, quint32 bgr);
    void setCellColor(int row, int col, quint32 bgr);
    std::optional<quint32> cellColor(int row, int col) const;
    void clearCellColor(int row, int col);

    // 0: no current row. CurrentRowChanged reports every change of the current row's
    // number, also when rows are inserted above it, deleted or re-sorted.
    int CurrentRow() const { return m_currentRow; }
    void setCurrentRow(int row);

    // Deletes the current row; nothing without one. Another row becomes current.
    void DeleteRow();
    void removeRowAt(int row);          // 1-based; the current row moves as rows go
    void removeRowsAt(QList<int> rows); // several rows at once, linear
    void clearRows();

    // The column Resort orders by. Date: cells that read as a day (d.m.yyyy, also with a
    // time after it) in date order, then other texts in text order, empty cells last.
    enum class SortKind { Text, Date };
    void setSortColumn(int col, SortKind kind = SortKind::Date, Qt::SortOrder order = Qt::AscendingOrder);
    void setSortColumn(const QString& key, SortKind kind = SortKind::Date, Qt::SortOrder order = Qt::AscendingOrder);
    int sortColumn() const { return m_sortColumn; }
    // Stable sort by the sort column (nothing without one); rows keep their colours and the
    // current row stays on the same row.
    void Resort();
    // Julian day of a cell that Numbers::parseDate reads as a date; 0 if none.
    static qint64 dayNumber(const QString& text);

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    void setCellEditing(bool on) { m_cellEditing = on; }
    bool CellEditing() const { return m_cellEditing; }

    static QColor toQColor(quint32 bgr);

signals:
    void CurrentRowChanged(int row);
    void columnsChanged(); // visibility, width or caption of a column changed

private:
    struct Row {
        QByteArray text;                                  // Windows-1252 cells joined by TAB
        std::vector<std::pair<quint16, quint32>> colours; // (column, &H00BBGGRR), few per row
    };

    void checkRow(int row) const;
    int requireColumn(const QString& key) const;
    void moveCurrentTo(int row);
    void checkColumn(int col) const;
    // Start and length of cell col (1-based) in a row text; length -1 when the cell is missing.
    static std::pair<qsizetype, qsizetype> cellSpan(const QByteArray& text, int col, int columnCount);
    QByteArray normalised(QByteArray text) const;
    void cellChanged(int row, int col);

    QList<Column> m_columns;
    QHash<QString, int> m_keys;
    QList<Row> m_rows;
    int m_currentRow = 0;
    int m_sortColumn = 0;
    SortKind m_sortKind = SortKind::Date;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_locked = false;
    bool m_changing = false;
    bool m_cellEditing = false;
};
