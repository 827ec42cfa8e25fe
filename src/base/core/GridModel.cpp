/*
 * Stores a table as encoded, tab-separated text in one shared byte block and serves it to Qt's
 * views. A row is a small record with the position and size of its text and of its colour list, so
 * sorting and deleting move records and not text; cells are found and decoded when read. Space
 * given up in the blocks is counted as waste until compactIfWasteful() is called. The table's own
 * methods count rows and columns from 1, with 0 for none, while Qt's overrides count from 0. Under
 * LockRedraw, row and cell changes send no Qt signals of their own, and one model reset covers
 * them.
 */
#include "base/core/GridModel.h"

#include "base/util/AppError.h"
#include "base/util/Numbers.h"
#include "base/util/TextFile.h"

#include <QColor>
#include <QDate>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

// Marks a structural change for the time of its notifications.
class Changing {
public:
    // m_old is read before the flag is raised. Restoring it, instead of writing false, keeps the
    // flag up when one change runs inside another.
    explicit Changing(bool& flag) : m_flag(flag), m_old(flag) { flag = true; }
    ~Changing() { m_flag = m_old; }
    Changing(const Changing&) = delete;
    Changing& operator=(const Changing&) = delete;

private:
    bool& m_flag;
    bool m_old;
};

} // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridModel::LockRedraw(bool lock)
{
    // The lock is not counted: a second lock does nothing, and the first unlock ends the reset.
    // Qt's begin and end calls have to stay paired, so the repeated call must return here.
    if (lock == m_locked)
        return;
    m_locked = lock;
    if (lock)
        beginResetModel();
    else
        endResetModel();
}

void GridModel::AddColumn(const QString& key, const QString& caption, int widthTwips, int, bool visible, int type)
{
    // Tested before anything is changed, so a refused key leaves the table as it was.
    if (m_keys.contains(key))
        throw AppError(AppError::InvalidCall, QStringLiteral("Der Spaltenschlüssel %1 ist bereits vergeben.").arg(key));
    const int col = int(m_columns.size());
    if (!m_locked)
        beginInsertColumns(QModelIndex(), col, col);
    m_columns.append(Column{key, caption, widthTwips, visible, type});
    // The stored number is the 1-based one, which leaves 0 free as columnNumber()'s answer for an
    // unknown key.
    m_keys.insert(key, col + 1);
    if (!m_locked)
        endInsertColumns();
    emit columnsChanged();
}

int GridModel::columnNumber(const QString& key) const
{
    return m_keys.value(key, 0);
}

int GridModel::requireColumn(const QString& key) const
{
    const int col = columnNumber(key);
    if (col == 0)
        throw AppError(AppError::OutOfRange);
    return col;
}

void GridModel::checkRow(int row) const
{
    if (row < 1 || row > m_rows.size())
        throw AppError(AppError::OutOfRange);
}

void GridModel::checkColumn(int col) const
{
    if (col < 1 || col > m_columns.size())
        throw AppError(AppError::OutOfRange);
}

QString GridModel::ColumnKey(int col) const
{
    checkColumn(col);
    return m_columns.at(col - 1).key;
}

int GridModel::ColumnType(int col) const
{
    checkColumn(col);
    return m_columns.at(col - 1).type;
}

QString GridModel::ColumnCaption(int col) const
{
    checkColumn(col);
    return m_columns.at(col - 1).caption;
}

void GridModel::setColumnCaption(int col, const QString& caption)
{
    checkColumn(col);
    m_columns[col - 1].caption = caption;
    if (!m_locked)
        emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
    // Sent under the lock too, unlike headerDataChanged.
    emit columnsChanged();
}

void GridModel::setColumnCaption(const QString& key, const QString& caption)
{
    setColumnCaption(requireColumn(key), caption);
}

bool GridModel::ColumnVisible(int col) const
{
    checkColumn(col);
    return m_columns.at(col - 1).visible;
}

void GridModel::setColumnVisible(int col, bool visible)
{
    checkColumn(col);
    m_columns[col - 1].visible = visible;
    // Qt's model interface has no signal for visibility or width, so listeners learn of both
    // through columnsChanged.
    emit columnsChanged();
}

void GridModel::setColumnVisible(const QString& key, bool visible)
{
    setColumnVisible(requireColumn(key), visible);
}

