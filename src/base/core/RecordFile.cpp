#include "base/core/RecordFile.h"

#include "base/util/AppError.h"
#include "base/util/Numbers.h"
#include "base/util/TextFile.h"

#include <QDate>
#include <QFileInfo>


namespace RecordFile {

void addColumns(GridModel& grid, const QList<ColumnSpec>& columns)
{
    for (const ColumnSpec& c : columns)
        grid.AddColumn(c.key, c.caption, c.widthTwips, 2, true, 1);
}

namespace {
// Kept apart with plain locals so the compiler vectorises it.
int tabsToSemicolons(char* p, qsizetype n)
{
    int tabs = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const bool tab = p[i] == '\t';
        tabs += tab;
        p[i] = tab ? ';' : p[i];
    }
    return tabs;
}
void semicolonsToTabs(char* p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        p[i] = p[i] == ';' ? '\t' : p[i];
}
} // namespace

int fieldCount(QByteArrayView line)
{
    int n = 1;
    for (char c : line)
        n += isFieldSeparator(c);
    return n;
}

qsizetype fieldEnd(QByteArrayView line, qsizetype from)
{
    while (from < line.size() && !isFieldSeparator(line[from]))
        ++from;
    return from;
}

QString normaliseDate(const QString& cell)
{
    if (cell.isEmpty())
        return cell;
    return isPlainDate(QByteArrayView(cell.toLatin1())) ? cell : Numbers::reformatDate(cell);
}

bool isPlainDate(QByteArrayView cell)
{
    if (cell.size() != 10 || cell[2] != '.' || cell[5] != '.')
        return false;
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (cell[i] < '0' || cell[i] > '9')
            return false;
    auto number = [&](int at, int digits) {
        int n = 0;
        for (int i = 0; i < digits; ++i)
            n = n * 10 + (cell[at + i] - '0');
        return n;
    };
    return QDate::isValid(number(6, 4), number(3, 2), number(0, 2));
}

void load(GridModel& grid, const QString& path, const QString& dateKey, const std::function<void(int row)>& perRow)
{
    // Marked before the first byte is read, so that no failure below leaves the file savable;
    // only a file that is not there has nothing to protect.
    TextFile::setLoadIncomplete(path, true);
    QByteArray bytes;
    try {
        bytes = TextFile::readBytes(path);
    } catch (const AppError& e) {
        if (e.number() == AppError::FileNotFound)
            TextFile::setLoadIncomplete(path, false);
        throw;
    }
    const int dateCol = dateKey.isEmpty() ? 0 : grid.columnNumber(dateKey);

    grid.reserveRows(int(grid.RowCount() + bytes.count('\n') + 1));
    TextFile::forEachLine(bytes.constData(), bytes.size(), [&](const char* begin, qsizetype size) {
        // The table keeps the file's bytes, with TAB between the cells.
        QByteArray line(begin, size);
        semicolonsToTabs(line.data(), line.size());
        const int row = grid.appendStoredRow(std::move(line));
        if (dateCol > 0) {
            const QByteArray& stored = grid.storedRow(row);
            const qsizetype tab = stored.indexOf('\t');
            if (dateCol != 1 || !isPlainDate(QByteArrayView(stored).first(tab < 0 ? stored.size() : tab))) {
                const QString cell = grid.CellText(row, dateCol);
                const QString formatted = normaliseDate(cell);
                if (formatted != cell)
                    grid.setCellText(row, dateCol, formatted);
            }
        }
        if (perRow)
            perRow(row);
    });
    TextFile::setLoadIncomplete(path, false);
}

void save(const GridModel& grid, const QString& path)
{
    TextFile::AtomicWriter writer(path); // refuses a file whose load or read failed
    // Lines go out in pieces through one reused buffer, so a large table costs no second copy.
    constexpr qsizetype piece = 256 * 1024;
    QByteArray out;
    out.reserve(piece + 4096);
    const int rows = grid.RowCount();
    const int fields = grid.ColumnCount();
    for (int r = 1; r <= rows; ++r) {
        const QByteArray& row = grid.storedRow(r);
        const qsizetype start = out.size();
        const qsizetype n = row.size();
        out.append(row);
        const int tabs = tabsToSemicolons(out.data() + start, n);
        if (tabs < fields - 1) // a row from before the last columns were added
            out.append(fields - 1 - tabs, ';');
        out.append("\r\n", 2);
        if (out.size() >= piece) {
            writer.write(out.constData(), out.size());
            out.resize(0);
        }
    }
    writer.write(out.constData(), out.size());
    writer.commit();
}

} // namespace RecordFile
