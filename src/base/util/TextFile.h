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

// The largest file any reader takes. Ten years of a diary are a few MB; 512 MiB leaves room for
// centuries of it and still fits in memory once decoded, while a file bigger than that is no
// file of ours (or a link to something endless) and would only exhaust the memory.
constexpr qint64 kMaxFileBytes = qint64(512) * 1024 * 1024;

// Whole file as bytes; throws 53 when missing, 76 when its folder is missing, 70/75/57 ... when
// it cannot be read, 75 when it is no regular file after following links (a named pipe, a
// device), 7 when it is larger than kMaxFileBytes; every error names the file. After any
// failure but 53 (nothing there to protect) the file stays not savable (checkSavable) until a
// later read of it succeeds: a table or record left empty by the failure never replaces it.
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

// A new folder of its own, only the owner's, from a pattern ending in "XXXXXX" (the folder
// for a file that another program opens); returns its path. Throws AppError, naming the folder
// it was to be made in.
QString makeTempFolder(const QString& pattern);

// How a written file's mode is set: Keep gives an existing file its own mode back and a new
// one the umask's; OwnerOnly makes it 0600, also while it is being written.
enum class FileMode { Keep, OwnerOnly };
// Whether a write may replace a file that already has the name. Never puts the new file in
// place only when the name is free (error 58 otherwise, the existing file untouched), also on
// file systems without an atomic no-replace rename (then by a hard link) or without either
// (then the writers of a name take turns by a reservation beside it). A crash at any moment
// leaves under the name nothing or the whole file, never an empty stand-in.
enum class Replace { Allowed, Never };

// A whole-file write in pieces: a temporary file ".<name>.glycora-tmp" beside the target,
// synced, renamed over the old file by commit(), then the folder synced. Dropped without
// commit() the old file stays as it was and the temporary file goes. Refused before any byte
// is written: a file that is not savable (55), a write-protected or non-regular target (75),
// a target the system does not let us write (70 on a read-only file system, as every write
// there), a missing folder (76), with Replace::Never a name that is taken (58, also at commit()).
// With Replace::Never the temporary file gets a name of its own, since two programs may
// create the same new file at once.
class AtomicWriter {
public:
    explicit AtomicWriter(const QString& path, FileMode mode = FileMode::Keep,
                          Replace replace = Replace::Allowed); // throws AppError
    ~AtomicWriter();
    AtomicWriter(const AtomicWriter&) = delete;
    AtomicWriter& operator=(const AtomicWriter&) = delete;
    void write(const char* data, qsizetype size); // throws AppError
    void commit();                                // throws AppError

private:
    [[noreturn]] void fail(int err, int fallback);
    void discard();
    int putInPlace(); // the rename, as the Replace option asks; an errno or 0

    QString m_name;      // the file name, for messages
    QString m_key;       // the absolute path, for the test seams
    QByteArray m_target; // native path written, symbolic links followed
    QByteArray m_temp;
    QByteArray m_folder;
    int m_fd = -1;
    int m_failure = 0; // the error number of a failed write, repeated by commit()
    Replace m_replace = Replace::Allowed;
};

// Writes the bytes to path through the temporary file, synced and renamed over the old file;
// on failure the old file stays as it was. Throws AppError.
void writeAtomic(const QString& path, const QByteArray& bytes, FileMode mode = FileMode::Keep,
                 Replace replace = Replace::Allowed);
// Each line followed by CR LF, encoded as Windows-1252.
QByteArray encodeLines(const QStringList& lines);
// The file of encodeLines(lines), written through writeAtomic.
void writeLines(const QString& path, const QStringList& lines, FileMode mode = FileMode::Keep);

// The temporary file a write of path uses; a crash can leave at most this one beside it. (A
// write that must not replace uses one with a name of its own, and this one as its reservation
// where the file system needs one.)
QString leftoverPath(const QString& path);
// Removes what interrupted writes left in the folder and its subfolders (".<name>.glycora-tmp");
// the next write of a file removes its own as well. Returns how many were removed. Meant for
// the start, on the data folder, before any file is written.
int removeLeftovers(const QString& folder);
// Removes the temporary files that interrupted writes of path left beside it (leftoverPath
// and the ones with a name of their own); for a file outside the data folder. The caller
// makes sure no write of path runs meanwhile. Returns how many were removed.
int removeLeftoversOf(const QString& path);

// " n ": the number text of line files.
QString numberText(qint64 n);

// A table whose load did not complete must not be written back over its file until it
// has been loaded again: the loader marks the file before it reads, every write asks.
void setLoadIncomplete(const QString& path, bool incomplete);
bool isLoadIncomplete(const QString& path);
// Whether the last read of the file failed for another reason than its absence.
bool lastReadFailed(const QString& path);
// Throws error 55 when the file's last load did not complete or its last read failed; the
// description names the file and says it is kept because it was not read completely.
void checkSavable(const QString& path);

// Test seams. Every file-system call of reading and writing goes through one seam: the hook
// sees each call just before it runs, with the file it really acts on (for write and fsync the
// file behind the descriptor: the temporary file while writing, the folder for its sync; for a
// rename its source); a call fails with the given errno for the file (an empty path: every
// file) until it is set to 0 again or clearFailures() runs, which also takes the hook away.
//   Read: open for reading. CreateTemp: open of the temporary file. Write, Sync: write and
//   fsync of it. Rename: the rename over the target. SyncFolder: fsync of the folder.
//   RenameNoReplace: the rename that never replaces (Replace::Never); EINVAL there stands for a
//   file system without it. Link: the hard link used then; EPERM there stands for a file
//   system without hard links. Reserve: the exclusive create of the reservation used then.
//   Access: the check that an existing target may be written. MakeFolder: makeTempFolder.
namespace Testing {
enum class Step {
    Read,
    CreateTemp,
    Write,
    Sync,
    Rename,
    SyncFolder,
    RenameNoReplace,
    Reserve,
    Link,
    Access,
    MakeFolder
};
void failStep(Step step, const QString& path, int err);
void setStepHook(std::function<void(Step step, const QString& path)> hook);
void clearFailures();
} // namespace Testing

} // namespace TextFile

// Line n of a text file (1 = first, negative counts from the end, -1 being the empty piece
// after a final line end); lines as splitLines cuts them; the empty text for a missing file,
// a missing line or any failure. Reads the whole file on every call.
QString Zeile_lesen(const QString& path, int n);
