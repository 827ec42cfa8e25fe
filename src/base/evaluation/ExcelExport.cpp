/*
 * Turns diary or weight rows into a one-sheet xlsx workbook. A Blatt built by blutzucker,
 * blutdruck or gewicht carries the headings, the column numbers and the stored rows; schreiben
 * splits each row, lets cellsOf arrange its cells and zelle decide whether each is a date, a
 * number, text or empty. The workbook is built in a memory file and reaches its destination only
 * after it has been closed without error.
 */
#include "base/evaluation/ExcelExport.h"

#include "base/core/RowCells.h"
#include "base/util/AppError.h"
#include "base/util/Numbers.h"
#include "base/util/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace ExcelExport {

namespace {

// The order of the keys becomes the order of the sheet's columns, and N makes the compiler reject
// a list with too many keys.
template <std::size_t N>
std::vector<int> columnsOf(const GridModel& grid, const std::array<const char*, N>& keys)
{
    std::vector<int> out(N);
    for (std::size_t i = 0; i < N; ++i)
        out[i] = grid.columnNumber(QString::fromLatin1(keys[i])); // 0: a column the table lacks stays empty
    return out;
}

// The sheet's cells of one stored row, as Windows-1252 bytes: views of the row, or for blood
// pressure texts put together in the reused buffers of out.
void cellsOf(const Blatt& b, const RowCells& cells, std::vector<QByteArrayView>& views, std::vector<QByteArray>& made)
{
    // A blood pressure sheet has the date and then three source columns per measuring time, so 16
    // columns become 1 + 15 / 3 = 6 cells. The column list must not be empty, since its first
    // entry is read unconditionally.
    views.resize(b.blutdruck ? 1 + (b.spalten.size() - 1) / 3 : b.spalten.size());
    views[0] = cells[b.spalten[0]];
    if (!b.blutdruck) {
        for (std::size_t c = 1; c < b.spalten.size(); ++c)
            views[c] = cells[b.spalten[c]];
        return;
    }
    // The buffers get their final number before any view is taken; growing the vector later could
    // move them and leave earlier views dangling.
    made.resize(views.size());
    for (std::size_t k = 1; k < views.size(); ++k) {
        QByteArray& cell = made[k];
        cell.clear();
        // Start of the time's triple in the column list: k = 2 gives 4, so entries 4, 5 and 6 are
        // systolic, diastolic and pulse.
        const std::size_t base = 1 + (k - 1) * 3;
        cell.append(cells[b.spalten[base]])
            .append(" / ")
            .append(cells[b.spalten[base + 1]])
            .append(" Puls: ")
            .append(cells[b.spalten[base + 2]]);
        // The view is taken after the last append, because an append may reallocate the buffer.
        views[k] = cell;
    }
}

// Only whole dates as the diary writes them (d.m.yy to dd.mm.yyyy, blanks around allowed);
// "1.2" or a bare number stay numbers or text.
bool dateShape(QStringView s)
{
    // lo and hi bound the digits of day, month and year. "1.2.24" passes, while "1.2" ends in the
    // month field and fails. Only the shape is checked here; whether the day exists is left to
    // Numbers::parseDate.
    s = s.trimmed();
    int field = 0;
    int digits = 0;
    static constexpr int lo[3] = {1, 1, 2};
    static constexpr int hi[3] = {2, 2, 4};
    for (const QChar c : s) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            if (++digits > hi[field])
                return false;
        } else if (c == QLatin1Char('.') && field < 2 && digits >= lo[field]) {
            ++field;
            digits = 0;
        } else {
            return false;
        }
    }
    return field == 2 && digits >= lo[2];
}

bool isAscii(QByteArrayView v)
{
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // as ASCII.
    return std::all_of(v.begin(), v.end(), [](char ch) { return uchar(ch) < 0x80; });
}

// Writes into a memory file whose name libxlsxwriter can open: the finished workbook then goes
// to its place through the atomic writer, and a cancelled or failed one leaves nothing.
class MemoryFile {
public:
    MemoryFile() : m_fd(memfd_create("glycora-xlsx", MFD_CLOEXEC))
    {
        if (m_fd < 0)
            throw AppError::fromErrno(errno);
        // The path under /proc/self/fd leads to this descriptor's file, so it works only while
        // m_fd stays open and only within this process.
        m_name = "/proc/self/fd/" + QByteArray::number(m_fd);
    }
    ~MemoryFile() { ::close(m_fd); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    const char* name() const { return m_name.constData(); }

    // Reads with pread at its own offset, so the descriptor's file position plays no part. An
    // interrupted read is repeated, and any other failure throws before commit is reached.
    void copyTo(const QString& path)
    {
        TextFile::AtomicWriter out(path);
        std::string block(1 << 20, '\0');
        off_t at = 0;
        while (true) {
            const ssize_t n = ::pread(m_fd, block.data(), block.size(), at);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throw AppError::fromErrno(errno, QFileInfo(path).fileName());
            }
            if (n == 0)
                break;
            out.write(block.data(), n);
            at += n;
        }
        out.commit();
    }

private:
    int m_fd;
    QByteArray m_name;
};

} // namespace

