/*
 * Runs fuzz inputs through the program's own file and number readers and lists the targets by name
 * for the host. An input that stands for a file is written into a private data folder, loaded, and
 * where the program can save it, saved and loaded again so that both results can be compared. A
 * broken property goes through FUZZ_CHECK to the handler in g_fail; trouble with the folder or the
 * input file aborts directly. The first dataFile call sets up the folder and points AppPaths at
 * it, so a target has to fetch its path before it uses a reader that finds its file by itself.
 */
#include "targets.h"

#include "base/core/Einstellungen.h"
#include "base/core/GridModel.h"
#include "base/core/Laborwerte.h"
#include "base/core/Messungen.h"
#include "base/core/RecordFile.h"
#include "base/core/Settings.h"
#include "base/core/Startzaehler.h"
#include "base/core/Termine.h"
#include "base/mail/MailAccount.h"
#include "base/mail/SecretBox.h"
#include "base/util/AppError.h"
#include "base/util/AppPaths.h"
#include "base/util/Numbers.h"
#include "base/util/TextFile.h"
#include "gui/core/einstellungen1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// Also called directly for setup errors, so a handler set by the host does not see those.
void abortOnFailure(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// Not null at any time: setFailureHandler turns null back into abortOnFailure, so FUZZ_CHECK can
// call it untested.
Fuzz::FailureHandler g_fail = abortOnFailure;

// The do/while makes the macro one statement, so it can stand under an if without braces, as in
// checkNumberText. The file, line and condition text are joined into one literal when compiling.
#define FUZZ_CHECK(cond)                                                                                               \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            g_fail(__FILE__ ":" QT_STRINGIFY(__LINE__) ": " #cond);                                                    \
    } while (false)

// The private data folder, made once: on a memory file system when there is one, since every
// run writes its files whole and synced.
struct Folder {
    // Owned by the static Folder in dataFile, so a normal exit removes the folder and its files;
    // abort() skips that and leaves them for a look.
    std::unique_ptr<QTemporaryDir> dir;
    Folder()
    {
        const QString shm = QStringLiteral("/dev/shm");
        if (QFileInfo(shm).isDir() && QFileInfo(shm).isWritable())
            dir = std::make_unique<QTemporaryDir>(shm + QStringLiteral("/glycora-fuzz-XXXXXX"));
        // A writable /dev/shm can still refuse the new folder, for example when full, so the
        // system's usual place is the second try.
        if (!dir || !dir->isValid())
            dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid())
            abortOnFailure("no temporary folder");
        // The base has to be set before dataFolder() is asked for. The folder is made here because
        // putFile opens files but makes no folders.
        AppPaths::setBaseFolder(dir->path());
        QDir().mkpath(AppPaths::dataFolder());
        // Keeps the mail target on a key of its own inside the temporary folder instead of the
        // default one.
        SecretBox::setDefaultKeyFile(dir->filePath(QStringLiteral("key/mail.key")));
    }
};

// The static is built on the first call and shared by later ones, so each run overwrites the files
// of the run before it that had the same name.
QString dataFile(const char* name)
{
    static Folder folder;
    return AppPaths::dataFile(QString::fromLatin1(name));
}

void putFile(const QString& path, const uint8_t* data, size_t size)
{
    // The file is closed, and so flushed, when f leaves scope, before the target loads it. A short
    // write aborts, since the target would otherwise check a different input than the one it was
    // given.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        abortOnFailure("cannot write the input file");
}

