#include "base/core/RecordFile.h"

#include "base/util/AppError.h"
#include "base/util/Numbers.h"
#include "base/util/TextFile.h"

#include <QDate>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <vector>


namespace RecordFile {

void addColumns(GridModel& grid, const QList<ColumnSpec>& columns)
{
    for (const ColumnSpec& c : columns)
        grid.AddColumn(c.key, c.caption, c.widthTwips, 2, true, 1);
}

namespace {
// Copies a row, TAB to ";", and counts the TABs. Kept apart with plain locals and byte-wide
// counters in blocks of at most 255 bytes, so the compiler vectorises it.
qsizetype copyTabsToSemicolons(char* __restrict dst, const char* __restrict src, qsizetype n)
{
    qsizetype tabs = 0;
    while (n > 0) {
        const qsizetype block = std::min<qsizetype>(n, 255);
        unsigned char count = 0;
        for (qsizetype i = 0; i < block; ++i) {
            const char c = src[i];
            count += c == '\t';
            dst[i] = c == '\t' ? ';' : c;
        }
        tabs += count;
        src += block;
        dst += block;
        n -= block;
    }
    return tabs;
}

// Whether a row holds a ";", CR or LF, which the writer then looks at closely. Apart from the
// copy above, which a test per byte would keep from being vectorised.
bool holdsSeparator(const char* p, qsizetype n)
{
    return std::memchr(p, ';', size_t(n)) || std::memchr(p, '\r', size_t(n)) || std::memchr(p, '\n', size_t(n));
}

// Over the whole file: ";" becomes TAB; then a lone CR, which would end the line for other
// readers of the file, becomes a blank as line breaks do everywhere else in a field (the CR of
// a CR LF stays: it ends the line). Two passes, so the first is vectorised.
void semicolonsToTabs(char* p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        p[i] = p[i] == ';' ? '\t' : p[i];
    char* const end = p + n;
    for (char* cr = p; (cr = static_cast<char*>(std::memchr(cr, '\r', size_t(end - cr)))); ++cr)
        if (cr + 1 == end || cr[1] != '\n')
            *cr = ' ';
}

// A ";" in a cell before the last would move every later field of the row when it is read
// again, a CR or LF would cut the row in two. The last cell may hold ";": it keeps a row's
// surplus fields joined as the file has them, and moves nothing.
void checkSeparators(const GridModel& grid, int row, const QString& path)
{
    const QByteArray& text = grid.storedRow(row);
    const int fields = grid.ColumnCount();
    int col = 1;
    for (const char c : text) {
        if (c == '\t') {
            ++col;
            continue;
        }
        if (c != '\r' && c != '\n' && (c != ';' || col >= fields))
            continue;
        const int shown = std::min(col, fields);
        const QString caption = grid.ColumnCaption(shown).isEmpty() ? grid.ColumnKey(shown) : grid.ColumnCaption(shown);
        const QString file = QFileInfo(path).fileName();
        const QString what =
            c == ';' ? QStringLiteral("das Zeichen „;“, das in der Datei „%1“ Felder trennt. Bitte entfernen Sie das "
                                      "Zeichen")
                           .arg(file)
                     : QStringLiteral("einen Zeilenumbruch, der in der Datei „%1“ Zeilen trennt. Bitte entfernen Sie "
                                      "den Zeilenumbruch")
                           .arg(file);
        throw AppError(AppError::InvalidCall, QStringLiteral("Zeile %1, Feld „%2“ enthält %3; die Datei wurde nicht "
                                                             "gespeichert.")
                                                  .arg(QString::number(row), caption, what));
    }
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

    // The table keeps the file's own bytes as its rows, with TAB between the cells.
    semicolonsToTabs(bytes.data(), bytes.size());
    const int first = grid.RowCount() + 1;
    const int last = first + grid.appendStoredLines(std::move(bytes)) - 1;
    for (int row = first; row <= last; ++row) {
        if (dateCol > 0) {
            const QByteArray stored = grid.storedRow(row);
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
    }
    TextFile::setLoadIncomplete(path, false);
}

void save(const GridModel& grid, const QString& path)
{
    TextFile::AtomicWriter writer(path); // refuses a file whose load or read failed
    // Lines go out in pieces through one reused buffer, so a large table costs no second copy.
    constexpr qsizetype piece = 256 * 1024;
    std::vector<char> out(piece);
    qsizetype used = 0;
    const int rows = grid.RowCount();
    const qsizetype separators = std::max(0, grid.ColumnCount() - 1);
    for (int r = 1; r <= rows; ++r) {
        const QByteArray row = grid.storedRow(r);
        const qsizetype n = row.size();
        const qsizetype most = n + separators + 2;
        if (used + most > qsizetype(out.size())) {
            if (used > 0)
                writer.write(out.data(), used);
            used = 0;
            if (most > qsizetype(out.size()))
                out.resize(size_t(most));
        }
        char* dst = out.data() + used;
        if (holdsSeparator(row.constData(), n))
            checkSeparators(grid, r, path); // throws before anything replaces the file
        const qsizetype tabs = copyTabsToSemicolons(dst, row.constData(), n);
        used += n;
        if (tabs < separators) { // a row with fewer cells than the table has columns
            std::memset(dst + n, ';', size_t(separators - tabs));
            used += separators - tabs;
        }
        out[size_t(used)] = '\r';
        out[size_t(used + 1)] = '\n';
        used += 2;
    }
    writer.write(out.data(), used);
    writer.commit();
}

} // namespace RecordFile
