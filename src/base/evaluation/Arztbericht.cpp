#include "base/evaluation/Arztbericht.h"

#include "base/util/AppError.h"
#include "base/util/TextFile.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <QStringDecoder>
#include <QStringEncoder>

namespace Arztbericht {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Column numbers of the keys, looked up once per table; error 9 for a missing key.
template <std::size_t N>
std::array<int, N> columnsOf(const GridModel& grid, const std::array<const char*, N>& keys)
{
    std::array<int, N> out{};
    for (std::size_t i = 0; i < N; ++i)
        if ((out[i] = grid.columnNumber(QString::fromLatin1(keys[i]))) == 0)
            throw AppError(AppError::OutOfRange);
    return out;
}

void appendHtml(QString& out, const QString& value)
{
    // Most cells are plain numbers and dates: one append without a look at each character.
    const bool plain = std::none_of(value.begin(), value.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u == '<' || u == '>' || u == '&' || u == '"' || u == '\'';
    });
    if (plain) {
        out += value;
        return;
    }
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '&': out += QLatin1String("&amp;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        default: out += c;
        }
    }
}

QString tableStart(const char* width)
{
    return QStringLiteral("<table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" style=\"border-collapse: collapse\" "
                          "bordercolor=\"#111111\" width=\"%1\">")
        .arg(QLatin1String(width));
}

QString headCell(const char* width, const QString& text)
{
    return QStringLiteral(" <td width=\"%1\" align=\"center\"><b><font face=\"Arial\">").arg(QLatin1String(width))
           + text + QStringLiteral("</font></b></td>");
}

// One row's cells as views of the table's stored bytes, split once.
class RowCells {
public:
    RowCells(const GridModel& grid, int row)
    {
        const QByteArray& text = grid.storedRow(row);
        qsizetype from = 0;
        while (true) {
            const qsizetype tab = text.indexOf('\t', from);
            m_cells.push_back(QByteArrayView(text).sliced(from, (tab < 0 ? text.size() : tab) - from));
            if (tab < 0)
                break;
            from = tab + 1;
        }
    }
    // 1-based column; a column the row has no cell for is empty.
    QByteArrayView operator[](int col) const
    {
        return col >= 1 && col <= int(m_cells.size()) ? m_cells[col - 1] : QByteArrayView();
    }

private:
    std::vector<QByteArrayView> m_cells;
};

void appendCell(QString& out, QByteArrayView cell)
{
    const bool plain = std::all_of(cell.begin(), cell.end(), [](char c) {
        return uchar(c) < 0x80 && c != '<' && c != '>' && c != '&' && c != '"' && c != '\'';
    });
    if (plain)
        out += QLatin1StringView(cell.data(), cell.size());
    else
        appendHtml(out, TextFile::decode(cell.data(), cell.size()));
}

} // namespace

QString html(const QString& value)
{
    QString out;
    out.reserve(value.size());
    appendHtml(out, value);
    return out;
}

QString tabelleMesswerte(const GridModel& m, const QStringList& names)
{
    QStringList head{tableStart("100%"), QStringLiteral("<tr>"), headCell("16%", QStringLiteral("Datum"))};
    for (int k = 0; k < 5; ++k)
        head << headCell("14%", html(names.value(k)));
    head << headCell("14%", QStringLiteral("Gewicht")) << QStringLiteral("</tr>");
    QString out = head.join(kCrLf);
    const auto cols = columnsOf<7>(m, {"messDatum", "messMorgens", "messVormittags", "messMittags", "messNachmittags",
                                       "messAbends", "messGewicht"});
    const int rows = m.RowCount();
    out.reserve(out.size() + qsizetype(rows) * 480);
    for (int row = 1; row <= rows; ++row) {
        const RowCells cells(m, row);
        out += QLatin1String("<tr>\r\n <td width=\"16%\" align=\"center\"><font face=\"Arial\">");
        appendCell(out, cells[cols[0]]);
        out += QLatin1String("</font></td>");
        for (int c = 1; c < 7; ++c) {
            out += QLatin1String("\r\n <td width=\"14%\" align=\"center\"><font face=\"Arial\">");
            appendCell(out, cells[cols[c]]);
            out += QLatin1String("</font></td>");
        }
        out += QLatin1String("\r\n</tr>");
    }
    return out + QStringLiteral("</table>");
}

