// Line files (hausarzt.dat, notfallperson.dat, person.dat) come from the user's data folder or
// a backup. The first byte picks the layout, the rest is the file. No input may crash the
// reader; what it read must save and read back to the same record.
#include "base/core/LineFile.h"
#include "base/core/Person.h"
#include "base/core/Hausarzt.h"
#include "base/core/Notfallperson.h"
#include "base/util/TextFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

int fuzz_linefile(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    const LineFile::Layout* layouts[] = {&Hausarzt::layout(), &Notfallperson::layout(), &Person::layout()};
    const LineFile::Layout& layout = *layouts[data[0] % 3];
    const QString path = dir.filePath(layout.fileName);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }

    const LineFile::Record first = LineFile::laden(path, layout);
    if (first.readFailed || first.values.size() != layout.lines())
        std::abort();
    // A problem with what the file holds names the file.
    if (first.error && !first.error->description().endsWith(QStringLiteral(": ") + layout.fileName))
        std::abort();
    // A check line that was no number shows as an unticked box and is saved that way.
    QStringList values = first.values;
    for (int i = 0; i < layout.lines(); ++i) {
        if (values.at(i).contains(QLatin1Char('\n')) || values.at(i).contains(QLatin1Char('\r')))
            std::abort();
        if (layout.fields.at(i).flag && !LineFile::flagValue(values.at(i)))
            values[i] = LineFile::flagText(false);
    }
    if (!LineFile::invalidFieldMessage(layout, values).isEmpty())
        std::abort();
    try {
        LineFile::speichern(path, layout, values);
    } catch (...) {
        std::abort();
    }
    const LineFile::Record second = LineFile::laden(path, layout);
    if (second.error || second.values != values || second.linesRead != layout.lines())
        std::abort();
    // Saved unchanged, the file stays byte for byte.
    const QByteArray written = TextFile::readBytes(path);
    LineFile::speichern(path, layout, second.values);
    if (TextFile::readBytes(path) != written)
        std::abort();
    return 0;
}
