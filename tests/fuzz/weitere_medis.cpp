// weitere_medis.dat comes from the user's data folder or a backup. No input may crash the
// reader; the list it read must save and read back to the same rows.
#include "base/core/GridModel.h"
#include "base/core/WeitereMedis.h"
#include "base/util/TextFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

int fuzz_weitere_medis(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    const QString path = dir.filePath(QStringLiteral("weitere_medis.dat"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    try {
        GridModel first;
        WeitereMedis::addColumns(first);
        WeitereMedis::load(first, path);
        WeitereMedis::save(first, path);
        const QByteArray written = TextFile::readBytes(path);

        GridModel second;
        WeitereMedis::addColumns(second);
        WeitereMedis::load(second, path);
        if (second.RowCount() != first.RowCount())
            std::abort();
        for (int r = 1; r <= first.RowCount(); ++r)
            if (second.RowText(r) != first.RowText(r))
                std::abort();
        // Saved unchanged, the file stays byte for byte.
        WeitereMedis::save(second, path);
        if (TextFile::readBytes(path) != written)
            std::abort();
    } catch (...) {
        std::abort();
    }
    return 0;
}
