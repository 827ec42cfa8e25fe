/*
 * Builds a PDF in memory from printed lines and drawings, and returns it as a string or saves it.
 * Printed lines go straight into m_doc, inside the page's text object; drawing operators collect
 * in m_graphics and join the page's stream before the text starts or after it ends. PrintLine
 * opens a page when none is open and closes a full one; NewPage and finish close it too. The state
 * in m_s is copied and put back by guarded and finish, so a failed page cycle leaves no trace and
 * a finished document can go on.
 */
#include "pdf/clsPDF.h"

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Paint operators; PendingPaint always points at one of these or at "".
constexpr const char* opStroke = "S";
constexpr const char* opCloseFillStroke = "b";
constexpr const char* opCloseStroke = "s";
constexpr const char* opFill = "f";

// Null means an unknown mode. The callers differ in what they make of it: setPaintMode leaves the
// pending operator alone, paintOpenPath strokes.
const char* paintOperator(std::int32_t mode)
{
    switch (mode) {
    case 0:
        return opStroke;
    case 1:
        return opCloseFillStroke;
    case 2:
        return opCloseStroke;
    case -1:
        return opFill;
    default:
        return nullptr;
    }
}

// Error 6 reports an overflow. Callers pass sums and differences as long long, so they are formed
// without overflow before the range is tested.
int checked16(long long v, const char* what)
{
    if (v < -32768 || v > 32767)
        throw PdfError(6, what);
    return static_cast<int>(v);
}

// A size or count: a 16-bit value of at least 1.
int positive16(long long v, const char* what)
{
    // The range is tested first, so 40000 gives error 6 while 0 and -3 give error 5.
    if (checked16(v, what) < 1)
        throw PdfError(5, what);
    return static_cast<int>(v);
}

void appendInt(std::string& out, long long v)
{
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// "a b c" from whole numbers, the common shape of drawing lines.
template <typename... Ints>
std::string numbers(Ints... values)
{
    // The fold runs left to right, and only the first value goes without a blank before it: 10,
    // 20, 30 becomes "10 20 30".
    std::string s;
    bool first = true;
    ((s += first ? "" : " ", first = false, appendInt(s, static_cast<long long>(values))), ...);
    return s;
}

std::string localTimeStamp(const clsPDF::Clock& clock)
{
    std::tm t{};
    // A clock handed to the constructor replaces the system's local time.
    if (clock) {
        t = clock();
    } else {
        std::time_t now = std::time(nullptr);
        localtime_r(&now, &t);
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min, t.tm_sec);
    return buf;
}

// The temporary file of a save: one fixed name per target, so an interrupted save leaves at most
// one behind, which the next save of the same file removes (the program's data files use the
// same pattern, and its start clears them from the data folder).
constexpr const char* leftoverSuffix = ".glycora-tmp";

// Temp file in the target's folder, fsync, rename, fsync of the folder: the old file stays
// whole until the new one is complete on disk, and the new one survives a power loss.
void writeFileAtomically(const std::string& path, const ChunkedBuffer& data, std::size_t length)
{
    if (path.empty())
        throw PdfError(75, "kein Dateiname");
    std::string target = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // A link stays a link: the file it points to is replaced.
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    // A bare file name means the current folder, and a slash in first place means the root, which
    // substr(0, 0) would turn into an empty name.
    const std::size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw PdfError(76, path);
    bool exists = false;
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            throw PdfError(75, path);
        // Checked by the mode bits as well, since the superuser may write anything. Any other
        // refusal (a read-only file system, another owner) is the system's, by its errno.
        const bool protectedFile = (st.st_mode & 0222) == 0;
        // errno still comes from access here. A file of mode 0444 on a writable disk falls through
        // to error 75 below, while a 0644 file of another owner is reported with the system's
        // errno.
        if (::access(target.c_str(), W_OK) != 0 && (!protectedFile || errno == EROFS))
            throw PdfError::fromErrno(errno, path);
        if (protectedFile)
            throw PdfError(75, path + " (schreibgeschützt)");
        exists = true;
    } else if (errno != ENOENT) {
        throw PdfError::fromErrno(errno, path);
    }

    // The temporary file must lie in the target's folder, since rename works only within one file
    // system.
    const std::string temp = folder + "/." + name + leftoverSuffix;
    ::unlink(temp.c_str());
    // O_EXCL makes the open fail if the name exists again after the unlink, so a file or link put
    // there meanwhile is not written through.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        throw PdfError::fromErrno(errno, path);
    // st still describes the old target here. Its permission bits pass to the new file, and
    // fchmod, unlike the mode given to open, is not cut down by the umask.
    if (exists)
        ::fchmod(fd, st.st_mode & 07777);

    int failErrno = 0;
    // Keeps the first error, so a later failure of close can't hide the reason the write failed.
    // EIO stands in if errno is 0, because failErrno also serves as the flag for failure.
    auto fail = [&] {
        if (!failErrno)
            failErrno = errno ? errno : EIO;
    };
    off_t written = 0;
    off_t flushed = 0;
    // forEachSpan can't be stopped from inside, so after a failure the remaining spans simply fall
    // through.
    data.forEachSpan(length, [&](const char* p, std::size_t n) {
        while (n > 0 && !failErrno) {
            const ssize_t w = ::write(fd, p, n);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                fail();
                break;
            }
            // write may take fewer bytes than asked; the loop goes on with the rest.
            p += w;
            n -= static_cast<std::size_t>(w);
            written += static_cast<off_t>(w);
        }
        // Start the disk writes of each block now, so the closing fsync has little left to wait for.
        if (!failErrno && written - flushed >= (off_t(4) << 20)) {
            ::sync_file_range(fd, flushed, written - flushed, SYNC_FILE_RANGE_WRITE);
            // Counts the range as handed over whatever the call returned. That is enough because
            // the fsync below is what makes the data durable.
            flushed = written;
        }
    });
    // The order matters: the data must be on disk before rename gives it the target's name, or a
    // power loss could leave that name on an incomplete file. Each step is skipped once something
    // has failed, except close, which must release the descriptor.
    if (!failErrno && ::fsync(fd) != 0)
        fail();
    if (::close(fd) != 0)
        fail();
    if (!failErrno && ::rename(temp.c_str(), target.c_str()) != 0)
        fail();
    // The target has not been replaced at this point, so removing the temporary file leaves things
    // as they were before the save.
    if (failErrno) {
        ::unlink(temp.c_str());
        throw PdfError::fromErrno(failErrno, path);
    }
    // Make the rename itself durable; a failure here no longer endangers any data.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

