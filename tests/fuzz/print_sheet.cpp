// Fuzz target: the printout over data files a user can hand us (person.dat, hausarzt.dat,
// notfallperson.dat, gewicht.dat, weitere_medis.dat), split from the input at NUL bytes.
// Every section is printed twice into a recording printer; both printouts must agree and
// nothing may crash.
#include "base/core/GridModel.h"
#include "base/core/LineFile.h"
#include "base/core/Person.h"
#include "base/core/Laborwerte.h"
#include "base/core/Messungen.h"
#include "base/core/Gewichte.h"
#include "base/core/Hausarzt.h"
#include "base/core/Notfallperson.h"
#include "base/core/WeitereMedis.h"
#include "base/print/Bericht.h"
#include "base/print/LineFlowPrinter.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

// A printer with a fixed page: columns of 4 units, 120 units a line, 60 lines a page. It keeps
// everything it was asked to put, so two printouts can be compared.
class TracePrinter : public LineFlowPrinter {
public:
    QStringList trace;
    void Seite_umbrechen() override { trace << QStringLiteral("break"); }
    void Druck_beenden() override { trace << QStringLiteral("end"); }

protected:
    double columnWidth() override { return font().bold ? 5 : 4; }
    double textWidth(const QString& text) override { return 4.0 * double(text.size()); }
    double lineWidth() override { return 120 * 4; }
    void startLine() override
    {
        if (++m_lines > 60) {
            m_lines = 1;
            trace << QStringLiteral("page");
        }
    }
    void put(double x, const QString& text) override { trace << QString::number(x) + QLatin1Char(':') + text; }
    void finishLine() override { trace << QStringLiteral("/"); }

private:
    int m_lines = 0;
};

QStringList printAll(const QTemporaryDir& dir, const GridModel& mess, const GridModel& lab)
{
    GridModel medis;
    GridModel weights;
    Bericht::Quellen q;
    q.messungen = &mess;
    q.labor = &lab;
    q.patient = PersonRecord(LineFile::laden(dir.filePath(QStringLiteral("person.dat")), Person::layout()).values);
    q.medikamente = [&]() -> const GridModel* {
        try {
            medis.clearRows();
            if (medis.ColumnCount() == 0)
                WeitereMedis::addColumns(medis);
            WeitereMedis::load(medis, dir.filePath(QStringLiteral("weitere_medis.dat")));
        } catch (...) {
            return nullptr;
        }
        return &medis;
    };
    q.gewichte = [&]() -> const GridModel* {
        try {
            weights.clearRows();
            if (weights.ColumnCount() == 0)
                Gewichte::addColumns(weights);
            Gewichte::load(weights, dir.filePath(QStringLiteral("gewicht.dat")));
        } catch (...) {
            return nullptr;
        }
        return &weights;
    };
    q.hausarzt = DoctorRecord(LineFile::laden(dir.filePath(QStringLiteral("hausarzt.dat")), Hausarzt::layout()).values);
    q.notfall = EmergencyContactRecord(
        LineFile::laden(dir.filePath(QStringLiteral("notfallperson.dat")), Notfallperson::layout()).values);
    q.einstellung = [](int n) { return QStringLiteral("Zeit %1").arg(n); };
    Bericht::Auftrag auftrag;
    auftrag.abschnitte = {1, 1, 1, 1, 1, 1};
    auftrag.bemerkung = QStringLiteral("eins\r\nzwei\rdrei\nvier");
    TracePrinter printer;
    Bericht::drucken(printer, auftrag, q);
    return printer.trace;
}

} // namespace

int fuzz_print_sheet(const uint8_t* data, size_t size)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 0;
    static const char* const names[] = {"person.dat", "hausarzt.dat", "notfallperson.dat", "gewicht.dat",
                                        "weitere_medis.dat"};
    const QList<QByteArray> parts =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    for (qsizetype i = 0; i < parts.size() && i < 5; ++i) {
        QFile f(dir.filePath(QLatin1String(names[i])));
        if (!f.open(QIODevice::WriteOnly) || f.write(parts.at(i)) != parts.at(i).size())
            return 0;
    }
    // The diary and the lab table get a row made of the first file's text, cells at its semicolons.
    GridModel mess;
    Messungen::addColumns(mess, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                                 QStringLiteral("e")});
    GridModel lab;
    Laborwerte::addColumns(lab);
    if (!parts.isEmpty()) {
        QString row = QString::fromLatin1(parts.first().left(4000));
        row.replace(QLatin1Char(';'), QLatin1Char('\t'));
        mess.AddRow(row);
        lab.AddRow(row);
    }
    if (printAll(dir, mess, lab) != printAll(dir, mess, lab))
        std::abort();
    return 0;
}