// row counts from 1. The values are views into cells and made, so they are decoded into strings of
// their own before those locals go.
QStringList Blatt::zeile(int row) const
{
    RowCells cells;
    cells.split(zeilen.at(row - 1));
    std::vector<QByteArrayView> values;
    std::vector<QByteArray> made;
    cellsOf(*this, cells, values, made);
    QStringList out;
    for (const QByteArrayView v : values)
        out << TextFile::decode(v.data(), v.size());
    return out;
}

// Sets art and only the value field that belongs to it; since out is reused from cell to cell, the
// other fields may still hold an earlier cell's value. text is filled for dates and numbers too,
// as both are parsed from it.
void zelle(QByteArrayView v, Zelle& out)
{
    if (v.isEmpty()) {
        out.art = Zelle::Art::Leer;
        out.text.clear();
        return;
    }
    QString& text = out.text;
    // ASCII bytes have the same codes in Windows-1252 and Unicode, so they can be widened one by
    // one without the decoder.
    if (isAscii(v)) {
        text.resize(v.size());
        QChar* to = text.data();
        for (qsizetype i = 0; i < v.size(); ++i)
            to[i] = QChar(uchar(v[i]));
    } else {
        text = TextFile::decode(v.data(), v.size());
    }
    std::optional<QDate> date;
    // The date is tried before the number. A text of the right shape that parseDate refuses still
    // gets its chance as a number and otherwise stays text.
    if (dateShape(text) && (date = Numbers::parseDate(text))) {
        out.art = Zelle::Art::Datum;
        out.datum = *date;
    } else if (const auto number = Numbers::parse(QStringView(text))) {
        out.art = Zelle::Art::Zahl;
        out.zahl = *number;
    } else {
        out.art = Zelle::Art::Text;
    }
}

Blatt blutzucker(const GridModel& m, const QStringList& names)
{
    Blatt b;
    b.name = QStringLiteral("Blutzuckerwerte");
    b.kopf = QStringList{QStringLiteral("Datum")} + names.mid(0, 5) + QStringList{QStringLiteral("Gewicht")};
    // Blanks go in before the last heading so that the weight keeps the seventh column: with three
    // names the row has five headings, and two blanks follow the third name.
    while (b.kopf.size() < 7)
        b.kopf.insert(b.kopf.size() - 1, QString());
    b.spalten = columnsOf<7>(m, {"messDatum", "messMorgens", "messVormittags", "messMittags", "messNachmittags",
                                 "messAbends", "messGewicht"});
    b.zeilen = storedRows(m);
    return b;
}

Blatt gewicht(const GridModel& g)
{
    Blatt b;
    b.name = QStringLiteral("Gewichtsdaten");
    b.kopf = {QStringLiteral("Datum"), QStringLiteral("Gewicht in kg")};
    b.spalten = columnsOf<2>(g, {"kgDatum", "kgGewicht"});
    b.zeilen = storedRows(g);
    return b;
}

Blatt blutdruck(const GridModel& m, const QStringList& names)
{
    Blatt b;
    b.name = QStringLiteral("Blutdruckwerte");
    b.kopf = QStringList{QStringLiteral("Datum")} + names.mid(0, 5);
    while (b.kopf.size() < 6)
        b.kopf << QString();
    // Tells cellsOf to join the columns after the date in threes, so the list below must keep the
    // order systolic, diastolic, pulse for each time.
    b.blutdruck = true;
    b.spalten =
        columnsOf<16>(m, {"messDatum", "messBlut_sys1", "messBlut_dia1", "messPuls_1", "messBlut_sys2", "messBlut_dia2",
                          "messPuls_2", "messBlut_sys3", "messBlut_dia3", "messPuls_3", "messBlut_sys4",
                          "messBlut_dia4", "messPuls_4", "messBlut_sys5", "messBlut_dia5", "messPuls_5"});
    b.zeilen = storedRows(m);
    return b;
}

