#pragma once

#include <QByteArray>
#include <QList>

// The two ten-year diaries the crash test saves in turn: 36,500 full rows of 38 fields each,
// as the file holds them (";" between the fields, CR LF after each row).
namespace CrashDiary {

constexpr int Rows = 36500;

inline QList<QByteArray> rows(int variant)
{
    QList<QByteArray> out;
    out.reserve(Rows);
    quint32 state = 2166136261u ^ quint32(variant);
    auto next = [&state](int range) {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % quint32(range));
    };
    int day = 1, month = 12, year = 2026;
    for (int i = 0; i < Rows; ++i) {
        QByteArray row = QByteArray::number(day).rightJustified(2, '0') + '.'
                         + QByteArray::number(month).rightJustified(2, '0') + '.' + QByteArray::number(year);
        for (int f = 1; f < 38; ++f) {
            row += ';';
            if (f <= 5 || next(3) == 0)
                row += QByteArray::number(60 + next(200));
            if (f == 7 && variant == 2)
                row += "Gr\xfc\xdf"
                       "e"; // Windows-1252 text: "Grüße"
        }
        out.append(row);
        if (--day == 0) { // every month has 28 days here: the dates only need to be valid
            day = 28;
            if (--month == 0) {
                month = 12;
                --year;
            }
        }
    }
    return out;
}

inline QByteArray fileBytes(int variant)
{
    QByteArray out;
    for (const QByteArray& row : rows(variant))
        out += row + "\r\n";
    return out;
}

} // namespace CrashDiary