std::string readWholeFile(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // A missing file reads as empty text and is no error. Error 53 arises below only if the
        // file vanishes between stat and open.
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        throw PdfError::fromErrno(errno, path);
    }
    if (S_ISDIR(st.st_mode))
        throw PdfError(75, path);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw errno == ENOENT ? PdfError(53, path) : PdfError::fromErrno(errno, path);
    std::string text;
    // The size is just a hint for the reservation; the loop reads until end of file, so a file
    // that grows or reports size 0 is still read whole.
    if (st.st_size > 0)
        text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Saved first, because close may overwrite errno.
            const int err = errno;
            ::close(fd);
            throw PdfError::fromErrno(err, path);
        }
        if (n == 0)
            break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

// Non-zero where a byte of v is "(", ")" or "\\"; the lowest marked byte is exact.
inline std::uint64_t bytesToEscape(std::uint64_t v)
{
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    // Marks the high bit of each zero byte. The subtraction can borrow into the next higher byte
    // and mark it wrongly, but only above a true zero, which is why just the lowest mark counts.
    auto zeroBytes = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
    // The XOR turns each byte equal to the wanted character into zero, so one zero test serves all
    // three characters.
    return zeroBytes(v ^ (ones * 0x28)) | zeroBytes(v ^ (ones * 0x29)) | zeroBytes(v ^ (ones * 0x5C));
}

// Copies n bytes to p with "(", ")" and "\\" escaped; p must have room for 2 * n bytes.
// Printing text is the hot path of long documents, so it looks at eight bytes at a time.
char* escapeInto(char* p, const char* s, std::size_t n)
{
    const char* const end = s + n;
    // Needs little-endian order: there the lowest byte of v is the first character, so the lowest
    // mark is the first hit in the text.
    if constexpr (std::endian::native == std::endian::little) {
        while (end - s >= 8) {
            std::uint64_t v;
            std::memcpy(&v, s, 8);
            const std::uint64_t hits = bytesToEscape(v);
            // Copies all eight bytes before looking at the hits; p then advances only over the
            // valid ones, and the surplus is overwritten by the next step.
            std::memcpy(p, s, 8); // room: at least 2 * 8 bytes are left
            if (hits == 0) {
                p += 8;
                s += 8;
                continue;
            }
            // The mark sits in bit 7 of its byte, so the bit position divided by 8 gives the
            // index. For "ab(cdefg" k is 2: "ab" stays, "\(" follows, and the scan resumes at "c".
            const int k = std::countr_zero(hits) >> 3;
            p += k;
            *p++ = '\\';
            *p++ = s[k];
            s += k + 1;
        }
    }
    // Handles the last seven bytes or fewer, and the whole text on big-endian machines.
    for (; s < end; ++s) {
        const char c = *s;
        if (c == '\\' || c == '(' || c == ')')
            *p++ = '\\';
        *p++ = c;
    }
    return p;
}

