// Loading and saving the diary file against plain C++ baselines.
#include "gui/core/Form1.h"
#include "gui/core/TableTabPage.h"
#include "gui/widgets/TableFile.h"
#include "base/core/DataStore.h"
#include "base/core/Messungen.h"
#include "gui/widgets/Grid.h"
#include "base/util/AppPaths.h"
#include "doubles/TestDialogs.h"
#include "base/util/FileRelease.h"
#include "base/util/TextFile.h"
#include "BenchDiary.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Times a complete load into a fresh grid: adding the columns, reading the file, releasing the
// redraw lock and selecting the first row. If keep is given, the file is loaded a second time into
// that grid, after the time has been taken.
double loadOurs(const QString& path, GridModel* keep = nullptr)
{
    QElapsedTimer t;
    t.start();
    GridModel grid;
    grid.LockRedraw(true);
    Messungen::addColumns(grid, {QStringLiteral("Morgens"), QStringLiteral("Vormittags"), QStringLiteral("Mittags"),
                                 QStringLiteral("Nachmittags"), QStringLiteral("Abends")});
    Messungen::load(grid, path, {180.0, 70.0}, {255u, 16711680u, 0u});
    grid.LockRedraw(false);
    grid.setCurrentRow(1);
    // Taken before the optional second load and before the local grid is destroyed, so neither
    // counts.
    const double ms = t.nsecsElapsed() / 1e6;
    if (keep) {
        keep->LockRedraw(true);
        Messungen::addColumns(*keep, {QStringLiteral("M"), QStringLiteral("V"), QStringLiteral("Mi"),
                                      QStringLiteral("N"), QStringLiteral("A")});
        Messungen::load(*keep, path, {180.0, 70.0}, {255u, 16711680u, 0u});
        keep->LockRedraw(false);
    }
    return ms;
}

// The baseline for loading: reads the file line by line and splits it into byte strings, without
// decoding the text or interpreting a value.
double loadRaw(const std::string& path)
{
    QElapsedTimer t;
    t.start();
    std::ifstream in(path, std::ios::binary);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        // getline removes just the line feed, while the diary's rows end in carriage return and
        // line feed.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> fields;
        fields.reserve(38);
        size_t from = 0;
        // "a;;b" gives "a" from 0, an empty field from 2 and "b" from 3, where no separator is
        // left and the loop ends. After a trailing separator from equals the line's length, which
        // the substring constructor accepts as an empty field.
        for (;;) {
            const size_t at = line.find(';', from);
            fields.emplace_back(line, from, at == std::string::npos ? std::string::npos : at - from);
            if (at == std::string::npos)
                break;
            from = at + 1;
        }
        rows.push_back(std::move(fields));
    }
    return t.nsecsElapsed() / 1e6;
}

// The lower baseline for saving: ready-made bytes written over the existing file in place with one
// write and one fsync. Encoding the text is not part of it.
double saveRaw(const std::string& path, const QByteArray& bytes)
{
    QElapsedTimer t;
    t.start();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fsync(fd) != 0)
        std::perror("raw save");
    ::close(fd);
    return t.nsecsElapsed() / 1e6;
}

// What an atomic replacement costs at the least: a new file beside the old one, written in one
// call and synced, renamed over the old one, the folder synced.
double saveRawAtomic(const std::string& folder, const std::string& path, const QByteArray& bytes)
{
    QElapsedTimer t;
    t.start();
    // The temporary file lies in the target's own folder because rename replaces atomically only
    // within one file system.
    const std::string temp = folder + "/.raw_atomic.tmp";
    // O_EXCL refuses an existing file. The rename below takes the temporary name away again, so
    // the next run can create it anew.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    // The sync comes before the rename; otherwise a crash could leave the final name on a file
    // whose contents never reached the disk.
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fsync(fd) != 0)
        std::perror("raw atomic save");
    ::close(fd);
    if (::rename(temp.c_str(), path.c_str()) != 0)
        std::perror("raw atomic rename");
    // The rename changes the folder, so the folder needs its own sync for the new entry to last
    // through a crash.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir < 0 || ::fsync(dir) != 0)
        std::perror("raw atomic folder sync");
    ::close(dir);
    return t.nsecsElapsed() / 1e6;
}