int GridModel::columnWidth(int col) const
{
    checkColumn(col);
    return m_columns.at(col - 1).widthTwips;
}

void GridModel::setColumnWidth(int col, int widthTwips)
{
    checkColumn(col);
    m_columns[col - 1].widthTwips = widthTwips;
    emit columnsChanged();
}

void GridModel::setColumnWidth(const QString& key, int widthTwips)
{
    setColumnWidth(requireColumn(key), widthTwips);
}

QByteArray GridModel::normalised(QByteArray text) const
{
    const qsizetype tabs = text.count('\t');
    // A row needs one tab less than there are columns. With three columns "a\tb" has one tab of
    // two and becomes "a\tb\t"; surplus tabs are left alone.
    const qsizetype wanted = std::max<qsizetype>(0, m_columns.size() - 1);
    if (tabs < wanted)
        text.append(wanted - tabs, '\t');
    return text;
}

void GridModel::insertRow(int row, Row r)
{
    // The row number is 0-based here, and a number equal to the row count appends.
    Changing changing(m_changing);
    if (!m_locked)
        beginInsertRows(QModelIndex(), row, row);
    m_rows.insert(row, r);
    if (!m_locked)
        endInsertRows();
}

int GridModel::AddRow(const QString& tabText, int position)
{
    const int count = int(m_rows.size());
    // With three rows, position 2 inserts before the second row and returns 2; position 0 or 9
    // appends and returns 4.
    const int row = (position >= 1 && position <= count) ? position - 1 : count; // 0-based
    insertRow(row, storeRow(TextFile::encode(tabText)));
    if (m_currentRow > row) // the same row stays current, one further down
        moveCurrentTo(m_currentRow + 1);
    return row + 1;
}

int GridModel::appendStoredRow(QByteArray&& tabBytes)
{
    const int row = int(m_rows.size());
    // Takes bytes that are already encoded. The current row needs no correction, since the new row
    // comes after the existing ones.
    insertRow(row, storeRow(tabBytes));
    return row + 1;
}

int GridModel::appendStoredLines(QByteArray&& tabLines)
{
    if (tabLines.isEmpty())
        return 0;
    // memchr from line end to line end: QByteArray::count looks at the bytes one by one.
    qsizetype lines = tabLines.endsWith('\n') ? 0 : 1;
    const char* const end = tabLines.constData() + tabLines.size();
    for (const char* p = tabLines.constData(); (p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p))));
         ++p)
        ++lines;
    const int first = int(m_rows.size());
    Changing changing(m_changing);
    if (!m_locked)
        beginInsertRows(QModelIndex(), first, int(first + lines - 1));
    const qsizetype base = m_text.size();
    if (base == 0)
        m_text = std::move(tabLines); // a loaded file's bytes become the rows' storage as they are
    else
        m_text.append(tabLines);
    m_rows.reserve(first + lines);
    qsizetype used = 0;
    // Fetched after the block has taken in the new bytes, as appending may move it. Rows keep
    // offsets from this start, not pointers, and so survive later moves.
    const char* const start = m_text.constData();
    TextFile::forEachLine(start + base, m_text.size() - base, [&](const char* begin, qsizetype size) {
        Row r;
        r.at = begin - start;
        r.size = quint32(size);
        m_rows.append(r);
        used += size;
    });
    // For "a\nb\n" four bytes came in and two are used, so two count as waste.
    m_textWaste += m_text.size() - base - used; // the line ends
    if (!m_locked)
        endInsertRows();
    return int(lines);
}

void GridModel::reserveRows(int count)
{
    m_rows.reserve(count);
}

QString GridModel::CellText(int row, int col) const
{
    checkRow(row);
    checkColumn(col);
    const QByteArrayView text = textOf(m_rows.at(row - 1));
    const auto [start, length] = cellSpan(text, col, int(m_columns.size()));
    // A negative length means that the row has fewer cells than the table has columns; the cell
    // then reads as empty and is no error.
    return length < 0 ? QString() : TextFile::decode(text.data() + start, length);
}

