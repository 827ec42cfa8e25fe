#include "TestMain.h"
#include "TestFiles.h"
#include "base/util/AppError.h"
#include "base/util/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using Step = TextFile::Testing::Step;
using TestFiles::readFile;
using TestFiles::returnsWithoutWriter;
using TestFiles::writeFile;

Q_DECLARE_METATYPE(TextFile::Testing::Step)

namespace {

// The error a call throws; a default AppError(0) when it does not throw.
template <class F>
AppError errorOf(F&& f)
{
    try {
        f();
    } catch (const AppError& e) {
        return e;
    }
    return AppError(0, QString());
}

int modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QStringList othersIn(const QString& folder, const QStringList& expected)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : expected)
        names.removeAll(name);
    return names;
}

} // namespace

// What keeps the data files safe: only regular files of sane size are read, every error names
// its file, a kept file says why, a new file never takes a name that is in use, and the test
// seam sees the file-system calls that really run.
class FileSafetyTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString file(const QString& name) const { return m_dir->filePath(name); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup()
    {
        TextFile::Testing::clearFailures();
        m_dir.reset();
    }

    // A named pipe, a device or a link to one in a data file's place is reported by name and
    // not read (a pipe would block the start, /dev/zero would fill the memory); it stays
    // unsavable like any file whose read failed.
    void nonRegularFileIsNotRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << QStringLiteral("fifo");
        QTest::newRow("link to /dev/null") << QStringLiteral("/dev/null");
        QTest::newRow("link to /dev/zero") << QStringLiteral("/dev/zero");
        QTest::newRow("folder") << QStringLiteral("folder");
    }
    void nonRegularFileIsNotRead()
    {
        QFETCH(QString, kind);
        const QString path = file(QStringLiteral("messungen.dat"));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else
            QVERIFY(QFile::link(kind, path));

        AppError error(0, QString());
        QVERIFY2(returnsWithoutWriter(path, [&] { error = errorOf([&] { TextFile::readBytes(path); }); }),
                 "the read waited for a writer of the pipe");
        QCOMPARE(error.number(), 75);
        QVERIFY2(error.description().contains(QStringLiteral("messungen.dat")), qPrintable(error.description()));
        QVERIFY2(error.description().contains(QStringLiteral("keine gewöhnliche Datei"), Qt::CaseInsensitive),
                 qPrintable(error.description()));
        QVERIFY(TextFile::lastReadFailed(path));
        QCOMPARE(errorOf([&] { TextFile::writeAtomic(path, "x\r\n"); }).number(), 55);
        QCOMPARE(Zeile_lesen(path, 1), QString());
    }

    // A file beyond any diary's size is refused before a byte is read. Sparse, so the test
    // costs no disk space.
    void oversizedFileIsNotRead()
    {
        const QString path = file(QStringLiteral("laborwerte.dat"));
        writeFile(path, "alt\r\n");
        QVERIFY(::truncate(QFile::encodeName(path).constData(), TextFile::kMaxFileBytes + 1) == 0);
        const AppError error = errorOf([&] { TextFile::readBytes(path); });
        QCOMPARE(error.number(), 7);
        QVERIFY2(error.description().contains(QStringLiteral("laborwerte.dat")), qPrintable(error.description()));
        QVERIFY(TextFile::lastReadFailed(path));
        QCOMPARE(errorOf([&] { TextFile::writeAtomic(path, "neu\r\n"); }).number(), 55);
        QCOMPARE(QFileInfo(path).size(), TextFile::kMaxFileBytes + 1);

        // Right at the limit is still a file of ours.
        QVERIFY(::truncate(QFile::encodeName(path).constData(), 4) == 0);
        QCOMPARE(TextFile::readBytes(path), QByteArray("alt\r"));
        QVERIFY(!TextFile::lastReadFailed(path));
    }

    // Every error about a file says which file.
    void errorsNameTheFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number");
        QTest::newRow("missing file") << QStringLiteral("laborwerte.dat") << 53;
        QTest::newRow("missing folder") << QStringLiteral("vorlagen/bericht.htm") << 76;
    }
    void errorsNameTheFile()
    {
        QFETCH(QString, name);
        QFETCH(int, number);
        const AppError error = errorOf([&] { TextFile::readBytes(file(name)); });
        QCOMPARE(error.number(), number);
        QCOMPARE(error.description(), AppError::describe(number) + QStringLiteral(": ") + QFileInfo(name).fileName());
    }

    // A file kept from being overwritten says why, by name, under its old number.
    void refusalSaysWhy_data()
    {
        QTest::addColumn<bool>("readFailed");
        QTest::newRow("read failed") << true;
        QTest::newRow("load incomplete") << false;
    }
    void refusalSaysWhy()
    {
        QFETCH(bool, readFailed);
        const QString path = file(QStringLiteral("messungen.dat"));
        writeFile(path, "alt\r\n");
        if (readFailed) {
            TextFile::Testing::failStep(Step::Read, path, EIO);
            QCOMPARE(errorOf([&] { TextFile::readBytes(path); }).number(), 57);
            TextFile::Testing::failStep(Step::Read, path, 0);
        } else {
            TextFile::setLoadIncomplete(path, true);
        }
        const AppError error = errorOf([&] { TextFile::writeAtomic(path, "neu\r\n"); });
        TextFile::setLoadIncomplete(path, false);
        QCOMPARE(error.number(), 55);
        QVERIFY2(!error.description().startsWith(AppError::describe(55)), qPrintable(error.description()));
        QVERIFY2(error.description().contains(QStringLiteral("nicht vollständig gelesen")),
                 qPrintable(error.description()));
        QVERIFY2(error.description().contains(QStringLiteral("zu ihrem Schutz nicht gespeichert")),
                 qPrintable(error.description()));
        QVERIFY2(error.description().contains(QStringLiteral("messungen.dat")), qPrintable(error.description()));
        QCOMPARE(readFile(path), QByteArray("alt\r\n"));
    }

    // A write that must not replace: a free name gets the file; a taken one is left as it was
    // (58), also where the file system has no rename that refuses to replace (FAT, exFAT,
    // network shares; the seam stands in for them) and when another writer takes the name
    // between the check and the rename.
    void noReplace_data()
    {
        QTest::addColumn<bool>("plainRename"); // no rename that refuses to replace
        QTest::addColumn<bool>("noLinks");     // no hard links either
        QTest::addColumn<bool>("takenMeanwhile");
        QTest::newRow("rename without replace") << false << false << false;
        QTest::newRow("file system without it") << true << false << false;
        QTest::newRow("without it and without links") << true << true << false;
        QTest::newRow("taken meanwhile") << false << false << true;
        QTest::newRow("taken meanwhile, file system without it") << true << false << true;
        QTest::newRow("taken meanwhile, without it and without links") << true << true << true;
    }
    void noReplace()
    {
        QFETCH(bool, plainRename);
        QFETCH(bool, noLinks);
        QFETCH(bool, takenMeanwhile);
        const QString path = file(QStringLiteral("20260307 090503.eml"));
        if (plainRename)
            TextFile::Testing::failStep(Step::RenameNoReplace, QString(), EINVAL);
        if (noLinks)
            TextFile::Testing::failStep(Step::Link, QString(), EPERM);
        const mode_t oldMask = ::umask(022);
        if (takenMeanwhile)
            TextFile::Testing::setStepHook([&](Step step, const QString&) {
                if (step == Step::RenameNoReplace || step == Step::Link || step == Step::Reserve)
                    writeFile(path, "fremd\r\n");
            });
        const AppError error = errorOf(
            [&] { TextFile::writeAtomic(path, "erste\r\n", TextFile::FileMode::Keep, TextFile::Replace::Never); });
        TextFile::Testing::setStepHook(nullptr);
        ::umask(oldMask);
        if (takenMeanwhile) {
            QCOMPARE(error.number(), 58);
            QCOMPARE(readFile(path), QByteArray("fremd\r\n"));
            QCOMPARE(othersIn(m_dir->path(), {QFileInfo(path).fileName()}), QStringList());
            return;
        }
        QCOMPARE(error.number(), 0);
        QCOMPARE(readFile(path), QByteArray("erste\r\n"));
        QCOMPARE(modeOf(path), 0644);

        // Now taken: refused before anything is written, the old file untouched.
        const AppError again = errorOf(
            [&] { TextFile::writeAtomic(path, "zweite\r\n", TextFile::FileMode::Keep, TextFile::Replace::Never); });
        QCOMPARE(again.number(), 58);
        QVERIFY2(again.description().contains(QFileInfo(path).fileName()), qPrintable(again.description()));
        QCOMPARE(readFile(path), QByteArray("erste\r\n"));
        // A link is a name in use too, even when it points nowhere.
        const QString link = file(QStringLiteral("verweis.eml"));
        QVERIFY(QFile::link(file(QStringLiteral("nirgends.eml")), link));
        QCOMPARE(errorOf([&] {
                     TextFile::writeAtomic(link, "x", TextFile::FileMode::Keep, TextFile::Replace::Never);
                 }).number(),
                 58);
        QVERIFY(!QFileInfo::exists(file(QStringLiteral("nirgends.eml"))));
        QCOMPARE(othersIn(m_dir->path(), {QFileInfo(path).fileName(), QFileInfo(link).fileName()}), QStringList());
    }

    // A write that must not replace gives the file its name in one step, whatever the file
    // system offers: before that step the name is free, after it the name holds the whole file.
    // A crash between any two steps so leaves no empty stand-in under the name (an empty
    // settings file would be read as a broken one at every start), only a hidden leftover.
    void noReplaceNeverShowsAStandIn_data()
    {
        QTest::addColumn<int>("fileSystem"); // 0 every rename, 1 hard links only, 2 neither
        QTest::addColumn<Step>("putInPlace");
        QTest::newRow("rename without replace") << 0 << Step::RenameNoReplace;
        QTest::newRow("hard links") << 1 << Step::Link;
        QTest::newRow("neither") << 2 << Step::Reserve;
    }
    void noReplaceNeverShowsAStandIn()
    {
        QFETCH(int, fileSystem);
        QFETCH(Step, putInPlace);
        if (fileSystem >= 1)
            TextFile::Testing::failStep(Step::RenameNoReplace, QString(), EINVAL);
        if (fileSystem >= 2)
            TextFile::Testing::failStep(Step::Link, QString(), EPERM);
        const QString path = file(QStringLiteral("einstellungen.dat"));
        const QByteArray content = "Zeile 1\r\nZeile 2\r\n";
        QList<Step> steps;
        QList<Step> standIns;
        TextFile::Testing::setStepHook([&](Step step, const QString&) {
            steps.append(step);
            if (QFileInfo::exists(path) && readFile(path) != content)
                standIns.append(step);
        });
        TextFile::writeAtomic(path, content, TextFile::FileMode::Keep, TextFile::Replace::Never);
        TextFile::Testing::clearFailures();
        QVERIFY(steps.contains(putInPlace));
        QVERIFY2(standIns.isEmpty(), "a stand-in under the name before a step");
        QCOMPARE(readFile(path), content);
        QCOMPARE(othersIn(m_dir->path(), {QFileInfo(path).fileName()}), QStringList());
    }

    // The seam sees the calls that really run, each on the file it really acts on: the data
    // reach the temporary file and are synced before the rename, and the folder is synced
    // after it. Leaving out a call (the fsync, say) leaves it out of this list.
    void realCallsInOrder_data()
    {
        QTest::addColumn<bool>("noReplace");
        QTest::newRow("replacing") << false;
        QTest::newRow("never replacing") << true;
    }
    void realCallsInOrder()
    {
        QFETCH(bool, noReplace);
        const QString path = file(QStringLiteral("termine.dat"));
        const QByteArray content = "05.03.2024\r\n";
        QList<Step> steps;
        QStringList where;
        qint64 sizeAtSync = -1;
        bool targetBeforeRename = true;
        TextFile::Testing::setStepHook([&](Step step, const QString& at) {
            steps.append(step);
            where.append(at);
            if (step == Step::Sync)
                sizeAtSync = QFileInfo(at).size();
            if (step == Step::Rename || step == Step::RenameNoReplace)
                targetBeforeRename = QFileInfo::exists(path);
        });
        TextFile::AtomicWriter writer(path, TextFile::FileMode::Keep,
                                      noReplace ? TextFile::Replace::Never : TextFile::Replace::Allowed);
        writer.write(content.constData(), 5);
        writer.write(content.constData() + 5, content.size() - 5);
        writer.commit();
        TextFile::readText(path);
        TextFile::Testing::clearFailures();

        const Step rename = noReplace ? Step::RenameNoReplace : Step::Rename;
        QCOMPARE(steps, (QList<Step>{Step::CreateTemp, Step::Write, Step::Write, Step::Sync, rename, Step::SyncFolder,
                                     Step::Read}));
        const QString temp = where.first();
        QVERIFY2(QFileInfo(temp).fileName().startsWith(QStringLiteral(".termine.dat.")), qPrintable(temp));
        QVERIFY2(temp.endsWith(QStringLiteral(".glycora-tmp")), qPrintable(temp));
        QCOMPARE(where, (QStringList{temp, temp, temp, temp, temp, QFileInfo(path).absolutePath(), path}));
        QCOMPARE(sizeAtSync, content.size());
        QVERIFY(!targetBeforeRename);
        QCOMPARE(readFile(path), content);
    }
};

GLYCORA_TEST(FileSafetyTest)

#include "FileSafetyTest.moc"