QByteArray fileBytes(const QString& path)
{
    // A file that cannot be opened reads as empty.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Same rows, same cells, same colours.
bool sameTable(const GridModel& a, const GridModel& b)
{
    // Equal counts first, so the row and column numbers below, which start at 1, are valid in both
    // tables.
    if (a.RowCount() != b.RowCount() || a.ColumnCount() != b.ColumnCount())
        return false;
    for (int r = 1; r <= a.RowCount(); ++r) {
        if (a.RowText(r) != b.RowText(r))
            return false;
        // The colours are optionals, so an uncoloured cell and one coloured 0 count as different.
        for (int c = 1; c <= a.ColumnCount(); ++c)
            if (a.cellColor(r, c) != b.cellColor(r, c))
                return false;
    }
    return true;
}

// load -> save -> load -> save: the tables and both saved files agree.
template <class Columns, class Load, class Save>
void roundTrip(const char* name, const uint8_t* data, size_t size, Columns columns, Load load, Save save)
{
    // Three files: the raw input, the first save and the second. The input file is not written
    // over, so each stage can be compared with the one before.
    const QString in = dataFile(name);
    const QString once = in + QStringLiteral(".1");
    const QString twice = in + QStringLiteral(".2");
    putFile(in, data, size);
    GridModel first;
    columns(first);
    load(first, in); // the file exists, so nothing but the content can go wrong
    FUZZ_CHECK(!TextFile::isLoadIncomplete(in));
    save(first, once);
    // A fresh table needs its columns before the load, like the first one, or there would be
    // nothing to spread the fields over.
    GridModel second;
    columns(second);
    load(second, once);
    FUZZ_CHECK(sameTable(first, second));
    save(second, twice);
    // The first save may tidy the input, such as 1.2.2014 to 01.02.2014; from then on nothing may
    // change any more.
    FUZZ_CHECK(fileBytes(once) == fileBytes(twice));
    // One row per line, and each line saved as it was read: its fields kept byte for byte
    // (TAB read as a field separator too, a lone CR as a blank), padded to the full count, the date in dd.MM.yyyy.
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    // "a\nb\n" splits into "a", "b" and an empty piece that is no line, so it is dropped. Empty
    // input gives one empty piece and ends as zero lines.
    QList<QByteArray> lines = input.split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    FUZZ_CHECK(first.RowCount() == lines.size());
    QList<QByteArray> saved = fileBytes(once).split('\n');
    // Each saved row ends in CR LF, so splitting at LF gives one empty piece more than there are
    // rows.
    FUZZ_CHECK(saved.size() == lines.size() + 1 && saved.last().isEmpty());
    const int fields = first.ColumnCount();
    for (qsizetype i = 0; i < lines.size() && i + 1 < saved.size(); ++i) {
        QByteArray line = lines.at(i);
        const bool lineEnd = i + 1 < lines.size() || input.endsWith('\n'); // a last line may have none
        // Must come before the replacement below: a CR in front of LF belongs to the line end,
        // while one at the end of an unterminated last line is content and turns into a blank.
        if (lineEnd && line.endsWith('\r'))
            line.chop(1);
        line.replace('\r', ' '); // a lone CR is a blank in the cell
        // Before the count, so that TABs count as separators. With 38 columns, "a;b" has one
        // separator and gets 36 more; a line with surplus fields gets none and keeps its length.
        line.replace('\t', ';');
        const qsizetype separators = line.count(';');
        if (separators < fields - 1)
            line.append(QByteArray(fields - 1 - separators, ';'));
        line.append('\r');
        const QByteArray& out = saved.at(i);
        // The date is the one field a save may rewrite, so it is compared apart. From the first
        // separator on the bytes must match.
        const qsizetype inDate = line.indexOf(';'), outDate = out.indexOf(';');
        FUZZ_CHECK(line.mid(inDate) == out.mid(outDate));
        const QString date = TextFile::decode(line.left(inDate));
        FUZZ_CHECK(TextFile::decode(out.left(outDate)) == RecordFile::normaliseDate(date));
    }
}

// The five glucose columns that follow the date; built once and handed out by reference.
const QStringList& glucoseNames()
{
    static const QStringList names{QStringLiteral("Morgens"), QStringLiteral("Vormittags"), QStringLiteral("Mittags"),
                                   QStringLiteral("Nachmittags"), QStringLiteral("Abends")};
    return names;
}

// A number pattern's result read back: within half a unit of its last place of the value.
void checkFormat(double v, const char* pattern, int decimals)
{
    // Takes the finite v through format and parse. The decimals passed in must be those the
    // pattern writes, as they set the tolerance.
    QString text;
    try {
        text = Numbers::format(v, QString::fromLatin1(pattern));
    } catch (const AppError&) {
        // A negated string literal is false, so this check fails whenever it is reached, and its
        // text becomes the message.
        FUZZ_CHECK(!"format refused a finite value");
    }
    if (text.isEmpty() || text == QLatin1String(",")) // "#" and "#.##" write 0 so
        return;
    const auto back = Numbers::parse(text);
    FUZZ_CHECK(back.has_value());
    if (!back)
        return;
    // For two decimals this is 0.005 and a hair for rounding. The part that grows with v is for
    // large values: at 1e16 neighbouring doubles lie 2 apart, more than half a unit, and the term
    // allows 100.
    const double tolerance = 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + std::fabs(v) * 1e-14 + 1e-300;
    FUZZ_CHECK(std::fabs(*back - v) <= tolerance);
    // Formatting what was read gives the same text again.
    FUZZ_CHECK(Numbers::format(*back, QString::fromLatin1(pattern)) == text);
}

void checkNumberText(const QString& text)
{
    // Both settings of the second argument are tried, as a text may be a number under one and not
    // under the other. Text that is no number is skipped.
    for (bool dot : {false, true}) {
        const auto v = Numbers::parse(text, dot);
        if (!v)
            continue;
        // Infinity or NaN would make the tolerance in checkFormat meaningless.
        FUZZ_CHECK(std::isfinite(*v));
        checkFormat(*v, "0.00", 2);
        checkFormat(*v, "0.0", 1);
        checkFormat(*v, "#.##", 2);
        checkFormat(*v, "#", 0);
        checkFormat(*v, "###,##", 0);
        // Either the result is within half of the value or Overflow is thrown, and that just from
        // 32767.5 on: 32767.4 has to convert to 32767.
        try {
            const qint16 n = Numbers::toInt16(*v);
            FUZZ_CHECK(std::fabs(n - *v) <= 0.5);
        } catch (const AppError& e) {
            FUZZ_CHECK(e.number() == AppError::Overflow);
            FUZZ_CHECK(std::fabs(*v) >= 32767.5);
        }
        // The same for 32 bits, but here the error is checked for its number alone and not for the
        // value that caused it.
        try {
            const qint32 n = Numbers::toInt32(*v);
            FUZZ_CHECK(std::fabs(n - *v) <= 0.5);
        } catch (const AppError& e) {
            FUZZ_CHECK(e.number() == AppError::Overflow);
        }
    }
    // Compares optionals, so a written number that no longer parses fails as well as one that
    // parses differently.
    if (const auto n = Numbers::parseWhole(text))
        FUZZ_CHECK(Numbers::parseWhole(Numbers::numberText(*n)) == n);
    if (const auto date = Numbers::parseDate(text)) {
        FUZZ_CHECK(date->isValid());
        FUZZ_CHECK(Numbers::parseDate(Numbers::formatDate(*date)) == date);
    }
    // Holds for text that is no date too: whatever the first pass returns, a second must leave
    // alone. The table loader's normaliseDate has to agree, since roundTrip builds its expectation
    // with it.
    const QString once = Numbers::reformatDate(text);
    FUZZ_CHECK(Numbers::reformatDate(once) == once);
    FUZZ_CHECK(RecordFile::normaliseDate(text) == once);
    // Must cope with text that is no date, still without a negative result.
    const qint64 day = GridModel::dayNumber(text);
    FUZZ_CHECK(day >= 0);
}

} // namespace

