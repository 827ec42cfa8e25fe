#include "base/maintenance/Sicherung.h"

#include "base/maintenance/SicherungJournal.h"
#include "base/util/AppError.h"
#include "base/util/Clock.h"
#include "base/util/Cp1252.h"
#include "base/util/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Sicherung {

namespace {

constexpr quint16 kClassicDims = 1;
constexpr quint16 kExtendedDims = 0xFFFF;
constexpr qsizetype kHeader = 10;
constexpr qsizetype kTrailer = 4;

// mail.dat holds the sealed mail password: never readable by others, not even staged.
bool ownerOnly(const QString& name)
{
    return name == QLatin1String("mail.dat");
}

void putU16(QByteArray& out, quint16 v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void putU32(QByteArray& out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

void putU64(QByteArray& out, quint64 v)
{
    for (int i = 0; i < 8; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

quint64 getLE(QByteArrayView bytes, qsizetype at, int size)
{
    quint64 v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | quint8(bytes[at + i]);
    return v;
}

void putField(QByteArray& out, const QByteArray& field, bool extended)
{
    if (field.size() < kClassicLimit) {
        putU16(out, quint16(field.size()));
    } else {
        // Only the extended layout gets here (packen chooses it for such a field).
        Q_ASSERT(extended);
        putU16(out, kExtendedDims);
        putU64(out, quint64(field.size()));
    }
    out.append(field);
}

qsizetype fieldSize(qsizetype size)
{
    return (size < kClassicLimit ? 2 : 10) + size;
}

[[noreturn]] void broken(int number, const QString& reason)
{
    throw AppError(number, reason);
}

// A name from a hostile file, shown as it is stored: a character that would not show (a control
// character, a byte the code page leaves undefined, a soft hyphen, a space other than the
// plain one) is written as "\x" and its byte in hex, so that a name with a hidden byte never
// looks like a good one. Long names are cut.
QString shown(const QString& text)
{
    QString out;
    for (const QChar c : text.left(80)) {
        if (c.isPrint() && (c == QLatin1Char(' ') || !c.isSpace())) {
            out += c;
            continue;
        }
        const int byte = Cp1252::fromUnicode(c.unicode());
        const int code = byte < 0 ? int(c.unicode()) : byte;
        out += QStringLiteral("\\x") + QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    return text.size() > 80 ? out + QStringLiteral("…") : out;
}

QString backslashed(const QString& path)
{
    QString p = QFileInfo(path).absoluteFilePath();
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return p;
}

// An AppError from reading or writing a file, with the file named.
[[noreturn]] void rethrowFor(const AppError& e, const QString& path)
{
    throw AppError(e.number(), QStringLiteral("%1: %2").arg(e.description(), QDir::toNativeSeparators(path)));
}

[[noreturn]] void systemError(int err, const QString& what, const QString& path)
{
    const int number = AppError::numberForErrno(err);
    throw AppError(number,
                   QStringLiteral("%1 (%2): %3").arg(what, AppError::describe(number), QDir::toNativeSeparators(path)));
}

// Reads a file of the list; a missing one is created empty when asked to.
QByteArray readListed(const QString& path, bool createMissing)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink() && createMissing) {
        try {
            TextFile::writeAtomic(path, QByteArray(),
                                  ownerOnly(info.fileName()) ? TextFile::FileMode::OwnerOnly : TextFile::FileMode::Keep,
                                  TextFile::Replace::Never);
        } catch (const AppError& e) {
            if (e.number() != AppError::FileExists) // made meanwhile: nothing to add
                throw AppError(e.number(),
                               QStringLiteral("Die fehlende Datei konnte nicht leer angelegt werden (%1): %2")
                                   .arg(AppError::describe(e.number()), QDir::toNativeSeparators(path)));
        }
        return QByteArray();
    }
    try {
        return TextFile::readBytes(path);
    } catch (const AppError& e) {
        rethrowFor(e, path);
    }
}

void writeFully(int fd, const QByteArray& bytes, const QString& path)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;
            systemError(err, QStringLiteral("Die Datei konnte nicht geschrieben werden"), path);
        }
        p += n;
        left -= n;
    }
}

// New files written in one batch: each is written and its write-back started at once, and
// sync() waits for all of them, so the disk sees one stream instead of a flush per file. Until
// keep(), the files are removed again when the batch goes. Not TextFile's atomic writer: every
// name here is new, and the journal, not a rename per file, keeps the set whole.
class NewFiles {
public:
    NewFiles() = default;
    NewFiles(const NewFiles&) = delete;
    NewFiles& operator=(const NewFiles&) = delete;
    ~NewFiles()
    {
        // Newest first: a restore's journal goes before the files it names.
        for (auto it = m_files.crbegin(); it != m_files.crend(); ++it) {
            const File& f = *it;
            if (f.fd >= 0)
                ::close(f.fd);
            if (!f.temp.isEmpty())
                Datei::loeschen(f.temp);
            else if (!m_keep && f.named && !f.handedOver)
                Datei::loeschen(f.path);
        }
    }

