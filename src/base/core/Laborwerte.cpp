/*
 * Defines the columns of the lab value table and passes them, with the file path, to RecordFile,
 * which does the loading and saving. One column list feeds both the grid and keys(), so the two
 * cannot drift apart. A grid gets its columns from addColumns before load fills it, since
 * GridModel finds a row's cells by their position among the columns.
 */
#include "base/core/Laborwerte.h"

#include "base/util/AppPaths.h"

namespace Laborwerte {

namespace {
const QList<RecordFile::ColumnSpec>& columns()
{
    // The list has 15 entries to match FieldCount in the header, which nothing here checks; change
    // both together. Cells are stored by position, so a new order would put existing values under
    // other captions.
    static const QList<RecordFile::ColumnSpec> c{
        {QStringLiteral("labDatum"), QStringLiteral("Datum"), 2000},
        {QStringLiteral("labArzt"), QStringLiteral("Arzt"), 3000},
        {QStringLiteral("labGewicht"), QStringLiteral("Gewicht in kg"), 1150},
        {QStringLiteral("labGroesse"), QStringLiteral("Größe in cm"), 1715},
        {QStringLiteral("labSYS"), QStringLiteral("Systole"), 1715},
        {QStringLiteral("labDIA"), QStringLiteral("Diastole"), 1715},
        {QStringLiteral("labPuls"), QStringLiteral("Puls"), 1715},
        {QStringLiteral("labCholesterin"), QStringLiteral("Cholesterin"), 1715},
        {QStringLiteral("labHDL"), QStringLiteral("HDL"), 1715},
        {QStringLiteral("labLDL"), QStringLiteral("LDL"), 1715},
        {QStringLiteral("labTryglyceride"), QStringLiteral("Tryglyceride"), 1715},
        {QStringLiteral("labKreatinin"), QStringLiteral("Serum-Kreatinin "), 1715},
        {QStringLiteral("labHbA1c"), QStringLiteral("HbA1c"), 1715},
        {QStringLiteral("labSonstiges"), QStringLiteral("Sonstiges"), 1715},
        {QStringLiteral("labBZnuechtern"), QStringLiteral("BZ nüchtern"), 1715},
    };
    return c;
}
} // namespace

const QStringList& keys()
{
    // Built once, on the first call, in column order.
    static const QStringList k = [] {
        QStringList l;
        for (const auto& c : columns())
            l << c.key;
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
    // The key names the column whose dates are re-formatted, so it must stay equal to the first
    // key in columns().
    RecordFile::load(grid, filePath, QStringLiteral("labDatum"));
}

void save(const GridModel& grid, const QString& filePath)
{
    RecordFile::save(grid, filePath);
}

} // namespace Laborwerte