// True when the bytes hold "EI" followed by white space, a delimiter or their end.
bool looksLikeImageEnd(std::string_view data)
{
    // What stands before "EI" is not looked at, so some harmless data is reported too. That costs
    // the caller only the longer hexadecimal form.
    for (std::size_t i = data.find("EI"); i != std::string_view::npos; i = data.find("EI", i + 1)) {
        if (i + 2 >= data.size())
            return true;
        if (std::strchr(" \t\r\n\f()<>[]{}/%", data[i + 2]) != nullptr || data[i + 2] == '\0')
            return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------- helpers of the format

std::string clsPDF::FormatNumber(float v)
{
    if (!std::isfinite(v))
        throw PdfError(6, "Zahl");
    // Rounds to thousandths and goes on in whole numbers, so the result has no exponent and no
    // locale's decimal comma, neither of which PDF accepts. -1.25 becomes -1250 and then "-1.25".
    const double t = std::floor(static_cast<double>(v) * 1000.0 + 0.5);
    // Below this limit a double still holds whole numbers exactly, and the cast to long long
    // cannot overflow.
    if (std::fabs(t) > 9.0e15)
        throw PdfError(6, "Zahl");
    long long q = static_cast<long long>(t);
    std::string s;
    if (q < 0) {
        s += '-';
        q = -q;
    }
    appendInt(s, q / 1000);
    int frac = static_cast<int>(q % 1000);
    if (frac != 0) {
        char digits[4] = {static_cast<char>('0' + frac / 100), static_cast<char>('0' + frac / 10 % 10),
                          static_cast<char>('0' + frac % 10), 0};
        int n = 3;
        // Trims trailing zeros: 550 thousandths give ".55". It ends before the start of digits
        // because frac is not 0.
        while (digits[n - 1] == '0')
            --n;
        s += '.';
        s.append(digits, static_cast<std::size_t>(n));
    }
    return s;
}

std::string clsPDF::ColorString(std::int32_t color)
{
    const auto c = static_cast<std::uint32_t>(color);
    // Red is the lowest byte, so 0x0000FF gives "1 0 0 RG". Equal parts take the short grey form:
    // 0x808080 gives "0.502 G".
    const float r = static_cast<float>(c & 0xFF) / 255.0f;
    const float g = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
    const float b = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
    if (r == g && g == b)
        return FormatNumber(r) + " G";
    return FormatNumber(r) + " " + FormatNumber(g) + " " + FormatNumber(b) + " RG";
}

std::string clsPDF::EscapeText(std::string_view text)
{
    // One pass gives the same as replacing "\\" first and then "(" and ")".
    std::string out(text.size() * 2, '\0');
    // The buffer is sized for the worst case, every character escaped, as escapeInto demands, and
    // is then cut to what was written.
    out.resize(static_cast<std::size_t>(escapeInto(out.data(), text.data(), text.size()) - out.data()));
    return out;
}

std::string clsPDF::DetectLineBreak(std::string_view text, std::string_view defaultSeparator)
{
    // The pairs come before the single characters, or "\r\n" would be found as "\n". One separator
    // is chosen for the whole text: in "a\nb\r\nc" it is "\r\n", and the lone "\n" stays inside
    // its line.
    for (std::string_view sep : {std::string_view("\r\n"), std::string_view("\n\r"), std::string_view("\r\r"),
                                 std::string_view("\n"), std::string_view("\r")}) {
        if (text.find(sep) != std::string_view::npos)
            return std::string(sep);
    }
    return std::string(defaultSeparator);
}

// PDF run-length coding: a count byte of 0 to 127 announces count + 1 literal bytes, and 129 to
// 255 repeat the next byte 257 - count times. Four bytes of value 5 become 253, 5. The end mark
// 128 is left to the caller.
std::string clsPDF::RunLengthEncode(const std::vector<std::uint8_t>& b)
{
    const std::size_t n = b.size();
    std::string out;
    out.reserve(n * 128 / 127 + 2);
    std::size_t literalHeader = std::string::npos; // place of the open literal run's count byte
    std::size_t literalCount = 0;
    auto closeLiteral = [&] {
        // The count byte was written as a placeholder when the run opened; its value is known only
        // now. With no run open this does nothing.
        if (literalHeader != std::string::npos)
            out[literalHeader] = static_cast<char>(literalCount - 1);
        literalHeader = std::string::npos;
        literalCount = 0;
    };
    std::size_t i = 0;
    while (i < n) {
        std::size_t d = 1;
        while (i + d < n && d < 128 && b[i + d] == b[i])
            ++d;
        // A pair stays inside an open literal run, since leaving it would cost a new count byte
        // afterwards. 1, 2, 2, 3 takes five bytes this way and six if split. The limit of 126
        // leaves room for both bytes within the maximum of 128.
        if (literalHeader != std::string::npos && literalCount <= 126 && d == 2) {
            out += static_cast<char>(b[i]);
            out += static_cast<char>(b[i + 1]);
            literalCount += 2;
            i += 2;
        } else if (d >= 2) {
            closeLiteral();
            out += static_cast<char>(257 - d);
            out += static_cast<char>(b[i]);
            i += d;
        } else {
            // A literal run holds at most 128 bytes, so a full one is closed and the next opened.
            if (literalHeader == std::string::npos || literalCount > 127) {
                closeLiteral();
                literalHeader = out.size();
                out += '\0';
            }
            out += static_cast<char>(b[i]);
            ++literalCount;
            ++i;
        }
    }
    closeLiteral();
    return out;
}

// ---------------------------------------------------------------- construction and guards

clsPDF::clsPDF(std::string webAddress, Clock clock) : m_webAddress(std::move(webAddress)), m_clock(std::move(clock))
{
    m_objectOffsets.reserve(64);
    m_pageObjects.reserve(16);
    // Must precede Clear: it sets the fill mode, which Clear keeps, and leaves a pending paint
    // operator, which Clear discards.
    setFillMode(0);
    Clear();
}

void clsPDF::refuseInEvent(const char* what) const
{
    // These methods drive the page cycle or finish the document, and an event runs in the middle
    // of that cycle. A line printed from PageFinished, for instance, would land after the text
    // object has ended.
    if (m_eventDepth > 0)
        throw PdfError(5, std::string(what) + " ist in einem Seitenereignis nicht erlaubt");
}

void clsPDF::refuseSizeChangeInPageStart() const
{
    // The page object, written before PageStarted, already fixed this page's size.
    if (m_inPageStarted)
        throw PdfError(5, "Seitengröße ist in PageStarted nicht änderbar");
}

void clsPDF::raise(const std::function<void()>& event)
{
    if (!event)
        return;
    // Counts through an object so that the depth falls again even when the handler throws. It is
    // not part of m_s, so guarded would not put it back.
    struct Depth {
        int& d;
        explicit Depth(int& x) : d(x) { ++d; }
        ~Depth() { --d; }
    } depth(m_eventDepth);
    event();
}

template <typename F>
void clsPDF::guarded(F&& f)
{
    // A failing handler or an overflow in the middle of a page cycle must not leave
    // half a page behind: put everything back as it was before the call.
    const State state = m_s;
    // Truncating to this size undoes the call because f only appends. The callers run dropTail
    // first, or the size would include an old trailer.
    const std::size_t docSize = m_doc.size();
    const std::string graphics = m_graphics;
    const std::size_t objects = m_objectOffsets.size();
    const std::size_t pages = m_pageObjects.size();
    try {
        f();
    } catch (...) {
        m_s = state;
        m_doc.truncate(docSize);
        m_graphics = graphics;
        m_objectOffsets.resize(objects);
        m_pageObjects.resize(pages);
        throw;
    }
}

int clsPDF::writtenY(int y) const
{
    // PDF counts y upwards from the bottom edge, callers count downwards from the top: on a page
    // 842 high, y = 100 is written as 742. The height in force at the call counts.
    return checked16(static_cast<long long>(Height()) - y, "Koordinate");
}

// ---------------------------------------------------------------- properties

void clsPDF::setDrawColor(std::int32_t value)
{
    touch();
    if (value == m_s.drawColor)
        return;
    // A path already begun must be painted in the old colour, and PDF allows no colour operator
    // between building a path and painting it. So the path is finished first and the new colour
    // left for graphicsLine to write.
    flushPendingOperator();
    paintOpenPath();
    m_s.drawColor = value;
    m_s.strokeColorPending = true;
}

void clsPDF::setFillColor(std::int32_t value)
{
    touch();
    if (value == m_s.fillColor)
        return;
    flushPendingOperator();
    paintOpenPath();
    m_s.fillColor = value;
    m_s.fillColorPending = true;
}

void clsPDF::setDrawWidth(float value)
{
    // NaN needs its own test, since it compares false with both limits and would slip through.
    if (std::isnan(value) || value < 0.0f)
        throw PdfError(5, "DrawWidth");
    if (value > 32767.0f)
        throw PdfError(6, "DrawWidth");
    touch();
    if (value == m_s.drawWidth)
        return;
    // As with the colours, the path drawn so far keeps its old width.
    flushPendingOperator();
    paintOpenPath();
    m_s.drawWidth = value;
    m_s.lineWidthPending = true;
}

void clsPDF::setDropBlankPages(bool value)
{
    touch();
    m_s.dropBlankPages = value;
}

void clsPDF::setFillMode(std::int32_t value)
{
    touch();
    flushPendingOperator();
    // An unknown mode sets no operator here but is still stored; paintOpenPath strokes for it.
    setPaintMode(value);
    m_s.fillMode = value;
}

void clsPDF::setFontSize(int value)
{
    positive16(value, "FontSize");
    touch();
    // Printed text takes the new size from the next page on, because startPage writes font and
    // line spacing; DrawText uses it at once.
    m_s.fontSize = value;
}

void clsPDF::setHeight(int value)
{
    positive16(value, "Height");
    refuseSizeChangeInPageStart();
    touch();
    m_s.paperHeight = value;
    // An explicit width or height no longer matches a listed paper, so the paper number goes back
    // to 0.
    m_s.paperSize = 0;
}

void clsPDF::setWidth(int value)
{
    positive16(value, "Width");
    refuseSizeChangeInPageStart();
    touch();
    m_s.paperWidth = value;
    m_s.paperSize = 0;
}

void clsPDF::setLeftMargin(int value)
{
    touch();
    // Read by startPage, so a page already open keeps its margin.
    m_s.leftMargin = checked16(value, "LeftMargin");
}

void clsPDF::setTopMargin(int value)
{
    touch();
    m_s.topMargin = checked16(value, "TopMargin");
}

void clsPDF::setLinesPerPage(int value)
{
    positive16(value, "LinesPerPage");
    touch();
    m_s.linesPerPage = value;
}

void clsPDF::setNewPageString(std::string value)
{
    touch();
    m_newPageString = std::move(value);
}

void clsPDF::setOrientation(std::int32_t value)
{
    refuseSizeChangeInPageStart();
    touch();
    m_s.orientation = value;
}

void clsPDF::setPaperSize(std::int32_t value)
{
    static constexpr int sizes[8][2] = {{2384, 3371}, {1685, 2384}, {1192, 1685}, {842, 1192},
                                        {596, 842},   {421, 596},   {298, 421},   {210, 298}};
    refuseSizeChangeInPageStart();
    touch();
    m_s.paperSize = value;
    // Papers 1 to 8 index the table with value - 1, so 5 gives 596 by 842 points. Other numbers
    // are stored but leave width and height as they were.
    if (value >= 1 && value <= 8) {
        m_s.paperWidth = sizes[value - 1][0];
        m_s.paperHeight = sizes[value - 1][1];
    }
}

// ---------------------------------------------------------------- document bytes

void clsPDF::writeLine(std::string_view s)
{
    m_doc.append(s);
    m_doc.append('\r');
}

void clsPDF::writeIntLine(std::int64_t v)
{
    std::string s;
    appendInt(s, v);
    s += '\r';
    m_doc.append(s);
}

void clsPDF::newObject()
{
    ++m_s.objectCount;
    // Objects count from 1 and index this list directly; slot 0 stands for the free entry that the
    // cross-reference table starts with.
    m_objectOffsets.resize(static_cast<std::size_t>(m_s.objectCount) + 1, 0);
    // Taken before the object's first byte, as the cross-reference table must point at its number.
    m_objectOffsets[static_cast<std::size_t>(m_s.objectCount)] = static_cast<std::int64_t>(m_doc.size());
    std::string s;
    appendInt(s, m_s.objectCount);
    s += " 0 obj\r";
    m_doc.append(s);
}

void clsPDF::beginObject()
{
    newObject();
    writeLine("<<");
}

void clsPDF::endObject()
{
    writeRaw(">>\rendobj\r");
}

void clsPDF::reserveObject()
{
    // Claims a number without writing anything. The page tree needs this: pages refer to it as
    // object 3, but its list of pages is complete only at the end.
    ++m_s.objectCount;
    m_objectOffsets.resize(static_cast<std::size_t>(m_s.objectCount) + 1, 0);
}

void clsPDF::writeObjectAt(std::int32_t n)
{
    // Set anew on each finish, since the tree moves as the document grows.
    m_objectOffsets[static_cast<std::size_t>(n)] = static_cast<std::int64_t>(m_doc.size());
    std::string s;
    appendInt(s, n);
    s += " 0 obj\r";
    m_doc.append(s);
}

namespace {
// A text string as UTF-16BE with its byte order mark, in hex: any character reads right in
// every viewer, whatever the font's encoding. Bytes that are not UTF-8 stand for themselves.
std::string utf16HexString(const std::string& utf8)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "FEFF";
    auto unit = [&](unsigned u) {
        // Four hex digits per unit, highest first: 0xE4 becomes "00E4".
        for (int shift = 12; shift >= 0; shift -= 4)
            out += digits[(u >> shift) & 0xF];
    };
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        unsigned cp = b;
        size_t len = 1;
        if (b >= 0xF0 && i + 3 < utf8.size()) {
            cp = ((b & 0x07u) << 18) | ((utf8[i + 1] & 0x3Fu) << 12) | ((utf8[i + 2] & 0x3Fu) << 6)
                 | (utf8[i + 3] & 0x3Fu);
            len = 4;
        } else if (b >= 0xE0 && i + 2 < utf8.size()) {
            cp = ((b & 0x0Fu) << 12) | ((utf8[i + 1] & 0x3Fu) << 6) | (utf8[i + 2] & 0x3Fu);
            len = 3;
        } else if (b >= 0xC0 && i + 1 < utf8.size()) {
            cp = ((b & 0x1Fu) << 6) | (utf8[i + 1] & 0x3Fu);
            len = 2;
        }
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            // Characters beyond 16 bits need a surrogate pair: U+1F600 leaves 0xF600, which splits
            // into D83D and DE00.
            cp -= 0x10000;
            unit(0xD800 + (cp >> 10));
            unit(0xDC00 + (cp & 0x3FF));
        } else {
            unit(cp & 0xFFFF);
        }
        i += len;
    }
    return out;
}
} // namespace