// The order is fixed: headings, rows from top to bottom, close, then copy. An exception at any
// step before the copy leaves the file at path untouched.
void schreiben(const QString& path, const Blatt& blatt, const Fortschritt& fortschritt)
{
    const int rows = blatt.anzahl();
    // Runs before anything is created. It also stops the empty Blatt that blatt returns when there
    // is no weight list.
    if (rows <= 0 || blatt.spalten.empty())
        throw AppError(AppError::DivisionByZero);
    MemoryFile memory;
    // The library's temporary files go into the target's folder instead of the system's default
    // one.
    const QByteArray tmp = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options{};
    // In this mode a row is flushed once a later one is begun, so cells must be written in
    // ascending row order; the headings in row 0 therefore come first.
    options.constant_memory = LXW_TRUE; // rows go out as they are written: memory stays flat
    options.tmpdir = const_cast<char*>(tmp.constData());
    lxw_workbook* book = workbook_new_opt(memory.name(), &options);
    if (!book)
        throw AppError(AppError::PathFileAccess);
    // Dropped before it is closed (a cancel, a failure) the workbook writes nothing.
    struct Freer {
        lxw_workbook* book;
        ~Freer()
        {
            if (book)
                lxw_workbook_free(book);
        }
    } freer{book};
    const QByteArray sheetName = blatt.name.toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName.isEmpty() ? nullptr : sheetName.constData());
    if (!sheet)
        throw AppError(AppError::PathFileAccess);
    // A date is stored in the sheet as a serial number, and only this format makes it appear as a
    // date.
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd.mm.yyyy");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);

    for (int c = 0; c < blatt.kopf.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), blatt.kopf.at(c).toUtf8().constData(), bold);

    RowCells cells;
    std::vector<QByteArrayView> values;
    std::vector<QByteArray> made;
    Zelle z;          // reused
    std::string utf8; // a text cell as libxlsxwriter takes it, reused
    for (int row = 1; row <= rows; ++row) {
        // Stored rows count from 0 and sheet rows from 1 below the headings, so row 1 takes
        // zeilen[0]. The views in values hold only until the next split.
        cells.split(blatt.zeilen.at(row - 1));
        cellsOf(blatt, cells, values, made);
        for (std::size_t c = 0; c < values.size(); ++c) {
            const QByteArrayView v = values[c];
            zelle(v, z);
            switch (z.art) {
            case Zelle::Art::Leer:
                break;
            case Zelle::Art::Datum: {
                lxw_datetime dt{z.datum.year(), z.datum.month(), z.datum.day(), 0, 0, 0};
                worksheet_write_datetime(sheet, lxw_row_t(row), lxw_col_t(c), &dt, dateFormat);
                break;
            }
            case Zelle::Art::Zahl:
                worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(c), z.zahl, nullptr);
                break;
            case Zelle::Art::Text:
                // ASCII bytes are already valid UTF-8 and are passed on directly; other text goes
                // through the string that zelle decoded.
                if (isAscii(v))
                    utf8.assign(v.data(), std::size_t(v.size()));
                else
                    utf8 = z.text.toStdString();
                worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(c), utf8.c_str(), nullptr);
                break;
            }
        }
        // The callback's result is not looked at, so a caller cancels by throwing; freer and
        // memory then clean up.
        if (fortschritt)
            fortschritt(row, rows);
    }
    // The lower bound of 0 keeps an empty heading list from turning -1 into a huge unsigned column
    // number.
    worksheet_set_column(sheet, 0, lxw_col_t(std::max(0, int(blatt.kopf.size()) - 1)), 14, nullptr);
    // workbook_close frees the workbook even when it fails, so the guard must let go first or it
    // would be freed twice.
    freer.book = nullptr;
    // Cleared so that a value left by an earlier call is not reported as the reason for a failed
    // close.
    errno = 0;
    if (workbook_close(book) != LXW_NO_ERROR)
        throw AppError::fromErrno(errno, QFileInfo(path).fileName(), AppError::PathFileAccess);
    // The complete package exists only after the close, so the copy cannot come earlier.
    memory.copyTo(path);
}

Blatt blatt(Art art, const GridModel& messungen, const std::function<const GridModel*()>& gewichte,
            const QStringList& names)
{
    switch (art) {
    case Art::Blutzucker:
        return blutzucker(messungen, names);
    case Art::Blutdruck:
        return blutdruck(messungen, names);
    case Art::Gewicht:
        break;
    }
    // The weight list is asked for only in this case, so the other two kinds never call gewichte.
    // Without a function or a list, the empty Blatt goes back to the caller.
    const GridModel* weights = gewichte ? gewichte() : nullptr;
    return weights ? gewicht(*weights) : Blatt{};
}

// Forms the path only; no file is created under that name here.
QString neueDatei(const QString& name)
{
    // The workbook stays for the spreadsheet program that opens it.
    return QDir(TextFile::makeTempFolder(QDir::tempPath() + QStringLiteral("/glycora-export-XXXXXX"))).filePath(name);
}

} // namespace ExcelExport