void GridModel::setCellText(int row, int col, const QString& value)
{
    checkRow(row);
    checkColumn(col);
    Row& r = m_rows[row - 1];
    // A copy of the row's text, since a cell of another length cannot be replaced within the
    // shared block without running into its neighbours.
    QByteArray text(textOf(r).data(), r.size);
    auto [start, length] = cellSpan(text, col, int(m_columns.size()));
    if (length < 0) { // a row with fewer cells than the table has columns
        // Padding creates the missing cell, so its position has to be looked up again: for column
        // 3 of three, "a" becomes "a\t\t" and the cell starts at offset 3.
        text = normalised(std::move(text));
        std::tie(start, length) = cellSpan(text, col, int(m_columns.size()));
    }
    // A TAB would split the cell in two and shift every later field of the row.
    QByteArray cell = TextFile::encode(value);
    cell.replace('\t', ' ');
    text.replace(start, length, cell);
    setRowText(r, text);
    cellChanged(row, col);
}

QString GridModel::CellByKey(int row, const QString& key) const
{
    return CellText(row, requireColumn(key));
}

void GridModel::setCellByKey(int row, const QString& key, const QString& text)
{
    setCellText(row, requireColumn(key), text);
}

QString GridModel::RowText(int row) const
{
    checkRow(row);
    const QByteArrayView text = textOf(m_rows.at(row - 1));
    // Padded to the full number of cells, unlike storedRow(), which gives the text as it is
    // stored.
    return TextFile::decode(normalised(QByteArray(text.data(), text.size())));
}

QByteArray GridModel::storedRow(int row) const
{
    checkRow(row);
    const QByteArrayView text = textOf(m_rows.at(row - 1));
    // Shares the block's memory without copying. The result holds only until the block is changed
    // or moved, so a caller that keeps it longer needs its own copy.
    return QByteArray::fromRawData(text.data(), text.size());
}

void GridModel::CellColor(int row, const QString& key, quint32 bgr)
{
    setCellColor(row, requireColumn(key), bgr);
}

// A row's colours lie side by side in m_colours, from colourAt on for colourCount entries. A
// column already in the list is recoloured in place; a new one needs room right behind the list,
// which exists only at the end of the block.
void GridModel::setCellColor(int row, int col, quint32 bgr)
{
    checkRow(row);
    checkColumn(col);
    Row& r = m_rows[row - 1];
    const quint16 colour = paletteIndex(bgr);
    for (quint32 i = r.colourAt; i < r.colourAt + r.colourCount; ++i)
        if (m_colours[i].col == col) {
            m_colours[i].colour = colour;
            cellChanged(row, col);
            return;
        }
    // Example: a list at 4 with 2 entries in a block of 10 is copied to 10 and 11, and the new
    // colour goes to 12. The two old places become waste.
    if (r.colourCount > 0 && r.colourAt + r.colourCount != m_colours.size()) {
        // Not the last list in the block: the row's list moves to the end, where it can grow.
        const auto at = quint32(m_colours.size());
        for (quint32 i = 0; i < r.colourCount; ++i) {
            const CellColour c = m_colours[r.colourAt + i];
            m_colours.push_back(c);
        }
        m_colourWaste += r.colourCount;
        r.colourAt = at;
        m_colours.push_back(CellColour{quint16(col), colour});
        ++r.colourCount;
        // Called once the row's start and count describe its new list; the row reference is not
        // used after it.
        compactIfWasteful();
        cellChanged(row, col);
        return;
    }
    // An empty list may carry an outdated start, so it begins anew at the end of the block.
    if (r.colourCount == 0)
        r.colourAt = quint32(m_colours.size());
    m_colours.push_back(CellColour{quint16(col), colour});
    ++r.colourCount;
    cellChanged(row, col);
}

std::optional<quint32> GridModel::cellColor(int row, int col) const
{
    checkRow(row);
    const Row& r = m_rows.at(row - 1);
    // The column is not checked: a number outside the table simply finds no colour.
    for (quint32 i = r.colourAt; i < r.colourAt + r.colourCount; ++i)
        if (m_colours[i].col == col)
            return m_palette[m_colours[i].colour];
    return std::nullopt;
}

void GridModel::clearCellColor(int row, int col)
{
    checkRow(row);
    Row& r = m_rows[row - 1];
    for (quint32 i = r.colourAt; i < r.colourAt + r.colourCount; ++i)
        if (m_colours[i].col == col) {
            const quint32 last = r.colourAt + r.colourCount - 1;
            // The last entry fills the gap, so the list stays unbroken. Clearing column 2 from the
            // columns 2, 4, 6 leaves 6, 4.
            m_colours[i] = m_colours[last]; // the order of a row's colours does not matter
            --r.colourCount;
            if (last + 1 == m_colours.size())
                m_colours.pop_back();
            else
                ++m_colourWaste;
            break;
        }
    cellChanged(row, col);
}

