#include "base/entry/Messzeile.h"

#include "base/core/Einstellungen.h"
#include "base/util/Numbers.h"

namespace Messzeile {

const QStringList& boxNames()
{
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

QString join(const QStringList& fields)
{
    QStringList all = fields.mid(0, FieldCount);
    while (all.size() < FieldCount)
        all << QString();
    return all.join(QLatin1Char('\t'));
}

Einstufung einstufen(const QString& value, const Messungen::Limits& limits)
{
    if (!limits.hoechster || !limits.niedrigster)
        return Einstufung::Keine;
    const auto v = Numbers::parse(value);
    if (!v)
        return Einstufung::Keine;
    if (*v >= *limits.hoechster)
        return Einstufung::Hoch;
    if (*v <= *limits.niedrigster)
        return Einstufung::Niedrig;
    return Einstufung::Normal;
}

Messungen::Grenzwertfarben farben(const QString& hoch, const QString& niedrig, const QString& normal)
{
    return Messungen::Grenzwertfarben{Einstellungen::Farbtabelle(hoch), Einstellungen::Farbtabelle(niedrig),
                                      Einstellungen::Farbtabelle(normal)};
}

std::optional<quint32> farbe(Einstufung einstufung, const Messungen::Grenzwertfarben& f)
{
    switch (einstufung) {
    case Einstufung::Hoch:
        return f.hoch.value_or(0);
    case Einstufung::Niedrig:
        return f.niedrig.value_or(0);
    case Einstufung::Normal:
        return f.normal.value_or(0);
    case Einstufung::Keine:
        break;
    }
    return std::nullopt;
}

} // namespace Messzeile
