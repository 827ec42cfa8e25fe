#pragma once

#include <QString>

#include <functional>

// Where the program keeps its data: the folder "daten" beside the program when it holds data
// or can be made and written there, otherwise the per-user data folder. Tests set their own.
namespace AppPaths {

QString programFolder();
// The folder that holds "daten", "report" and "temp".
QString baseFolder();
QString dataFolder();
// A file in the data folder ("messungen.dat", "floskeln/farben.dat").
QString dataFile(const QString& relative);
QString floskelFile(const QString& name);

// Chooses the data folder (see choose) unless one was set; returns the base folder.
QString resolve();
// Tests: use this folder as the base folder; "daten" lies in it.
void setBaseFolder(const QString& folder, bool readOnly = false);
// True when the chosen "daten" holds data this run may not write: it is shown as it is, and
// the start writes nothing into it (nor anywhere else).
bool readOnly();

struct Choice {
    QString base;
    bool readOnly = false;
};
// The base folder for a program in programFolder. "daten" there wins whenever it holds data,
// written or not: the user's diary is never swapped for another folder behind their back.
// An empty or missing "daten" is used when canWrite(it) says it can be made and written;
// otherwise userFolder (whose "daten" is not made here). canWrite may make the folder.
Choice choose(const QString& programFolder, const QString& userFolder,
              const std::function<bool(const QString& folder)>& canWrite);

// True when the folder, or a folder in it, holds anything but what a run of ours leaves there
// (the claim of a run, the mark of an installation, a probe, temporary files of writes).
bool holdsData(const QString& dataFolder);

// Copies the shipped defaults that are missing into the data folder; never overwrites.
// The empty data files and the default settings go only into a new data folder (one that
// holds nothing of the user's yet), and into one whose first start a crash cut off (a hidden
// mark stands in it until every default is in): afterwards a missing data file stays missing,
// so its load reports it and the first save creates it. Pick lists, the template and pictures
// (the defaults in subfolders) are restored whenever they are missing.
// Returns false (with a German message) when the folder cannot be made or filled; the next
// start then goes on with an installation that was not completed.
bool installDefaults(QString* error = nullptr);

// What the program does before its first load, once the data folder is chosen (resolve) and
// claimed: removes what a cut-off write left and installs the defaults. A read-only folder is
// left as it is. False (with a German message) when the folder cannot be made or filled.
bool prepareStart(QString* error = nullptr);

} // namespace AppPaths
