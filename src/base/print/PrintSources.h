#pragma once

#include "base/core/TableSources.h"
#include "base/print/Bericht.h"

#include <QStringList>

#include <functional>

class RecordSet;

// Where the print menu reads from in the running program: the diary and the lab table, the
// personal-data tab as it stands (the draft, saved or not), the doctor and the emergency contact,
// the two lists and the names of the measuring times.
namespace PrintSources {

// The lists are asked for when the printout reaches them; zeitNamen are settings lines 1 to 5.
Bericht::Quellen from(const TableSources& tables, const RecordSet& records, const QStringList& zeitNamen);

// The sources with the two lists taken now, on the UI thread, for a printout that runs on its own
// thread and only reads the tables, which cannot change while the print menu is open. A list is
// asked for only when a chosen section prints it, and reports its own load failures here.
Bericht::Quellen resolved(const Bericht::Quellen& quellen, const Bericht::Auftrag& auftrag);

} // namespace PrintSources