namespace Fuzz {

void setFailureHandler(FailureHandler handler)
{
    g_fail = handler ? handler : abortOnFailure;
}

// Writes the number of entries through count, which must not be null. The table is static, so the
// pointer stays valid; the size is computed, so a new entry needs no second change here.
const NamedTarget* targets(size_t* count)
{
    static const NamedTarget all[] = {
        {"diary", fuzz_diary},
        {"lab", fuzz_lab},
        {"settings", fuzz_settings},
        {"appointments", fuzz_appointments},
        {"startcount", fuzz_startcount},
        {"mail", fuzz_mail},
        {"numbers", fuzz_numbers},
        {"print_sheet", fuzz_print_sheet},
        {"linefile", fuzz_linefile},
        {"weitere_medis", fuzz_weitere_medis},
        {"backup", fuzz_backup},
        {"conversion", fuzz_conversion},
        {"versionsdatei", fuzz_versionsdatei},
        {"smtp_protokoll", fuzz_smtp_protokoll},
        {"gewicht", fuzz_gewicht},
        {"groesse", fuzz_groesse},
        {"bericht_vorlage", fuzz_bericht_vorlage},
        {"mail_anlage", fuzz_mail_anlage},
        {"journal", fuzz_journal},
    };
    *count = sizeof all / sizeof all[0];
    return all;
}

} // namespace Fuzz

