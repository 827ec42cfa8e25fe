// Fuzz target: the template of the report for the doctor, which the user may edit or bring from
// the Windows edition. The report is made twice from it over a small diary with a hostile value
// in every field: both runs must give the same bytes, and no value may come out unescaped.
#include "base/core/GridModel.h"
#include "base/core/Messungen.h"
#include "base/evaluation/Arztbericht.h"
#include "base/util/AppError.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

const QByteArray kHostile = "<i>&\"'";

QByteArray bericht(const QTemporaryDir& dir, const QString& tpl, const Arztbericht::Daten& d, const char* folder)
{
    const QString report = Arztbericht::erstellen(d, tpl, dir.filePath(QLatin1String(folder)),
                                                  QDateTime(QDate(2013, 3, 5), QTime(14, 7, 9)));
    QFile f(report);
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    QByteArray all = f.readAll();
    for (const char* table : Arztbericht::TabellenDateien) {
        QFile t(QDir(dir.filePath(QLatin1String(folder))).filePath(QLatin1String(table)));
        if (!t.open(QIODevice::ReadOnly))
            std::abort();
        all += t.readAll();
    }
    return all;
}

} // namespace

int fuzz_bericht_vorlage(const uint8_t* data, size_t size)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 0;
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString tpl = dir.filePath(QStringLiteral("vorlage.html"));
    {
        QFile f(tpl);
        if (!f.open(QIODevice::WriteOnly) || f.write(input) != input.size())
            return 0;
    }
    const QString hostile = QString::fromLatin1(kHostile);
    GridModel mess;
    Messungen::addColumns(mess, QStringList(5, hostile));
    mess.AddRow(QStringList(38, hostile + QStringLiteral("ä")).join(QLatin1Char('\t')));
    Arztbericht::Daten d;
    // Every text of the three records hostile, every tick set.
    QStringList person(29, hostile);
    for (int k = 0; k < 13; ++k)
        person[15 + k] = QStringLiteral(" 1 ");
    d.patient = PersonRecord(person);
    d.arzt = DoctorRecord(QStringList(12, hostile));
    d.notfall = EmergencyContactRecord(QStringList(9, hostile));
    d.messwerte = Arztbericht::tabelle(Arztbericht::Art::Messwerte, mess, QStringList(5, hostile));
    d.blutdruck = Arztbericht::tabelle(Arztbericht::Art::Blutdruck, mess, QStringList(5, hostile));
    QByteArray first;
    QByteArray second;
    try {
        first = bericht(dir, tpl, d, "a");
        second = bericht(dir, tpl, d, "b");
    } catch (const AppError&) {
        return 0; // a template that cannot be read
    }
    if (first != second)
        std::abort();
    // The template may hold the text itself; a value never brings it in.
    if (!input.contains(kHostile) && first.contains(kHostile))
        std::abort();
    return 0;
}
