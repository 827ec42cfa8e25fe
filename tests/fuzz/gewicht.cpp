// gewicht.dat comes from the user's data folder or a backup. No input may crash the reader,
// no line may be lost, the list must come out newest first with undated rows after the dated
// ones, and what was read must save and read back to the same rows in the same order.
#include "base/core/GridModel.h"
#include "base/entry/Gewichte.h"
#include "base/util/TextFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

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
        const qint64 day = GridModel::dayNumber(cell);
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
    TextFile::forEachLine(reinterpret_cast<const char*>(data), qsizetype(size), [&](const char*, qsizetype) { ++zeilen; });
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
