#include "base/core/Messungen.h"

#include "base/util/AppPaths.h"
#include "base/util/Numbers.h"
#include "base/util/TextFile.h"

#include <cstring>
#include <iterator>

namespace Messungen {

const QStringList& keys()
{
    static const QStringList k = [] {
        QStringList l{QStringLiteral("messDatum"),       QStringLiteral("messMorgens"),
                      QStringLiteral("messVormittags"),  QStringLiteral("messMittags"),
                      QStringLiteral("messNachmittags"), QStringLiteral("messAbends"),
                      QStringLiteral("messGewicht"),     QStringLiteral("messSonstiges")};
        for (int i = 1; i <= 5; ++i)
            l << QStringLiteral("messBlut_sys%1").arg(i) << QStringLiteral("messBlut_dia%1").arg(i)
              << QStringLiteral("messPuls_%1").arg(i);
        for (const char* prefix : {"messIE_", "messIT_", "messBE_"})
            for (int i = 1; i <= 5; ++i)
                l << QString::fromLatin1(prefix) + QString::number(i);
        return l;
    }();
    return k;
}

const QStringList& glucoseKeys()
{
    static const QStringList k = keys().mid(1, 5);
    return k;
}

QString path()
{
    return AppPaths::dataFile(QStringLiteral("messungen.dat"));
}

void addColumns(GridModel& grid, const QStringList& names)
{
    const QStringList& k = keys();
    QList<RecordFile::ColumnSpec> columns{{k.at(0), QStringLiteral("Datum"), 2350}};
    for (int i = 0; i < 5; ++i)
        columns.append({k.at(i + 1), names.value(i), 1000});
    columns.append({k.at(6), QStringLiteral("Gewicht"), 1700});
    columns.append({k.at(7), QStringLiteral("Sonstiges"), 1715});
    // Sys1, Dia1, Puls1 ... IE1 ... IT1 ... BE1 ...: the key's name part and its number.
    for (int i = 8; i < FieldCount; ++i) {
        const QString& key = k.at(i);
        const QString n = key.right(1);
        QString caption;
        if (key.startsWith(QLatin1String("messBlut_sys")))
            caption = QStringLiteral("Sys") + n;
        else if (key.startsWith(QLatin1String("messBlut_dia")))
            caption = QStringLiteral("Dia") + n;
        else if (key.startsWith(QLatin1String("messPuls_")))
            caption = QStringLiteral("Puls") + n;
        else
            caption = key.mid(4, 2) + n;
        columns.append({key, caption, 100});
    }
    RecordFile::addColumns(grid, columns);
}

namespace {
// A glucose cell's number; short plain cells are widened on the stack, as this runs for every
// cell of every loaded day.
std::optional<double> parseCell(QByteArrayView cell)
{
    char16_t wide[32];
    if (cell.size() <= qsizetype(std::size(wide))) {
        bool plain = true;
        for (qsizetype i = 0; i < cell.size(); ++i) {
            const auto b = static_cast<unsigned char>(cell[i]);
            plain = plain && b < 0x80;
            wide[i] = char16_t(b);
        }
        if (plain)
            return Numbers::parse(QStringView(wide, cell.size()));
    }
    return Numbers::parse(QStringView(TextFile::decode(cell.data(), cell.size())));
}
} // namespace

void colourRow(GridModel& grid, int row, const Limits& limits, const Grenzwertfarben& colours)
{
    // One scan of the stored row for the five glucose cells, which follow the date.
    const QByteArray text = grid.storedRow(row);
    QByteArrayView cells[5];
    const char* const end = text.constData() + text.size();
    auto nextTab = [end](const char* from) {
        const auto* tab = static_cast<const char*>(std::memchr(from, '\t', size_t(end - from)));
        return tab ? tab : end;
    };
    const char* tab = nextTab(text.constData());
    for (int i = 0; i < 5 && tab < end; ++i) {
        const char* next = nextTab(tab + 1);
        cells[i] = QByteArrayView(tab + 1, next - tab - 1);
        tab = next;
    }
    std::optional<double> values[5];
    for (int i = 0; i < 5; ++i)
        if (!cells[i].isEmpty())
            values[i] = parseCell(cells[i]);
    for (int i = 0; i < 5; ++i) {
        const int col = i + 2;
        if (grid.cellColor(row, col))
            grid.clearCellColor(row, col);
        const auto einstufung = GlucoseRules::einstufen(values[i], limits, GlucoseRules::Grenzen::Streng);
        if (const auto colour = GlucoseRules::farbe(einstufung, colours))
            grid.setCellColor(row, col, *colour);
    }
}

void load(GridModel& grid, const QString& filePath, const Limits& limits, const Grenzwertfarben& colours)
{
    RecordFile::load(grid, filePath, QStringLiteral("messDatum"),
                     [&](int row) { colourRow(grid, row, limits, colours); });
}

void save(const GridModel& grid, const QString& filePath)
{
    RecordFile::save(grid, filePath);
}

} // namespace Messungen
