// Restores a container through the program's own restore; the crash test kills it. Counts the
// steps that change the disk (creating, writing, syncing, linking, renaming, removing); with a
// stop step it prints "halt <n>" just before that step and waits to be killed. Prints
// "done <steps>" when the restore went through.
#include "base/maintenance/Sicherung.h"
#include "base/maintenance/SicherungJournal.h"
#include "base/util/AppError.h"
#include "base/util/TextFile.h"

#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <cstring>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

int g_steps = 0;
int g_stopAt = 0;

void step()
{
    ++g_steps;
    if (g_steps == g_stopAt) {
        std::printf("halt %d\n", g_steps);
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: glycora_restore_runner <container> <daten> <sicherung> <stop step, 0: none> "
                             "[ohne-links]\n");
        return 2;
    }
    g_stopAt = std::atoi(argv[4]);
    // "ohne-links": a file system like FAT's, without hard links and unnamed files.
    static const bool fat = argc == 6 && std::strcmp(argv[5], "ohne-links") == 0;
    Sicherung::Testing::setSchrittHook([](Sicherung::Datei::Schritt s, const QString& path) {
        if (fat && s == Sicherung::Datei::Schritt::Verknuepfen)
            return EPERM;
        if (fat && s == Sicherung::Datei::Schritt::Anlegen && QFileInfo(path).isDir())
            return EOPNOTSUPP;
        step();
        return 0;
    });
    // A read changes nothing: a kill there is a kill before the next step.
    TextFile::Testing::setStepHook([](TextFile::Testing::Step s, const QString&) {
        if (s != TextFile::Testing::Step::Read)
            step();
    });
    try {
        Sicherung::Sicherung_zuruecklesen(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                                          QString::fromLocal8Bit(argv[3]));
    } catch (const AppError& e) {
        std::fprintf(stderr, "restore failed: %d %s\n", e.number(), qPrintable(e.description()));
        return 1;
    }
    std::printf("done %d\n", g_steps);
    std::fflush(stdout);
    return 0;
}
