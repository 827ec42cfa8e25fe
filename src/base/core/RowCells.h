#pragma once

#include "base/core/GridModel.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <vector>

// One stored row's cells as views of its bytes, split once; reused from row to row.
class RowCells {
public:
    void split(const QByteArray& text)
    {
        m_cells.clear();
        qsizetype from = 0;
        while (true) {
            const qsizetype tab = text.indexOf('\t', from);
            m_cells.push_back(QByteArrayView(text).sliced(from, (tab < 0 ? text.size() : tab) - from));
            if (tab < 0)
                break;
            from = tab + 1;
        }
    }
    // 1-based column; a column the row has no cell for is empty.
    QByteArrayView operator[](int col) const
    {
        return col >= 1 && col <= int(m_cells.size()) ? m_cells[col - 1] : QByteArrayView();
    }

private:
    std::vector<QByteArrayView> m_cells;
};

// The table's rows as stored, in order: shared with the table, not copied.
inline QList<QByteArray> storedRows(const GridModel& grid)
{
    QList<QByteArray> rows;
    rows.reserve(grid.RowCount());
    for (int row = 1; row <= grid.RowCount(); ++row)
        rows.append(grid.storedRow(row));
    return rows;
}