int fuzz_diary(const uint8_t* data, size_t size)
{
    // Upper limit first. A value above 180 gets the first colour, one below 70 the second, and one
    // in range, limits included, the third. As the three differ, sameTable notices a cell that
    // changes its range.
    const Messungen::Limits limits{180.0, 70.0};
    const Messungen::Grenzwertfarben colours{255u, 16711680u, 0u};
    roundTrip(
        "messungen.dat", data, size, [](GridModel& g) { Messungen::addColumns(g, glucoseNames()); },
        [&](GridModel& g, const QString& path) { Messungen::load(g, path, limits, colours); },
        [](const GridModel& g, const QString& path) { Messungen::save(g, path); });
    return 0;
}

int fuzz_lab(const uint8_t* data, size_t size)
{
    // The expected padding follows ColumnCount, so the same checks fit this table of 15 columns
    // and the diary's 38.
    roundTrip(
        "laborwerte.dat", data, size, [](GridModel& g) { Laborwerte::addColumns(g); },
        [](GridModel& g, const QString& path) { Laborwerte::load(g, path); },
        [](const GridModel& g, const QString& path) { Laborwerte::save(g, path); });
    return 0;
}

int fuzz_settings(const uint8_t* data, size_t size)
{
    // Comes before settings.load(), which takes no path and finds the file through the folder set
    // up here.
    const QString path = dataFile("einstellungen.dat");
    putFile(path, data, size);
    // The one reader: the whole file at once, every value the program takes from it.
    Settings settings;
    settings.load();
    const QStringList first16 = settings.firstLines();
    FUZZ_CHECK(first16.size() == 16);
    FUZZ_CHECK(settings.timeNames() == first16.mid(0, 5));
    // The results are dropped: these calls just have to return without throwing.
    settings.limits();
    settings.grenzwertfarben();
    settings.tabStyle();
    settings.menuStyle();
    settings.toolbarStyle();
    FUZZ_CHECK(!(settings.checksForUpdates() && settings.olderLayout()));
    FUZZ_CHECK(settings.unit() == first16.at(14));
    try {
        settings.threeColumns();
    } catch (const AppError&) {
        // A line 6 that is no number is refused with its error; nothing else may escape.
    }
    // The lines are the file's as the line reader gives them.
    for (int n = 1; n <= 16; ++n)
        FUZZ_CHECK(first16.at(n - 1) == Zeile_lesen(path, n));
    for (const QString& l : first16)
        EinstellungenDialog::flag(l);
    if (!EinstellungenDialog::unstorableLine(first16).isEmpty())
        return 0; // the dialog refuses to save these
    Einstellungen::speichern(path, first16);
    // Reads back the file just written under the same path. All 16 lines must return unchanged,
    // and the file must now have its full 64 lines whatever its length was.
    settings.load();
    FUZZ_CHECK(settings.firstLines() == first16);
    const QStringList written = TextFile::splitLines(TextFile::readText(path));
    FUZZ_CHECK(written.size() == 64);
    FUZZ_CHECK(written.last() == Einstellungen::fixedLine(64, Settings::Hersteller_Webadresse()));
    return 0;
}

