/*
 * Pins down how data files are cut into lines, decoded, and replaced as a whole, and which error
 * number each failure gives. Expected bytes are written and read with plain QFile helpers, so the
 * code under test does not vouch for itself. Failures come from TextFile::Testing, whose armed
 * steps and hook outlive a single call; cleanup() clears them after every test row. Some tests
 * fork or change the umask, a signal handler or a resource limit, all of which belong to the whole
 * process, so these are put back before the results are compared.
 */
#include "TestFiles.h"
#include "TestMain.h"
#include "base/util/AppError.h"
#include "base/util/TextFile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Opened without QIODevice::Text, so CR and LF reach the disk unchanged. An existing file is
// truncated, and the destructor flushes and closes it, so the bytes are there once the helper
// returns.
void writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readRaw(const QString& path)
{
    QFile f(path);
    // A marker instead of an empty array: a test expecting an empty file must not pass because the
    // file could not be opened.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return f.readAll();
}

// The mask drops the file type and keeps the permission bits: a regular file's 0100640 becomes
// 0640. A failed stat gives -1, which equals no mode a test expects.
int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Everything in the folder but the given names (leftovers, temporary files).
QStringList othersIn(const QString& folder, const QStringList& expected)
{
    // Hidden is essential here, since the writer's temporary file has a name starting with a dot
    // and would otherwise go unnoticed.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : expected)
        names.removeAll(name);
    return names;
}

using Step = TextFile::Testing::Step;
using TestFiles::errorOf;

// Descriptors this process still holds on replaced files under folder.
int replacedStillOpen(const QString& folder)
{
    int open = 0;
    // The closing slash keeps a neighbouring folder out: "/tmp/ab/x" does not start with
    // "/tmp/a/".
    const QByteArray prefix = QFile::encodeName(folder) + '/';
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // The System filter is needed because a link to a deleted file looks broken to QDir, which
    // would leave it out of the list, and those are the very entries wanted.
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t n = ::readlink(("/proc/self/fd/" + fd.toLatin1()).constData(), target, sizeof target);
        // readlink adds no terminating NUL, so the length comes from n. A descriptor closed since
        // the listing, such as the one used for the listing itself, gives -1 and thus an empty
        // name that matches nothing.
        const QByteArray link(target, n > 0 ? n : 0);
        // Linux appends " (deleted)" to the link target once the file has lost its name, which is
        // what happens to the old file when a rename replaces it.
        open += link.startsWith(prefix) && link.endsWith(" (deleted)");
    }
    return open;
}

} // namespace

// Lets a Step travel through QTest's data table as a QVariant. The macro has to stand at global
// scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(TextFile::Testing::Step)

