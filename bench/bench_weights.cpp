// Loading the weight list (read, dates re-formatted, sorted newest first) against a plain C++
// baseline that reads the same file and sorts it by day, and the list window's hidden load.
#include "base/core/DataStore.h"
#include "base/core/GridModel.h"
#include "base/core/Gewichte.h"
#include "base/util/AppPaths.h"
#include "base/util/TextFile.h"
#include "gui/entry/gewichtsliste.h"
#include "doubles/TestDialogs.h"
#include "gui/widgets/Grid.h"

#include "BenchDiary.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One weighing a day, in shuffled order; every tenth date written d.m.yyyy, a few with a time,
// one in a thousand no date at all.
QByteArray makeWeights(int rows)
{
    QRandomGenerator rng(4711);
    std::vector<int> days(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i)
        days[size_t(i)] = i;
    for (int i = rows - 1; i > 0; --i)
        std::swap(days[size_t(i)], days[size_t(rng.bounded(i + 1))]);
    const QDate first(1927, 1, 1);
    QByteArray out;
    out.reserve(rows * 20);
    for (int i = 0; i < rows; ++i) {
        const QDate d = first.addDays(days[size_t(i)]);
        QString date;
        if (i % 1000 == 999)
            date = QStringLiteral("ca. Mai");
        else if (i % 10 == 0)
            date = QStringLiteral("%1.%2.%3").arg(d.day()).arg(d.month()).arg(d.year());
        else if (i % 97 == 0)
            date = d.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" 07:30:00");
        else
            date = d.toString(QStringLiteral("dd.MM.yyyy"));
        out += TextFile::encode(date + QStringLiteral(";%1,%2").arg(60 + rng.bounded(40)).arg(rng.bounded(10)));
        out += "\r\n";
    }
    return out;
}

double loadOurs(const QString& path, int* rowsOut = nullptr)
{
    QElapsedTimer t;
    t.start();
    GridModel grid;
    grid.LockRedraw(true);
    Gewichte::addColumns(grid);
    Gewichte::load(grid, path);
    grid.LockRedraw(false);
    grid.setCurrentRow(1);
    const double ms = t.nsecsElapsed() / 1e6;
    if (rowsOut)
        *rowsOut = grid.RowCount();
    return ms;
}

// The same work in plain C++: split the lines and fields, read the day, stable sort by it.
double loadPlain(const std::string& path)
{
    QElapsedTimer t;
    t.start();
    struct Row {
        long day;
        std::string date, kg;
    };
    std::vector<Row> rows;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t semi = line.find(';');
        Row r{0, line.substr(0, semi), semi == std::string::npos ? std::string() : line.substr(semi + 1)};
        int d = 0, m = 0, y = 0;
        if (std::sscanf(r.date.c_str(), "%d.%d.%d", &d, &m, &y) == 3)
            r.day = long(QDate(y, m, d).toJulianDay());
        rows.push_back(std::move(r));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if ((a.day == 0) != (b.day == 0))
            return b.day == 0;
        return a.day > b.day;
    });
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    double per1000[2] = {0, 0};
    int i = 0;
    for (int rows : {36500, 365000}) {
        const QString path = dir.filePath(QStringLiteral("gewicht_%1.dat").arg(rows));
        TextFile::writeAtomic(path, makeWeights(rows));
        int loaded = 0;
        loadOurs(path, &loaded);
        if (loaded != rows) {
            std::fprintf(stderr, "rows lost: %d of %d\n", loaded, rows);
            return 1;
        }
        const int runs = rows > 100000 ? 3 : 9;
        const double ours = median(runs, [&] { return loadOurs(path); });
        const double plain = median(runs, [&] { return loadPlain(path.toStdString()); });
        per1000[i++] = ours / (rows / 1000.0);
        if (rows == 36500) {
            std::printf("weight_sort_ms_36500: %.1f\n", ours);
            std::printf("weight_sort_ratio_to_plain_cpp_36500: %.2f\n", ours / plain);
        } else {
            std::printf("weight_sort_ms_365000: %.1f\n", ours);
        }
    }
    // Ten times the rows should cost a little more than ten times the time (n log n), not more.
    std::printf("weight_sort_growth_per_row_x10: %.2f\n", per1000[1] / per1000[0]);

    // What the program does: the list window opened on a table not loaded yet, painted once.
    {
        AppPaths::setBaseFolder(dir.path());
        QDir().mkpath(AppPaths::dataFolder());
        TextFile::writeAtomic(AppPaths::dataFile(QStringLiteral("gewicht.dat")), makeWeights(36500));
        TestDialogs dialogs;
        const double window = median(5, [] {
            QElapsedTimer t;
            t.start();
            DataStore daten;
            gewichtsliste w(daten);
            const double ms = t.nsecsElapsed() / 1e6;
            if (w.Grid1->RowCount() != 36500)
                std::fprintf(stderr, "window rows: %d\n", w.Grid1->RowCount());
            return ms;
        });
        std::printf("weight_window_load_ms_36500: %.1f\n", window);
    }
    return 0;
}