// Ours and the baselines taken turn about, so all meet the same state of disk and cache. A save
// leaves the closing of the replaced file to a thread; that work is done before the next
// candidate is timed, so it does not slow the baseline down in ours' favour.
std::vector<double> medians(int runs, const std::vector<std::function<double()>>& candidates)
{
    // One list of times per candidate. A candidate returns its own milliseconds, so it can keep
    // its preparation out of the figure. The result follows the order of the candidates, which
    // callers index as 0, 1 and 2.
    std::vector<std::vector<double>> times(candidates.size());
    for (int i = 0; i < runs; ++i)
        for (size_t c = 0; c < candidates.size(); ++c) {
            times[c].push_back(candidates[c]());
            FileRelease::waitUntilClosed();
        }
    std::vector<double> out;
    for (std::vector<double>& t : times) {
        std::sort(t.begin(), t.end());
        // 3, 7 and 15 runs give the indexes 1, 3 and 7; runs must be at least 1.
        out.push_back(t[t.size() / 2]);
    }
    return out;
}

double peakRssMbOfLoad(const QString& path)
{
    // A fresh process, so nothing of this one's memory is counted.
    const QByteArray file = path.toLocal8Bit();
    // The path was converted before the fork, so the child has nothing left to do but replace
    // itself with this same program in its --load mode.
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/proc/self/exe", "bench_messungen", "--load", file.constData(), static_cast<char*>(nullptr));
        // Reached only if execl failed. _exit ends the child without running the exit handlers or
        // flushing the output buffers it copied from the parent.
        _exit(127);
    }
    int status = 0;
    // Has to come before getrusage, because RUSAGE_CHILDREN covers only children that have ended
    // and been waited for.
    waitpid(pid, &status, 0);
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    // Linux gives ru_maxrss in kB, so 204800 becomes 200.0 MB. It is the largest value among the
    // children waited for, not a sum.
    return usage.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    // The mode peakRssMbOfLoad starts. It is handled before the QApplication and the windows, so
    // they do not add to the measured memory, and it prints no figure.
    if (argc == 3 && std::string(argv[1]) == "--load") {
        QCoreApplication app(argc, argv);
        loadOurs(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    // One load and one save, for a profiler: --save <diary> <copy>.
    if (argc == 4 && std::string(argv[1]) == "--save") {
        QCoreApplication app(argc, argv);
        GridModel grid;
        loadOurs(QString::fromLocal8Bit(argv[2]), &grid);
        Messungen::save(grid, QString::fromLocal8Bit(argv[3]));
        return 0;
    }
    // Must be set before the QApplication is constructed, since the platform is chosen there.
    // Offscreen lets the window part run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    double loadPer1000Small = 0, loadPer1000Large = 0, peak = 0, ratioSmall = 0, ratioLarge = 0;
    for (int rows : {3650, 36500, 365000}) {
        const QString path = dir.filePath(QStringLiteral("messungen_%1.dat").arg(rows));
        const QByteArray bytes = makeDiary(rows);
        TextFile::writeAtomic(path, bytes);
        // The largest diary takes much longer per run, so three runs have to do; both counts are
        // odd and have a true middle.
        const int runs = rows >= 365000 ? 3 : 7;
        const std::vector<double> loads =
            medians(runs, {[&] { return loadOurs(path); }, [&] { return loadRaw(path.toStdString()); }});
        const double ours = loads[0], raw = loads[1];
        if (rows == 3650) {
            // 3650 rows are 3.65 thousand, so 18.25 ms come to 5.00 ms per 1000 rows.
            loadPer1000Small = ours / 3.65;
            ratioSmall = ours / raw;
            std::printf("load_ratio_3650: %.2f\n", ratioSmall);
        }
        if (rows == 365000) {
            loadPer1000Large = ours / 365.0;
            // Divided by ratioSmall at the end. If ours takes twice the baseline's time for the
            // small diary and three times for the large one, the linearity printed is 1.50.
            ratioLarge = ours / raw;
            std::printf("load_ratio_365000: %.2f\n", ratioLarge);
            peak = peakRssMbOfLoad(path);
        }
        if (rows == 36500) {
            GridModel grid;
            // Loaded outside the timings; the saves below all write from this one grid.
            loadOurs(path, &grid);
            const QString out = dir.filePath(QStringLiteral("saved.dat"));
            const QString rawPath = dir.filePath(QStringLiteral("raw.dat"));
            const QString atomicPath = dir.filePath(QStringLiteral("raw_atomic.dat"));
            // Both raw targets exist before the first run, so the baselines replace a file from
            // the start. Our own target is missing in the first of the 15 runs, which hardly moves
            // the median.
            TextFile::writeAtomic(rawPath, bytes);
            TextFile::writeAtomic(atomicPath, bytes);
            const std::vector<double> saves =
                medians(15, {[&] {
                                 QElapsedTimer t;
                                 t.start();
                                 Messungen::save(grid, out);
                                 return t.nsecsElapsed() / 1e6;
                             },
                             [&] { return saveRaw(rawPath.toStdString(), bytes); },
                             [&] { return saveRawAtomic(dir.path().toStdString(), atomicPath.toStdString(), bytes); }});
            std::printf("load_ratio_36500: %.2f\n", ours / raw);
            // saves[1] is the write in place and saves[2] the atomic replacement, so the two
            // ratios show our save against a minimal write and against one that takes the same
            // precautions as an atomic save.
            std::printf("save_ratio_36500: %.2f\n", saves[0] / saves[1]);
            std::printf("save_ratio_vs_atomic_raw_36500: %.2f\n", saves[0] / saves[2]);
            std::printf("save_ms_36500: %.2f\n", saves[0]);
            std::printf("save_raw_ms_36500: %.2f\n", saves[1]);
            std::printf("save_atomic_raw_ms_36500: %.2f\n", saves[2]);
        }
    }
    // The diary tab's commands on a ten-year diary, through the real main window.
    {
        // The base folder is set first because dataFile below takes its path from AppPaths. The
        // diary is written after installDefaults, so it is the one in place when the window loads.
        AppPaths::setBaseFolder(dir.path());
        QDir().mkpath(dir.filePath(QStringLiteral("daten")));
        AppPaths::installDefaults();
        TextFile::writeAtomic(AppPaths::dataFile(QStringLiteral("messungen.dat")), makeDiary(36500));
        TestDialogs dialogs;
        Form1 main;
        main.Form_Load();
        auto timed = [](auto f) {
            QElapsedTimer t;
            t.start();
            f();
            return t.nsecsElapsed() / 1e6;
        };
        // Saving the unchanged table is the yardstick for both commands below.
        const double plain = median(
            7, [&] { return timed([&] { TableFile::save(main.dataStore(), DataStore::Table::Messungen, &main); }); });
        // A tab-separated row dated after the generated diary's newest day, 01.12.2026, so the
        // first row is its place in a table that runs from new to old.
        const QString day = QStringLiteral("17.12.2026\t120\t\t140\t\t98\t81,5\tNotiz");
        // Each run adds one more row, so the table grows by seven, too little beside 36500 to
        // affect the times.
        const double add = median(7, [&] {
            return timed([&] {
                main.dataStore().messungen().AddRow(day, 1);
                main.dataStore().messungen().setCurrentRow(1);
                TableFile::save(main.dataStore(), DataStore::Table::Messungen, &main);
            });
        });
        // Queued before the command is triggered, because the question comes up while the emit
        // below is still running.
        dialogs.queueAnswer(Dialogs::Yes);
        // Timed once, without a median: after the first run there is nothing left to delete.
        const double deleteAll = timed([&] {
            emit main.findChild<TableTabPage*>(QStringLiteral("tabBlutzucker"))
                ->menuTriggered(QStringLiteral("alle_loeschen"));
        });
        // A deletion that did not happen would look very fast, so the row count is checked before
        // the figures are printed.
        if (main.dataStore().messungen().RowCount() != 0)
            std::printf("delete_all failed\n");
        std::printf("add_day_ms_36500: %.2f\n", add);
        std::printf("add_day_ratio_36500: %.2f\n", add / plain);
        std::printf("delete_all_ms_36500: %.2f\n", deleteAll);
        std::printf("delete_all_ratio_36500: %.2f\n", deleteAll / plain);
        main.hide();
    }
    // Ours against the same baseline at a hundred times the rows: 1 is perfectly linear.
    std::printf("load_linearity: %.2f\n", ratioLarge / ratioSmall);
    std::printf("load_ms_per_1000_rows_3650: %.2f\n", loadPer1000Small);
    std::printf("load_ms_per_1000_rows_365000: %.2f\n", loadPer1000Large);
    std::printf("peak_rss_mb_365000: %.1f\n", peak);
    return 0;
}
