// Fuzz entry for the conversion of the previous edition's record files. No input may crash it;
// a converted file has as many lines as the old one, every line at least the current number of
// fields as the loader counts them (";" and TAB), every old field kept (the date only
// re-formatted), and converting it again changes nothing.
// The file-level run writes exactly what the in-memory conversion gave.

#include "base/maintenance/Datenreorg.h"
#include "base/util/AppError.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

QList<QByteArray> lines(const QByteArray& bytes)
{
    QList<QByteArray> out;
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype lf = bytes.indexOf('\n', from);
        const qsizetype next = lf < 0 ? bytes.size() : lf + 1;
        if (lf < 0)
            lf = bytes.size();
        qsizetype end = lf;
        if (lf < bytes.size() && end > from && bytes.at(end - 1) == '\r')
            --end;
        out.append(bytes.mid(from, end - from));
        from = next;
    }
    return out;
}

// The fields as the loader cuts them: at ";" and at TAB.
QList<QByteArray> fields(const QByteArray& line)
{
    QByteArray cut = line;
    cut.replace('\t', ';');
    return cut.split(';');
}

} // namespace

int fuzz_conversion(const uint8_t* data, size_t size)
{
    const QByteArray old(reinterpret_cast<const char*>(data), qsizetype(size));
    for (Datenreorg::Teil teil : {Datenreorg::Teil::Messungen, Datenreorg::Teil::Laborwerte}) {
        const auto result = Datenreorg::umwandeln(old, teil);
        check(result.has_value());
        const QList<QByteArray> before = lines(old);
        const QList<QByteArray> after = lines(result->bytes);
        check(after.size() == before.size() && result->zeilen == before.size());
        check(result->bytes.isEmpty() || result->bytes.endsWith("\r\n"));
        for (qsizetype i = 0; i < before.size(); ++i) {
            const QList<QByteArray> was = fields(before.at(i));
            const QList<QByteArray> now = fields(after.at(i));
            check(now.size() >= Datenreorg::neueFelder(teil));
            check(now.size() == qMax<qsizetype>(was.size(), Datenreorg::neueFelder(teil)));
            for (qsizetype f = 1; f < was.size(); ++f)
                check(now.at(f) == was.at(f));
            for (qsizetype f = was.size(); f < now.size(); ++f)
                check(now.at(f).isEmpty());
        }
        const auto again = Datenreorg::umwandeln(result->bytes, teil);
        check(again && again->bytes == result->bytes && again->umgewandelt == 0);

        QTemporaryDir dir;
        check(dir.isValid());
        const QString path = dir.filePath(Datenreorg::dateiname(teil));
        QFile f(path);
        check(f.open(QIODevice::WriteOnly) && f.write(old) == old.size());
        f.close();
        check(Datenreorg::Datei_umwandeln(path, teil));
        check(f.open(QIODevice::ReadOnly) && f.readAll() == result->bytes);
    }
    return 0;
}
