#pragma once

#include <functional>

#include <QFont>

class DataFolderLock;
class QApplication;

// What the program sets up once, before its first window. Tests call the same functions, so
// they see the windows as the user does.

// Loads Qt's own German texts, so standard buttons ("Ja", "Nein", "Abbrechen") and the file,
// colour and print dialogs speak German. False when the translation is not installed; the
// program then runs with Qt's English texts. Loading twice installs it once.
bool installGermanTranslation(QApplication& app);

// The program's text font in the given size: Liberation Sans, which has Arial's metrics, so
// captions laid out for the classic 8-point sans font read whole.
inline constexpr double programFontPoints = 8.25;
QFont programFont(double points = programFontPoints, bool bold = false);

// Makes programFont() the application font.
void applyProgramFont(QApplication& app);

// Chooses the data folder and claims it for this run in lock, before anything in it is read
// or written. A folder another run holds is refused with a message naming it: false, the
// program ends and the other run goes on untouched. A folder with data this run may not write
// is shown as it is, after a note naming it; any other folder gets its missing defaults (a
// failure there is reported and the start goes on), what a crash left beside the password key
// goes, and a mail password kept in clear is sealed (a failure is reported once). `settle`
// runs once the folder is ours and writable, before anything else touches it (a restore cut
// off by a crash is settled there).
bool openDataFolder(DataFolderLock& lock, const std::function<void(const QString& folder)>& settle = {});