    // unnamed: the file gets its name only once it is whole and synced (an unnamed file of the
    // folder, linked in by sync()), so a crash leaves no half container behind. Where the file
    // system has no unnamed files it is named at once.
    void add(const QString& path, const QByteArray& bytes, bool privateFile, bool unnamed = false)
    {
        const QByteArray native = QFile::encodeName(path);
        const int mode = privateFile ? 0600 : 0666;
        int fd = -1;
        if (unnamed) {
            fd = Datei::anlegen(QFile::encodeName(QFileInfo(path).absolutePath()), O_TMPFILE | O_WRONLY, mode);
            if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT)
                systemError(errno, QStringLiteral("Die Datei konnte nicht angelegt werden"), path);
        }
        // Without unnamed files it is written under the leftover name beside it, which the next
        // listing of the folder clears, and renamed once whole: no cut container under its name.
        const bool named = fd < 0;
        const QByteArray temp = unnamed ? QFile::encodeName(TextFile::leftoverPath(path)) : QByteArray();
        if (named)
            fd = Datei::anlegen(temp.isEmpty() ? native : temp, O_WRONLY | O_CREAT | O_EXCL, mode);
        if (fd < 0)
            systemError(errno, QStringLiteral("Die Datei konnte nicht angelegt werden"), path);
        m_files.append({native, fd, named, named ? temp : QByteArray()});
        writeFully(fd, bytes, path);
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }

    void sync()
    {
        for (File& f : m_files) {
            bool ok = Datei::syncen(f.fd, f.temp.isEmpty() ? f.path : f.temp) == 0;
            int err = errno;
            if (ok && !f.named) {
                const QByteArray self = "/proc/self/fd/" + QByteArray::number(f.fd);
                ok = Datei::verknuepfen(self, f.path, true) == 0;
                err = errno;
                f.named = ok;
            }
            ::close(f.fd);
            f.fd = -1;
            if (ok && !f.temp.isEmpty()) {
                // Never over a container of the same name: its name is taken, so this one fails.
                ok = Datei::umbenennenOhneErsetzen(f.temp, f.path) == 0;
                if (!ok && errno == EINVAL) { // a file system without it: take the name only while it is free
                    if (::access(f.path.constData(), F_OK) == 0)
                        errno = EEXIST;
                    else
                        ok = Datei::umbenennen(f.temp, f.path) == 0;
                }
                err = errno;
                if (ok)
                    f.temp.clear();
            }
            if (!ok)
                systemError(err, QStringLiteral("Die Datei konnte nicht gespeichert werden"),
                            QFile::decodeName(f.path));
        }
    }

    void keep() { m_keep = true; }
    // Once synced, the file is another's to remove: the batch leaves it alone from then on.
    void handOver(const QString& path)
    {
        for (File& f : m_files)
            if (f.path == QFile::encodeName(path))
                f.handedOver = true;
    }

private:
    struct File {
        QByteArray path;
        int fd = -1;
        bool named = true;
        QByteArray temp; // written under this name, renamed to path by sync()
        bool handedOver = false;
    };
    QList<File> m_files;
    bool m_keep = false;
};

