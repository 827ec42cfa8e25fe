#include "base/maintenance/SicherungJournal.h"

#include "base/maintenance/Sicherung.h"
#include "base/util/AppError.h"
#include "base/util/Clock.h"
#include "base/util/TextFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Sicherung {

namespace {

std::function<int(Datei::Schritt, const QString&)>& hook()
{
    static std::function<int(Datei::Schritt, const QString&)> h;
    return h;
}

// The hook's verdict: true when the step may run; errno is set when it may not.
bool mayRun(Datei::Schritt schritt, const QByteArray& pfad)
{
    if (!hook())
        return true;
    if (const int err = hook()(schritt, QFile::decodeName(pfad))) {
        errno = err;
        return false;
    }
    return true;
}

// Version 1 journals had no checksum; one left by an earlier version is still read.
const QLatin1String kHeadWithoutSum("Glycora-Ruecksicherung 1");
const QLatin1String kHead("Glycora-Ruecksicherung 2");
const QLatin1String kFolderKey("ordner=");
const QLatin1String kStateKey("stand=");
const QLatin1String kEnd("ende");

QChar letter(Aktion a)
{
    switch (a) {
    case Aktion::Ersetzen:
        return QLatin1Char('E');
    case Aktion::Anlegen:
        return QLatin1Char('A');
    case Aktion::Entfernen:
        break;
    }
    return QLatin1Char('L');
}

QString stateWord(Stand s)
{
    switch (s) {
    case Stand::Vor:
        return QStringLiteral("vor");
    case Stand::Zurueck:
        return QStringLiteral("zurueck");
    case Stand::Abgeschlossen:
        return QStringLiteral("abgeschlossen");
    case Stand::Rueckgaengig:
        break;
    }
    return QStringLiteral("rueckgaengig");
}

bool ended(Stand s)
{
    return s == Stand::Abgeschlossen || s == Stand::Rueckgaengig;
}

bool isStagingName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^\\.ruecksicherung-[A-Za-z0-9]+$"));
    return re.match(name).hasMatch();
}

// A journal that does not read as one we wrote is not acted on: nothing outside the list and
// the staging folder may ever be moved because of it. lines: head, folder, state, files.
bool parse(const QStringList& lines, bool withOutcome, Austausch& out)
{
    if (lines.size() < 3 || !lines.at(1).startsWith(kFolderKey) || !lines.at(2).startsWith(kStateKey))
        return false;
    out.Stagingordner = lines.at(1).mid(kFolderKey.size());
    if (!isStagingName(out.Stagingordner))
        return false;
    const QString state = lines.at(2).mid(kStateKey.size());
    const QList<Stand> known = withOutcome
                                   ? QList<Stand>{Stand::Vor, Stand::Zurueck, Stand::Abgeschlossen, Stand::Rueckgaengig}
                                   : QList<Stand>{Stand::Vor, Stand::Zurueck};
    bool stateKnown = false;
    for (Stand s : known)
        if (state == stateWord(s)) {
            out.Zustand = s;
            stateKnown = true;
        }
    if (!stateKnown)
        return false;
    for (qsizetype i = 3; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.size() < 3 || line.at(1) != QLatin1Char(' '))
            return false;
        const QString name = line.mid(2);
        if (!Sicherungsliste().contains(name))
            return false;
        const QChar l = line.at(0);
        const Aktion a = l == QLatin1Char('E')   ? Aktion::Ersetzen
                         : l == QLatin1Char('A') ? Aktion::Anlegen
                         : l == QLatin1Char('L') ? Aktion::Entfernen
                                                 : Aktion(-1);
        if (letter(a) != l)
            return false;
        out.Dateien.append({name, a});
    }
    return true;
}

