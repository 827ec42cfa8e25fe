/*
 * Builds a synthetic diary as encoded text and reduces repeated timings to one figure. makeDiary
 * collects the rows in one QString, cuts each to the wanted field count and passes the whole text
 * to TextFile::encode. The generator is local with a constant seed, so equal arguments give equal
 * bytes.
 */
#pragma once

#include "base/util/TextFile.h"

#include <QDate>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <vector>

// Ten or a hundred years of diary for the benchmarks: one day a row, the same every run.
// fields 38 is the current layout, 23 the previous one (its first 23 fields).
inline QByteArray makeDiary(int rows, int fields = 38)
{
    QRandomGenerator rng(4711);
    const char* notes[] = {"",
                           "",
                           "",
                           "Spaziergang",
                           "Grippe<ZEILENUMBRUCH>müde",
                           "Geburtstag, Kuchen",
                           "Sport: Fußball",
                           "Übelkeit<ZEILENUMBRUCH>früh ins Bett"};
    const char* insulin[] = {"", "Normalinsulin", "Langwirksames Analoginsulin"};
    QDate day(2026, 12, 1);
    QString text;
    text.reserve(rows * 140);
    for (int i = 0; i < rows; ++i, day = day.addDays(-1)) {
        QStringList f;
        f << day.toString(QStringLiteral("dd.MM.yyyy"));
        for (int k = 0; k < 5; ++k)
            f << (rng.bounded(6) == 0 ? QString() : QString::number(60 + rng.bounded(200)));
        f << QStringLiteral("%1,%2").arg(70 + rng.bounded(20)).arg(rng.bounded(10));
        f << QString::fromUtf8(notes[rng.bounded(8)]);
        for (int k = 0; k < 5; ++k) {
            // The first group of three is filled on each day, the other four on about one day in
            // four; a group's fields are filled or empty together.
            const bool on = k == 0 || rng.bounded(4) == 0;
            f << (on ? QString::number(110 + rng.bounded(50)) : QString())
              << (on ? QString::number(70 + rng.bounded(25)) : QString())
              << (on ? QString::number(55 + rng.bounded(40)) : QString());
        }
        for (int k = 0; k < 5; ++k)
            f << (k % 2 == 0 ? QString::number(4 + rng.bounded(12)) : QString());
        for (int k = 0; k < 5; ++k)
            f << QString::fromUtf8(insulin[k % 2 == 0 ? 1 + rng.bounded(2) : 0]);
        for (int k = 0; k < 5; ++k)
            f << (k < 3 ? QStringLiteral("%1,5").arg(rng.bounded(6)) : QString());
        // 1 + 5 + 1 + 1 + 15 + 5 + 5 + 5 = 38 fields; 23 cuts right after the fifteen. The random
        // draws come first, so both layouts share those values.
        text += f.mid(0, fields).join(QLatin1Char(';'));
        text += QLatin1String("\r\n");
    }
    return TextFile::encode(text);
}

// The median of runs calls of f, each giving one figure.
template <class F>
double median(int runs, F f)
{
    std::vector<double> v;
    for (int i = 0; i < runs; ++i)
        v.push_back(f());
    std::sort(v.begin(), v.end());
    // Seven runs give index 3; an even count takes the upper middle value. runs must be at least
    // 1.
    return v[v.size() / 2];
}