void GridModel::setCurrentRow(int row)
{
    // With ten rows, 99 becomes 10 and -1 becomes 1; an empty table gives 0. A 0 passed in is
    // valid and means no current row.
    if (row < 0 || row > m_rows.size())
        row = m_rows.isEmpty() ? 0 : std::clamp(row, 1, int(m_rows.size()));
    if (row == m_currentRow)
        return;
    moveCurrentTo(row);
}

void GridModel::moveCurrentTo(int row)
{
    // Signals even when the number is unchanged, which removeRowAt() relies on; a caller that
    // wants silence has to compare first.
    m_currentRow = row;
    emit CurrentRowChanged(row);
}

void GridModel::DeleteRow()
{
    // Without a current row nothing happens, where removeRowAt() would throw.
    if (m_currentRow > 0 && m_currentRow <= m_rows.size())
        removeRowAt(m_currentRow);
}

void GridModel::removeRowAt(int row)
{
    checkRow(row);
    {
        Changing changing(m_changing);
        if (!m_locked)
            beginRemoveRows(QModelIndex(), row - 1, row - 1);
        // Has to come before the removal, while the record still tells which storage the row
        // occupied.
        dropStorage(m_rows.at(row - 1));
        m_rows.removeAt(row - 1);
        compactIfWasteful();
        if (!m_locked)
            endRemoveRows();
    }
    // Outside the block above, so the flag is restored before listeners hear of the current row.
    // Of five rows with row 4 current, deleting row 2 makes it 3, the same row as before; deleting
    // the last row while it is current moves up to 4.
    const int old = m_currentRow;
    int current = old;
    if (current > row || current > m_rows.size())
        --current;
    if (current == 0 && !m_rows.isEmpty())
        current = 1;
    // Deleting the current row puts another row under the cursor even when the number stays.
    if (current != old || old == row)
        moveCurrentTo(current);
}

void GridModel::removeRowsAt(QList<int> rows)
{
    // The single pass below compares the next number to delete with the running row, which needs
    // them ascending and without duplicates.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.isEmpty())
        return;
    // Checked before the first change, so one bad number throws and leaves the table whole.
    for (int r : rows)
        checkRow(r);
    if (rows.size() == 1) {
        removeRowAt(rows.first());
        return;
    }
    // Scattered rows would need a removal notice per contiguous range; a single reset replaces
    // them.
    if (!m_locked)
        beginResetModel();
    QList<Row> kept;
    kept.reserve(m_rows.size() - rows.size());
    qsizetype next = 0;
    const int old = m_currentRow;
    int current = 0;
    bool currentGone = false;
    for (int i = 0; i < m_rows.size(); ++i) {
        // i is 0-based and the list 1-based. Deleting 2, 3 and 4 of five rows while 3 is current
        // leaves two rows, and the code after the loop picks min(2, 2), the former row 5.
        if (next < rows.size() && rows.at(next) == i + 1) {
            ++next;
            if (i + 1 == old)
                currentGone = true;
            dropStorage(m_rows.at(i));
            continue;
        }
        kept.append(m_rows.at(i));
        if (i + 1 == old)
            current = int(kept.size());
    }
    m_rows = std::move(kept);
    compactIfWasteful();
    if (current == 0 && !m_rows.isEmpty()) // the row after the first deleted one
        current = std::min(rows.first(), int(m_rows.size()));
    m_currentRow = current; // final before the views reset, so they show the right row
    if (!m_locked)
        endResetModel();
    if (current != old || currentGone)
        emit CurrentRowChanged(current);
}

void GridModel::clearRows()
{
    const int old = m_currentRow;
    if (!m_locked)
        beginResetModel();
    m_rows.clear();
    compactIfWasteful();
    // Set before the reset ends, so views that ask during it do not get the number of a row that
    // is gone. Columns and sort settings stay.
    m_currentRow = 0;
    if (!m_locked)
        endResetModel();
    if (old != 0)
        emit CurrentRowChanged(0);
}

void GridModel::setSortColumn(int col, SortKind kind, Qt::SortOrder order)
{
    checkColumn(col);
    // Just remembered; the rows keep their order until Resort() is called.
    m_sortColumn = col;
    m_sortKind = kind;
    m_sortOrder = order;
}