void clsPDF::writeHeader()
{
    m_s.isFinished = false;
    writeLine("%PDF-1.1");
    // By PDF convention, a comment with bytes above 127 lets other programs recognise the file as
    // binary.
    writeLine("%\xE2\xE3\xCF\xD3");
    // The order fixes the numbers that other places write literally: 1 information, 2 catalog, 3
    // page tree, 4 font, 5 resources. A new object placed among them would break those references.
    beginObject();
    writeLine("/CreationDate (D:" + localTimeStamp(m_clock) + ")");
    // The web address is a setting: escape it like any other text in a string.
    writeLine("/Producer (Glycora [" + EscapeText(m_webAddress) + "])");
    if (!m_title.empty())
        writeLine("/Title <" + utf16HexString(m_title) + ">");
    endObject();
    beginObject();
    writeLine("/Type /Catalog");
    writeLine("/Pages 3 0 R");
    endObject();
    reserveObject();
    beginObject();
    writeRaw("/Type /Font\r/Subtype /Type1\r/Name /F1\r/BaseFont /Courier\r/Encoding /WinAnsiEncoding\r");
    endObject();
    beginObject();
    writeRaw("/Font << /F1 4 0 R >>\r/ProcSet [ /PDF /Text ]\r");
    endObject();
}

void clsPDF::startPage()
{
    const int pageWidth = Width();
    const int pageHeight = Height();
    ++m_s.pageNumber;
    // The pages tree carries the first page's size; a page of another size or
    // orientation names its own, so earlier pages keep the size they were laid out on.
    bool ownMediaBox = false;
    // treeWidth 0 means no page has been written yet. If the first page is 596 by 842, a later one
    // of 842 by 596 gets its own MediaBox.
    if (m_s.treeWidth == 0) {
        m_s.treeWidth = pageWidth;
        m_s.treeHeight = pageHeight;
    } else {
        ownMediaBox = pageWidth != m_s.treeWidth || pageHeight != m_s.treeHeight;
    }

    beginObject();
    // Each page takes three consecutive numbers: the page, its stream and the stream's length. The
    // first page is 6, 7 and 8, so both references below can name the next number in advance, and
    // no other object may come between.
    m_pageObjects.push_back(m_s.objectCount);
    std::string s = "/Type /Page\r/Parent 3 0 R\r/Resources 5 0 R\r/Contents ";
    appendInt(s, m_s.objectCount + 1);
    s += " 0 R\r";
    if (ownMediaBox)
        s += "/MediaBox [0 0 " + numbers(pageWidth, pageHeight) + "]\r";
    writeRaw(s);
    endObject();

    beginObject();
    s = "/Length ";
    appendInt(s, m_s.objectCount + 1);
    s += " 0 R\r>>\rstream\r\n";
    writeRaw(s);
    m_s.streamStart = m_doc.size();

    // A new content stream starts with PDF's default graphics state, so settings from earlier
    // pages must be written again; graphicsLine does so before the next drawing.
    if (m_s.drawWidth != 0.0f)
        m_s.lineWidthPending = true;
    if (m_s.drawColor != 0)
        m_s.strokeColorPending = true;
    if (m_s.fillColor != 0)
        m_s.fillColorPending = true;
    flushPendingOperator();
    paintOpenPath();
    m_s.currentX = 0;
    m_s.currentY = m_s.paperHeight;
    m_s.atCurrentPoint = false;

    {
        m_inPageStarted = true;
        // Clears the flag even when the handler throws. It lies outside m_s, so guarded could not
        // restore it.
        struct Reset {
            bool& b;
            ~Reset() { b = false; }
        } reset{m_inPageStarted};
        raise(PageStarted);
    }

    // All drawing gathered so far, from the handler or from before the page opened, enters the
    // stream ahead of the text and so lies behind it.
    flushPendingOperator();
    paintOpenPath();
    m_doc.append(m_graphics);
    m_graphics.clear();

    // Each printed line first moves down by the font size, so the first baseline lies below this
    // point: height 842, margin 40 and size 10 start at 802 and print at 792.
    const int textY = checked16(static_cast<long long>(Height()) - m_s.topMargin, "TopMargin");
    s.clear();
    if (m_s.fillColor != 0) {
        s += "0 g\r";
        // The text is black now; drawing behind it must set its colour again.
        m_s.fillColorPending = true;
    }
    s += "BT\r/F1 ";
    appendInt(s, m_s.fontSize);
    s += " Tf\r" + numbers(m_s.leftMargin, textY) + " Td\r";
    appendInt(s, m_s.fontSize);
    s += " TL\r";
    writeRaw(s);
}

