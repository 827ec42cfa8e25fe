/*
 * Applies the rules of the day rows to the 15 lab fields. Notes, refused characters and cell texts
 * are passed on to Messzeile with the lab layout's own note and last field; just the box names and
 * the joining are done here.
 */
#include "base/entry/Laborzeile.h"

#include "base/entry/Messzeile.h"

namespace Laborzeile {

const QStringList& boxNames()
{
    static const QStringList names{
        QStringLiteral("labor_Datum"),   QStringLiteral("labor_Arzt"),         QStringLiteral("labor_Gewicht"),
        QStringLiteral("labor_Groesse"), QStringLiteral("labor_SYS"),          QStringLiteral("labor_DIA"),
        QStringLiteral("labor_Puls"),    QStringLiteral("labor_Cholesterin"),  QStringLiteral("labor_HDL"),
        QStringLiteral("labor_LDL"),     QStringLiteral("labor_Tryglyceride"), QStringLiteral("labor_Kreatinin"),
        QStringLiteral("labor_HbA1c"),   QStringLiteral("labor_Sonstiges"),    QStringLiteral("labor_BZnuechtern")};
    return names;
}

QString boxName(int field)
{
    // Fields count from 1 and the list from 0, hence the shift by one.
    return field >= 1 && field <= FieldCount ? boxNames().at(field - 1) : QString();
}

QString refusedCharacters()
{
    return Messzeile::refusedCharacters();
}

// The day rows and the lab rows store their notes the same way.
QString noteToField(const QString& note)
{
    return Messzeile::noteToField(note);
}

QString fieldToNote(const QString& field)
{
    return Messzeile::fieldToNote(field);
}

QString boxText(const GridModel& table, int row, int field)
{
    return Messzeile::boxText(table, row, field, NoteField, FieldCount);
}

QString toField(const QString& text, int field)
{
    // Line breaks become blanks here, so a note has to go through noteToField first to keep them.
    return Messzeile::toField(text, field == FieldCount);
}

QString join(const QStringList& fields)
{
    // Surplus fields are cut and missing ones filled up, so a row has its full column count
    // whatever the caller passes.
    QStringList all = fields.mid(0, FieldCount);
    while (all.size() < FieldCount)
        all << QString();
    return all.join(QLatin1Char('\t'));
}

} // namespace Laborzeile
