// The evaluation, the report for the doctor and the workbook export over ten years of diary.
#include "base/core/Messungen.h"
#include "base/evaluation/Auswertung.h"
#include "base/evaluation/Arztbericht.h"
#include "base/evaluation/ExcelExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

const QStringList kNames{QStringLiteral("Morgens"), QStringLiteral("Vormittags"), QStringLiteral("Mittags"),
                         QStringLiteral("Nachmittags"), QStringLiteral("Abends")};

void fill(GridModel& grid, int rows)
{
    Messungen::addColumns(grid, kNames);
    QRandomGenerator rng(4711);
    QDate day(2026, 12, 1);
    grid.reserveRows(rows);
    for (int i = 0; i < rows; ++i, day = day.addDays(-1)) {
        QStringList f{day.toString(QStringLiteral("dd.MM.yyyy"))};
        for (int k = 0; k < 5; ++k)
            f << (rng.bounded(6) == 0 ? QString() : QString::number(60 + rng.bounded(200)));
        f << QStringLiteral("%1,%2").arg(70 + rng.bounded(20)).arg(rng.bounded(10)) << QString();
        for (int k = 0; k < 5; ++k)
            f << QString::number(110 + rng.bounded(50)) << QString::number(70 + rng.bounded(25))
              << QString::number(55 + rng.bounded(40));
        grid.AddRow(f.join(QLatin1Char('\t')));
    }
}

// The best of a few runs, in milliseconds.
template <typename F>
double best(int runs, F&& f)
{
    double out = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        out = std::min(out, t.nsecsElapsed() / 1e6);
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    GridModel grid;
    fill(grid, 36500);
    QTemporaryDir dir;

    const double evaluation = best(5, [&] {
        const auto e = Auswertung::zaehlen(grid, [](int, int, int, int) { return true; });
        Auswertung::anzeige(*e, QStringLiteral("mg/dl"));
    });
    std::printf("evaluation_ms_36500: %.1f\n", evaluation);

    const QString tpl = dir.filePath(QStringLiteral("vorlage.html"));
    QFile::copy(QStringLiteral(":/defaults/vorlagen/patienteninformation.html"), tpl);
    const double report = best(3, [&] {
        Arztbericht::Daten d;
        d.messwerte = Arztbericht::tabelle(Arztbericht::Art::Messwerte, grid, kNames);
        d.blutdruck = Arztbericht::tabelle(Arztbericht::Art::Blutdruck, grid, kNames);
        Arztbericht::erstellen(d, tpl, dir.filePath(QStringLiteral("anlagen")), QDateTime::currentDateTime());
    });
    std::printf("report_ms_36500: %.1f\n", report);

    const double xlsx = best(3, [&] {
        ExcelExport::schreiben(dir.filePath(QStringLiteral("bz.xlsx")), ExcelExport::blutzucker(grid, kNames));
    });
    std::printf("xlsx_ms_36500: %.1f\n", xlsx);
    return 0;
}