void clsPDF::endPage()
{
    // The text object must end first, as path drawing is not allowed inside it. That is also why
    // drawings made while lines are printed wait in m_graphics; they end up on top of the text.
    writeLine("ET");
    raise(PageFinished);
    flushPendingOperator();
    paintOpenPath();
    m_doc.append(m_graphics);
    m_graphics.clear();
    // Measured after the last drawing and before "endstream". The length goes into an object of
    // its own because the stream's header was written before it was known.
    const std::size_t length = m_doc.size() - m_s.streamStart;
    writeRaw("endstream\rendobj\r");
    newObject();
    writeIntLine(static_cast<std::int64_t>(length));
    writeLine("endobj");
    // 0 means no page is open; PrintLine, NewPage and finish all go by it.
    m_s.lineNumber = 0;
    m_s.isFinished = false;
}

void clsPDF::writeTrailer()
{
    writeObjectAt(3);
    std::string s = "<<\r/Type /Pages\r/Count ";
    appendInt(s, m_s.pageNumber);
    s += "\r/MediaBox [0 0 ";
    if (m_s.pageNumber > 0)
        s += numbers(m_s.treeWidth, m_s.treeHeight);
    else
        s += numbers(Width(), Height());
    s += "]\r/Kids [ ";
    m_doc.append(s);
    s.clear();
    for (std::int32_t obj : m_pageObjects) {
        appendInt(s, obj);
        s += " 0 R ";
        // Hands over the list in portions, so the string stays small however many pages there are.
        if (s.size() > 60000) {
            m_doc.append(s);
            s.clear();
        }
    }
    s += "]\r>>\rendobj\r";
    m_doc.append(s);

    const std::size_t xref = m_doc.size();
    s = "xref\r0 ";
    // The count includes the free entry 0, hence one more than the number of objects.
    appendInt(s, m_s.objectCount + 1);
    s += "\r0000000000 65535 f \r";
    m_doc.append(s);
    // Readers find entries by position, so each must be exactly 20 bytes, including its
    // two-character line end.
    char entry[20] = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                      ' ', '0', '0', '0', '0', '0', ' ', 'n', ' ', '\r'};
    for (std::int32_t k = 1; k <= m_s.objectCount; ++k) {
        std::int64_t off = m_objectOffsets[static_cast<std::size_t>(k)];
        if (off > 9999999999LL)
            throw PdfError(6, "Dokument zu groß");
        // Fills the ten digits from the right: 1234 gives "0000001234".
        for (int i = 9; i >= 0; --i) {
            entry[i] = static_cast<char>('0' + off % 10);
            off /= 10;
        }
        m_doc.append(entry, sizeof entry);
    }
    s = "trailer\r<<\r/Size ";
    appendInt(s, m_s.objectCount + 1);
    s += "\r/Root 2 0 R\r/Info 1 0 R\r>>\rstartxref\r";
    appendInt(s, static_cast<long long>(xref));
    s += "\r%%EOF\r";
    m_doc.append(s);
    m_s.isFinished = true;
}

void clsPDF::dropTail()
{
    // The tail is what finish put behind the document: the close of an open page and the trailer.
    // It must go before anything is appended, or new bytes would follow the end of the file.
    if (m_tailActive) {
        m_doc.truncate(m_tailStart);
        m_tailActive = false;
    }
}

std::size_t clsPDF::finish()
{
    // Nothing has changed since the last finish, so its bytes are reused and PageFinished is not
    // raised again.
    if (m_s.isFinished && m_tailActive)
        return m_finishedLength;
    dropTail();
    // Close the open page and write the trailer behind the document, then put back
    // every bit of state the close touched (properties a handler set included),
    // so the document goes on as if nothing had happened.
    const State state = m_s;
    const std::size_t docSize = m_doc.size();
    const std::string graphics = m_graphics;
    const std::size_t objects = m_objectOffsets.size();
    const std::size_t pages = m_pageObjects.size();
    auto restore = [&] {
        m_s = state;
        m_graphics = graphics;
        m_objectOffsets.resize(objects);
        m_pageObjects.resize(pages);
    };
    try {
        // Raises PageFinished for a page that may go on afterwards, so the handler can run several
        // times for one page.
        if (m_s.lineNumber != 0)
            endPage();
        writeTrailer();
    } catch (...) {
        restore();
        m_doc.truncate(docSize);
        throw;
    }
    const std::size_t length = m_doc.size();
    // Only the state goes back; the closing bytes stay in m_doc up to length. If the document held
    // 5000 bytes and closing made it 5600, this returns 5600, and the next PrintLine cuts back to
    // 5000 and continues the same page.
    restore();
    m_tailStart = docSize;
    m_tailActive = true;
    m_finishedLength = length;
    // Comes after restore, which would otherwise overwrite it.
    m_s.isFinished = true;
    return length;
}