QByteArray checksum(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

struct Paths {
    QByteArray target, fresh, old;
};

Paths pathsOf(const QString& folder, const Austausch& a, const QString& name)
{
    const QString stage = folder + QLatin1Char('/') + a.Stagingordner;
    return {QFile::encodeName(folder + QLatin1Char('/') + name),
            QFile::encodeName(stage + QStringLiteral("/neu/") + name),
            QFile::encodeName(stage + QStringLiteral("/alt/") + name)};
}

bool exists(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

bool exists(const QString& path)
{
    return exists(QFile::encodeName(path));
}

// What a name is, without following a link.
enum class Kind { Missing, Folder, Other };

Kind kindOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? Kind::Missing : Kind::Other;
    return S_ISDIR(st.st_mode) ? Kind::Folder : Kind::Other;
}

[[noreturn]] void failed(int err, const QString& what, const QByteArray& path)
{
    const int number = AppError::numberForErrno(err);
    throw AppError(number,
                   QStringLiteral("%1 (%2): %3")
                       .arg(what, AppError::describe(number), QDir::toNativeSeparators(QFile::decodeName(path))));
}

// The old file aside: a second name first, so the data file is never missing, then the new one
// renamed over it. Where the file system has no hard links (FAT, exFAT, some shares), the old
// one is renamed aside instead; the journal covers the moment in between.
void keepOld(const Paths& p)
{
    if (exists(p.old) || !exists(p.target))
        return;
    if (Datei::verknuepfen(p.target, p.old) == 0)
        return;
    if (Datei::umbenennen(p.target, p.old) != 0)
        failed(errno, QStringLiteral("Die Datei konnte nicht ersetzt werden"), p.target);
}

constexpr QDir::Filters kEveryEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

bool removeTree(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir() && !info.isSymLink()) {
        const QStringList entries = QDir(path).entryList(kEveryEntry);
        bool ok = true;
        for (const QString& e : entries)
            ok = removeTree(path + QLatin1Char('/') + e) && ok;
        return ok && ::rmdir(QFile::encodeName(path).constData()) == 0;
    }
    return Datei::loeschen(QFile::encodeName(path)) == 0 || errno == ENOENT;
}

// "neu" first and "alt" after it: while "alt" is there, the folder still shows that data files
// had moved.
bool removeStaging(const QString& path)
{
    const bool ok = removeTree(path + QStringLiteral("/neu")) && removeTree(path + QStringLiteral("/alt"));
    return removeTree(path) && ok;
}

// The staging folder a journal names, fit to be acted on: a folder of its own (never a link
// followed), "neu" and "alt" in it folders or missing. Once a restore has ended it may be gone.
bool stagingSound(const QString& folder, const Austausch& a)
{
    const QString stage = folder + QLatin1Char('/') + a.Stagingordner;
    switch (kindOf(stage)) {
    case Kind::Missing:
        return ended(a.Zustand);
    case Kind::Other:
        return false;
    case Kind::Folder:
        break;
    }
    return kindOf(stage + QStringLiteral("/neu")) != Kind::Other
           && kindOf(stage + QStringLiteral("/alt")) != Kind::Other;
}

// The staging folders in the data folder: our names, real folders only.
QStringList stagingFolders(const QString& folder)
{
    QStringList out;
    const QStringList names = QDir(folder).entryList({QStringLiteral(".ruecksicherung-*")}, kEveryEntry);
    for (const QString& name : names)
        if (isStagingName(name) && kindOf(folder + QLatin1Char('/') + name) == Kind::Folder)
            out << name;
    return out;
}

// Whether a folder has an entry; a folder that cannot be listed may have.
bool holdsEntries(const QString& folder)
{
    const QDir dir(folder);
    return !dir.isReadable() || !dir.isEmpty(kEveryEntry);
}

// What a staged file put in place leaves in "alt" just before it moves when no old file was
// set aside for it (an added file): so every move shows in "alt" before the data folder changes.
const QLatin1String kPlacedMark("/alt/.eingesetzt");

