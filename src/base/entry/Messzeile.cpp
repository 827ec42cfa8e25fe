/*
 * Converts between the texts in the day dialog's boxes and the fields of a stored row. On the way
 * in, noteToField and toField remove what would split a field or a line, and join puts the fields
 * into one TAB-separated row. On the way out, boxText picks a cell and restores note breaks and
 * surplus fields. The functions hold no state apart from the constant name list.
 */
#include "base/entry/Messzeile.h"

#include "base/core/LineFile.h"
#include "base/util/Numbers.h"

namespace Messzeile {

const QStringList& boxNames()
{
    // The order is the field order. After the eight single boxes come the pressure and pulse
    // triples as fields 9 to 23, then messIE 24 to 28, mess_IT 29 to 33 and messBE 34 to 38.
    static const QStringList names = [] {
        QStringList l{QStringLiteral("mess_Datum"),       QStringLiteral("mess_Morgens"),
                      QStringLiteral("mess_Vormittags"),  QStringLiteral("mess_Mittags"),
                      QStringLiteral("mess_Nachmittags"), QStringLiteral("mess_Abends"),
                      QStringLiteral("mess_Gewicht"),     QStringLiteral("mess_Sonstiges")};
        for (int k = 1; k <= 5; ++k)
            l << QStringLiteral("messBlut%1_sys").arg(k) << QStringLiteral("messBlut%1_dia").arg(k)
              << QStringLiteral("messPuls%1").arg(k);
        for (int k = 1; k <= 5; ++k)
            l << QStringLiteral("messIE%1").arg(k);
        for (int k = 1; k <= 5; ++k)
            l << QStringLiteral("mess_IT%1").arg(k);
        for (int k = 1; k <= 5; ++k)
            l << QStringLiteral("messBE%1").arg(k);
        return l;
    }();
    return names;
}

QString boxName(int field)
{
    return field >= 1 && field <= FieldCount ? boxNames().at(field - 1) : QString();
}

QString refusedCharacters()
{
    return QStringLiteral(";\t");
}

QString noteToField(const QString& note)
{
    const QString mark = QString::fromUtf16(Zeilenumbruch);
    QString out;
    out.reserve(note.size());
    // The CR LF pair has to be taken as one step; handled singly, its two characters would give
    // two marks and an extra blank line in the editor.
    for (qsizetype i = 0; i < note.size(); ++i) {
        const QChar c = note.at(i);
        if (c == QLatin1Char('\r')) {
            if (i + 1 < note.size() && note.at(i + 1) == QLatin1Char('\n'))
                ++i; // CR LF is one break
            out += mark;
        } else if (c == QLatin1Char('\n') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            out += mark;
        } else {
            out += c;
        }
    }
    return out;
}

QString fieldToNote(const QString& field)
{
    QString out = field;
    out.replace(QString::fromUtf16(Zeilenumbruch), QStringLiteral("\n"));
    return out;
}

QString boxText(const GridModel& table, int row, int field, int noteField, int lastField)
{
    QString cell = field <= table.ColumnCount() ? table.CellText(row, field) : QString();
    if (field == noteField)
        return fieldToNote(cell);
    // Surplus fields of a row arrive in the last cell separated by TAB; the box shows them with
    // ";" as in the file.
    if (field == lastField)
        cell.replace(QLatin1Char('\t'), QLatin1Char(';'));
    return cell;
}

QString toField(const QString& text, bool lastField)
{
    if (!lastField)
        return LineFile::oneCell(text);
    QString out = LineFile::oneLine(text);
    // A TAB left in the last field would count as one more column once the row is joined.
    out.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return out;
}

QString join(const QStringList& fields)
{
    // Exactly 38 entries are joined, so each field keeps its column even when the caller's list is
    // short or long.
    QStringList all = fields.mid(0, FieldCount);
    while (all.size() < FieldCount)
        all << QString();
    return all.join(QLatin1Char('\t'));
}

} // namespace Messzeile
