#include "base/maintenance/SicherungJournal.h"

#include "base/maintenance/Sicherung.h"
#include "base/util/AppError.h"
#include "base/util/TextFile.h"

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

const QLatin1String kHead("Glycora-Ruecksicherung 1");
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

bool isStagingName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^\\.ruecksicherung-[A-Za-z0-9]+$"));
    return re.match(name).hasMatch();
}

// A journal that does not read as one we wrote is not acted on: nothing outside the list and
// the staging folder may ever be moved because of it.
bool parse(const QStringList& lines, Austausch& out)
{
    if (lines.size() < 3 || lines.at(0) != kHead || !lines.at(1).startsWith(kFolderKey)
        || !lines.at(2).startsWith(kStateKey))
        return false;
    out.Stagingordner = lines.at(1).mid(kFolderKey.size());
    const QString state = lines.at(2).mid(kStateKey.size());
    if (!isStagingName(out.Stagingordner) || (state != QLatin1String("vor") && state != QLatin1String("zurueck")))
        return false;
    out.Zurueck = state == QLatin1String("zurueck");
    if (lines.last() != kEnd)
        return false;
    for (qsizetype i = 3; i + 1 < lines.size(); ++i) {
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

struct Paths {
    QByteArray target, fresh, old;
};

Paths pathsOf(const QString& folder, const Austausch& a, const QString& name)
{
    const QString stage = folder + QLatin1Char('/') + a.Stagingordner;
    return {QFile::encodeName(folder + QLatin1Char('/') + name), QFile::encodeName(stage + QStringLiteral("/neu/") + name),
            QFile::encodeName(stage + QStringLiteral("/alt/") + name)};
}

bool exists(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

[[noreturn]] void failed(int err, const QString& what, const QByteArray& path)
{
    const int number = AppError::numberForErrno(err);
    throw AppError(number, QStringLiteral("%1 (%2): %3")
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

bool removeTree(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir() && !info.isSymLink()) {
        const QStringList entries =
            QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        bool ok = true;
        for (const QString& e : entries)
            ok = removeTree(path + QLatin1Char('/') + e) && ok;
        return ok && ::rmdir(QFile::encodeName(path).constData()) == 0;
    }
    return Datei::loeschen(QFile::encodeName(path)) == 0 || errno == ENOENT;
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

int loeschen(const QByteArray& pfad)
{
    if (!mayRun(Schritt::Loeschen, pfad))
        return -1;
    return ::unlink(pfad.constData());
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

QStringList lines(const Austausch& austausch)
{
    QStringList out{kHead, kFolderKey + austausch.Stagingordner,
                    kStateKey + (austausch.Zurueck ? QStringLiteral("zurueck") : QStringLiteral("vor"))};
    for (const auto& [name, aktion] : austausch.Dateien)
        out << letter(aktion) + QLatin1Char(' ') + name;
    out << kEnd;
    return out;
}

QByteArray inhalt(const Austausch& austausch)
{
    QByteArray out;
    for (const QString& line : lines(austausch)) {
        TextFile::encodeAppend(out, line);
        out.append("\r\n", 2);
    }
    return out;
}

void schreiben(const QString& datenordner, const Austausch& austausch)
{
    TextFile::writeLines(journalPfad(datenordner), lines(austausch));
}

void vorwaerts(const QString& datenordner, const Austausch& austausch, const std::function<void()>& schritt)
{
    for (const auto& [name, aktion] : austausch.Dateien) {
        const Paths p = pathsOf(datenordner, austausch, name);
        if (aktion == Aktion::Entfernen) {
            if (exists(p.target) && !exists(p.old) && Datei::umbenennen(p.target, p.old) != 0)
                failed(errno, QStringLiteral("Die Datei konnte nicht gelöscht werden"), p.target);
        } else if (exists(p.fresh)) {
            if (aktion == Aktion::Ersetzen)
                keepOld(p);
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

void aufraeumen(const QString& datenordner, const Austausch& austausch)
{
    // The folder's entries reach the disk before the journal that could still undo them goes.
    // Its removal needs no sync of its own: a journal that comes back finds nothing left to do.
    Datei::ordnerSyncen(datenordner);
    Datei::loeschen(QFile::encodeName(journalPfad(datenordner)));
    removeTree(datenordner + QLatin1Char('/') + austausch.Stagingordner);
}

bool begonnen(const QString& datenordner, const Austausch& austausch)
{
    bool staged = false;
    for (const auto& [name, aktion] : austausch.Dateien) {
        const Paths p = pathsOf(datenordner, austausch, name);
        // An old file kept aside, or an added file in place: only the swapping does either.
        if (exists(p.old) || (aktion == Aktion::Anlegen && exists(p.target)))
            return true;
        staged = staged || exists(p.fresh);
    }
    // The journal is written after every staged file: none left means all of them moved.
    return !staged;
}

} // namespace Journal

QString Ruecksicherung_vollenden(const QString& datenordner)
{
    const QString finished = QStringLiteral("Die beim letzten Mal unterbrochene Rücksicherung wurde jetzt "
                                            "abgeschlossen, Ihre Daten sind nun die der Datensicherung.");
    const QString undone = QStringLiteral("Die beim letzten Mal unterbrochene Rücksicherung wurde rückgängig "
                                          "gemacht, Ihre Daten sind wieder so wie vor der Rücksicherung.");
    const QString journal = Journal::journalPfad(datenordner);
    // What a write of the journal cut off left.
    Datei::loeschen(QFile::encodeName(TextFile::leftoverPath(journal)));

    QString message;
    if (QFileInfo::exists(journal)) {
        Austausch a;
        QStringList lines;
        try {
            lines = TextFile::splitLines(TextFile::readText(journal));
        } catch (const AppError&) {
        }
        if (parse(lines, a)) {
            // Until a data file moved, the staged files may be incomplete: the restore is dropped.
            bool back = a.Zurueck || !Journal::begonnen(datenordner, a);
            if (!back) {
                try {
                    Journal::vorwaerts(datenordner, a);
                } catch (const AppError&) {
                    back = true;
                }
            }
            if (back && !Journal::zurueck(datenordner, a))
                return QStringLiteral("Eine unterbrochene Rücksicherung konnte nicht rückgängig gemacht werden; "
                                      "Ihre vorherigen Daten liegen im Ordner %1.")
                    .arg(QDir::toNativeSeparators(datenordner + QLatin1Char('/') + a.Stagingordner
                                                  + QStringLiteral("/alt")));
            Journal::aufraeumen(datenordner, a);
            message = back ? undone : finished;
        } else {
            // A journal is whole before any data file moves: one that is not was cut off while
            // it was written, and nothing has been touched. It names nothing we may follow.
            Datei::loeschen(QFile::encodeName(journal));
            Datei::ordnerSyncen(datenordner);
            message = undone;
        }
    }
    // A staging folder no journal names: the restore stopped before a data file moved (then its
    // staged files are still there), or after its journal was removed (nothing left to say).
    const QStringList stale = QDir(datenordner).entryList({QStringLiteral(".ruecksicherung-*")},
                                                          QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : stale) {
        if (!isStagingName(name))
            continue;
        const QString path = datenordner + QLatin1Char('/') + name;
        const bool staged = !QDir(path + QStringLiteral("/neu")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (removeTree(path) && staged && message.isEmpty())
            message = undone;
    }
    return message;
}

} // namespace Sicherung