class TextFileTest : public QObject {
    Q_OBJECT
private:
    // Held by pointer so that init() can make a new folder for each data row and cleanup() can
    // delete it with everything inside.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString folder() const { return m_dir->path(); }
    QString file(const QString& name) const { return m_dir->filePath(name); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup()
    {
        // Runs even when a test stopped at a failed check, so an armed failure or a hook cannot
        // spill over into the next row.
        TextFile::Testing::clearFailures();
        m_dir.reset();
    }

    void zeileLesen_data()
    {
        QTest::addColumn<QByteArray>("content"); // "<missing>" and "<folder>" stand for no file
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        // Line ends separate pieces, and the text after the last one counts as a piece: here "a",
        // "b" and "". Positive numbers count from the front, negative ones from the back, so 2 and
        // -2 both give "b" and -1 gives the empty piece.
        const QByteArray ab("a\r\nb\r\n");
        QTest::newRow("1") << ab << 1 << "a";
        QTest::newRow("2") << ab << 2 << "b";
        QTest::newRow("-2") << ab << -2 << "b";
        QTest::newRow("-3") << ab << -3 << "a";
        QTest::newRow("3 is the piece after the last line end") << ab << 3 << "";
        QTest::newRow("-1 likewise") << ab << -1 << "";
        QTest::newRow("4 outside") << ab << 4 << "";
        QTest::newRow("-4 outside") << ab << -4 << "";
        QTest::newRow("0") << ab << 0 << "";
        // With no line end at the bottom there are just two pieces, so -1 is now "b" and not an
        // empty string.
        QTest::newRow("no final line end, 2") << QByteArray("a\r\nb") << 2 << "b";
        QTest::newRow("no final line end, -1") << QByteArray("a\r\nb") << -1 << "b";
        QTest::newRow("LF only, 1") << QByteArray("a\nb\n") << 1 << "a";
        QTest::newRow("LF only, 2") << QByteArray("a\nb\n") << 2 << "b";
        QTest::newRow("LF only, -1") << QByteArray("a\nb\n") << -1 << "";
        QTest::newRow("LF only, -2") << QByteArray("a\nb\n") << -2 << "b";
        QTest::newRow("mixed line ends") << QByteArray("a\r\nb\nc\r\n") << 2 << "b";
        QTest::newRow("lone CR stays") << QByteArray("a\rb\r\nc") << 1 << "a\rb";
        // Only the one CR directly before the LF belongs to the line end; the CR before it is
        // content.
        QTest::newRow("CR before CR LF stays") << QByteArray("a\r\r\nb") << 1 << "a\r";
        QTest::newRow("number text keeps blanks") << QByteArray(" 1 \r\n") << 1 << " 1 ";
        // The literal is split because a hex escape takes every hex digit that follows: "\xDFe"
        // would be read as one escape.
        QTest::newRow("Windows-1252") << QByteArray("Gr\xF6\xDF"
                                                    "e \x80\r\n")
                                      << 1 << QString::fromUtf8("Größe €");
        QTest::newRow("empty file") << QByteArray() << 1 << "";
        QTest::newRow("empty file, -1") << QByteArray() << -1 << "";
        QTest::newRow("missing file") << QByteArray("<missing>") << 1 << "";
        QTest::newRow("folder") << QByteArray("<folder>") << 1 << "";
        QTest::newRow("folder, -1") << QByteArray("<folder>") << -1 << "";
    }
    void zeileLesen()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, n);
        QFETCH(QString, expected);

