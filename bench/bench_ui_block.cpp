// How long the UI thread goes without returning to its event loop while the report for the
// doctor, the PDF of all measurements and the workbook export run over a hundred years of diary
// (36,500 days), and the report's peak memory over a thousand years (365,000 days).
// A timer on the UI thread ticks every 2 ms; the longest gap between two ticks is the longest
// the window stood still. Figures go to stdout as "name: value".
#include "BenchDiary.h"

#include "base/core/Settings.h"
#include "base/core/GridModel.h"
#include "base/core/Laborwerte.h"
#include "base/core/Messungen.h"
#include "base/core/RecordSet.h"
#include "base/print/PrintSources.h"
#include "base/evaluation/Arztbericht.h"
#include "base/util/AppPaths.h"
#include "doubles/TestShell.h"
#include "base/util/TextFile.h"
#include "gui/evaluation/bericht_an_arzt1.h"
#include "gui/evaluation/export_excel.h"
#include "gui/print/druckmenu1.h"
#include "doubles/TestDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// The names of the measuring times as the data model reads them from the settings file now.
static QStringList zeitNamenNow()
{
    Settings settings;
    settings.load();
    return settings.timeNames();
}

namespace {

const QStringList kNames{QStringLiteral("Morgens"), QStringLiteral("Vormittags"), QStringLiteral("Mittags"),
                         QStringLiteral("Nachmittags"), QStringLiteral("Abends")};

void loadDiary(GridModel& grid, const QString& folder, int rows)
{
    const QString path = folder + QStringLiteral("/messungen_bench.dat");
    TextFile::writeAtomic(path, makeDiary(rows));
    grid.LockRedraw(true);
    Messungen::addColumns(grid, kNames);
    Messungen::load(grid, path, {180.0, 70.0}, {255u, 16711680u, 0u});
    grid.LockRedraw(false);
}

// The longest the UI thread was away from its event loop while f ran, in milliseconds.
template <class F>
double longestBlock(F&& f)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer probe;
    probe.setInterval(2);
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    probe.start();
    QCoreApplication::processEvents();
    last = clock.nsecsElapsed();
    f(); // any time it does not return to the event loop counts, up to its end
    longest = std::max(longest, clock.nsecsElapsed() - last);
    probe.stop();
    return longest / 1e6;
}

long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    return 0;
}

// Child process: the report over rows days; prints the peak resident memory it added, in MB.
int reportPeak(int rows)
{
    QTemporaryDir dir;
    GridModel grid;
    loadDiary(grid, dir.path(), rows);
    const QString tpl = dir.filePath(QStringLiteral("vorlage.html"));
    QFile::copy(QStringLiteral(":/defaults/vorlagen/patienteninformation.html"), tpl);
    const qint64 diary = QFileInfo(dir.filePath(QStringLiteral("messungen_bench.dat"))).size();
    // The peak so far (loading the diary) is forgotten: only the report's own memory counts.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long base = statusKb("VmRSS");
    Arztbericht::Daten d;
    d.messwerte = Arztbericht::tabelle(Arztbericht::Art::Messwerte, grid, kNames);
    d.blutdruck = Arztbericht::tabelle(Arztbericht::Art::Blutdruck, grid, kNames);
    Arztbericht::erstellen(d, tpl, dir.filePath(QStringLiteral("anlagen")), QDateTime::currentDateTime());
    const long peak = statusKb("VmHWM");
    std::printf("%.1f %.1f\n", (peak - base) / 1024.0, diary / 1e6);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--report-peak") {
        QCoreApplication app(argc, argv);
        return reportPeak(std::stoi(argv[2]));
    }
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    AppPaths::setBaseFolder(dir.path());
    QDir().mkpath(dir.filePath(QStringLiteral("daten")));
    AppPaths::installDefaults();
    TestDialogs dialogs;
    TestShell shell;

    GridModel diary;
    loadDiary(diary, dir.path(), 36500);
    GridModel labor;
    Laborwerte::addColumns(labor);
    GridModel empty;

    bericht_an_arzt1 report({[&] {
                                 Arztbericht::Daten d;
                                 d.messwerte = Arztbericht::tabelle(Arztbericht::Art::Messwerte, diary, kNames);
                                 d.blutdruck = Arztbericht::tabelle(Arztbericht::Art::Blutdruck, diary, kNames);
                                 return d;
                             },
                             {}});
    report.show();
    const double reportBlock = longestBlock([&] { report.Command1->click(); });
    std::printf("report_ui_block_ms_36500: %.1f\n", reportBlock);

    RecordSet records;
    TableSources tables;
    tables.messungen = &diary;
    tables.labor = &labor;
    druckmenu1 menu(PrintSources::from(tables, records, zeitNamenNow()));
    for (int i = 0; i < 6; ++i)
        menu.setXpCheck1(i, i == Bericht::AktuelleMesswerte ? 1 : 0);
    menu.xpOption1[1]->click();
    menu.show();
    dialogs.queueFileName(dir.filePath(QStringLiteral("alle.pdf")));
    const double pdfBlock = longestBlock([&] { menu.Command1->click(); });
    std::printf("pdf_ui_block_ms_36500: %.1f\n", pdfBlock);

    export_excel xlsx([&](ExcelExport::Art art) {
        return ExcelExport::blatt(
            art, diary, [&]() -> const GridModel* { return &empty; }, zeitNamenNow());
    });
    xlsx.show();
    const double xlsxBlock = longestBlock([&] { xlsx.Command1->click(); });
    std::printf("xlsx_ui_block_ms_36500: %.1f\n", xlsxBlock);
    if (shell.paths.size() != 1 || dialogs.messages.size() != 1)
        std::fprintf(stderr, "unexpected: %lld opened, %lld messages\n", qlonglong(shell.paths.size()),
                     qlonglong(dialogs.messages.size()));
    for (const QString& p : std::as_const(shell.paths))
        QDir(QFileInfo(p).absolutePath()).removeRecursively();

    // The peak in a fresh process, so nothing of this one's memory is counted.
    const QByteArray rows = "365000";
    std::fflush(stdout);
    int fds[2];
    if (pipe(fds) == 0) {
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            execl("/proc/self/exe", "bench_ui_block", "--report-peak", rows.constData(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buf[128] = {};
        const ssize_t n = read(fds[0], buf, sizeof buf - 1);
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        double peak = 0, diaryMb = 0;
        if (n > 0 && std::sscanf(buf, "%lf %lf", &peak, &diaryMb) == 2) {
            std::printf("report_peak_mb_365000: %.1f\n", peak);
            std::fprintf(stderr, "diary of 365,000 days: %.1f MB\n", diaryMb);
        }
    }
    return 0;
}
