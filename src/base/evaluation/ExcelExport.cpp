#include "base/evaluation/ExcelExport.h"

#include "base/util/AppError.h"
#include "base/util/Numbers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <memory>

namespace ExcelExport {

namespace {

QString cell(const GridModel& grid, int row, const QString& key)
{
    return grid.CellByKey(row, key);
}

// Only whole dates as the diary writes them; "1.2" or a bare number stay numbers or text.
bool isDate(const QString& text, QDate* date)
{
    static const QRegularExpression form(QStringLiteral("^\\d{1,2}\\.\\d{1,2}\\.\\d{2,4}$"));
    if (!form.match(text.trimmed()).hasMatch())
        return false;
    const auto d = Numbers::parseDate(text);
    if (!d)
        return false;
    *date = *d;
    return true;
}

} // namespace

Blatt blutzucker(const GridModel& m, const QStringList& names)
{
    Blatt b;
    b.kopf = QStringList{QStringLiteral("Datum")} + names.mid(0, 5) + QStringList{QStringLiteral("Gewicht")};
    while (b.kopf.size() < 7)
        b.kopf.insert(b.kopf.size() - 1, QString());
    b.zeilen = m.RowCount();
    b.zeile = [&m](int row) {
        QStringList out;
        for (const char* key : {"messDatum", "messMorgens", "messVormittags", "messMittags", "messNachmittags",
                                "messAbends", "messGewicht"})
            out << cell(m, row, QString::fromLatin1(key));
        return out;
    };
    return b;
}

Blatt gewicht(const GridModel& g)
{
    Blatt b;
    b.kopf = {QStringLiteral("Datum"), QStringLiteral("Gewicht in kg")};
    b.zeilen = g.RowCount();
    b.zeile = [&g](int row) {
        return QStringList{cell(g, row, QStringLiteral("kgDatum")), cell(g, row, QStringLiteral("kgGewicht"))};
    };
    return b;
}

Blatt blutdruck(const GridModel& m, const QStringList& names)
{
    Blatt b;
    b.kopf = QStringList{QStringLiteral("Datum")} + names.mid(0, 5);
    while (b.kopf.size() < 6)
        b.kopf << QString();
    b.zeilen = m.RowCount();
    b.zeile = [&m](int row) {
        QStringList out{cell(m, row, QStringLiteral("messDatum"))};
        for (int k = 1; k <= 5; ++k)
            out << cell(m, row, QStringLiteral("messBlut_sys%1").arg(k)) + QStringLiteral(" / ")
                       + cell(m, row, QStringLiteral("messBlut_dia%1").arg(k)) + QStringLiteral(" Puls: ")
                       + cell(m, row, QStringLiteral("messPuls_%1").arg(k));
        return out;
    };
    return b;
}

void schreiben(const QString& path, const Blatt& blatt, const Fortschritt& fortschritt)
{
    if (blatt.zeilen <= 0)
        throw AppError(AppError::DivisionByZero);
    const QByteArray file = QFile::encodeName(path);
    const QByteArray tmp = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows go out as they are written: memory stays flat
    options.tmpdir = const_cast<char*>(tmp.constData());
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    if (!book)
        throw AppError(AppError::PathFileAccess);
    struct Closer {
        lxw_workbook* book;
        ~Closer()
        {
            if (book)
                workbook_close(book);
        }
    } closer{book};
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd.mm.yyyy");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);

    auto text = [&](int row, int col, const QString& value, lxw_format* format) {
        const QByteArray utf8 = value.toUtf8();
        worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(col), utf8.constData(), format);
    };
    for (int c = 0; c < blatt.kopf.size(); ++c)
        text(0, c, blatt.kopf.at(c), bold);
    for (int row = 1; row <= blatt.zeilen; ++row) {
        const QStringList values = blatt.zeile(row);
        for (int c = 0; c < values.size(); ++c) {
            const QString& v = values.at(c);
            if (v.isEmpty())
                continue;
            QDate date;
            if (isDate(v, &date)) {
                lxw_datetime dt{date.year(), date.month(), date.day(), 0, 0, 0};
                worksheet_write_datetime(sheet, lxw_row_t(row), lxw_col_t(c), &dt, dateFormat);
            } else if (const auto number = Numbers::parse(v)) {
                worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(c), *number, nullptr);
            } else {
                text(row, c, v, nullptr);
            }
        }
        if (fortschritt)
            fortschritt(row, blatt.zeilen);
    }
    worksheet_set_column(sheet, 0, lxw_col_t(std::max(0, int(blatt.kopf.size()) - 1)), 14, nullptr);
    closer.book = nullptr;
    if (workbook_close(book) != LXW_NO_ERROR) {
        QFile::remove(path);
        throw AppError(AppError::PathFileAccess);
    }
}

QString neueDatei(const QString& name)
{
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/glycora-export-XXXXXX"));
    if (!dir.isValid())
        throw AppError(AppError::PathFileAccess);
    // The workbook stays for the spreadsheet program that opens it.
    dir.setAutoRemove(false);
    return dir.filePath(name);
}

} // namespace ExcelExport
