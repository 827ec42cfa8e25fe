#pragma once

#include <QString>

// Where the program keeps its data: the folder "daten" beside the program when it exists
// or can be created there, otherwise the per-user data folder. Tests set their own.
namespace AppPaths {

QString programFolder();
// The folder that holds "daten", "report" and "temp".
QString baseFolder();
QString dataFolder();
// A file in the data folder ("messungen.dat", "floskeln/farben.dat").
QString dataFile(const QString& relative);
QString floskelFile(const QString& name);

// Chooses the data folder (see above) unless one was set; returns it.
QString resolve();
// Tests: use this folder as the base folder; "daten" lies in it.
void setBaseFolder(const QString& folder);

// Copies the shipped defaults that are missing into the data folder; never overwrites.
// The empty data files and the default settings go only into a new data folder (one that
// holds nothing yet): afterwards a missing data file stays missing, so its load reports it
// and the first save creates it. Pick lists, the template and pictures (the defaults in
// subfolders) are restored whenever they are missing.
// Returns false (with a German message) when the folder cannot be made or filled.
bool installDefaults(QString* error = nullptr);

// What the program does before its first load: chooses the data folder (see resolve), makes
// it if it does not exist, and installs the defaults. False (with a German message) when
// the folder cannot be made or filled.
bool prepareStart(QString* error = nullptr);

} // namespace AppPaths
