/*
 * Binds the generic record file code to the lab value table. One static column list supplies both
 * the grid's columns and the key names, and loading and saving pass the grid straight on to
 * RecordFile. The columns are added to a grid before it is loaded, so that the date column can be
 * found by its key.
 */
#include "core/Laborwerte.h"

#include "core/util/AppPaths.h"

namespace Laborwerte {

namespace {
const QList<RecordFile::ColumnSpec>& columns()
{
    // The order is also the field order in the file, which has no header line: moving an entry
    // would put the values of existing files under the wrong captions.
    static const QList<RecordFile::ColumnSpec> c{
        {"labDatum", QStringLiteral("Datum"), 2000},
        {"labArzt", QStringLiteral("Arzt"), 3000},
        {"labGewicht", QStringLiteral("Gewicht in kg"), 1150},
        {"labGroesse", QStringLiteral("Größe in cm"), 1715},
        {"labSYS", QStringLiteral("Systole"), 1715},
        {"labDIA", QStringLiteral("Diastole"), 1715},
        {"labPuls", QStringLiteral("Puls"), 1715},
        {"labCholesterin", QStringLiteral("Cholesterin"), 1715},
        {"labHDL", QStringLiteral("HDL"), 1715},
        {"labLDL", QStringLiteral("LDL"), 1715},
        {"labTryglyceride", QStringLiteral("Tryglyceride"), 1715},
        {"labKreatinin", QStringLiteral("Serum-Kreatinin "), 1715},
        {"labHbA1c", QStringLiteral("HbA1c"), 1715},
        {"labSonstiges", QStringLiteral("Sonstiges"), 1715},
        {"labBZnuechtern", QStringLiteral("BZ nüchtern"), 1715},
    };
    return c;
}
} // namespace

const QStringList& keys()
{
    // Built from columns() on the first call and then kept, so the keys stay in column order.
    static const QStringList k = [] {
        QStringList l;
        for (const auto& c : columns())
            l << QString::fromLatin1(c.key);
        return l;
    }();
    return k;
}

QString path()
{
    return AppPaths::dataFile(QStringLiteral("laborwerte.dat"));
}

void addColumns(GridModel& grid)
{
    RecordFile::addColumns(grid, columns());
}

void load(GridModel& grid, const QString& filePath)
{
    // The key must match the one in columns(); its cells are the ones brought into the normal date
    // form.
    RecordFile::load(grid, filePath, QStringLiteral("labDatum"));
}

void save(const GridModel& grid, const QString& filePath)
{
    RecordFile::save(grid, filePath);
}

} // namespace Laborwerte