// ---------------------------------------------------------------- document methods

void clsPDF::Clear(int FontSize, int LinesPerPage)
{
    refuseInEvent("Clear");
    if (FontSize < 0)
        throw PdfError(5, "FontSize");
    if (LinesPerPage < 0)
        throw PdfError(5, "LinesPerPage");
    // 0 keeps the current setting. Colours, margins and paper size survive Clear as well.
    if (FontSize != 0)
        setFontSize(FontSize);
    if (LinesPerPage != 0)
        setLinesPerPage(LinesPerPage);
    // Left set, it would make the next dropTail cut the new document at the old document's offset.
    m_tailActive = false;
    m_doc.clear();
    m_graphics.clear();
    m_s.pageNumber = 0;
    m_s.lineNumber = 0;
    m_s.objectCount = 0;
    m_s.treeWidth = 0;
    m_s.treeHeight = 0;
    m_s.pendingPaint = "";
    m_s.pathOpen = false;
    m_s.atCurrentPoint = false;
    // One slot for the free entry 0, so that the first object gets number 1.
    m_objectOffsets.assign(1, 0);
    m_pageObjects.clear();
    writeHeader();
}

void clsPDF::NewPage(int FontSize, int LinesPerPage)
{
    refuseInEvent("NewPage");
    if (FontSize < 0)
        throw PdfError(5, "FontSize");
    if (LinesPerPage < 0)
        throw PdfError(5, "LinesPerPage");
    if (FontSize != 0)
        setFontSize(FontSize);
    if (LinesPerPage != 0)
        setLinesPerPage(LinesPerPage);
    dropTail();
    touch();
    // An open page is just closed, and the next printed line opens the following one. A second
    // NewPage in a row therefore finds no open page and writes a blank one, unless blank pages are
    // dropped.
    if (m_s.lineNumber != 0) {
        guarded([this] { endPage(); });
    } else if (!m_s.dropBlankPages) {
        guarded([this] {
            startPage();
            endPage();
        });
    }
}

void clsPDF::PrintLine(std::string_view Zeile)
{
    refuseInEvent("PrintLine");
    dropTail();
    // "At least": a LinesPerPage lowered on an open page still ends it.
    if (m_s.lineNumber == 0 || m_s.lineNumber >= m_s.linesPerPage) {
        // Closing and opening share one guard: if the new page fails, the old one is open again
        // with its lines intact.
        guarded([this] {
            if (m_s.lineNumber != 0)
                endPage();
            startPage();
        });
    }
    printLineUnchecked(Zeile);
}

void clsPDF::printLineUnchecked(std::string_view line)
{
    // Room for the worst case (every character escaped), then one pass.
    char* p = m_doc.reserve(line.size() * 2 + 4);
    *p++ = '(';
    // The line becomes "(text)'" and a carriage return, four bytes beyond the text. The quote
    // operator moves to the next line and shows the string there.
    p = escapeInto(p, line.data(), line.size());
    *p++ = ')';
    *p++ = '\'';
    *p++ = '\r';
    // Counts only the bytes really written, not the reserved worst case.
    m_doc.commit(p);
    m_s.isFinished = false;
    ++m_s.lineNumber;
}

void clsPDF::PrintText(std::string_view Text)
{
    refuseInEvent("PrintText");
    // The separator is settled once for the whole text. A text that ends with it yields a last
    // empty segment, so "a\r\n" prints "a" and an empty line.
    const std::string sep = DetectLineBreak(Text, "\r\n");
    std::size_t pos = 0;
    for (;;) {
        const std::size_t at = Text.find(sep, pos);
        const std::string_view segment =
            Text.substr(pos, at == std::string_view::npos ? std::string_view::npos : at - pos);
        // A segment equal to the new-page string breaks the page and is not printed itself; it
        // must match the whole line.
        if (segment == m_newPageString)
            NewPage();
        else
            PrintLine(segment);
        if (at == std::string_view::npos)
            break;
        pos = at + sep.size();
    }
}

void clsPDF::PrintFile(const std::string& PathTXT)
{
    refuseInEvent("PrintFile");
    const std::string text = readWholeFile(PathTXT);
    PrintText(text);
}

std::string clsPDF::Value()
{
    refuseInEvent("Value");
    const std::size_t length = finish();
    return m_doc.copy(length);
}

void clsPDF::SavePDF(const std::string& PathPDF)
{
    refuseInEvent("SavePDF");
    const std::size_t length = finish();
    // Written straight from the document buffer: no second copy of a large document.
    writeFileAtomically(PathPDF, m_doc, length);
}

// ---------------------------------------------------------------- drawing bytes

void clsPDF::graphicsLine(std::string_view s)
{
    // Pending settings are written just before the next drawing, so several changes in a row cost
    // one operator. The setters have painted any open path before, so nothing here falls inside
    // one.
    if (m_s.strokeColorPending) {
        graphicsRaw(ColorString(m_s.drawColor));
        graphicsRaw("\r");
        m_s.strokeColorPending = false;
    }
    if (m_s.fillColorPending) {
        std::string c = ColorString(m_s.fillColor);
        // Fill colours use the same operators in lower case: "1 0 0 RG" becomes "1 0 0 rg", and
        // "0.502 G" becomes "0.502 g".
        c.back() = 'g';
        if (c[c.size() - 2] == 'R')
            c[c.size() - 2] = 'r';
        graphicsRaw(c);
        graphicsRaw("\r");
        m_s.fillColorPending = false;
    }
    if (m_s.lineWidthPending) {
        graphicsRaw(FormatNumber(m_s.drawWidth));
        graphicsRaw(" w\r");
        m_s.lineWidthPending = false;
    }
    graphicsRaw(s);
    graphicsRaw("\r");
}

void clsPDF::setPendingOperator(const char* op)
{
    // With the same operator the path stays open, so a series of DrawLine calls is painted by a
    // single "S". A different one first paints what has gathered under the old.
    if (std::strcmp(op, m_s.pendingPaint) != 0) {
        flushPendingOperator();
        m_s.pendingPaint = op;
    }
}

