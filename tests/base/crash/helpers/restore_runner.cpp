// Restores a container through the program's own restore, or runs the next start's repair of
// one ("start"); the crash test kills it. Counts the steps that change the disk (creating,
// writing, syncing, linking, renaming, removing, and telling the user); with a stop step it
// prints "halt <n>" just before that step and waits to be killed. Once the restore or the repair has ended it prints
// what the user would be told ("meldung <text>"), then, as the program does once the user has
// read it, lets the journal go, and prints "done <steps>".
// Options: "ohne-links" (a file system without hard links and unnamed files), "eio=<path>"
// (the first rename onto that path fails with EIO).
#include "StepHalt.h"
#include "base/maintenance/Sicherung.h"
#include "base/maintenance/SicherungJournal.h"
#include "base/util/AppError.h"
#include "base/util/TextFile.h"

#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

using StepHalt::step;

// Telling the user is a moment of its own: the program may die just before it.
void say(const QString& text)
{
    step();
    std::printf("meldung %s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: glycora_restore_runner <container> <daten> <sicherung> <stop step, 0: none> "
                             "[ohne-links] [start] [eio=<path>]\n");
        return 2;
    }
    StepHalt::stopAt = std::atoi(argv[4]);
    static bool fat = false;
    static bool start = false;
    static QString eio;
    for (int i = 5; i < argc; ++i) {
        if (std::strcmp(argv[i], "ohne-links") == 0)
            fat = true;
        else if (std::strcmp(argv[i], "start") == 0)
            start = true;
        else if (std::strncmp(argv[i], "eio=", 4) == 0)
            eio = QString::fromLocal8Bit(argv[i] + 4);
    }
    Sicherung::Testing::setSchrittHook([](Sicherung::Datei::Schritt s, const QString& path) {
        if (fat && s == Sicherung::Datei::Schritt::Verknuepfen)
            return EPERM;
        if (fat && s == Sicherung::Datei::Schritt::Anlegen && QFileInfo(path).isDir())
            return EOPNOTSUPP;
        step();
        if (!eio.isEmpty() && s == Sicherung::Datei::Schritt::Umbenennen && path == eio) {
            eio.clear();
            return EIO;
        }
        return 0;
    });
    // A read changes nothing: a kill there is a kill before the next step.
    TextFile::Testing::setStepHook([](TextFile::Testing::Step s, const QString&) {
        if (s != TextFile::Testing::Step::Read)
            step();
    });
    const QString daten = QString::fromLocal8Bit(argv[2]);
    int result = 0;
    if (start) {
        say(Sicherung::Ruecksicherung_vollenden(daten));
    } else {
        try {
            Sicherung::Sicherung_zuruecklesen(QString::fromLocal8Bit(argv[1]), daten, QString::fromLocal8Bit(argv[3]));
            say(QStringLiteral("erfolgreich"));
        } catch (const AppError& e) {
            say(e.description());
            result = 1;
        }
    }
    Sicherung::Ruecksicherung_gemeldet(daten);
    std::printf("done %d\n", StepHalt::steps);
    std::fflush(stdout);
    return result;
}
