#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstring>
#include <functional>

// All reading and writing of data files: Windows-1252 text with CR LF line ends,
// written whole and atomically. Failures are thrown as AppError.
namespace TextFile {

// Windows-1252 <-> Unicode. Decoding is lossless: the five bytes the code page leaves
// undefined come back as the matching C1 control characters and encode to the same bytes.
QString decode(const QByteArray& bytes);
QString decode(const char* data, qsizetype size);
// Characters the code page cannot hold become '?'; ok (if given) says whether any did.
QByteArray encode(const QString& text, bool* ok = nullptr);
void encodeAppend(QByteArray& out, const QString& text);
bool canEncode(QChar c);
// The first character of text that cannot be stored in a data field (not Windows-1252,
// or one of the given separators); a null QChar when there is none.
QChar firstUnstorable(const QString& text, const QString& separators = QStringLiteral(";\t"));

// Whole file as bytes; throws 53 when missing, 76 when its folder is missing, 70/75/57 ... when
// it cannot be read. After any failure but 53 (nothing there to protect) the file stays not
// savable (checkSavable) until a later read of it succeeds: a table or record left empty by
// the failure never replaces it.
QByteArray readBytes(const QString& path);
QString readText(const QString& path);

// The one line splitter of every reader: a line ends at LF, a CR right before the LF is
// dropped (so CR LF and LF-only files read alike), a lone CR is part of its line, and the
// empty piece after a final line end is not a line. f(begin, length) runs once per line.
template <class Char, class F>
void forEachLine(const Char* data, qsizetype size, F&& f)
{
    const Char* p = data;
    const Char* const end = data + size;
    while (p < end) {
        const Char* lf = p;
        if constexpr (sizeof(Char) == 1)
            lf = static_cast<const Char*>(std::memchr(p, '\n', size_t(end - p)));
        else
            while (lf < end && *lf != Char('\n'))
                ++lf;
        if (lf == end)
            lf = nullptr;
        const Char* stop = lf ? lf : end;
        if (lf && stop > p && stop[-1] == Char('\r'))
            --stop;
        f(p, qsizetype(stop - p));
        p = lf ? lf + 1 : end;
    }
}
// The lines of a text, cut by forEachLine.
QStringList splitLines(const QString& text);

// How a written file's mode is set: Keep gives an existing file its own mode back and a new
// one the umask's; OwnerOnly makes it 0600, also while it is being written.
enum class FileMode { Keep, OwnerOnly };

// A whole-file write in pieces: a temporary file ".<name>.glycora-tmp" beside the target,
// synced, renamed over the old file by commit(), then the folder synced. Dropped without
// commit() the old file stays as it was and the temporary file goes. Refused before any byte
// is written: a file that is not savable (55), a write-protected or non-regular target (75),
// a missing folder (76).
class AtomicWriter {
public:
    explicit AtomicWriter(const QString& path, FileMode mode = FileMode::Keep); // throws AppError
    ~AtomicWriter();
    AtomicWriter(const AtomicWriter&) = delete;
    AtomicWriter& operator=(const AtomicWriter&) = delete;
    void write(const char* data, qsizetype size); // throws AppError
    void commit();                                // throws AppError

private:
    [[noreturn]] void fail(int err, int fallback);
    void discard();

    QString m_name;      // the file name, for messages
    QString m_key;       // the absolute path, for the test seams
    QByteArray m_target; // native path written, symbolic links followed
    QByteArray m_temp;
    QByteArray m_folder;
    int m_fd = -1;
    int m_failure = 0; // the error number of a failed write, repeated by commit()
};

// Writes the bytes to path through the temporary file, synced and renamed over the old file;
// on failure the old file stays as it was. Throws AppError.
void writeAtomic(const QString& path, const QByteArray& bytes, FileMode mode = FileMode::Keep);
// Each line followed by CR LF, encoded as Windows-1252.
void writeLines(const QString& path, const QStringList& lines, FileMode mode = FileMode::Keep);

// The temporary file a write of path uses; a crash can leave at most this one beside it.
QString leftoverPath(const QString& path);
// Removes what interrupted writes left in the folder and its subfolders (".<name>.glycora-tmp");
// the next write of a file removes its own as well. Returns how many were removed. Meant for
// the start, on the data folder, before any file is written.
int removeLeftovers(const QString& folder);

// " n ": the number text of line files.
QString numberText(qint64 n);

// A table whose load did not complete must not be written back over its file until it
// has been loaded again: the loader marks the file before it reads, every write asks.
void setLoadIncomplete(const QString& path, bool incomplete);
bool isLoadIncomplete(const QString& path);
// Whether the last read of the file failed for another reason than its absence.
bool lastReadFailed(const QString& path);
// Throws error 55 when the file's last load did not complete or its last read failed.
void checkSavable(const QString& path);

// Test seams. The hook sees every step of reading and writing just before it runs, with the
// file it runs on (the temporary file while writing, the folder for its sync); a step fails
// with the given errno for the file (an empty path: every file) until it is set to 0 again or
// clearFailures() runs, which also takes the hook away.
namespace Testing {
enum class Step { Read, CreateTemp, Write, Sync, Rename, SyncFolder };
void failStep(Step step, const QString& path, int err);
void setStepHook(std::function<void(Step step, const QString& path)> hook);
void clearFailures();
} // namespace Testing

} // namespace TextFile

// Line n of a text file (1 = first, negative counts from the end, -1 being the empty piece
// after a final line end); lines as splitLines cuts them; the empty text for a missing file,
// a missing line or any failure. Reads the whole file on every call.
QString Zeile_lesen(const QString& path, int n);
