/*
 * Moves a grid to and from a text file with one row per line and semicolons between the fields.
 * Loading swaps the semicolons for the grid's tabs and normalises one date column, and saving
 * swaps the tabs back. A file stays marked as incomplete while it is being read, and a save of a
 * file so marked is refused.
 */
#include "core/RecordFile.h"

#include "core/util/AppError.h"
#include "core/util/Numbers.h"
#include "core/util/TextFile.h"

#include <QDate>
#include <QFileInfo>

namespace RecordFile {

void addColumns(GridModel& grid, const QList<ColumnSpec>& columns)
{
    for (const ColumnSpec& c : columns)
        grid.AddColumn(QString::fromLatin1(c.key), c.caption, c.widthTwips, 2, true, 1);
}

QString normaliseDate(const QString& cell)
{
    if (cell.isEmpty())
        return cell;
    // Short cut for cells already in the form dd.mm.yyyy: "28.02.2023" returns unchanged, while
    // "31.02.2023" has the shape but is no date and goes on to reformatDate.
    if (cell.size() == 10 && cell.at(2) == QLatin1Char('.') && cell.at(5) == QLatin1Char('.')) {
        bool allDigits = true;
        // isDigit() also accepts the digits of other scripts, so the limit of 128 keeps this to 0
        // to 9.
        for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
            allDigits = allDigits && cell.at(i).isDigit() && cell.at(i).unicode() < 128;
        if (allDigits) {
            const int d = cell.mid(0, 2).toInt();
            const int m = cell.mid(3, 2).toInt();
            const int y = cell.mid(6, 4).toInt();
            if (QDate::isValid(y, m, d))
                return cell;
        }
    }
    return Numbers::reformatDate(cell);
}

void load(GridModel& grid, const QString& path, const QString& dateKey, const std::function<void(int row)>& perRow)
{
    const QByteArray bytes = TextFile::readBytes(path); // 53 for a missing file: nothing to protect
    // An exception between here and the end leaves the mark set, so a half-filled grid cannot be
    // saved over the file.
    TextFile::setLoadIncomplete(path, true);
    const QString text = TextFile::decode(bytes);
    // Columns count from 1, so 0 stands for no date column.
    const int dateCol = dateKey.isEmpty() ? 0 : grid.columnNumber(dateKey);

    // Count lines first so the table grows once.
    grid.reserveRows(int(grid.RowCount() + text.count(QLatin1Char('\n')) + 1));
    QString line;
    qsizetype from = 0;
    const qsizetype size = text.size();
    while (from < size) {
        qsizetype at = text.indexOf(QLatin1Char('\n'), from);
        const qsizetype next = at < 0 ? size : at + 1;
        qsizetype end = at < 0 ? size : at;
        // Only a CR directly before an LF is dropped; one at the end of an unfinished last line
        // stays in the text.
        if (at >= 0 && end > from && text.at(end - 1) == QLatin1Char('\r'))
            --end;
        line = text.mid(from, end - from);
        line.replace(QLatin1Char(';'), QLatin1Char('\t'));
        const int row = grid.AddRow(line);
        if (dateCol > 0) {
            const QString cell = grid.CellText(row, dateCol);
            const QString formatted = normaliseDate(cell);
            if (formatted != cell)
                grid.setCellText(row, dateCol, formatted);
        }
        if (perRow)
            perRow(row);
        from = next;
    }
    TextFile::setLoadIncomplete(path, false);
}

QByteArray serialise(const GridModel& grid)
{
    QByteArray out;
    const int rows = grid.RowCount();
    qsizetype estimate = 0;
    // Samples up to 64 rows, with 2 bytes more per row for CR LF.
    for (int r = 1; r <= std::min(rows, 64); ++r)
        estimate += grid.RowText(r).size() + 2;
    // Average row length times rows, plus a tenth and 64 bytes: 1000 rows whose sample adds up to
    // 3200 give 50 * 1000 * 11 / 10 + 64 = 55064.
    if (rows > 0)
        out.reserve(estimate / std::min(rows, 64) * rows * 11 / 10 + 64);
    for (int r = 1; r <= rows; ++r) {
        const qsizetype start = out.size();
        TextFile::encodeAppend(out, grid.RowText(r));
        // Taken after the append, which may move the buffer; only the new row is scanned.
        char* p = out.data() + start;
        char* e = out.data() + out.size();
        for (; p != e; ++p)
            if (*p == '\t')
                *p = ';';
        out.append("\r\n", 2);
    }
    return out;
}

void save(const GridModel& grid, const QString& path)
{
    // Asked first, so a refused save does not serialise the grid.
    TextFile::checkSavable(path);
    TextFile::writeAtomic(path, serialise(grid));
}

} // namespace RecordFile
