#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QSaveFile;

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

// Whole file as bytes; throws 53 when missing, 75/70 when unreadable.
QByteArray readBytes(const QString& path);
QString readText(const QString& path);

// Splits at every CR LF pair; a lone CR or LF stays in its piece; a text ending in
// CR LF yields an empty last piece.
QStringList splitCrLf(const QString& text);
// Lines of a line or record file: split at LF with one CR before it dropped, so files with
// LF-only line ends read too; the empty piece after a final line end is not a line.
QStringList splitLines(const QString& text);

// A whole-file write in pieces: a temporary file in the same folder, synced and renamed over
// the old file by commit(); dropped without commit() the old file stays as it was.
class AtomicWriter {
public:
    explicit AtomicWriter(const QString& path); // throws AppError
    ~AtomicWriter();
    AtomicWriter(const AtomicWriter&) = delete;
    AtomicWriter& operator=(const AtomicWriter&) = delete;
    void write(const char* data, qsizetype size); // throws AppError
    void commit();                                // throws AppError

private:
    std::unique_ptr<QSaveFile> m_file;
    bool m_committed = false;
};

// Writes the bytes to path through a temporary file in the same folder, synced and renamed
// over the old file; on failure the old file stays as it was. Throws AppError.
void writeAtomic(const QString& path, const QByteArray& bytes);
// Each line followed by CR LF, encoded as Windows-1252.
void writeLines(const QString& path, const QStringList& lines);

// " n ": the number text of line files.
QString numberText(qint64 n);

// A table whose load did not complete must not be written back over its file until it
// has been loaded again: the loader marks the file, writers ask before writing.
void setLoadIncomplete(const QString& path, bool incomplete);
bool isLoadIncomplete(const QString& path);
// Throws error 55 when the file's last load did not complete.
void checkSavable(const QString& path);

} // namespace TextFile

// Line n of a text file (1 = first, negative counts from the end); the empty text for a
// missing file, a missing line or any failure. Reads the whole file on every call.
QString Zeile_lesen(const QString& path, int n);