void GridModel::setSortColumn(const QString& key, SortKind kind, Qt::SortOrder order)
{
    setSortColumn(requireColumn(key), kind, order);
}

qint64 GridModel::dayNumber(const QString& text)
{
    // The number module's reading: what the loaders take for a date sorts as one, no more.
    const auto day = Numbers::parseDate(text);
    // 0 serves as "no date"; Julian day numbers of present-day dates are above two million.
    return day ? day->toJulianDay() : 0;
}

void GridModel::Resort()
{
    if (m_sortColumn < 1 || m_sortColumn > m_columns.size() || m_rows.size() < 2)
        return;
    struct Key {
        int group; // 0 a day, 1 other text, 2 empty
        qint64 day;
        QString text;
    };
    const int n = int(m_rows.size());
    // The keys are worked out once per row, since decoding and parsing cells in the comparison
    // would repeat that work many times.
    std::vector<Key> keys(n);
    for (int i = 0; i < n; ++i) {
        QString cell = CellText(i + 1, m_sortColumn);
        const qint64 day = m_sortKind == SortKind::Date ? dayNumber(cell) : 0;
        // Under another kind than Date the day stays 0, so a filled cell is compared as text and a
        // blank one goes to the end.
        const int group = day != 0 ? 0 : (cell.trimmed().isEmpty() ? 2 : 1);
        keys[i] = Key{group, day, group == 1 ? std::move(cell) : QString()};
    }
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Sorts row numbers, not rows. Equal keys compare as false in both directions, so the stable
    // sort keeps their order even when descending.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const Key& x = keys[a];
        const Key& y = keys[b];
        if (x.group != y.group)
            return x.group < y.group; // days first, empty cells last, in either direction
        int c = 0;
        if (x.group == 0)
            c = x.day < y.day ? -1 : (x.day > y.day ? 1 : 0);
        else if (x.group == 1)
            c = x.text.compare(y.text);
        return descending ? c > 0 : c < 0;
    });

    Changing changing(m_changing);
    if (!m_locked)
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRow(n); // old 0-based row -> new 0-based row
    QList<Row> sorted;
    sorted.reserve(n);
    for (int i = 0; i < n; ++i) {
        // The inverse of order: if order is 2, 0, 1, the old rows 0, 1, 2 go to 1, 2, 0.
        // Persistent indexes and the current row are carried over with it.
        newRow[order[i]] = i;
        sorted.append(m_rows.at(order[i]));
    }
    m_rows = std::move(sorted);
    if (!m_locked) {
        // Qt requires this between the two layout signals; without it selections and open editors
        // would point at whatever row now has the old number.
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& i : from)
            to.append(index(newRow[i.row()], i.column()));
        changePersistentIndexList(from, to);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }
    // Lowered by hand because the guard lives until the method returns, and the signal below
    // should not go out as part of the structural change.
    m_changing = false;
    if (m_currentRow > 0 && newRow[m_currentRow - 1] + 1 != m_currentRow)
        moveCurrentTo(newRow[m_currentRow - 1] + 1);
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    // Returns quietly for a position outside the table, where CellText() would throw into the
    // view.
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const int row = index.row() + 1;
    const int col = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return CellText(row, col);
    case Qt::ForegroundRole:
        if (const auto c = cellColor(row, col))
            return toQColor(*c);
        // An empty value lets the view use its own text colour.
        return {};
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_columns.size() ? m_columns.at(section).caption : QVariant();
    // Row headers show the 1-based numbers that the table's own methods take.
    return section + 1;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index) | Qt::ItemNeverHasChildren;
    if (m_cellEditing)
        f |= Qt::ItemIsEditable;
    return f;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    // setCellText() sends dataChanged itself, and a tab in the typed text becomes a space there.
    setCellText(index.row() + 1, index.column() + 1, value.toString());
    return true;
}

void GridModel::cellChanged(int row, int col)
{
    // Under the lock nothing is sent, as the reset at its end makes the views read the cells
    // again.
    if (!m_locked) {
        const QModelIndex i = index(row - 1, col - 1);
        emit dataChanged(i, i);
    }
}

QColor GridModel::toQColor(quint32 bgr)
{
    // The lowest byte is red: 255 gives pure red, 16711680 pure blue.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
