// Saves two diaries in turn, for ever, through the program's own save; the crash test kills it.
// Prints "ready" once both tables are built, then "saved <ms>" after each save.
#include "CrashDiary.h"

#include "base/core/GridModel.h"
#include "base/core/Messungen.h"
#include "base/util/AppError.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: glycora_crash_writer <messungen.dat>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    GridModel tables[2];
    for (int v = 0; v < 2; ++v) {
        Messungen::addColumns(tables[v], {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                          QStringLiteral("4"), QStringLiteral("5")});
        tables[v].reserveRows(CrashDiary::Rows);
        for (QByteArray row : CrashDiary::rows(v + 1)) {
            row.replace(';', '\t');
            tables[v].appendStoredRow(std::move(row));
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);
    try {
        // The file starts as the first diary; the first save writes the second.
        for (int i = 1;; ++i) {
            QElapsedTimer timer;
            timer.start();
            Messungen::save(tables[i % 2], path);
            std::printf("saved %lld\n", static_cast<long long>(timer.elapsed()));
            std::fflush(stdout);
        }
    } catch (const AppError& e) {
        std::fprintf(stderr, "save failed: %d %s\n", e.number(), qPrintable(e.description()));
        return 1;
    }
}