QString tabelleMedis(const GridModel& g)
{
    const QString inner = QStringLiteral("border-right-style: solid; border-right-width: 1; border-top-style: none; "
                                         "border-top-width: medium; border-bottom-style: none; border-bottom-width: medium");
    const QString headInner = QStringLiteral(" <td width=\"20%\" align=\"center\" style=\"") + inner
                              + QStringLiteral("\" height=\"19\">");
    const QString headTags[5] = {
        QStringLiteral(" <td width=\"20%\" align=\"center\" style=\"border-left-style: none; border-left-width: medium; ")
            + inner + QStringLiteral("\" height=\"19\">"),
        headInner, headInner, headInner,
        QStringLiteral(" <td width=\"20%\" align=\"center\" style=\"border-right-style: none; border-right-width: medium; "
                       "border-top-style: none; border-top-width: medium; border-bottom-style: none; "
                       "border-bottom-width: medium\" height=\"19\">")};
    const QString titles[5] = {
        QStringLiteral("   <b><font face=\"Arial\">Medikament</font></b></div>"),
        QStringLiteral("  <b><font face=\"Arial\">Arzneiform</font></b></div>"),
        QStringLiteral("  <b><font face=\"Arial\">Dosis Morgens</font></b></div>"),
        QStringLiteral("  <b><font face=\"Arial\">Dosis Mittags</font></b></div>"),
        QStringLiteral("  <b><font face=\"Arial\">Dosis Abends</font></b></div>")};
    QStringList head{QStringLiteral("<table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" style=\"border-collapse: "
                                    "collapse; border-width: 0\" bordercolor=\"#111111\" width=\"100%\" align=\"left\" "
                                    "height=\"43\">"),
                     QStringLiteral("<tr>")};
    for (int c = 0; c < 5; ++c)
        head << headTags[c]
             << QStringLiteral(" <div style=\"border-bottom-style: solid; border-bottom-width: 1; padding-bottom: 1\">")
             << titles[c] << QStringLiteral(" </td>");
    head << QStringLiteral("</tr>");

    const QString rowInner = QStringLiteral(" <td width=\"20%\" style=\"") + inner + QStringLiteral("\" height=\"20\">");
    const QString rowTags[5] = {
        QStringLiteral(" <td width=\"20%\" style=\"border-left: medium none #111111; ") + inner
            + QStringLiteral("\" height=\"20\">"),
        rowInner, rowInner,
        QStringLiteral(" <td width=\"20%\" style=\"") + inner + QStringLiteral("\" height=\"20\" align=\"center\">"),
        QStringLiteral(" <td width=\"20%\" style=\"border-right: medium none #111111; border-top-style: none; "
                       "border-top-width: medium; border-bottom-style: none; border-bottom-width: medium\" "
                       "height=\"20\" align=\"center\">")};
    const QString plain = QStringLiteral("  <font face=\"Arial\">");
    const QString centred = QStringLiteral("  <p align=\"center\"><font face=\"Arial\">");
    const QString prefixes[5] = {plain, centred, centred, plain, plain};
    const auto cols = columnsOf<5>(g, {"mehrMedikament", "mehrArzneiform", "mehrMorgens", "mehrMittags", "mehrAbends"});

    QString out = head.join(kCrLf);
    const int rows = g.RowCount();
    for (int row = 1; row <= rows; ++row) {
        const RowCells cells(g, row);
        out += QLatin1String("<tr>");
        for (int c = 0; c < 5; ++c) {
            out += kCrLf + rowTags[c] + kCrLf + prefixes[c];
            appendCell(out, cells[cols[c]]);
            out += QLatin1String("</font></td>");
        }
        out += QLatin1String("\r\n</tr>");
    }
    return out + QStringLiteral("</table>");
}