void clsPDF::flushPendingOperator()
{
    if (*m_s.pendingPaint) {
        // A paint operator with no path behind it paints nothing; leave it out.
        if (m_s.pathOpen) {
            graphicsRaw(m_s.pendingPaint);
            graphicsRaw("\r");
            m_s.pathOpen = false;
            m_s.atCurrentPoint = false;
        }
        m_s.pendingPaint = "";
    }
}

void clsPDF::paintOpenPath()
{
    // A path still open here would run into text, an image, a state operator or the
    // page end; paint it with the FillMode property's operator.
    if (!m_s.pathOpen)
        return;
    const char* op = paintOperator(m_s.fillMode);
    graphicsRaw(op ? op : opStroke);
    graphicsRaw("\r");
    m_s.pathOpen = false;
    m_s.atCurrentPoint = false;
}

void clsPDF::setPaintMode(std::int32_t mode)
{
    if (const char* op = paintOperator(mode))
        setPendingOperator(op);
}

void clsPDF::moveIfNoCurrentPoint()
{
    // A segment needs a current point: start it at the recorded one.
    if (m_s.atCurrentPoint)
        return;
    // Needed after a box or a painted path, where PDF has no current point to draw from.
    graphicsLine(numbers(m_s.currentX, m_s.currentY) + " m");
    m_s.pathOpen = true;
    m_s.atCurrentPoint = true;
}

// ---------------------------------------------------------------- drawing methods

void clsPDF::MoveTo(int x, int y)
{
    checked16(x, "x");
    checked16(y, "y");
    // Coordinates are converted, and so checked, before any state changes; a refused call draws
    // nothing. The other drawing methods keep this order too.
    const int wy = writtenY(y);
    touch();
    // Moving to where the path already ends would only break it in two, so it goes on unbroken.
    if (m_s.atCurrentPoint && x == m_s.currentX && wy == m_s.currentY)
        return;
    m_s.currentX = x;
    m_s.currentY = wy;
    flushPendingOperator();
    graphicsLine(numbers(x, wy) + " m");
    m_s.pathOpen = true;
    m_s.atCurrentPoint = true;
}

void clsPDF::DrawLineTo(int x, int y)
{
    checked16(x, "x");
    checked16(y, "y");
    const int wy = writtenY(y);
    touch();
    // This method chooses no paint operator: the path is painted later by DrawShape, by a pending
    // operator or by paintOpenPath.
    moveIfNoCurrentPoint();
    graphicsLine(numbers(x, wy) + " l");
    m_s.currentX = x;
    m_s.currentY = wy;
}

void clsPDF::DrawLine(int x1, int y1, int x2, int y2)
{
    checked16(x1, "x1");
    checked16(y1, "y1");
    checked16(x2, "x2");
    checked16(y2, "y2");
    const int wy1 = writtenY(y1);
    const int wy2 = writtenY(y2);
    touch();
    // Must come before the line's own bytes, because a change of operator paints the earlier path.
    setPendingOperator(opStroke);
    graphicsLine(numbers(x1, wy1) + " m " + numbers(x2, wy2) + " l");
    m_s.currentX = x2;
    m_s.currentY = wy2;
    m_s.pathOpen = true;
    m_s.atCurrentPoint = true;
}

void clsPDF::DrawCurveTo(int x1, int y1, int x2, int y2, int x3, int y3)
{
    for (int v : {x1, y1, x2, y2, x3, y3})
        checked16(v, "Koordinate");
    const int wy1 = writtenY(y1);
    const int wy2 = writtenY(y2);
    const int wy3 = writtenY(y3);
    touch();
    moveIfNoCurrentPoint();
    graphicsLine(numbers(x1, wy1, x2, wy2, x3, wy3) + " c");
    m_s.currentX = x3;
    m_s.currentY = wy3;
}

void clsPDF::DrawBox(int x, int y, int Width, int Height, std::int32_t FillMode)
{
    for (int v : {x, y, Width, Height})
        checked16(v, "Koordinate");
    // PDF places a rectangle by its lower left corner: on a page 842 high, y = 100 and Height = 50
    // give 692, with the top edge at 742.
    const int h = checked16(static_cast<long long>(this->Height()) - Height, "Koordinate");
    const int wy = checked16(static_cast<long long>(h) - y, "Koordinate");
    touch();
    setPaintMode(FillMode);
    graphicsLine(numbers(x, wy, Width, Height) + " re");
    m_s.pathOpen = true;
    // After "re" the path does not end at the recorded point.
    m_s.atCurrentPoint = false;
}

void clsPDF::DrawCircle(int x, int y, int r, std::int32_t FillMode)
{
    for (int v : {x, y, r})
        checked16(v, "Koordinate");
    // Distance of the control points at which a Bézier curve closely follows a quarter circle: r =
    // 100 gives k = 55.
    const int k = static_cast<int>(std::nearbyint(static_cast<float>(r) * 0.5522847f));
    // Every point the circle needs, checked before anything is written.
    for (long long v : {0LL + x + k, 0LL + x + r, 0LL + x - k, 0LL + x - r})
        checked16(v, "Koordinate");
    for (long long v : {0LL + y + r, 0LL + y + k, 0LL + y - k, 0LL + y - r})
        writtenY(checked16(v, "Koordinate"));
    touch();
    flushPendingOperator();
    // Starts at the lowest point and runs through the right, top and left points back to it, a
    // quarter per curve.
    MoveTo(x, y + r);
    DrawCurveTo(x + k, y + r, x + r, y + k, x + r, y);
    DrawCurveTo(x + r, y - k, x + k, y - r, x, y - r);
    DrawCurveTo(x - k, y - r, x - r, y - k, x - r, y);
    DrawCurveTo(x - r, y + k, x - k, y + r, x, y + r);
    DrawShape(FillMode);
}

void clsPDF::DrawShape(std::int32_t FillMode)
{
    touch();
    setPaintMode(FillMode);
    // Writes the operator at once, so later drawing begins a new path.
    flushPendingOperator();
}