// Whether data files may have moved, by what the staging folder shows: "alt" is made just before
// the first one does, and each move leaves its entry there (an old file, or the mark) before
// the data folder changes. Without "alt", or with it empty, none has.
bool mayHaveMoved(const QString& stage)
{
    if (kindOf(stage + QStringLiteral("/neu")) == Kind::Other)
        return true;
    switch (kindOf(stage + QStringLiteral("/alt"))) {
    case Kind::Missing:
        return false;
    case Kind::Other:
        return true;
    case Kind::Folder:
        break;
    }
    return holdsEntries(stage + QStringLiteral("/alt"));
}

bool holdsStaged(const QString& stage)
{
    const QString neu = stage + QStringLiteral("/neu");
    return kindOf(neu) == Kind::Folder && !QDir(neu).isEmpty(kEveryEntry);
}

const QRegularExpression& safetyNamePattern()
{
    static const QRegularExpression re(
        QStringLiteral("^GLY_vor_Ruecksicherung_\\d\\d_\\d\\d_\\d{4}_\\d\\d_\\d\\d_\\d\\d(_\\d+)?\\.dsi$"));
    return re;
}

// Where the safety container goes: beside the data folder, or into it when that cannot be
// written.
QStringList safetyFolders(const QString& datenordner)
{
    return {QFileInfo(datenordner).absolutePath(), datenordner};
}

// What writes cut off by a crash left: of a safety container beside the data folder or in it
// (where it goes when the folder beside cannot be written), and of a backup beside it, where
// the backup window writes by default. Only the writer's own leftover names of those names.
void removeLeftovers(const QString& datenordner)
{
    const auto safety = [](const QString& name) { return safetyNamePattern().match(name).hasMatch(); };
    for (const QString& folder : safetyFolders(datenordner))
        Reste_entfernen(folder, safety);
    Reste_entfernen(QFileInfo(datenordner).absolutePath(), istSicherungsname);
}

// The newest safety container, "" when there is none.
QString newestSafetyContainer(const QString& datenordner)
{
    QFileInfo newest;
    for (const QString& folder : safetyFolders(datenordner)) {
        const QFileInfoList found = QDir(folder).entryInfoList({QStringLiteral("GLY_vor_Ruecksicherung_*.dsi")},
                                                               QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo& f : found)
            if (safetyNamePattern().match(f.fileName()).hasMatch()
                && (newest.filePath().isEmpty() || f.lastModified() > newest.lastModified()))
                newest = f;
    }
    return newest.filePath().isEmpty() ? QString() : QDir::toNativeSeparators(newest.absoluteFilePath());
}

const QString& finishedText()
{
    static const QString t =
        QStringLiteral("Die beim letzten Mal unterbrochene Rücksicherung wurde jetzt abgeschlossen, "
                       "Ihre Daten sind nun die der Datensicherung.");
    return t;
}

const QString& undoneText()
{
    static const QString t =
        QStringLiteral("Die beim letzten Mal unterbrochene Rücksicherung wurde rückgängig gemacht, "
                       "Ihre Daten sind wieder so wie vor der Rücksicherung.");
    return t;
}

// A restore that no data file had moved for: dropped, as if it had not been started.
const QString& droppedText()
{
    static const QString t =
        QStringLiteral("Die beim letzten Mal unterbrochene Rücksicherung wurde nicht ausgeführt: sie wurde rückgängig "
                       "gemacht, bevor sie eine Ihrer Dateien verändert hatte. Ihre Daten sind unverändert.");
    return t;
}

QString oldDataIn(const QString& datenordner, const QString& stage)
{
    const QString safety = newestSafetyContainer(datenordner);
    const QString container = safety.isEmpty()
                                  ? QStringLiteral("in einer Sicherungsdatei „GLY_vor_Ruecksicherung_….dsi“ neben dem "
                                                   "Datenordner")
                                  : QStringLiteral("in der Sicherungsdatei %1").arg(safety);
    if (stage.isEmpty())
        return QStringLiteral("Ihre Daten von vor der Rücksicherung liegen %1.").arg(container);
    return QStringLiteral("Ihre Daten von vor der Rücksicherung liegen im versteckten Ordner %1 und %2.")
        .arg(QDir::toNativeSeparators(datenordner + QLatin1Char('/') + stage), container);
}