QString tabelleBlutdruck(const GridModel& m, const QStringList& names)
{
    QStringList head{tableStart("100%"), QStringLiteral("<tr>"), headCell("16%", QStringLiteral("Datum")),
                     headCell("16%", html(names.value(0)))};
    for (int k = 1; k < 5; ++k)
        head << headCell("17%", html(names.value(k)));
    head << QStringLiteral("</tr>");
    QString out = head.join(kCrLf);
    const auto cols = columnsOf<16>(m, {"messDatum", "messBlut_sys1", "messBlut_dia1", "messPuls_1", "messBlut_sys2",
                                        "messBlut_dia2", "messPuls_2", "messBlut_sys3", "messBlut_dia3", "messPuls_3",
                                        "messBlut_sys4", "messBlut_dia4", "messPuls_4", "messBlut_sys5",
                                        "messBlut_dia5", "messPuls_5"});
    const int rows = m.RowCount();
    out.reserve(out.size() + qsizetype(rows) * 560);
    for (int row = 1; row <= rows; ++row) {
        const RowCells cells(m, row);
        out += QLatin1String("<tr>\r\n <td width=\"16%\" align=\"center\"><font face=\"Arial\">");
        appendCell(out, cells[cols[0]]);
        out += QLatin1String("<br>\r\nPuls:</font></td>");
        for (int k = 1; k <= 5; ++k) {
            out += k == 1   ? QLatin1String("\r\n <td width=\"16%\" align=\"center\"><font face=\"Arial\">")
                   : k == 4 ? QLatin1String("\r\n<td width=\"17%\" align=\"center\"><font face=\"Arial\">")
                            : QLatin1String("\r\n <td width=\"17%\" align=\"center\"><font face=\"Arial\">");
            const int base = 1 + (k - 1) * 3;
            appendCell(out, cells[cols[base]]);
            out += QLatin1String(" / ");
            appendCell(out, cells[cols[base + 1]]);
            out += QLatin1String("<br>\r\n");
            appendCell(out, cells[cols[base + 2]]);
            out += QLatin1String("</font></td>");
        }
        out += QLatin1String("\r\n</tr>");
    }
    return out + QStringLiteral("</table>");
}

QString tabelleGewicht(const GridModel& g)
{
    QString out = QStringList{tableStart("50%"), QStringLiteral("<tr>"), headCell("50%", QStringLiteral("Datum")),
                              headCell("50%", QStringLiteral("Gewicht in kg")), QStringLiteral("</tr>")}
                      .join(kCrLf);
    const auto cols = columnsOf<2>(g, {"kgDatum", "kgGewicht"});
    const int rows = g.RowCount();
    for (int row = 1; row <= rows; ++row) {
        const RowCells cells(g, row);
        out += QLatin1String("<tr>\r\n  <td width=\"50%\" align=\"center\"><font face=\"Arial\">");
        appendCell(out, cells[cols[0]]);
        out += QLatin1String("</font></td>\r\n <td width=\"50%\" align=\"center\"><font face=\"Arial\">");
        appendCell(out, cells[cols[1]]);
        out += QLatin1String("</font></td>\r\n</tr>");
    }
    return out + QStringLiteral("</table>");
}

QString platzhalter(const QString& name)
{
    return QStringLiteral("&lt;") + name + QStringLiteral("&gt;");
}

namespace {

// Walks the template once: text between placeholders goes to text(), a listed placeholder to
// value(index into values), the first listing of a name counting.
template <typename Text, typename Value>
void durchlaufen(const QString& vorlage, const QList<QPair<QString, QString>>& values, Text&& text, Value&& value)
{
    QHash<QString, qsizetype> byName;
    for (qsizetype i = 0; i < values.size(); ++i)
        if (!byName.contains(values[i].first))
            byName.insert(values[i].first, i);
    static const QString open = QStringLiteral("&lt;");
    static const QString close = QStringLiteral("&gt;");
    const QStringView all(vorlage);
    qsizetype from = 0;
    while (true) {
        const qsizetype start = vorlage.indexOf(open, from);
        if (start < 0)
            break;
        const qsizetype end = vorlage.indexOf(close, start + open.size());
        if (end < 0)
            break;
        // The nearest "&lt;" before the "&gt;" opens the name: "&lt;&lt;B0&gt;" still finds B0.
        const qsizetype inner = vorlage.lastIndexOf(open, end);
        const qsizetype realStart = inner > start ? inner : start;
        const auto it = byName.constFind(vorlage.mid(realStart + open.size(), end - realStart - open.size()));
        text(all.mid(from, realStart - from));
        if (it != byName.constEnd())
            value(*it);
        else
            text(all.mid(realStart, end + close.size() - realStart));
        from = end + close.size();
    }
    text(all.mid(from));
}

} // namespace

QString ausfuellen(const QString& vorlage, const QList<QPair<QString, QString>>& values)
{
    QString out;
    out.reserve(vorlage.size());
    durchlaufen(vorlage, values, [&](QStringView t) { out += t; }, [&](qsizetype i) { out += values[i].second; });
    return out;
}

