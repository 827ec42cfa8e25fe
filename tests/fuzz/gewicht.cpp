// gewicht.dat comes from the user's data folder or a backup. No input may crash the reader,
// no line may be lost, the list must come out newest first with undated rows after the dated
// ones, and what was read must save and read back to the same rows in the same order.
#include "base/core/GridModel.h"
#include "base/core/Gewichte.h"
#include "base/util/TextFile.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

// The day of a cell in the stored form "dd.MM.yyyy", read here by hand rather than with the
// sort's own reading; 0 for any other cell. The load writes every date it reads in that form,
// so this is exactly the set of cells the list must sort as days.
qint64 tagVon(const QString& cell)
{
    if (cell.size() != 10 || cell.at(2) != QLatin1Char('.') || cell.at(5) != QLatin1Char('.'))
        return 0;
    int ziffern[8];
    int k = 0;
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9}) {
        const char16_t c = cell.at(i).unicode();
        if (c < u'0' || c > u'9')
            return 0;
        ziffern[k++] = c - u'0';
    }
    const QDate tag(ziffern[4] * 1000 + ziffern[5] * 100 + ziffern[6] * 10 + ziffern[7], ziffern[2] * 10 + ziffern[3],
                    ziffern[0] * 10 + ziffern[1]);
    return tag.isValid() ? tag.toJulianDay() : 0;
}

// 0 a date, 1 other text, 2 empty: the order of the groups in the list.
int gruppe(const QString& cell, qint64 day)
{
    return day != 0 ? 0 : (cell.trimmed().isEmpty() ? 2 : 1);
}

void pruefeReihenfolge(const GridModel& g)
{
    int vorher = 0;
    qint64 vorherTag = 0;
    for (int r = 1; r <= g.RowCount(); ++r) {
        const QString cell = g.CellText(r, 1);
        const qint64 day = tagVon(cell);
        const int grp = gruppe(cell, day);
        if (grp < vorher || (grp == 0 && r > 1 && vorher == 0 && day > vorherTag))
            std::abort();
        vorher = grp;
        vorherTag = day;
    }
}

} // namespace

int fuzz_gewicht(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    const QString path = dir.filePath(QStringLiteral("gewicht.dat"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    int zeilen = 0;
    TextFile::forEachLine(reinterpret_cast<const char*>(data), qsizetype(size),
                          [&](const char*, qsizetype) { ++zeilen; });
    try {
        GridModel first;
        Gewichte::addColumns(first);
        Gewichte::load(first, path);
        if (first.RowCount() != zeilen)
            std::abort();
        pruefeReihenfolge(first);
        Gewichte::save(first, path);
        const QByteArray written = TextFile::readBytes(path);

        GridModel second;
        Gewichte::addColumns(second);
        Gewichte::load(second, path);
        if (second.RowCount() != first.RowCount())
            std::abort();
        for (int r = 1; r <= first.RowCount(); ++r)
            if (second.RowText(r) != first.RowText(r))
                std::abort();
        // Saved unchanged, the file stays byte for byte.
        Gewichte::save(second, path);
        if (TextFile::readBytes(path) != written)
            std::abort();
    } catch (...) {
        std::abort();
    }
    return 0;
}
