#pragma once

#include "base/print/Bericht.h"

#include <functional>

class GridModel;
class QWidget;

// Where the print menu reads from in the running program: the main window's two tables, the
// personal-data tab's boxes as they stand (saved or not), the doctor's and the emergency
// contact's files, the two lists as their windows hold them and the settings.
namespace Druckquellen {

// The patient as the boxes under personTab show them, found by their names (perAnrede ...
// perSonstiges, Begleit_Check with its index); a box that is not there is taken from person.dat.
Bericht::Patient Patient_lesen(const QWidget* personTab, const QString& personDat);

// medikamente and gewichte give the tables of the medication and the weight list when the
// printout reaches them; a list window reports its own load failures.
Bericht::Quellen fuer(const GridModel* messungen, const GridModel* labor, const QWidget* personTab,
                      std::function<const GridModel*()> medikamente, std::function<const GridModel*()> gewichte);

// The sources with every value a window or the settings give taken now, on the UI thread (the
// patient, the two lists, the settings lines), for a printout that runs on its own thread and
// only reads the tables, which cannot change while the print menu is open. A list is asked for
// only when a chosen section prints it, and reports its own load failures here.
Bericht::Quellen aufgeloest(const Bericht::Quellen& quellen, const Bericht::Auftrag& auftrag);

} // namespace Druckquellen
