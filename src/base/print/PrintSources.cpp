/*
 * Builds the set of sources a report reads from. from() connects them to the running program's
 * tables and records; resolved() then copies such a set and replaces both lists and the settings
 * lines with values fetched at once, so later calls for these no longer reach the original
 * callables.
 */
#include "base/print/PrintSources.h"

#include "base/core/GridModel.h"
#include "base/core/RecordSet.h"

namespace PrintSources {

Bericht::Quellen from(const TableSources& tables, const RecordSet& records, const QStringList& zeitNamen)
{
    Bericht::Quellen q;
    q.messungen = tables.messungen;
    q.labor = tables.labor;
    q.patient = records.personDraft();
    q.hausarzt = records.hausarzt();
    q.notfall = records.notfallperson();
    q.medikamente = tables.medikamente;
    q.gewichte = tables.gewichte;
    // The names are captured by value, so the callable does not depend on the caller's list. n
    // counts from 1; a number without a name gives an empty string.
    q.einstellung = [zeitNamen](int n) { return zeitNamen.value(n - 1); };
    return q;
}

Bericht::Quellen resolved(const Bericht::Quellen& quellen, const Bericht::Auftrag& auftrag)
{
    Bericht::Quellen q = quellen;
    // A source that fails leaves its section of the printout out, as the printout itself would.
    auto taken = [](const std::function<const GridModel*()>& source) -> const GridModel* {
        try {
            return source ? source() : nullptr;
        } catch (...) {
            return nullptr;
        }
    };
    const GridModel* medis = auftrag.gewaehlt(Bericht::Patientenblatt) ? taken(quellen.medikamente) : nullptr;
    // Just the pointer is captured: the table must outlive the returned sources.
    q.medikamente = [medis] { return medis; };
    const GridModel* gewichte = auftrag.gewaehlt(Bericht::Gewichtsliste) ? taken(quellen.gewichte) : nullptr;
    q.gewichte = [gewichte] { return gewichte; };
    QStringList lines;
    for (int n = 1; n <= 5; ++n)
        lines << (quellen.einstellung ? quellen.einstellung(n) : QString());
    q.einstellung = [lines](int n) { return lines.value(n - 1); };
    return q;
}

} // namespace PrintSources