// The restore's hidden folder ".ruecksicherung-XXXXXX" in the data folder, with "neu" in it,
// made through the restore's steps, so a refusal keeps its cause. Until keep(), it goes again
// with what is in it.
class StagingFolder {
public:
    explicit StagingFolder(const QString& datenordner)
    {
        static const QLatin1String chars("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
        int err = EEXIST;
        for (int tries = 0; err == EEXIST && tries < 100; ++tries) {
            QString name = QStringLiteral(".ruecksicherung-");
            for (int i = 0; i < 6; ++i)
                name += chars.at(QRandomGenerator::global()->bounded(int(chars.size())));
            m_path = datenordner + QLatin1Char('/') + name;
            // The owner's only, as the staged mail.dat is.
            err = Datei::ordnerAnlegen(QFile::encodeName(m_path), 0700) == 0 ? 0 : errno;
        }
        if (err == 0 && Datei::ordnerAnlegen(QFile::encodeName(filePath(QStringLiteral("neu")))) != 0) {
            err = errno;
            ::rmdir(QFile::encodeName(m_path).constData());
        }
        if (err != 0)
            systemError(err, QStringLiteral("Im Datenordner kann nicht geschrieben werden"), datenordner);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    ~StagingFolder()
    {
        if (!m_keep)
            QDir(m_path).removeRecursively();
    }

    QString path() const { return m_path; }
    QString filePath(const QString& name) const { return m_path + QLatin1Char('/') + name; }
    void keep() { m_keep = true; }

private:
    QString m_path;
    bool m_keep = false;
};

QString safetyName(const QString& folder)
{
    const QString stamp = Clock::now().toString(QStringLiteral("dd_MM_yyyy_hh_mm_ss"));
    const QString base = folder + QStringLiteral("/GLY_vor_Ruecksicherung_") + stamp;
    QString name = base + QStringLiteral(".dsi");
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QStringLiteral("_%1.dsi").arg(n);
    return name;
}

} // namespace

const QStringList& Sicherungsliste()
{
    static const QStringList list{
        QStringLiteral("einstellungen.dat"), QStringLiteral("gewicht.dat"),       QStringLiteral("groesse.dat"),
        QStringLiteral("hausarzt.dat"),      QStringLiteral("laborwerte.dat"),    QStringLiteral("mail.dat"),
        QStringLiteral("messungen.dat"),     QStringLiteral("notfallperson.dat"), QStringLiteral("person.dat"),
        QStringLiteral("termine.dat"),       QStringLiteral("weitere_medis.dat"), QStringLiteral("zaehler.dat")};
    return list;
}

QStringList Pfade(const QString& dataFolder)
{
    QStringList paths;
    for (const QString& name : Sicherungsliste())
        paths << dataFolder + QLatin1Char('/') + name;
    return paths;
}

QString Dateiname_von_Pfad(const QString& pfad)
{
    const qsizetype at = pfad.lastIndexOf(QLatin1Char('\\'));
    return at < 0 ? pfad : pfad.mid(at + 1);
}

QByteArray packen(const Sicherungsdatei& datei)
{
    QList<QByteArray> paths;
    paths.reserve(datei.Eintraege.size());
    bool extended = false;
    qsizetype total = kHeader + kTrailer;
    for (const Sicherungseintrag& e : datei.Eintraege) {
        paths << TextFile::encode(e.Pfad);
        extended = extended || paths.last().size() >= kClassicLimit || e.Inhalt.size() >= kClassicLimit;
        total += fieldSize(paths.last().size()) + fieldSize(e.Inhalt.size());
    }
    QByteArray out;
    out.reserve(total);
    putU16(out, extended ? kExtendedDims : kClassicDims);
    putU32(out, quint32(datei.Eintraege.size()));
    putU32(out, 0);
    for (qsizetype i = 0; i < datei.Eintraege.size(); ++i) {
        putField(out, paths.at(i), extended);
        putField(out, datei.Eintraege.at(i).Inhalt, extended);
    }
    putU32(out, quint32(datei.Obergrenze));
    return out;
}

Sicherungsdatei entpacken(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    if (size < kHeader + kTrailer)
        broken(AppError::InputPastEnd,
               QStringLiteral("Die Datei ist mit %1 Bytes zu kurz für eine Datensicherung.").arg(size));
    if (size > kMaxContainerBytes)
        broken(AppError::InvalidCall, QStringLiteral("Die Datei ist zu groß für eine Datensicherung von Glycora."));
    const quint16 dims = quint16(getLE(bytes, 0, 2));
    if (dims != kClassicDims && dims != kExtendedDims)
        broken(AppError::TypeMismatch,
               QStringLiteral("Die Datei ist keine Datensicherung von Glycora (unbekannter Dateianfang)."));
    const bool extended = dims == kExtendedDims;
    const quint64 count = getLE(bytes, 2, 4);
    const qint32 lowest = qint32(quint32(getLE(bytes, 6, 4)));
    if (lowest != 0)
        broken(AppError::OutOfRange,
               QStringLiteral("Die Datensicherung ist beschädigt: ihr erster Eintrag hat die Nummer %1 statt 0.")
                   .arg(lowest));
    const qsizetype end = size - kTrailer;
    // Every entry takes at least its two 2-byte lengths.
    if (count > quint64(end - kHeader) / 4)
        broken(AppError::InputPastEnd,
               QStringLiteral("Die Datensicherung ist beschädigt: %1 Einträge passen nicht in eine Datei von %2 Bytes.")
                   .arg(count)
                   .arg(size));

    Sicherungsdatei datei;
    datei.Eintraege.reserve(qsizetype(count));
    qsizetype at = kHeader;
    auto field = [&](quint64 entry) -> QByteArrayView {
        if (end - at < 2)
            broken(AppError::InputPastEnd,
                   QStringLiteral("Die Datensicherung ist beschädigt: der Eintrag %1 reicht über das Dateiende hinaus.")
                       .arg(entry));
        quint64 length = getLE(bytes, at, 2);
        at += 2;
        if (extended && length == kExtendedDims) {
            if (end - at < 8)
                broken(AppError::InputPastEnd,
                       QStringLiteral("Die Datensicherung ist beschädigt: der Eintrag %1 reicht über das Dateiende "
                                      "hinaus.")
                           .arg(entry));
            length = getLE(bytes, at, 8);
            at += 8;
        }
        if (length > quint64(end - at))
            broken(AppError::InputPastEnd,
                   QStringLiteral("Die Datensicherung ist beschädigt: der Eintrag %1 ist länger als der Rest der "
                                  "Datei.")
                       .arg(entry));
        const QByteArrayView view = bytes.sliced(at, qsizetype(length));
        at += qsizetype(length);
        return view;
    };
    for (quint64 i = 0; i < count; ++i) {
        const QByteArrayView path = field(i);
        const QByteArrayView content = field(i);
        datei.Eintraege.append({TextFile::decode(path.data(), path.size()), content.toByteArray()});
    }
    if (at != end)
        broken(AppError::InvalidCall,
               QStringLiteral("Die Datensicherung ist beschädigt: nach dem letzten Eintrag folgen %1 Bytes, die "
                              "nicht dazugehören.")
                   .arg(end - at));
    datei.Obergrenze = qint32(quint32(getLE(bytes, end, 4)));
    // The highest index is the last entry's: anything else would restore some entries and
    // remove the data files of the others.
    if (datei.Obergrenze < 0 || quint64(datei.Obergrenze) + 1 != count)
        broken(AppError::OutOfRange,
               QStringLiteral("Die Datensicherung ist beschädigt: die höchste Nummer %1 passt nicht zu %2 Einträgen.")
                   .arg(datei.Obergrenze)
                   .arg(count));
    return datei;
}

QList<std::pair<QString, QByteArray>> pruefen(const Sicherungsdatei& datei)
{
    QList<std::pair<QString, QByteArray>> files;
    QSet<QString> seen;
    for (qint32 i = 0; i <= datei.Obergrenze && i < datei.Eintraege.size(); ++i) {
        const Sicherungseintrag& e = datei.Eintraege.at(i);
        const QString name = Dateiname_von_Pfad(e.Pfad);
        QString why;
        if (name.isEmpty())
            why = QStringLiteral("kein Dateiname");
        else if (name == QLatin1String(".") || name == QLatin1String(".."))
            why = QStringLiteral("Ordnerverweis");
        for (QChar c : name) {
            if (!why.isEmpty())
                break;
            if (c == QLatin1Char('/'))
                why = QStringLiteral("Schrägstrich");
            else if (c == QLatin1Char(':'))
                why = QStringLiteral("Laufwerksangabe");
            else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                why = QStringLiteral("Steuerzeichen");
        }
        // A NUL anywhere in the path would cut it short wherever it is passed on.
        if (why.isEmpty() && e.Pfad.contains(QChar(0)))
            why = QStringLiteral("Nullzeichen im Pfad");
        if (!why.isEmpty())
            broken(AppError::InvalidCall,
                   QStringLiteral("Die Datensicherung enthält im Eintrag %1 den unzulässigen Dateinamen „%2“ (%3).")
                       .arg(i)
                       .arg(shown(name), why));
        QString canonical;
        for (const QString& listed : Sicherungsliste())
            if (name.compare(listed, Qt::CaseInsensitive) == 0)
                canonical = listed;
        if (canonical.isEmpty())
            broken(AppError::InvalidCall,
                   QStringLiteral("Die Datensicherung enthält im Eintrag %1 die Datei „%2“, die nicht zu den Daten "
                                  "von Glycora gehört.")
                       .arg(i)
                       .arg(shown(name)));
        if (seen.contains(canonical))
            broken(AppError::InvalidCall,
                   QStringLiteral("Die Datensicherung enthält die Datei „%1“ zweimal.").arg(canonical));
        seen.insert(canonical);
        files.append({canonical, e.Inhalt});
    }
    return files;
}

void Sicherung_schreiben(const QStringList& pfade, const QString& containerPfad, const Fortschritt& schritt)
{
    Sicherungsdatei datei;
    datei.Obergrenze = qint32(pfade.size()) - 1;
    qint64 total = kHeader + kTrailer;
    for (qsizetype i = 0; i < pfade.size(); ++i) {
        const QString& path = pfade.at(i);
        Sicherungseintrag e{backslashed(path), readListed(path, true)};
        total += fieldSize(TextFile::encode(e.Pfad).size()) + fieldSize(e.Inhalt.size());
        if (total > kMaxContainerBytes)
            broken(AppError::InvalidCall,
                   QStringLiteral("Die Daten sind zu groß für eine Datensicherung (mehr als %1 MB).")
                       .arg(kMaxContainerBytes / (1024 * 1024)));
        datei.Eintraege.append(std::move(e));
        if (schritt)
            schritt(int(i + 1), int(pfade.size()));
    }
    try {
        TextFile::writeAtomic(containerPfad, packen(datei));
    } catch (const AppError& e) {
        rethrowFor(e, containerPfad);
    }
}

QString Sicherungsname(const QString& datumsstempel)
{
    return datumsstempel.isEmpty() ? QStringLiteral("GLY_Datensicherung.dsi")
                                   : QStringLiteral("GLY_") + datumsstempel + QStringLiteral("_Sicherung.dsi");
}

bool istSicherungsname(const QString& name)
{
    static const QRegularExpression re(QRegularExpression::anchoredPattern(
        QStringLiteral("GLY_(Datensicherung|[0-9]{2}_[0-9]{2}_[0-9]{4}_Sicherung)\\.dsi")));
    return re.match(name).hasMatch();
}

int Reste_entfernen(const QString& ordner, const std::function<bool(const QString& name)>& gehoert)
{
    int removed = 0;
    const QStringList names =
        QDir(ordner).entryList({QStringLiteral(".*.dsi.glycora-tmp")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QString path = ordner + QLatin1Char('/') + name;
        const QString container = name.mid(1, name.size() - 13);
        struct stat st {};
        // Only the writer's own name for such a container: "." + the container's name + the
        // suffix, and only a file it wrote.
        if ((!gehoert || gehoert(container)) && TextFile::leftoverPath(ordner + QLatin1Char('/') + container) == path
            && ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)
            && Datei::loeschen(QFile::encodeName(path)) == 0)
            ++removed;
    }
    return removed;
}

QList<std::pair<QString, QByteArray>> Sicherung_pruefen(const QString& containerPfad)
{
    const QFileInfo info(containerPfad);
    if (containerPfad.isEmpty() || info.isDir())
        broken(AppError::PathFileAccess, QStringLiteral("Es ist keine Sicherungsdatei ausgewählt."));
    if (!info.exists())
        broken(AppError::FileNotFound, QStringLiteral("Die Sicherungsdatei wurde nicht gefunden: %1")
                                           .arg(QDir::toNativeSeparators(containerPfad)));
    if (info.size() > kMaxContainerBytes)
        broken(AppError::InvalidCall, QStringLiteral("Die Datei ist zu groß für eine Datensicherung von Glycora."));
    QByteArray bytes;
    try {
        bytes = TextFile::readBytes(containerPfad);
    } catch (const AppError& e) {
        rethrowFor(e, containerPfad);
    }
    return pruefen(entpacken(bytes));
}

namespace {

QString restoreInto(const QString& containerPfad, const QString& zielordner, const QString& sicherheitsordner,
                    const Fortschritt& schritt, bool& dataTouched)
{
    // 1. The whole container, checked before anything is touched; so is every data file it
    //    would replace or remove.
    const QList<std::pair<QString, QByteArray>> files = Sicherung_pruefen(containerPfad);
    if (!QFileInfo(zielordner).isDir())
        broken(AppError::PathNotFound,
               QStringLiteral("Der Datenordner wurde nicht gefunden: %1").arg(QDir::toNativeSeparators(zielordner)));
    Schreibschutz_pruefen(zielordner);
    // What an earlier run left is settled first, so the safety copy holds one whole set; what
    // cannot be settled is kept apart, out of this restore's way.
    Ruecksicherung_vollenden(zielordner);
    Ungeklaertes_beiseitelegen(zielordner);

    // 2. The data as they are now, in a safety container of their own. Files that are missing
    //    now stay out of it, so restoring it gives back exactly this state.
    QSet<QString> restored;
    for (const auto& file : files)
        restored.insert(file.first);
    Sicherungsdatei safety;
    Austausch austausch;
    for (const QString& name : Sicherungsliste()) {
        const QString path = zielordner + QLatin1Char('/') + name;
        const QFileInfo f(path);
        const bool existed = f.exists() || f.isSymLink();
        if (existed)
            safety.Eintraege.append({backslashed(path), readListed(path, false)});
        if (restored.contains(name))
            austausch.Dateien.append({name, existed ? Aktion::Ersetzen : Aktion::Anlegen});
        else if (existed)
            austausch.Dateien.append({name, Aktion::Entfernen});
    }
    safety.Obergrenze = qint32(safety.Eintraege.size()) - 1;

    const int steps = int(files.size() + austausch.Dateien.size());
    int done = 0;
    auto advance = [&] {
        ++done;
        if (schritt)
            schritt(done, steps);
    };

    // The staging folder outlives the batch, so a failed batch takes its journal away first.
    StagingFolder stage(zielordner);
    austausch.Stagingordner = QFileInfo(stage.path()).fileName();

    const QString safetyPath = safetyName(sicherheitsordner);
    NewFiles written;
    try {
        written.add(safetyPath, packen(safety), false, true);
    } catch (const AppError& e) {
        // Its description names the safety container already.
        throw AppError(e.number(), QStringLiteral("Ihre aktuellen Daten konnten vorher nicht gesichert werden. ")
                                       + e.description());
    }
    safety = Sicherungsdatei();

    // 3. Every file of the container beside the data files, on the same file system, so that
    //    putting one in place is a single rename, and the journal that names them. All of them
    //    and the safety container reach the disk in one batch before the first data file
    //    moves; a journal whose data files have not moved yet is dropped by the next start.
    for (const auto& [name, content] : files) {
        written.add(stage.filePath(QStringLiteral("neu/") + name), content, ownerOnly(name));
        advance();
    }
    written.add(Journal::journalPfad(zielordner), Journal::inhalt(austausch), false);
    written.sync();
    Datei::ordnerSyncen(sicherheitsordner);
    Datei::ordnerSyncen(stage.filePath(QStringLiteral("neu")));
    Datei::ordnerSyncen(stage.path());
    Datei::ordnerSyncen(zielordner);
    // From here on the journal owns the staging folder and itself: the next start finishes
    // what we do not. Only the safety container stays the batch's, until the restore is done.
    stage.keep();
    written.handOver(Journal::journalPfad(zielordner));

    // 4. Each data file replaced by its staged copy in one rename (the old one kept aside), or
    //    moved aside when the container does not hold it; on any failure every old file goes
    //    back.
    try {
        Journal::vorwaerts(zielordner, austausch, advance);
    } catch (...) {
        // Should we die while putting things back, the next start goes on doing so; without
        // that written down, nothing goes back here, and the next start finishes the restore.
        austausch.Zustand = Stand::Zurueck;
        bool recorded = true;
        try {
            Journal::schreiben(zielordner, austausch);
        } catch (const AppError&) {
            recorded = false;
        }
        if (recorded && Journal::zurueck(zielordner, austausch)) {
            // Back as it was: the batch's destructor removes the safety container.
            // How it ended stays on record until the user has been told.
            Journal::beenden(zielordner, austausch, Stand::Rueckgaengig);
            throw;
        }
        // The old files stay in the staging folder, and the journal lets the next start try again;
        // the safety container holds them as well.
        written.keep();
        dataTouched = true;
        int number = AppError::DeviceIO;
        QString reason = AppError::describe(number);
        try {
            throw;
        } catch (const AppError& e) {
            number = e.number();
            reason = e.description();
        } catch (...) {
        }
        const QString what = recorded ? QStringLiteral("Der vorherige Stand konnte nicht vollständig wiederhergestellt "
                                                       "werden.")
                                      : QStringLiteral("Die Rücksicherung wird beim nächsten Start von Glycora "
                                                       "abgeschlossen oder rückgängig gemacht.");
        throw AppError(number, QStringLiteral("%1\n%2 Ihre bisherigen Daten sind gesichert in: %3")
                                   .arg(reason, what, QDir::toNativeSeparators(safetyPath)));
    }
    written.keep();
    Journal::beenden(zielordner, austausch, Stand::Abgeschlossen);
    return safetyPath;
}

} // namespace

void Schreibschutz_pruefen(const QString& zielordner)
{
    for (const QString& name : Sicherungsliste()) {
        struct stat st {};
        const QByteArray path = QFile::encodeName(zielordner + QLatin1Char('/') + name);
        // By the mode bits, as every save checks: the superuser may write anything.
        if (::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0)
            broken(AppError::PathFileAccess, QStringLiteral("%1: %2 ist schreibgeschützt und wird nicht überschrieben.")
                                                 .arg(AppError::describe(AppError::PathFileAccess), name));
    }
}

QString Sicherung_zuruecklesen(const QString& containerPfad, const QString& zielordner,
                               const QString& sicherheitsordner, const Fortschritt& schritt)
{
    bool dataTouched = false;
    try {
        return restoreInto(containerPfad, zielordner, sicherheitsordner, schritt, dataTouched);
    } catch (const AppError& e) {
        if (dataTouched)
            throw;
        throw AppError(e.number(), e.description() + QStringLiteral("\nIhre Daten wurden nicht verändert."));
    }
}

} // namespace Sicherung