int fuzz_appointments(const uint8_t* data, size_t size)
{
    const QString path = dataFile("termine.dat");
    putFile(path, data, size);
    const QString line1 = Zeile_lesen(path, 1);
    const QString line3 = Zeile_lesen(path, 3);
    // An ordinary day and a null date. The file holds two appointments, so more than two reminders
    // would be wrong for either.
    for (const QDate& day : {QDate(2026, 12, 17), QDate()})
        FUZZ_CHECK(Termine::faellig(path, day).size() <= 2);
    // A blood test dated today is always among the reminders, and comes first.
    if (const auto day = Numbers::parseDate(line1)) {
        const auto due = Termine::faellig(path, *day);
        FUZZ_CHECK(!due.isEmpty() && due.first().titel == QStringLiteral("Termin zur Blutabnahme"));
        const auto second = Numbers::parseDate(line3);
        FUZZ_CHECK((due.size() == 2) == (second && *second == *day));
    }
    Termine::Beschriftung(line1, Zeile_lesen(path, 2));
    return 0;
}

int fuzz_startcount(const uint8_t* data, size_t size)
{
    const QString path = dataFile("zaehler.dat");
    putFile(path, data, size);
    const qint16 count = Startzaehler::lesen(path);
    FUZZ_CHECK(count >= 0);
    const qint16 next = Startzaehler::naechster(count);
    // The next count is one higher, or the same at the top of the range. The difference is
    // computed as int, so it cannot overflow.
    FUZZ_CHECK(next >= count && next - count <= 1);
    Startzaehler::Hinweis(count);
    const QString saved = path + QStringLiteral(".1");
    Startzaehler::schreiben(saved, next);
    FUZZ_CHECK(Startzaehler::lesen(saved) == next);
    return 0;
}

int fuzz_mail(const uint8_t* data, size_t size)
{
    const QString path = dataFile("mail.dat");
    putFile(path, data, size);
    const MailAccountLoad first = Mailkonto_laden(path);
    FUZZ_CHECK(!first.readFailed);
    // Only a record the file ends inside is reported, and the report names the file.
    const int lines = int(TextFile::splitLines(TextFile::readText(path)).size());
    // No lines at all are no error, one to six are, and seven or more are not.
    FUZZ_CHECK(first.error.has_value() == (lines > 0 && lines < 7));
    FUZZ_CHECK(!first.error || first.error->description().endsWith(QStringLiteral(": mail.dat")));
    // A password reported as lost must not come back in part.
    FUZZ_CHECK(!(first.passwordLost && !first.account.passwort.isEmpty()));
    if (first.passwordInClear) {
        // Sealed in place: every byte before and after line 7 as it was.
        const QByteArray was(reinterpret_cast<const char*>(data), qsizetype(size));
        qsizetype begin = -1, end = -1;
        int line = 0;
        TextFile::forEachLine(was.constData(), was.size(), [&](const char* b, qsizetype length) {
            if (++line == 7) {
                begin = b - was.constData();
                end = begin + length;
            }
        });
        const QByteArray now = TextFile::readBytes(path);
        FUZZ_CHECK(begin >= 0 && now.startsWith(was.left(begin)) && now.endsWith(was.mid(end)));
        FUZZ_CHECK(now.mid(begin).startsWith(MailAccount::kSealedMarker));
    }
    if (!MailAccount::invalidFieldMessage(first.account).isEmpty())
        return 0; // refused before writing, as the dialogs do
    const QString saved = path + QStringLiteral(".1");
    Mailkonto_speichern(saved, first.account);
    // Seven lines, even when the input had more.
    FUZZ_CHECK(TextFile::splitLines(TextFile::readText(saved)).size() == 7);
    // The saved file may be open to its owner alone.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    FUZZ_CHECK(!(QFile::permissions(saved) & others));
    const MailAccountLoad second = Mailkonto_laden(saved);
    FUZZ_CHECK(second.account == first.account);
    FUZZ_CHECK(!second.passwordInClear && !second.passwordLost && !second.readFailed && !second.error);
    return 0;
}

int fuzz_numbers(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The same bytes are read as the program's file text and as UTF-8, which reaches characters
    // the file encoding does not have.
    checkNumberText(TextFile::decode(bytes));
    checkNumberText(QString::fromUtf8(bytes));
    return 0;
}