void clsPDF::DrawText(int x, int y, std::string_view Text, float Angle)
{
    checked16(x, "x");
    checked16(y, "y");
    const int wy = writtenY(y);
    if (!std::isfinite(Angle))
        throw PdfError(5, "Angle");
    std::string position;
    // Angle is in radians. The text matrix is cos, sin, -sin, cos and the position, so a quarter
    // turn gives "0 1 -1 0 x y Tm".
    if (Angle != 0.0f) {
        const std::string c = FormatNumber(static_cast<float>(std::cos(static_cast<double>(Angle))));
        const std::string s = FormatNumber(static_cast<float>(std::sin(static_cast<double>(Angle))));
        // Negates the formatted text, so both sines have exactly the same digits.
        const std::string n = s[0] == '-' ? s.substr(1) : "-" + s;
        position = c + " " + s + " " + n + " " + c + " " + numbers(x, wy) + " Tm";
    } else {
        position = numbers(x, wy) + " Td";
    }
    touch();
    // An open path must be painted before "BT", since a text object may not interrupt it.
    flushPendingOperator();
    paintOpenPath();
    graphicsLine("BT");
    graphicsLine("/F1 " + std::to_string(m_s.fontSize) + " Tf");
    graphicsLine(position);
    graphicsLine("(" + EscapeText(Text) + ")'");
    graphicsLine("ET");
}

void clsPDF::DrawPicture(int x, int y, int Width, int Height, const PictureSource& Pic, bool ForceGrey)
{
    for (int v : {x, y, Width, Height})
        checked16(v, "Koordinate");
    // A box without area gives a singular image matrix, which readers reject.
    if (Width == 0 || Height == 0)
        throw PdfError(5, "Bildgröße 0");
    // A negative size mirrors the picture within the same box: x = 100 and Width = -50 put the
    // origin at 150, and the picture runs back to 100. A negative Height works alike, with the
    // origin at the top edge.
    const int px = Width < 0 ? checked16(static_cast<long long>(x) - Width, "Koordinate") : x;
    const int top = writtenY(y);
    const int py = Height >= 0 ? checked16(static_cast<long long>(top) - Height, "Koordinate") : top;

    // Everything is read and encoded first, so a bad picture leaves no half image behind.
    std::vector<std::uint8_t> data;
    int pw = 0;
    int ph = 0;
    try {
        pw = Pic.width();
        ph = Pic.height();
        if (pw <= 0 || ph <= 0)
            throw PdfError(481, "Bild ohne Bildpunkte");
        if (pw > 32767 || ph > 32767)
            throw PdfError(6, "Bild zu groß");
        const std::size_t w = static_cast<std::size_t>(pw);
        data.resize(w * static_cast<std::size_t>(ph) * (ForceGrey ? 1 : 3));
        std::vector<std::uint8_t> row(w * 3);
        std::uint8_t* out = data.data();
        for (int r = 0; r < ph; ++r) {
            Pic.readRow(r, row.data());
            if (ForceGrey) {
                for (std::size_t i = 0; i < w; ++i) {
                    // The weights add up to 256 and the 127 rounds, so white stays 255 and black
                    // stays 0.
                    const unsigned red = row[i * 3], green = row[i * 3 + 1], blue = row[i * 3 + 2];
                    *out++ = static_cast<std::uint8_t>((77 * red + 151 * green + 28 * blue + 127) / 256);
                }
            } else {
                std::memcpy(out, row.data(), w * 3);
                out += w * 3;
            }
        }
    } catch (const PdfError&) {
        // Errors raised above, or by the source itself, keep their number; other exceptions become
        // 7 for lack of memory or 481 for a bad picture.
        throw;
    } catch (const std::bad_alloc&) {
        throw PdfError(7, "Bild");
    } catch (const std::exception& e) {
        throw PdfError(481, e.what());
    }
    const std::string encoded = RunLengthEncode(data);

    touch();
    flushPendingOperator();
    paintOpenPath();
    // "q" and "Q" confine the matrix below to this picture. graphicsLine writes pending colours
    // and widths ahead of the "q", so they still hold after the "Q".
    graphicsLine("q");
    // An image fills a square of side 1; the matrix stretches it to Width by Height and moves it
    // to px, py.
    graphicsLine(numbers(Width) + " 0 0 " + numbers(Height, px, py) + " cm");
    graphicsLine("BI");
    graphicsLine("/W " + std::to_string(pw));
    graphicsLine("/H " + std::to_string(ph));
    graphicsLine("/BPC 8");
    graphicsLine(ForceGrey ? "/CS /G" : "/CS /RGB");
    // Run-length coding must save at least 7 bytes over the plain data to be used.
    const bool useEncoded = encoded.size() + 6 < data.size();
    const std::string_view payload = useEncoded
                                         ? std::string_view(encoded)
                                         : std::string_view(reinterpret_cast<const char*>(data.data()), data.size());
    // Tests the bytes that would really be written, coded or plain, as coding can create or remove
    // an "EI".
    if (looksLikeImageEnd(payload)) {
        // Bytes that read as "EI" would end the image early for readers that scan for it;
        // hexadecimal text cannot contain it.
        graphicsLine("/F /AHx");
        graphicsRaw("ID ");
        std::string hex;
        hex.reserve(data.size() * 2 + 2);
        static constexpr char digits[] = "0123456789ABCDEF";
        // Takes the uncoded pixels, so the hexadecimal filter is the only one named. The ">" marks
        // its end.
        for (std::uint8_t b : data) {
            hex += digits[b >> 4];
            hex += digits[b & 15];
        }
        hex += ">\r";
        graphicsRaw(hex);
    } else if (useEncoded) {
        graphicsLine("/F /RL");
        graphicsRaw("ID ");
        graphicsRaw(encoded);
        // The byte 128 is the end mark that RunLengthEncode leaves out.
        graphicsRaw("\x80\r");
    } else {
        graphicsRaw("ID ");
        graphicsRaw(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
        graphicsRaw("\r");
    }
    graphicsLine("EI");
    graphicsLine("Q");
}

void clsPDF::DrawPicture(int x, int y, int Width, int Height, const std::string& Pic, bool ForceGrey)
{
    // Checked here as well, so a box without area is refused before the file is touched.
    if (Width == 0 || Height == 0)
        throw PdfError(5, "Bildgröße 0");
    struct stat st {};
    // The file is looked at before the loader runs, so a missing file gives 53 and a folder 75,
    // not the loader's general 481.
    if (::stat(Pic.c_str(), &st) != 0)
        throw(errno == ENOENT || errno == ENOTDIR) ? PdfError(53, Pic) : PdfError::fromErrno(errno, Pic);
    if (S_ISDIR(st.st_mode))
        throw PdfError(75, Pic);
    std::unique_ptr<PictureSource> picture;
    if (m_pictureLoader) {
        try {
            picture = m_pictureLoader(Pic);
        } catch (const PdfError&) {
            throw;
        } catch (const std::exception& e) {
            throw PdfError(481, e.what());
        }
    }
    // Reached when no loader is set or the loader returned nothing.
    if (!picture)
        throw PdfError(481, Pic);
    DrawPicture(x, y, Width, Height, *picture, ForceGrey);
}