QList<QPair<QString, QString>> werte(const Daten& d)
{
    static const char* patient[15] = {"Patient_Anrede",  "Patient_Vorname",    "Patient_Nachname", "Patient_Strasse",
                                      "Patient_PLZ",     "Patient_Wohnort",    "Patient_Telefon",  "Patient_Fax",
                                      "Patient_Mobil",   "Patient_eMail",      "Patient_Geburtstag", "Patient_Seit",
                                      "Patient_Typ",     "Patient_Medikation", "Patient_Dosis"};
    // hausarzt.dat line of each doctor placeholder: e-mail is line 12, the web address line 11.
    static const std::pair<const char*, int> arzt[12] = {
        {"Arzt_Anrede", 1}, {"Arzt_Vorname", 2}, {"Arzt_Nachname", 3}, {"Arzt_Facharzt", 4},
        {"Arzt_Strasse", 5}, {"Arzt_PLZ", 6},    {"Arzt_Ort", 7},      {"Arzt_Telefon", 8},
        {"Arzt_Fax", 9},     {"Arzt_Mobil", 10}, {"Arzt_eMail", 12},   {"Arzt_Internet", 11}};
    static const char* notfall[9] = {"Notfall_Anrede", "Notfall_Vorname", "Notfall_Nachname",
                                     "Notfall_Strasse", "Notfall_PLZ",     "Notfall_Ort",
                                     "Notfall_Telefon", "Notfall_Arbeit",  "Notfall_Mobil"};
    QList<QPair<QString, QString>> out;
    for (int i = 0; i < 15; ++i)
        out.append({QString::fromLatin1(patient[i]), html(d.patient.value(i))});
    for (const auto& [name, line] : arzt)
        out.append({QString::fromLatin1(name), html(d.arzt.value(line - 1))});
    for (int i = 0; i < 9; ++i)
        out.append({QString::fromLatin1(notfall[i]), html(d.notfall.value(i))});
    for (int k = 0; k < 13; ++k)
        out.append({QStringLiteral("B%1").arg(k), d.begleit.value(k) ? QStringLiteral("1") : QStringLiteral("0")});
    out.append({QStringLiteral("Krankheiten_Sonstige"), html(d.sonstige)});
    out.append({QStringLiteral("MESSWERTE"), d.messwerte});
    out.append({QStringLiteral("MEDIS"), d.medis});
    out.append({QStringLiteral("BLUTDRUCKTABELLE"), d.blutdruck});
    out.append({QStringLiteral("GEWICHT"), d.gewicht});
    return out;
}

QString stempel(const QDateTime& when)
{
    return when.toString(QStringLiteral("ddMMyyyy_HHmmss"));
}

QString erstellen(const Daten& daten, const QString& vorlagePfad, const QString& anlagenOrdner,
                  const QDateTime& jetzt, const std::function<void(int)>& progress)
{
    int percent = 0;
    auto advance = [&](int by) {
        percent = std::min(100, percent + by);
        if (progress)
            progress(percent);
    };
    const QByteArray raw = TextFile::readBytes(vorlagePfad);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString vorlage = utf8.decode(raw);
    const bool isUtf8 = !utf8.hasError();
    if (!isUtf8)
        vorlage = TextFile::decode(raw);
    auto encode = [&](const QString& text) {
        return isUtf8 ? text.toUtf8() : TextFile::encode(text);
    };
    advance(25);
    const QString stamp = stempel(jetzt);
    if (!QDir().mkpath(anlagenOrdner))
        throw AppError(AppError::PathNotFound, QStringLiteral("Der Ordner %1 fehlt.").arg(anlagenOrdner));
    // Each table is encoded once: into its own file and, as the same bytes, into the report.
    const QString* tables[4] = {&daten.messwerte, &daten.medis, &daten.blutdruck, &daten.gewicht};
    QByteArray encoded[4];
    for (int i = 0; i < 4; ++i) {
        encoded[i] = encode(*tables[i]);
        TextFile::writeAtomic(QDir(anlagenOrdner).filePath(QString::fromLatin1(TabellenDateien[i])), encoded[i]);
        advance(20);
    }
    const QList<QPair<QString, QString>> values = werte(daten);
    const qsizetype firstTable = values.size() - 4; // the four tables close the list
    QByteArray out;
    out.reserve(raw.size() + encoded[0].size() + encoded[1].size() + encoded[2].size() + encoded[3].size());
    durchlaufen(
        vorlage, values, [&](QStringView t) { out += encode(t.toString()); },
        [&](qsizetype i) { out += i >= firstTable ? encoded[i - firstTable] : encode(values[i].second); });
    const QString report = QDir(anlagenOrdner).filePath(stamp + QStringLiteral(".html"));
    TextFile::writeAtomic(report, out);
    advance(20);
    return report;
}

} // namespace Arztbericht
