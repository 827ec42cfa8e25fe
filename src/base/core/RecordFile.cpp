#include "base/core/RecordFile.h"

#include "base/util/AppError.h"
#include "base/util/Numbers.h"
#include "base/util/TextFile.h"

#include <QDate>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace RecordFile {

void addColumns(GridModel& grid, const QList<ColumnSpec>& columns)
{
    for (const ColumnSpec& c : columns)
        grid.AddColumn(c.key, c.caption, c.widthTwips, 2, true, 1);
}

namespace {
// What the copy of one row found: its TABs, and whether it holds a ";", CR or LF, which the
// writer then looks at closely.
struct CopiedRow {
    qsizetype tabs = 0;
    bool separator = false;
};

// Copies a row, TAB to ";", counting its TABs and looking for ";", CR and LF in the same pass: a
// save reads every byte of the table, and each further pass over them cost about as much as the
// copy itself. Rows too short for a block go here.
void copyRest(CopiedRow& found, char* __restrict dst, const char* __restrict src, qsizetype from, qsizetype n)
{
    for (qsizetype i = from; i < n; ++i) {
        const char c = src[i];
        found.tabs += c == '\t';
        found.separator = found.separator || c == ';' || c == '\r' || c == '\n';
        dst[i] = c == '\t' ? ';' : c;
    }
}

#if defined(__x86_64__)
// Masks for a row's last block, which ends at the row's end and so shares bytes with the block
// before: those are copied again unchanged and left out of the count.
alignas(32) constexpr unsigned char kFresh[64] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// 16 bytes a step; byte-wide TAB counters are summed before any of them can pass 255 (254
// steps and the last block).
CopiedRow copyRowSse2(char* __restrict dst, const char* __restrict src, qsizetype n)
{
    CopiedRow found;
    if (n < 16) {
        copyRest(found, dst, src, 0, n);
        return found;
    }
    const __m128i zero = _mm_setzero_si128();
    __m128i odd = zero;
    __m128i sums = zero;
    auto step = [&](qsizetype at, __m128i& count, __m128i keep) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at));
        const __m128i tab = _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'));
        odd = _mm_or_si128(odd, _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(';')),
                                             _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                                          _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + at),
                         _mm_add_epi8(v, _mm_and_si128(tab, _mm_set1_epi8(';' - '\t'))));
        count = _mm_sub_epi8(count, _mm_and_si128(tab, keep));
    };
    const qsizetype whole = n - n % 16;
    qsizetype i = 0;
    while (i < n) {
        __m128i count = zero;
        for (const qsizetype stop = std::min(whole, i + 254 * 16); i < stop; i += 16)
            step(i, count, _mm_set1_epi8(-1));
        if (i == whole && i < n) {
            step(n - 16, count, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFresh + 16 + (n - i))));
            i = n;
        }
        sums = _mm_add_epi64(sums, _mm_sad_epu8(count, zero));
    }
    found.tabs = _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
    found.separator = _mm_movemask_epi8(odd) != 0;
    return found;
}

// The same, 32 bytes a step.
__attribute__((target("avx2"))) CopiedRow copyRowAvx2(char* __restrict dst, const char* __restrict src, qsizetype n)
{
    if (n < 32)
        return copyRowSse2(dst, src, n);
    const __m256i zero = _mm256_setzero_si256();
    __m256i odd = zero;
    __m256i sums = zero;
    // The formatter takes the attributed lambda for a declaration.
    // clang-format off
    auto step = [&](qsizetype at, __m256i& count, __m256i keep) __attribute__((target("avx2"))) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + at));
        const __m256i tab = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\t'));
        odd = _mm256_or_si256(odd, _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(';')),
                                                   _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r')),
                                                                   _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n')))));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + at),
                            _mm256_add_epi8(v, _mm256_and_si256(tab, _mm256_set1_epi8(';' - '\t'))));
        count = _mm256_sub_epi8(count, _mm256_and_si256(tab, keep));
    };
    // clang-format on
    const qsizetype whole = n - n % 32;
    qsizetype i = 0;
    while (i < n) {
        __m256i count = zero;
        for (const qsizetype stop = std::min(whole, i + 254 * 32); i < stop; i += 32)
            step(i, count, _mm256_set1_epi8(-1));
        if (i == whole && i < n) {
            step(n - 32, count, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kFresh + (n - i))));
            i = n;
        }
        sums = _mm256_add_epi64(sums, _mm256_sad_epu8(count, zero));
    }
    const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    CopiedRow found;
    found.tabs = _mm_cvtsi128_si64(half) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(half, half));
    found.separator = _mm256_movemask_epi8(odd) != 0;
    return found;
}

using CopyRow = CopiedRow (*)(char* __restrict, const char* __restrict, qsizetype);
CopyRow widestCopy()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? copyRowAvx2 : copyRowSse2;
}
std::atomic<CopyRow> copyRow{widestCopy()};
#else
CopiedRow copyRowPortable(char* __restrict dst, const char* __restrict src, qsizetype n)
{
    CopiedRow found;
    copyRest(found, dst, src, 0, n);
    return found;
}
using CopyRow = CopiedRow (*)(char* __restrict, const char* __restrict, qsizetype);
std::atomic<CopyRow> copyRow{copyRowPortable};
#endif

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
    // It is not cleared first: every byte that goes out is written before.
    qsizetype capacity = 256 * 1024;
    std::unique_ptr<char[]> out(new char[size_t(capacity)]);
    qsizetype used = 0;
    const int rows = grid.RowCount();
    const qsizetype separators = std::max(0, grid.ColumnCount() - 1);
    const CopyRow copy = copyRow.load(std::memory_order_relaxed);
    for (int r = 1; r <= rows; ++r) {
        const QByteArray row = grid.storedRow(r);
        const qsizetype n = row.size();
        const qsizetype most = n + separators + 2;
        if (used + most > capacity) {
            if (used > 0)
                writer.write(out.get(), used);
            used = 0;
            if (most > capacity) {
                capacity = most;
                out.reset(new char[size_t(capacity)]);
            }
        }
        char* const dst = out.get() + used;
        const CopiedRow copied = copy(dst, row.constData(), n);
        if (copied.separator)
            checkSeparators(grid, r, path); // throws before anything replaces the file
        qsizetype end = n;
        if (copied.tabs < separators) { // a row with fewer cells than the table has columns
            std::memset(dst + n, ';', size_t(separators - copied.tabs));
            end += separators - copied.tabs;
        }
        dst[end] = '\r';
        dst[end + 1] = '\n';
        used += end + 2;
    }
    writer.write(out.get(), used);
    writer.commit();
}

namespace Testing {

void setNarrowRowCopy(bool narrow)
{
#if defined(__x86_64__)
    copyRow = narrow ? copyRowSse2 : widestCopy();
#else
    Q_UNUSED(narrow);
#endif
}

} // namespace Testing

} // namespace RecordFile
