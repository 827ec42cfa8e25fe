#pragma once

#include "base/core/DataStore.h"
#include "base/core/TableSources.h"
#include "gui/widgets/Fehler.h"

class QWidget;

// The window side of the one load and save path of the tables that live in a file (the diary,
// the lab values, the medication and weight lists): the data model loads and saves, this shows
// the wait cursor meanwhile and reports a failure. A save that fails leaves every row in the
// table.
namespace TableFile {

// Loads the table from its file; a failure is reported in the error window. False when it
// failed (the rows read so far stay, and the table is not savable until loaded again).
bool load(DataStore& daten, DataStore::Table table, QWidget* parent);

// Writes the table to its file and reports a failure as kind says. False when it failed.
bool save(DataStore& daten, DataStore::Table table, QWidget* parent, ReportKind kind = ReportKind::Window);

// The table for a reader (print, report, export): loaded on its first use, a failure reported
// then as its window reports it.
const GridModel& ensureLoaded(DataStore& daten, DataStore::Table table, QWidget* parent);

// The four tables for the printout, the report and the export: the two lists read on first use
// by whichever reader reaches them first, a failure reported then.
TableSources sources(DataStore& daten, QWidget* parent);

} // namespace TableFile
