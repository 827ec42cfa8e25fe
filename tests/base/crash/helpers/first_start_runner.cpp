// Runs a start's preparation of its data folder, as the program does before its first load (the
// folder made, claimed, filled with the defaults); the first-start crash test kills it. Counts
// the steps of the file writer that change the disk; with a stop step it prints "halt <n>" just
// before that step and waits to be killed. Prints "done <steps>" when the start went through.
#include "StepHalt.h"
#include "base/util/AppPaths.h"
#include "base/util/DataFolderLock.h"
#include "base/util/TextFile.h"

#include <QDir>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

using StepHalt::step;

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: glycora_first_start_runner <base folder> <stop step, 0: none> "
                             "[nur-links|ohne-links]\n");
        return 2;
    }
    StepHalt::stopAt = std::atoi(argv[2]);
    using TextFile::Testing::Step;
    // "nur-links": a file system without a rename that refuses to replace, where a new name is
    // taken by a hard link; "ohne-links": without hard links either, where it is taken through
    // a reservation.
    const char* const fileSystem = argc == 4 ? argv[3] : "";
    if (std::strcmp(fileSystem, "nur-links") == 0 || std::strcmp(fileSystem, "ohne-links") == 0)
        TextFile::Testing::failStep(Step::RenameNoReplace, QString(), EINVAL);
    if (std::strcmp(fileSystem, "ohne-links") == 0)
        TextFile::Testing::failStep(Step::Link, QString(), EPERM);
    // A read changes nothing: a kill there is a kill before the next step.
    TextFile::Testing::setStepHook([](Step s, const QString&) {
        if (s != Step::Read)
            step();
    });
    AppPaths::setBaseFolder(QString::fromLocal8Bit(argv[1]));
    // As the choice of the folder makes it, and the claim of the run.
    QDir().mkpath(AppPaths::dataFolder());
    DataFolderLock lock;
    lock.acquire(AppPaths::dataFolder());
    QString error;
    if (!AppPaths::prepareStart(&error)) {
        std::fprintf(stderr, "start failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("done %d\n", StepHalt::steps);
    std::fflush(stdout);
    return 0;
}
