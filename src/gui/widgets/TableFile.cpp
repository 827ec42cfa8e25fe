/*
 * Wraps the data model's load and save for windows and readers: the load or save runs under a wait
 * cursor, and a failure it returns is reported over parent.
 */
#include "gui/widgets/TableFile.h"

#include "gui/widgets/WaitCursor.h"

namespace TableFile {

bool load(DataStore& daten, DataStore::Table table, QWidget* parent)
{
    DataStore::Result failure;
    {
        // The block ends the wait cursor before a failure is reported.
        WaitCursor wait;
        failure = daten.load(table);
    }
    if (failure)
        Fehler_anzeigen(*failure, parent);
    return !failure;
}

bool save(DataStore& daten, DataStore::Table table, QWidget* parent, ReportKind kind)
{
    DataStore::Result failure;
    {
        WaitCursor wait;
        failure = daten.save(table);
    }
    if (failure)
        reportException(std::make_exception_ptr(*failure), kind, parent);
    return !failure;
}

const GridModel& ensureLoaded(DataStore& daten, DataStore::Table table, QWidget* parent)
{
    // Asks tried, so a failed load is not repeated, nor its error shown, for each further reader.
    if (!daten.tried(table))
        load(daten, table, parent);
    return daten.model(table);
}

TableSources sources(DataStore& daten, QWidget* parent)
{
    TableSources tables;
    tables.messungen = &daten.messungen();
    tables.labor = &daten.laborwerte();
    // Runs only when called, so daten must outlive the returned sources.
    tables.medikamente = [&daten, parent]() -> const GridModel* {
        return &ensureLoaded(daten, DataStore::Table::WeitereMedis, parent);
    };
    tables.gewichte = [&daten, parent]() -> const GridModel* {
        return &ensureLoaded(daten, DataStore::Table::Gewichte, parent);
    };
    return tables;
}

} // namespace TableFile
