#pragma once

#include "base/print/Bericht.h"

class GridModel;
class QWidget;

// Where the print menu reads from in the running program: the main window's two tables, the
// personal-data tab's boxes as they stand (saved or not), the doctor's and the emergency
// contact's files, the two lists from their files and the settings.
namespace Druckquellen {

// The patient as the boxes under personTab show them, found by their names (perAnrede ...
// perSonstiges, Begleit_Check with its index); a box that is not there is taken from person.dat.
Bericht::Patient Patient_lesen(const QWidget* personTab, const QString& personDat);

// errorParent: owner of the error window when a list file cannot be read.
Bericht::Quellen fuer(const GridModel* messungen, const GridModel* labor, const QWidget* personTab,
                      QWidget* errorParent);

} // namespace Druckquellen