// A restore whose journal cannot be read, or that cannot be followed, while data files may
// have moved: nothing more is changed, and the user learns where the old data are.
QString unsettledText(const QString& datenordner, const QString& stage)
{
    return QStringLiteral(
               "Eine beim letzten Mal unterbrochene Rücksicherung lässt sich nicht klären, weil ihr Protokoll "
               "oder ihr Zwischenordner fehlt oder beschädigt ist. Damit nichts verloren geht, wurde nichts "
               "weiter verändert: Ihr Datenordner kann teils alte, teils zurückgesicherte Dateien enthalten. ")
           + oldDataIn(datenordner, stage)
           + QStringLiteral(" Eine Rücksicherung dieser Sicherungsdatei stellt den vorherigen Stand wieder her.");
}

} // namespace

namespace Datei {

int anlegen(const QByteArray& pfad, int flags, int mode)
{
    if (!mayRun(Schritt::Anlegen, pfad))
        return -1;
    return ::open(pfad.constData(), flags | O_CLOEXEC, mode);
}

int verknuepfen(const QByteArray& von, const QByteArray& nach, bool folgen)
{
    if (!mayRun(Schritt::Verknuepfen, nach))
        return -1;
    return ::linkat(AT_FDCWD, von.constData(), AT_FDCWD, nach.constData(), folgen ? AT_SYMLINK_FOLLOW : 0);
}

int umbenennen(const QByteArray& von, const QByteArray& nach)
{
    if (!mayRun(Schritt::Umbenennen, nach))
        return -1;
    return ::rename(von.constData(), nach.constData());
}

int umbenennenOhneErsetzen(const QByteArray& von, const QByteArray& nach)
{
    if (!mayRun(Schritt::UmbenennenOhneErsetzen, nach))
        return -1;
    return ::renameat2(AT_FDCWD, von.constData(), AT_FDCWD, nach.constData(), RENAME_NOREPLACE);
}

int loeschen(const QByteArray& pfad)
{
    if (!mayRun(Schritt::Loeschen, pfad))
        return -1;
    return ::unlink(pfad.constData());
}

int syncen(int fd, const QByteArray& pfad)
{
    if (!mayRun(Schritt::Syncen, pfad))
        return -1;
    return ::fsync(fd);
}

int ordnerAnlegen(const QByteArray& pfad, int mode)
{
    if (!mayRun(Schritt::OrdnerAnlegen, pfad))
        return -1;
    return ::mkdir(pfad.constData(), mode_t(mode));
}

void ordnerSyncen(const QString& ordner)
{
    const QByteArray native = QFile::encodeName(ordner);
    if (!mayRun(Schritt::OrdnerSyncen, native))
        return;
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace Datei

namespace Testing {
void setSchrittHook(std::function<int(Datei::Schritt, const QString&)> h)
{
    hook() = std::move(h);
}
} // namespace Testing

namespace Journal {

QString journalPfad(const QString& datenordner)
{
    return datenordner + QStringLiteral("/.ruecksicherung.journal");
}

QByteArray inhalt(const Austausch& austausch)
{
    QStringList lines{kHead, kFolderKey + austausch.Stagingordner, kStateKey + stateWord(austausch.Zustand)};
    for (const auto& [name, aktion] : austausch.Dateien)
        lines << letter(aktion) + QLatin1Char(' ') + name;
    QByteArray out = TextFile::encodeLines(lines);
    out += QByteArray(kEnd.data(), kEnd.size()) + ' ' + checksum(out) + "\r\n";
    return out;
}

void schreiben(const QString& datenordner, const Austausch& austausch)
{
    TextFile::writeAtomic(journalPfad(datenordner), inhalt(austausch));
}

bool lesen(const QString& datenordner, Austausch& austausch)
{
    const QString path = journalPfad(datenordner);
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    QByteArray bytes;
    try {
        bytes = TextFile::readBytes(path);
    } catch (const AppError&) {
        return false;
    }
    Austausch read;
    if (bytes.startsWith(QByteArray(kHead.data(), kHead.size()) + "\r\n")) {
        // The last line is "ende <checksum of everything before it>".
        if (!bytes.endsWith("\r\n"))
            return false;
        const qsizetype last = bytes.lastIndexOf("\r\n", bytes.size() - 3) + 2;
        const QByteArray body = bytes.left(last);
        if (bytes.mid(last) != QByteArray(kEnd.data(), kEnd.size()) + ' ' + checksum(body) + "\r\n")
            return false;
        if (!parse(TextFile::splitLines(TextFile::decode(body)), true, read))
            return false;
    } else if (bytes.startsWith(QByteArray(kHeadWithoutSum.data(), kHeadWithoutSum.size()))) {
        QStringList lines = TextFile::splitLines(TextFile::decode(bytes));
        if (lines.isEmpty() || lines.first() != kHeadWithoutSum || lines.last() != kEnd)
            return false;
        lines.removeLast();
        if (!parse(lines, false, read))
            return false;
    } else {
        return false;
    }
    austausch = read;
    return true;
}

namespace {

void markPlaced(const QString& stage)
{
    const QByteArray mark = QFile::encodeName(stage + kPlacedMark);
    if (exists(mark))
        return;
    const int fd = Datei::anlegen(mark, O_WRONLY | O_CREAT, 0600);
    if (fd < 0)
        failed(errno, QStringLiteral("Die Datei konnte nicht angelegt werden"), mark);
    ::close(fd);
}

} // namespace

void vorwaerts(const QString& datenordner, const Austausch& austausch, const std::function<void()>& schritt)
{
    // "alt" shows, even to a start that cannot read the journal, that data files may have moved.
    const QString stage = datenordner + QLatin1Char('/') + austausch.Stagingordner;
    const QByteArray alt = QFile::encodeName(stage + QStringLiteral("/alt"));
    if (!exists(alt)) {
        if (Datei::ordnerAnlegen(alt) != 0)
            failed(errno, QStringLiteral("Der Ordner konnte nicht angelegt werden"), alt);
        Datei::ordnerSyncen(stage);
    }
    for (const auto& [name, aktion] : austausch.Dateien) {
        const Paths p = pathsOf(datenordner, austausch, name);
        if (aktion == Aktion::Entfernen) {
            if (exists(p.target) && !exists(p.old) && Datei::umbenennen(p.target, p.old) != 0)
                failed(errno, QStringLiteral("Die Datei konnte nicht gelöscht werden"), p.target);
        } else if (exists(p.fresh)) {
            if (aktion == Aktion::Ersetzen)
                keepOld(p);
            if (!exists(p.old))
                markPlaced(stage);
            if (Datei::umbenennen(p.fresh, p.target) != 0)
                failed(errno, QStringLiteral("Die Datei konnte nicht ersetzt werden"), p.target);
        } else if (!exists(p.target)) {
            // Neither staged nor in place: the staged copy was lost, nothing can finish this file.
            failed(ENOENT, QStringLiteral("Die zurückzusichernde Datei fehlt"), p.fresh);
        }
        if (schritt)
            schritt();
    }
}

bool zurueck(const QString& datenordner, const Austausch& austausch)
{
    // Without "alt" no data file has moved: none is taken for an added one.
    if (kindOf(datenordner + QLatin1Char('/') + austausch.Stagingordner + QStringLiteral("/alt")) != Kind::Folder)
        return true;
    bool ok = true;
    for (const auto& [name, aktion] : austausch.Dateien) {
        const Paths p = pathsOf(datenordner, austausch, name);
        if (aktion == Aktion::Anlegen) {
            // Added means in place and no longer staged.
            if (!exists(p.fresh) && exists(p.target))
                ok = (Datei::loeschen(p.target) == 0 || errno == ENOENT) && ok;
        } else if (exists(p.old)) {
            ok = Datei::umbenennen(p.old, p.target) == 0 && ok;
        }
    }
    return ok;
}

bool beenden(const QString& datenordner, Austausch& austausch, Stand ausgang)
{
    // The folder's entries reach the disk before the journal says how it ended.
    Datei::ordnerSyncen(datenordner);
    austausch.Zustand = ausgang;
    try {
        schreiben(datenordner, austausch);
    } catch (const AppError&) {
        return false;
    }
    removeStaging(datenordner + QLatin1Char('/') + austausch.Stagingordner);
    return true;
}

bool begonnen(const QString& datenordner, const Austausch& austausch)
{
    // Only what the disk shows, never what is missing: a staging folder without its files
    // proves nothing.
    const QString stage = datenordner + QLatin1Char('/') + austausch.Stagingordner;
    if (kindOf(stage + QStringLiteral("/alt")) != Kind::Folder)
        return false;
    if (mayHaveMoved(stage))
        return true;
    // An added file in place: an earlier version put it there without a mark.
    for (const auto& [name, aktion] : austausch.Dateien)
        if (aktion == Aktion::Anlegen && exists(pathsOf(datenordner, austausch, name).target))
            return true;
    return false;
}

} // namespace Journal

namespace {

// A restore whose journal reads whole and whose staging folder can be followed: finished,
// undone, or only tidied when it had ended before. The journal stays for the telling.
QString settle(const QString& datenordner, Austausch& a)
{
    const QString stage = datenordner + QLatin1Char('/') + a.Stagingordner;
    if (ended(a.Zustand)) {
        removeStaging(stage);
        return a.Zustand == Stand::Abgeschlossen ? finishedText() : undoneText();
    }
    bool back = a.Zustand == Stand::Zurueck;
    if (!back) {
        // Until a data file moved, the staged files may be incomplete: the restore is dropped,
        // and no data file is touched, whatever the staging folder holds.
        if (!Journal::begonnen(datenordner, a)) {
            Journal::beenden(datenordner, a, Stand::Rueckgaengig);
            return droppedText();
        }
        try {
            Journal::vorwaerts(datenordner, a);
        } catch (const AppError&) {
            back = true;
        }
        if (back) {
            // The way back is written down before the first file goes back: a start that comes
            // after a crash in the middle goes on going back, never forward over old files.
            a.Zustand = Stand::Zurueck;
            try {
                Journal::schreiben(datenordner, a);
            } catch (const AppError& e) {
                return QStringLiteral("Die beim letzten Mal unterbrochene Rücksicherung konnte weder abgeschlossen "
                                      "noch rückgängig gemacht werden (%1). Beim nächsten Start wird es erneut "
                                      "versucht. ")
                           .arg(e.description())
                       + oldDataIn(datenordner, a.Stagingordner);
            }
        }
    }
    if (back && !Journal::zurueck(datenordner, a))
        return QStringLiteral("Eine unterbrochene Rücksicherung konnte nicht rückgängig gemacht werden; "
                              "Ihre vorherigen Daten liegen im Ordner %1.")
            .arg(QDir::toNativeSeparators(stage + QStringLiteral("/alt")));
    // Should the journal not take how it ended, the next start settles the same folder again.
    Journal::beenden(datenordner, a, back ? Stand::Rueckgaengig : Stand::Abgeschlossen);
    return back ? undoneText() : finishedText();
}

} // namespace

QString Ruecksicherung_vollenden(const QString& datenordner)
{
    removeLeftovers(datenordner);
    const QString journal = Journal::journalPfad(datenordner);
    // What a write of the journal cut off left.
    Datei::loeschen(QFile::encodeName(TextFile::leftoverPath(journal)));

    QString message;
    QString settled;             // the staging folder the journal took care of
    bool journalDropped = false; // a journal that cannot be read, of a restore no file moved for
    if (exists(journal)) {
        Austausch a;
        if (Journal::lesen(datenordner, a)) {
            if (!stagingSound(datenordner, a))
                return unsettledText(datenordner,
                                     kindOf(datenordner + QLatin1Char('/') + a.Stagingordner) == Kind::Folder
                                         ? a.Stagingordner
                                         : QString());
            message = settle(datenordner, a);
            settled = a.Stagingordner;
        } else {
            // Whether data files had moved is told by the staging folders alone: where they may
            // have, nothing is touched, the journal included.
            for (const QString& name : stagingFolders(datenordner))
                if (mayHaveMoved(datenordner + QLatin1Char('/') + name))
                    return unsettledText(datenordner, name);
            // None had: the journal names nothing we may follow, and its restore is dropped with
            // the staging folders below. Without any staging folder the restore had ended, but how
            // is lost with the journal.
            journalDropped = true;
            if (stagingFolders(datenordner).isEmpty())
                message = QStringLiteral("Eine beim letzten Mal unterbrochene Rücksicherung lässt sich nicht mehr "
                                         "klären, weil ihr Protokoll beschädigt ist: ob sie abgeschlossen oder "
                                         "rückgängig gemacht wurde, ist nicht bekannt. ")
                          + oldDataIn(datenordner, QString());
            Datei::loeschen(QFile::encodeName(journal));
            Datei::ordnerSyncen(datenordner);
        }
    }
    // A staging folder no journal names: the restore stopped before a data file moved (then its
    // staged files are still there), or its journal went missing after data files had moved.
    QString unsettled;
    for (const QString& name : stagingFolders(datenordner)) {
        if (name == settled)
            continue;
        const QString path = datenordner + QLatin1Char('/') + name;
        if (mayHaveMoved(path)) {
            unsettled = unsettledText(datenordner, name);
            continue;
        }
        const bool staged = holdsStaged(path);
        if (removeStaging(path) && (staged || journalDropped) && message.isEmpty())
            message = droppedText();
    }
    return unsettled.isEmpty() ? message : unsettled;
}

void Ruecksicherung_gemeldet(const QString& datenordner)
{
    Austausch a;
    // Not before its staging folder is gone: the journal still says how to tidy it.
    if (Journal::lesen(datenordner, a) && ended(a.Zustand)
        && kindOf(datenordner + QLatin1Char('/') + a.Stagingordner) == Kind::Missing)
        Datei::loeschen(QFile::encodeName(Journal::journalPfad(datenordner)));
}

void Ungeklaertes_beiseitelegen(const QString& datenordner)
{
    Ruecksicherung_gemeldet(datenordner);
    const QString journal = Journal::journalPfad(datenordner);
    const bool journalLeft = exists(journal);
    const QStringList stages = stagingFolders(datenordner);
    if (!journalLeft && stages.isEmpty())
        return;
    const QString stamp = Clock::now().toString(QStringLiteral("dd_MM_yyyy_hh_mm_ss"));
    QString aside = datenordner + QStringLiteral("/Ruecksicherung_ungeklaert_") + stamp;
    for (int n = 2; exists(aside); ++n)
        aside = datenordner + QStringLiteral("/Ruecksicherung_ungeklaert_%1_%2").arg(stamp).arg(n);
    const QByteArray asideNative = QFile::encodeName(aside);
    if (Datei::ordnerAnlegen(asideNative) != 0)
        failed(errno,
               QStringLiteral("Die Reste einer unterbrochenen Rücksicherung konnten nicht beiseitegelegt werden"),
               asideNative);
    // The journal first: staging folders without it are kept by every start as well.
    QStringList moves;
    if (journalLeft)
        moves << QFileInfo(journal).fileName();
    moves << stages;
    for (const QString& name : moves) {
        const QByteArray from = QFile::encodeName(datenordner + QLatin1Char('/') + name);
        if (Datei::umbenennen(from, QFile::encodeName(aside + QLatin1Char('/') + name.mid(1))) != 0)
            failed(errno,
                   QStringLiteral("Die Reste einer unterbrochenen Rücksicherung konnten nicht beiseitegelegt werden"),
                   from);
    }
    Datei::ordnerSyncen(datenordner);
}

} // namespace Sicherung
