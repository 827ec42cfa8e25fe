#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The in-memory table behind every list of the program: keyed columns and rows of text
// cells, with an optional colour per cell. Rows and columns count from 1 in the public
// operations. A row is kept as its cells joined by TAB in Windows-1252, which is also what
// RowText returns and what the record files store (with ";"). All row texts share one block
// (a loaded file's own bytes) and all colours another, so a row costs its text and a few
// bytes more, and loading and saving stay linear.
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

    void AddColumn(const QString& key, const QString& caption, int widthTwips, int align = 2, bool visible = true,
                   int type = 1);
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
    // row that has fewer cells than the table has columns. Cheap: no copy, the bytes stay the
    // table's own and are valid until the table's rows or texts change.
    QByteArray storedRow(int row) const;
    // Appends a row already in the stored form (record file loaders).
    int appendStoredRow(QByteArray&& tabBytes);
    // Appends one row per line of text already in the stored form (lines cut as
    // TextFile::forEachLine cuts them); the bytes become the rows' storage without a copy.
    // Returns the number of rows added.
    int appendStoredLines(QByteArray&& tabLines);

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
    // A row's text is m_text[at, at + size); its colours are m_colours[colourAt, colourAt + colourCount).
    struct Row {
        qsizetype at = 0;
        quint32 size = 0;
        quint32 colourAt = 0;
        quint32 colourCount = 0;
    };
    // A table uses few colours: cells hold an index into the table's palette.
    struct CellColour {
        quint16 col;
        quint16 colour;
    };

    void checkRow(int row) const;
    int requireColumn(const QString& key) const;
    void moveCurrentTo(int row);
    void checkColumn(int col) const;
    // Start and length of cell col (1-based) in a row text; length -1 when the cell is missing.
    static std::pair<qsizetype, qsizetype> cellSpan(QByteArrayView text, int col, int columnCount);
    QByteArray normalised(QByteArray text) const;
    void cellChanged(int row, int col);
    QByteArrayView textOf(const Row& r) const { return QByteArrayView(m_text.constData() + r.at, r.size); }
    Row storeRow(QByteArrayView text);
    void setRowText(Row& r, const QByteArray& text);
    void dropStorage(const Row& r);
    void compactIfWasteful();
    void insertRow(int row, Row r);

    QList<Column> m_columns;
    QHash<QString, int> m_keys;
    QList<Row> m_rows;
    QByteArray m_text;                 // every row's text, and bytes no row uses any more
    qsizetype m_textWaste = 0;         // bytes of m_text no row uses
    std::vector<CellColour> m_colours; // every row's colours, and entries no row uses any more
    qsizetype m_colourWaste = 0;
    std::vector<quint32> m_palette; // &H00BBGGRR by index
    QHash<quint32, quint16> m_paletteIndex;
    quint16 paletteIndex(quint32 bgr);
    int m_currentRow = 0;
    int m_sortColumn = 0;
    SortKind m_sortKind = SortKind::Date;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_locked = false;
    bool m_changing = false;
    bool m_cellEditing = false;
};
