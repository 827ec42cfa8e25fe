// groesse.dat comes from the user's data folder or a backup. No input may crash the reader or
// the index computed from it; the height kept must save and read back unchanged.
#include "base/core/LineFile.h"
#include "base/core/Groesse.h"
#include "base/core/Records.h"
#include "base/entry/Bmi.h"
#include "base/util/AppError.h"
#include "base/util/TextFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdlib>

int fuzz_groesse(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    const QString path = dir.filePath(QStringLiteral("groesse.dat"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    const LineFile::Record first = LineFile::laden(path, Groesse::layout());
    if (first.readFailed || first.values.size() != 2)
        std::abort();
    const HeightRecord kept(first.values);
    const QString groesse = kept.groesse();
    const bool behalten = kept.behalten();

    // The index from the height read, for a weight and for the file's own text as the weight.
    for (const QString& gewicht : {QStringLiteral("72,5"), groesse, QStringLiteral("n/v")}) {
        try {
            const double bmi = Bmi::berechnen(groesse, gewicht);
            if (!std::isfinite(bmi))
                std::abort();
            Bmi::wertText(bmi);
            Bmi::klasse(bmi);
        } catch (const AppError& e) {
            if (e.number() != AppError::TypeMismatch && e.number() != AppError::DivisionByZero
                && e.number() != AppError::Overflow)
                std::abort();
        } catch (...) {
            std::abort();
        }
    }

    const QStringList werte = HeightRecord(behalten, groesse).values();
    try {
        LineFile::speichern(path, Groesse::layout(), werte);
    } catch (...) {
        std::abort();
    }
    const LineFile::Record second = LineFile::laden(path, Groesse::layout());
    if (second.error || second.values != werte)
        std::abort();
    // Saved unchanged, the file stays byte for byte.
    const QByteArray written = TextFile::readBytes(path);
    LineFile::speichern(path, Groesse::layout(), second.values);
    if (TextFile::readBytes(path) != written)
        std::abort();
    return 0;
}