        QString path = file(QStringLiteral("zeilen.dat"));
        QFile::remove(path);
        // The two markers choose the path instead of being written: one names a file that does not
        // exist, the other a folder. Both must read as an empty string without an exception.
        if (content == "<missing>") {
            path = file(QStringLiteral("fehlt.dat"));
        } else if (content == "<folder>") {
            path = file(QStringLiteral("ordner"));
            QDir().mkpath(path);
        } else {
            writeRaw(path, content);
        }
        QCOMPARE(Zeile_lesen(path, n), expected);
    }

    // Every line reader cuts a file the same way: the single-line reader agrees with the
    // reader of whole line files on every line.
    void lineReadersAgree_data()
    {
        // In contrast to the piece count of Zeile_lesen, a final line end opens no further line in
        // these lists: "a\r\nb\r\n" is two lines, and an empty file has none.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("LF only, as a Linux editor saves") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        QTest::newRow("no final line end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("mixed") << QByteArray("a\nb\r\n\r\nc") << QStringList{"a", "b", "", "c"};
        QTest::newRow("lone CR is part of its line") << QByteArray("a\rb\nc\r") << QStringList{"a\rb", "c\r"};
        QTest::newRow("CR CR LF") << QByteArray("a\r\r\n") << QStringList{"a\r"};
        QTest::newRow("empty lines") << QByteArray("\n\r\n") << QStringList{"", ""};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
    }
    void lineReadersAgree()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, lines);
        const QString path = file(QStringLiteral("agree.dat"));
        writeRaw(path, content);
        QCOMPARE(TextFile::splitLines(TextFile::readText(path)), lines);
        QList<QByteArray> byteLines;
        // Works on undecoded bytes, so its pieces are decoded one by one below before they are
        // compared with the text lines.
        TextFile::forEachLine(content.constData(), content.size(),
                              [&](const char* begin, qsizetype size) { byteLines.append(QByteArray(begin, size)); });
        QCOMPARE(byteLines.size(), lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            QCOMPARE(Zeile_lesen(path, i + 1), lines.at(i));
            QCOMPARE(TextFile::decode(byteLines.at(i)), lines.at(i));
        }
        // One past the last line is empty either way: it is the piece after a final line end, or a
        // number outside the file.
        QCOMPARE(Zeile_lesen(path, int(lines.size()) + 1), QString());
    }

    // A file that exists but cannot be read is never replaced: the failed read marks it, every
    // writer refuses, and a later successful read makes it savable again.
    void unreadableFileIsNotReplaced_data()
    {
        // Each system error maps to one number: EIO to 57, EACCES and EPERM to 70, EBUSY to 75.
        // The last row shows that the mark is set even when the caller never sees the error.
        QTest::addColumn<int>("err");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("singleLine"); // read through Zeile_lesen, which swallows the error
        QTest::newRow("I/O error") << EIO << 57 << false;
        QTest::newRow("permission") << EACCES << 70 << false;
        QTest::newRow("not permitted") << EPERM << 70 << false;
        QTest::newRow("busy") << EBUSY << 75 << false;
        QTest::newRow("I/O error, single line") << EIO << 57 << true;
    }
    void unreadableFileIsNotReplaced()
    {
        QFETCH(int, err);
        QFETCH(int, number);
        QFETCH(bool, singleLine);
        const QString path = file(QStringLiteral("hausarzt.dat"));
        const QByteArray old("Herr\r\nDr.\r\nMustermann\r\n");
        writeRaw(path, old);

        // Only the reader under test fails; the file itself stays intact, so readRaw can still
        // check its bytes further down.
        TextFile::Testing::failStep(Step::Read, path, err);
        if (singleLine)
            QCOMPARE(Zeile_lesen(path, 1), QString());
        else
            QCOMPARE(errorOf([&] { TextFile::readText(path); }), number);
        // Error 0 disarms the step. From here on reading would work again, so the refusals below
        // come from the mark the failed read left behind, not from a fresh failure.
        TextFile::Testing::failStep(Step::Read, path, 0);

        QVERIFY(TextFile::lastReadFailed(path));
        QCOMPARE(errorOf([&] { TextFile::writeLines(path, {QString(), QString(), QString()}); }), 55);
        QCOMPARE(errorOf([&] { TextFile::writeAtomic(path, QByteArray()); }), 55);
        // The constructor itself has to refuse, before any content has been handed over.
        QCOMPARE(errorOf([&] { TextFile::AtomicWriter writer(path); }), 55);
        try {
            TextFile::checkSavable(path);
            QFAIL("an unreadable file counted as savable");
        } catch (const AppError& e) {
            QVERIFY2(e.description().contains(QStringLiteral("hausarzt.dat")), qPrintable(e.description()));
            // Says why the file is kept; "already open" would send the user looking for another program.
            QVERIFY2(e.description().contains(QStringLiteral("nicht vollständig gelesen")),
                     qPrintable(e.description()));
            QVERIFY2(e.description().contains(QStringLiteral("zu ihrem Schutz nicht gespeichert")),
                     qPrintable(e.description()));
            QVERIFY2(!e.description().startsWith(AppError::describe(55)), qPrintable(e.description()));
        }
        QCOMPARE(readRaw(path), old);
        QCOMPARE(othersIn(folder(), {QStringLiteral("hausarzt.dat")}), QStringList());

        // Read again, now successfully: savable.
        QCOMPARE(Zeile_lesen(path, 3), QStringLiteral("Mustermann"));
        // The mark was removed by the successful read of the line above; asking lastReadFailed
        // does not reset it, as the refusals after the first query show.
        QVERIFY(!TextFile::lastReadFailed(path));
        TextFile::writeLines(path, {QStringLiteral("Frau")});
        QCOMPARE(readRaw(path), QByteArray("Frau\r\n"));
    }

    void missingFileStaysSavable()
    {
        // A missing file holds nothing that could be lost, so error 53 must leave no mark;
        // otherwise a data file could not be created after the program had looked for it.
        const QString path = file(QStringLiteral("neu.dat"));
        QCOMPARE(errorOf([&] { TextFile::readBytes(path); }), 53);
        QCOMPARE(Zeile_lesen(path, 1), QString());
        QVERIFY(!TextFile::lastReadFailed(path));
        TextFile::writeLines(path, {QStringLiteral("x")});
        QCOMPARE(readRaw(path), QByteArray("x\r\n"));
        // A folder in the file's place cannot be read: that is no missing file.
        const QString folder = file(QStringLiteral("ordner.dat"));
        QVERIFY(QDir().mkpath(folder));
        // Three similar cases keep their own numbers: 53 for a missing file, 75 for a folder in
        // its place, 76 for a missing parent folder. The folder case also sets the mark.
        QCOMPARE(errorOf([&] { TextFile::readBytes(folder); }), 75);
        QVERIFY(TextFile::lastReadFailed(folder));
        QCOMPARE(errorOf([&] { TextFile::readBytes(file(QStringLiteral("fehlt/x.dat"))); }), 76);
    }

    void writeProtectedFileIsRefused_data()
    {
        // None of these modes has a write bit for anyone; 0555 adds execute bits, which must not
        // change the answer.
        QTest::addColumn<int>("mode");
        QTest::newRow("0444") << 0444;
        QTest::newRow("0400") << 0400;
        QTest::newRow("0555") << 0555;
    }
    void writeProtectedFileIsRefused()
    {
        QFETCH(int, mode);
        const QString path = file(QStringLiteral("schutz.dat"));
        QFile::remove(path);
        writeRaw(path, "alt\r\n");
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
        // A rename needs write permission on the folder only and would replace a read-only file
        // without complaint. The writer therefore has to look at the file's own mode, in OwnerOnly
        // as well as in Keep.
        for (auto mailMode : {TextFile::FileMode::Keep, TextFile::FileMode::OwnerOnly}) {
            try {
                TextFile::writeAtomic(path, "neu\r\n", mailMode);
                QFAIL("a write-protected file was replaced");
            } catch (const AppError& e) {
                QCOMPARE(e.number(), 75);
                QVERIFY2(e.description().contains(QStringLiteral("schutz.dat")), qPrintable(e.description()));
            }
        }
        QCOMPARE(modeOf(path), mode);
        QCOMPARE(readRaw(path), QByteArray("alt\r\n"));
        QCOMPARE(othersIn(folder(), {QStringLiteral("schutz.dat")}), QStringList());
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
    }

    void fileModes()
    {
        // Under this mask a new file gets 0666 without 027, which is 0640. The mask is chosen so
        // that 0604 would shrink to 0600 if the kept mode were passed through it, so a mode that
        // is not restored exactly shows up.
        const mode_t oldMask = ::umask(027);
        const QString fresh = file(QStringLiteral("frisch.dat"));
        const QString kept = file(QStringLiteral("behalten.dat"));
        const QString owner = file(QStringLiteral("privat.dat"));
        const QString ownerFresh = file(QStringLiteral("privat-neu.dat"));
        writeRaw(kept, "x");
        writeRaw(owner, "x");
        ::chmod(QFile::encodeName(kept).constData(), 0604);
        ::chmod(QFile::encodeName(owner).constData(), 0666);
        TextFile::writeAtomic(fresh, "neu");
        TextFile::writeAtomic(kept, "neu");
        // OwnerOnly narrows an existing 0666 to 0600, while Keep carries over the mode found on
        // the old file.
        TextFile::writeAtomic(owner, "neu", TextFile::FileMode::OwnerOnly);
        TextFile::writeAtomic(ownerFresh, "neu", TextFile::FileMode::OwnerOnly);
        ::umask(oldMask);
        QCOMPARE(modeOf(fresh), 0640);
        QCOMPARE(modeOf(kept), 0604);
        QCOMPARE(modeOf(owner), 0600);
        QCOMPARE(modeOf(ownerFresh), 0600);
    }

    // Each failing step of a write gives its error number, keeps the old file and leaves
    // nothing behind.
    void failingStep_data()
    {
        // The same number can come from different steps: a full disk is 61 both when creating and
        // when writing, a refused access is 70 at creation, at the rename and at the first check.
        QTest::addColumn<Step>("step");
        QTest::addColumn<int>("err");
        QTest::addColumn<int>("number");
        QTest::newRow("disk full creating the temporary file") << Step::CreateTemp << ENOSPC << 61;
        QTest::newRow("quota creating the temporary file") << Step::CreateTemp << EDQUOT << 61;
        QTest::newRow("folder not writable") << Step::CreateTemp << EACCES << 70;
        QTest::newRow("read-only file system") << Step::CreateTemp << EROFS << 70;
        QTest::newRow("disk full writing") << Step::Write << ENOSPC << 61;
        QTest::newRow("I/O error writing") << Step::Write << EIO << 57;
        QTest::newRow("I/O error syncing") << Step::Sync << EIO << 57;
        QTest::newRow("rename refused") << Step::Rename << EACCES << 70;
        QTest::newRow("rename I/O error") << Step::Rename << EIO << 57;
        // The file to be replaced is checked first: a read-only file system is 70 there as well.
        QTest::newRow("read-only file system, file replaced") << Step::Access << EROFS << 70;
        QTest::newRow("file of another owner") << Step::Access << EACCES << 70;
    }
    void failingStep()
    {
        QFETCH(Step, step);
        QFETCH(int, err);
        QFETCH(int, number);
        const QString path = file(QStringLiteral("laborwerte.dat"));
        const QByteArray old("alt;1\r\n");
        writeRaw(path, old);
        TextFile::Testing::failStep(step, path, err);
        QCOMPARE(errorOf([&] { TextFile::writeAtomic(path, "neu;2\r\n"); }), number);
        // Holds for every step because the target's name changes hands only in the rename; until
        // then all work is done on the temporary file.
        QCOMPARE(readRaw(path), old);
        QCOMPARE(othersIn(folder(), {QStringLiteral("laborwerte.dat")}), QStringList());
        // A failed write, unlike a failed read, leaves no mark on the path: once the cause is gone
        // the same save goes through.
        TextFile::Testing::failStep(step, path, 0);
        TextFile::writeAtomic(path, "neu;2\r\n");
        QCOMPARE(readRaw(path), QByteArray("neu;2\r\n"));
    }

    // A kill between writing the temporary file and the rename leaves the old file whole and at
    // most one leftover of a fixed name, which the next save or the start removes.
    void killBeforeRename_data()
    {
        QTest::addColumn<bool>("atStart");
        QTest::newRow("next save removes it") << false;
        QTest::newRow("start removes it") << true;
    }
    void killBeforeRename()
    {
        QFETCH(bool, atStart);
        const QString path = file(QStringLiteral("messungen.dat"));
        const QByteArray old("alt;1\r\n");
        // 7 bytes times 1000 gives 7000, so a leftover cut short would differ from it clearly.
        const QByteArray fresh = QByteArray("neu;2\r\n").repeated(1000);
        writeRaw(path, old);
        // Files that look alike but are not ours stay.
        const QStringList others{QStringLiteral("messungen.dat.Ab12Cd"), QStringLiteral(".versteckt"),
                                 QStringLiteral("notiz.glycora-tmp")};
        for (const QString& name : others)
            writeRaw(file(name), "fremd");

        // Killed twice so that a second interrupted save meets the first one's leftover. With a
        // fixed name there is still one file; with random names there would be two.
        for (int kill = 0; kill < 2; ++kill) {
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                // Set after the fork, so it exists only in the child's memory. SIGKILL cannot be
                // caught, so no destructor or handler gets to tidy up, just as in a real kill.
                TextFile::Testing::setStepHook([](Step step, const QString&) {
                    if (step == Step::Rename)
                        ::raise(SIGKILL);
                });
                // An exception must not leave this block, or the child would carry on with the
                // parent's test run. It ends at _exit instead.
                try {
                    TextFile::writeAtomic(path, fresh);
                } catch (...) {
                }
                ::_exit(3); // not reached when the hook ran
            }
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            // Exit code 3 would mean the rename step was never reached; only death by this signal
            // shows that the child got that far.
            QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        }
        QCOMPARE(readRaw(path), old);
        const QString leftover = TextFile::leftoverPath(path);
        QCOMPARE(QFileInfo(leftover).fileName(), QStringLiteral(".messungen.dat.glycora-tmp"));
        QCOMPARE(othersIn(folder(), QStringList{QStringLiteral("messungen.dat")} + others),
                 QStringList{QFileInfo(leftover).fileName()});
        // The leftover is already complete, so a rename can only ever bring a whole file into
        // place.
        QCOMPARE(readRaw(leftover), fresh);

        if (atStart) {
            // Also in a subfolder (the pick lists).
            QVERIFY(QDir().mkpath(file(QStringLiteral("floskeln"))));
            writeRaw(file(QStringLiteral("floskeln/.farben.dat.glycora-tmp")), "halb");
            // Two are counted: the one from the killed saves and the one just made in the
            // subfolder.
            QCOMPARE(TextFile::removeLeftovers(folder()), 2);
            QVERIFY(!QFileInfo::exists(file(QStringLiteral("floskeln/.farben.dat.glycora-tmp"))));
            // rmdir succeeds only on an empty folder; it has to go because othersIn below would
            // list it.
            QDir().rmdir(file(QStringLiteral("floskeln")));
        } else {
            TextFile::writeAtomic(path, "neu;3\r\n");
            QCOMPARE(readRaw(path), QByteArray("neu;3\r\n"));
        }
        QCOMPARE(othersIn(folder(), QStringList{QStringLiteral("messungen.dat")} + others), QStringList());
        for (const QString& name : others)
            QCOMPARE(readRaw(file(name)), QByteArray("fremd"));
        for (const QString& name : others)
            QFile::remove(file(name));
    }

    // The replaced file is closed off the caller's thread, by one thread for every save: none
    // stays open. A forked child has no such thread and closes its own at once.
    void replacedFilesAreReleased()
    {
        const QString path = file(QStringLiteral("messungen.dat"));
        writeRaw(path, "alt;1\r\n");
        for (int i = 0; i < 20; ++i)
            TextFile::writeAtomic(path, "neu;" + QByteArray::number(i) + "\r\n");
        // Waits, since another thread does the closing. It must also reach zero before the fork:
        // the child inherits open descriptors and would count the parent's as its own.
        GLYCORA_TRY_COMPARE(replacedStillOpen(folder()), 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // The child reports through its exit code, as a failed QTest check there would be
            // unknown to the parent: 0 for nothing left open, 1 for a file still open, 2 for an
            // exception.
            int code = 0;
            try {
                TextFile::writeAtomic(path, "kind;1\r\n");
                TextFile::writeAtomic(path, "kind;2\r\n");
                code = replacedStillOpen(folder()) == 0 ? 0 : 1;
            } catch (...) {
                code = 2;
            }
            ::_exit(code);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(readRaw(path), QByteArray("kind;2\r\n"));
    }

    // The temporary file is complete on disk before the rename, and the rename is made durable
    // by syncing the folder after it.
    void stepsInOrder()
    {
        const QString path = file(QStringLiteral("termine.dat"));
        QList<Step> steps;
        QStringList where;
        // The hook refers to the two local lists, so it has to be removed before they go out of
        // scope; clearFailures below does that.
        TextFile::Testing::setStepHook([&](Step step, const QString& at) {
            steps.append(step);
            where.append(at);
        });
        TextFile::writeLines(path, {QStringLiteral("05.03.2024")});
        TextFile::readText(path);
        TextFile::Testing::clearFailures();
        // The file is new, so there is no Access step, which belongs to a file about to be
        // replaced. Sync before Rename matters: the other way round, a power cut could leave the
        // new name on incomplete content.
        QCOMPARE(steps,
                 (QList<Step>{Step::CreateTemp, Step::Write, Step::Sync, Step::Rename, Step::SyncFolder, Step::Read}));
        const QString temp = TextFile::leftoverPath(path);
        // The first four steps work on the temporary file, SyncFolder reports the folder, and the
        // read reports the data file.
        QCOMPARE(where, (QStringList{temp, temp, temp, temp, QFileInfo(path).absolutePath(), path}));
    }

    void linkStaysALink()
    {
        const QString real = file(QStringLiteral("echt.dat"));
        const QString link = file(QStringLiteral("verweis.dat"));
        writeRaw(real, "alt");
        QVERIFY(QFile::link(real, link));
        // Renaming onto the link's own name would put a plain file in its place and leave the real
        // one with old content, so the writer must go to the link's target.
        TextFile::writeAtomic(link, "neu");
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readRaw(real), QByteArray("neu"));
    }

    void allBytesRoundTrip()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString path = file(QStringLiteral("bytes.dat"));
        TextFile::writeAtomic(path, all);
        QCOMPARE(readRaw(path), all);
        const QString text = TextFile::readText(path);
        // One character for each byte: nothing is dropped, merged or turned into a line end on the
        // way in.
        QCOMPARE(text.size(), 256);
        // 0x80 is the euro sign, whose code point differs from the byte, while 0xE4 keeps its
        // number. The pair shows that real code page decoding takes place and not a plain widening
        // of bytes.
        QCOMPARE(text.at(0x80), QChar(0x20AC));
        QCOMPARE(text.at(0xE4), QChar(0xE4));
        bool ok = false;
        QCOMPARE(TextFile::encode(text, &ok), all);
        QVERIFY(ok);
        TextFile::writeAtomic(path, TextFile::encode(text));
        QCOMPARE(readRaw(path), all);
    }

    // Every byte 0x80-0x9F against the published code page (tests/data/cp1252): a round trip
    // alone would not see two characters swapped in both directions.
    void codePage_data()
    {
        QFile table(QStringLiteral(TESTS_DATA_DIR "/cp1252/high-bytes.txt"));
        QVERIFY(table.open(QIODevice::ReadOnly | QIODevice::Text));
        // Filled from a text table with the byte and its code point in hex, where "#" starts a
        // remark. A line with only the byte stands for a position without a character and gets -1.
        QHash<int, int> codeOf; // byte -> code point, -1 where the code page has none
        while (!table.atEnd()) {
            const QByteArray line = table.readLine().trimmed();
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const QList<QByteArray> fields = line.left(line.indexOf('#')).simplified().split(' ');
            bool ok = false;
            const int byte = fields.at(0).toInt(&ok, 16);
            QVERIFY(ok);
            codeOf.insert(byte, fields.size() > 1 ? fields.at(1).toInt(&ok, 16) : -1);
            QVERIFY(ok);
        }
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("code"); // -2: the reference table lacks the byte
        // Gives 32 rows, 0x80 to 0x9F. The default -2 keeps a byte absent from the table apart
        // from one listed as undefined, so an incomplete table fails instead of passing unnoticed.
        for (int b = 0x80; b < 0xA0; ++b)
            QTest::addRow("0x%X", b) << b << codeOf.value(b, -2);
    }
    void codePage()
    {
        QFETCH(int, byte);
        QFETCH(int, code);
        QVERIFY2(code != -2, "byte missing from the reference table");
        // An undefined byte reads as the C1 control of the same number, so it survives a save.
        const QChar expected(code == -1 ? char16_t(byte) : char16_t(code));
        const QByteArray bytes(1, char(byte));
        QCOMPARE(TextFile::decode(bytes), QString(expected));
        bool ok = false;
        QCOMPARE(TextFile::encode(QString(expected), &ok), bytes);
        QVERIFY(ok);
        // canEncode must agree with encode, for the undefined positions as well.
        QVERIFY(TextFile::canEncode(expected));
    }

    void writeLinesBytes()
    {
        const QString path = file(QStringLiteral("zeilen2.dat"));
        // Every line gets its CR LF, the last one too; the empty line becomes a bare CR LF and the
        // blanks around "1" stay.
        TextFile::writeLines(path, {QString::fromUtf8("Größe"), QString(), QStringLiteral(" 1 ")});
        QCOMPARE(readRaw(path), QByteArray("Gr\xF6\xDF"
                                           "e\r\n\r\n 1 \r\n"));
        QCOMPARE(Zeile_lesen(path, 3), QStringLiteral(" 1 "));
    }

    void failedWriteKeepsOldFile()
    {
        const QString path = file(QStringLiteral("messungen.dat"));
        const QByteArray old("alt;1\r\nalt;2\r\n");
        writeRaw(path, old);

        // The file may grow no further than 64 bytes: the write fails half-way.
        rlimit before{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &before) == 0);
        // The default action of SIGXFSZ would end the whole test program at the limit. With the
        // signal ignored, the write returns an error that the writer can report.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        // Only the soft limit is lowered: a process without privileges may raise that again up to
        // the hard limit, but could not undo a lowered hard limit.
        small.rlim_cur = 64;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        // The number is kept for later because a failing check would return at once and leave
        // limit and handler changed. The limit holds for every file the process writes, a test log
        // included.
        int error = 0;
        try {
            TextFile::writeAtomic(path, QByteArray(4096, 'x'));
        } catch (const AppError& e) {
            error = e.number();
        }
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);

        // Running into the size limit is reported with the same number as a full disk in
        // failingStep_data.
        QCOMPARE(error, 61);
        QCOMPARE(readRaw(path), old);
        // No temporary file left beside it.
        QCOMPARE(othersIn(folder(), {QStringLiteral("messungen.dat")}), QStringList());
    }

    void writeToImpossiblePaths()
    {
        const QString folderAsFile = file(QStringLiteral("istordner"));
        QDir().mkpath(folderAsFile);
        const QString noFolder = file(QStringLiteral("gibtsnicht/datei.dat"));
        // Each write has its own try block, so the second is attempted whatever the first one
        // does.
        int e1 = 0, e2 = 0;
        try {
            TextFile::writeAtomic(folderAsFile, "x");
        } catch (const AppError& e) {
            e1 = e.number();
        }
        try {
            TextFile::writeAtomic(noFolder, "x");
        } catch (const AppError& e) {
            e2 = e.number();
        }
        // The same numbers as when reading: 75 for a folder in the file's place, 76 for a missing
        // parent. The writer neither removes the folder nor creates the missing one.
        QCOMPARE(e1, 75);
        QVERIFY(QFileInfo(folderAsFile).isDir());
        QCOMPARE(e2, 76);
        QVERIFY(!QFileInfo::exists(noFolder));
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its moc output has to be included here, after
// the class definition it refers to.
GLYCORA_TEST(TextFileTest)

#include "TextFileTest.moc"
