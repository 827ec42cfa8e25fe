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

// Copies every shipped default that is missing into the data folder; never overwrites.
// Returns false (with a German message) when the folder cannot be made or filled.
bool installDefaults(QString* error = nullptr);

} // namespace AppPaths
