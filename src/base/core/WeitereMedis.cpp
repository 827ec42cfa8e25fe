/*
 * Supplies the columns, the choices and the file access for a table of further medications,
 * leaving the reading and writing of rows to RecordFile. keys() names the columns and addColumns()
 * takes them from it by index. load() and save() are linked by the incomplete mark kept for the
 * file's path: a failed load sets it, and save() is then refused until a load clears it.
 */
#include "base/core/WeitereMedis.h"

#include "base/core/RecordFile.h"
#include "base/util/AppError.h"
#include "base/util/AppPaths.h"
#include "base/util/TextFile.h"

#include <QFileInfo>

namespace WeitereMedis {

const QStringList& keys()
{
    static const QStringList k{QStringLiteral("mehrMedikament"), QStringLiteral("mehrArzneiform"),
                               QStringLiteral("mehrMorgens"), QStringLiteral("mehrMittags"),
                               QStringLiteral("mehrAbends")};
    return k;
}

QString path()
{
    return AppPaths::dataFile(QStringLiteral("weitere_medis.dat"));
}

const QStringList& arzneiformen()
{
    static const QStringList forms{QStringLiteral("Tablette(n)"),     QStringLiteral("Filmtablette(n)"),
                                   QStringLiteral("Dragée(s)"),       QStringLiteral("Brausetablette(n)"),
                                   QStringLiteral("Retardkapsel(n)"), QStringLiteral("Retardtablette(n)"),
                                   QStringLiteral("Hartkapsel(n)"),   QStringLiteral("Tropfen"),
                                   QStringLiteral("Augentropfen"),    QStringLiteral("Saft"),
                                   QStringLiteral("Sirup"),           QStringLiteral("Spray"),
                                   QStringLiteral("Salbe"),           QStringLiteral("Creme"),
                                   QStringLiteral("Pulver"),          QStringLiteral("Pflaster"),
                                   QStringLiteral("Tinktur"),         QStringLiteral("Globuli"),
                                   QStringLiteral("Injektion"),       QStringLiteral("Infusion"),
                                   QStringLiteral("Zäpfchen")};
    return forms;
}

QString refusedCharacters()
{
    // RecordFile cuts a line at both characters, so a cell such as "A;B" would load as two cells
    // and push the rest of its row one column on.
    return QStringLiteral(";\t");
}

void addColumns(GridModel& grid)
{
    // Keys are taken by position, so a new order in keys() would put them under other captions.
    const QStringList& k = keys();
    grid.AddColumn(k.at(0), QStringLiteral("Medikament / Bezeichnung"), 3380, 2, true, 1);
    grid.AddColumn(k.at(1), QStringLiteral("Arzneiform"), 2000, 2, true, 64);
    // Wider than the design's 1150 twips, so the caption reads whole in our font.
    grid.AddColumn(k.at(2), QStringLiteral("Dosis Morgens"), 1400, 2, true, 1);
    grid.AddColumn(k.at(3), QStringLiteral("Dosis Mittags"), 1715, 2, true, 1);
    grid.AddColumn(k.at(4), QStringLiteral("Dosis Abends"), 1715, 2, true, 1);
}

void load(GridModel& grid, const QString& filePath)
{
    if (!QFileInfo::exists(filePath)) {
        // With no file there are no rows to lose, so a mark left by an earlier failure is cleared
        // and save() may create the file. The grid stays as it is.
        TextFile::setLoadIncomplete(filePath, false);
        return;
    }
    try {
        // The empty dateKey means that no column is re-formatted as a date.
        RecordFile::load(grid, filePath, QString());
    } catch (const AppError&) {
        // Also when the file could not be opened at all: its rows are unknown, so the
        // table must not be written over it.
        TextFile::setLoadIncomplete(filePath, true);
        // The caller still gets the original error, after the mark is set.
        throw;
    }
}

void save(const GridModel& grid, const QString& filePath)
{
    RecordFile::save(grid, filePath);
}

} // namespace WeitereMedis
