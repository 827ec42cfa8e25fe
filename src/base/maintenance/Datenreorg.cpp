/*
 * Converts a record file in memory and then swaps it in as a whole. Datei_umwandeln reads all
 * bytes, umwandeln passes each line through zeileUmwandeln and collects the result, and schreiben
 * puts that out through an atomic writer. The old file stays in place until the final commit, so a
 * cancel in either phase leaves it untouched. Progress totals cost an extra counting pass, made
 * only when a callback is given.
 */
#include "base/maintenance/Datenreorg.h"

#include "base/core/RecordFile.h"
#include "base/util/AppError.h"
#include "base/util/AppPaths.h"
#include "base/util/Numbers.h"
#include "base/util/TextFile.h"

#include <QDir>

#include <cstring>

namespace Datenreorg {

namespace {

// Lines as every reader cuts them.
template <class F>
void forEachLine(QByteArrayView bytes, F&& f)
{
    TextFile::forEachLine(bytes.data(), bytes.size(),
                          [&](const char* begin, qsizetype size) { f(QByteArrayView(begin, size)); });
}

int countLines(QByteArrayView bytes)
{
    int n = 0;
    forEachLine(bytes, [&](QByteArrayView) { ++n; });
    return n;
}

} // namespace

int alteFelder(Teil teil)
{
    return teil == Teil::Messungen ? 23 : 14;
}

int neueFelder(Teil teil)
{
    return teil == Teil::Messungen ? 38 : 15;
}

QString dateiname(Teil teil)
{
    return teil == Teil::Messungen ? QStringLiteral("messungen.dat") : QStringLiteral("laborwerte.dat");
}

QString pfad(Teil teil)
{
    return AppPaths::dataFile(dateiname(teil));
}

void zeilenDurchlaufen(QByteArrayView bytes, const std::function<void(QByteArrayView zeile)>& f)
{
    forEachLine(bytes, f);
}

QByteArray zeileUmwandeln(QByteArrayView zeile, Teil teil, bool* changed)
{
    // Counted as the loader will cut the line, or a TAB in a field makes it one field too many.
    const int fields = RecordFile::fieldCount(zeile);
    const int wanted = neueFelder(teil);
    // From here on wanted - fields is positive. The old field count is not consulted: a Messungen
    // line of 10 fields is padded too, by 28.
    if (fields >= wanted) {
        if (changed)
            *changed = false;
        return zeile.toByteArray();
    }
    const QByteArrayView date = zeile.first(RecordFile::fieldEnd(zeile));
    QByteArray out;
    out.reserve(zeile.size() + 16 + wanted - fields);
    // An empty or already plain date skips the decode and encode, so its bytes stay as they are.
    if (date.isEmpty() || RecordFile::isPlainDate(date)) {
        out.append(zeile);
    } else {
        out.append(TextFile::encode(Numbers::reformatDate(TextFile::decode(date.data(), date.size()))));
        out.append(zeile.sliced(date.size()));
    }
    // One separator per missing field: a Messungen line of 23 fields gets 15 and so reaches 38.
    out.append(wanted - fields, ';');
    if (changed)
        *changed = true;
    return out;
}

std::optional<Ergebnis> umwandeln(QByteArrayView alt, Teil teil, const Schritt& schritt)
{
    Ergebnis result;
    const int total = schritt ? countLines(alt) : 0;
    result.bytes.reserve(alt.size() + alt.size() / 8 + 64);
    bool cancelled = false;
    forEachLine(alt, [&](QByteArrayView line) {
        // The line walk cannot be stopped from inside, so after a cancel the remaining lines are
        // passed over.
        if (cancelled)
            return;
        bool changed = false;
        result.bytes.append(zeileUmwandeln(line, teil, &changed));
        result.bytes.append("\r\n", 2);
        ++result.zeilen;
        result.umgewandelt += changed;
        if (schritt && !schritt(result.zeilen, total))
            cancelled = true;
    });
    if (cancelled)
        return std::nullopt;
    return result;
}

bool schreiben(const QString& path, const QByteArray& bytes, const Schritt& schritt)
{
    TextFile::AtomicWriter writer(path);
    const int total = schritt ? countLines(bytes) : 0;
    constexpr qsizetype piece = 256 * 1024;
    const char* data = bytes.constData();
    const char* const end = data + bytes.size();
    const char* pending = data;
    int done = 0;
    while (data < end) {
        // Steps line by line for the callback, while output gathers until a piece of 256 KB is
        // full or the data end. A last line without LF counts as well. Empty bytes skip the loop
        // and commit an empty file.
        const char* lf = static_cast<const char*>(std::memchr(data, '\n', size_t(end - data)));
        data = lf ? lf + 1 : end;
        if (data - pending >= piece || data == end) {
            writer.write(pending, data - pending);
            pending = data;
        }
        // Dropping the writer without commit keeps the old file.
        if (schritt && !schritt(++done, total))
            return false;
    }
    writer.commit();
    return true;
}

bool Datei_umwandeln(const QString& path, Teil teil, const Schritt& umwandelnSchritt, const Schritt& schreibSchritt)
{
    const QByteArray old = TextFile::readBytes(path);
    const std::optional<Ergebnis> result = umwandeln(old, teil, umwandelnSchritt);
    // A cancelled conversion ends before the writer exists. Otherwise the file is rewritten even
    // if no line changed.
    if (!result)
        return false;
    return schreiben(path, result->bytes, schreibSchritt);
}

} // namespace Datenreorg
