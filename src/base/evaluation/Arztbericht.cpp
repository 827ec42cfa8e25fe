/*
 * Fills an HTML template with the patient's records and four tables, and writes the report and one
 * file per table. daten gathers records and table rows, werte turns the records into escaped
 * placeholder values, and erstellen walks the template with durchlaufen. Output runs through
 * Ausgabe, which converts it to the template's encoding and sends it to the current files in
 * blocks. A Tabelle with no column numbers writes nothing. Files are committed after the whole
 * output has been written, so an earlier failure leaves the old ones in place.
 */
#include "base/evaluation/Arztbericht.h"

#include "base/core/RecordSet.h"

#include "base/core/RowCells.h"
#include "base/util/AppError.h"
#include "base/util/TextFile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <memory>

namespace Arztbericht {

namespace {

// Appends value with the five HTML special characters replaced. It must run once per value: a
// second pass would turn "&lt;" into "&amp;lt;" and show the entity itself. Quotes are included so
// that a value may also stand inside an attribute.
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
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        default:
            out += c;
        }
    }
}

// Bytes on their way into one or two files (a table file and the report), in the template's
// encoding, passed on in blocks so that no table is ever held whole.
class Ausgabe {
public:
    // The spare 4096 bytes leave room for the row that carries the buffer past the block size,
    // since flushing waits for the end of a row.
    explicit Ausgabe(bool utf8) : m_utf8(utf8) { m_buf.reserve(kBlock + 4096); }

    // Markup of the program: ASCII, the same in either encoding.
    template <std::size_t N>
    void lit(const char (&s)[N])
    {
        // N counts the literal's closing zero byte, which must not reach the file.
        m_buf.append(s, qsizetype(N - 1));
    }
    // Copies bytes without conversion, so it may be given ASCII only; other text has to go through
    // text() or cell().
    void ascii(QByteArrayView s) { m_buf.append(s.data(), s.size()); }
    void text(QStringView s)
    {
        // The text is written as it stands, without escaping: template parts are markup already,
        // and values must have been escaped by the caller.
        if (m_utf8)
            m_buf += s.toUtf8();
        else
            TextFile::encodeAppend(m_buf, s.toString());
    }
    // A stored cell (Windows-1252), escaped.
    void cell(QByteArrayView c)
    {
        // Bytes below 0x80 are the same in both encodings and can be copied directly. Others are
        // decoded, escaped and encoded anew: "ü" is the single byte FC in a stored cell but C3 BC
        // in a UTF-8 report.
        const bool plain = std::all_of(c.begin(), c.end(), [](char ch) {
            return uchar(ch) < 0x80 && ch != '<' && ch != '>' && ch != '&' && ch != '"' && ch != '\'';
        });
        if (plain) {
            ascii(c);
            return;
        }
        QString escaped;
        appendHtml(escaped, TextFile::decode(c.data(), c.size()));
        text(escaped);
    }
    void to(TextFile::AtomicWriter* a, TextFile::AtomicWriter* b = nullptr)
    {
        // What is buffered belongs to the old targets and has to go out before the switch, or it
        // would land in the wrong file. If there were no old targets, the bytes stay and go to the
        // new ones.
        flush();
        m_targets = {a, b};
    }
    void tick()
    {
        // Called between rows, so the buffer grows past the block size by one row at most while a
        // table is being written to files.
        if (m_buf.size() >= kBlock)
            flush();
    }
    void flush()
    {
        // Without a target the bytes are kept rather than dropped; alsText depends on this to
        // collect a whole table in memory.
        if (m_targets[0] || m_targets[1]) {
            for (TextFile::AtomicWriter* w : m_targets)
                if (w)
                    w->write(m_buf.constData(), m_buf.size());
            m_buf.clear();
        }
    }
    // Everything written so far, for a caller without files.
    const QByteArray& bytes() const { return m_buf; }

private:
    static constexpr qsizetype kBlock = 256 * 1024;
    bool m_utf8;
    QByteArray m_buf;
    // The writers are not owned and must outlive the last flush to them.
    std::array<TextFile::AtomicWriter*, 2> m_targets{};
};

// Column numbers of the keys; error 9 for a missing key.
template <std::size_t N>
std::vector<int> columnsOf(const GridModel& grid, const std::array<const char*, N>& keys)
{
    // The numbers come from columnNumber, where 0 means that the key is missing, and are later
    // used unchanged as indexes into RowCells. The result has the order of the keys.
    std::vector<int> out(N);
    for (std::size_t i = 0; i < N; ++i)
        if ((out[i] = grid.columnNumber(QString::fromLatin1(keys[i]))) == 0)
            throw AppError(AppError::OutOfRange);
    return out;
}

// Writes one heading cell. The title is escaped here, so callers pass it raw; width is copied as
// it is and must be ASCII.
void headCell(Ausgabe& out, const char* width, const QString& text)
{
    out.lit(" <td width=\"");
    out.ascii(width);
    out.lit("\" align=\"center\"><b><font face=\"Arial\">");
    out.text(html(text));
    out.lit("</font></b></td>");
}

// Opens the table and its heading row but leaves the row open: the caller adds the heading cells
// and then closes it with "</tr>".
void tableStart(Ausgabe& out, const char* width)
{
    out.lit("<table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" style=\"border-collapse: collapse\" "
            "bordercolor=\"#111111\" width=\"");
    out.ascii(width);
    out.lit("\">\r\n<tr>\r\n");
}

// Called after each row with the rows done.
using Zeilen = std::function<void(qsizetype)>;

// Writes each row of the table through row, then closes the table.
template <typename Row>
void eachRow(Ausgabe& out, const Tabelle& t, const Zeilen& done, Row&& row)
{
    // One RowCells serves all rows, so the cells handed to row are valid only until the next
    // split.
    RowCells cells;
    for (const QByteArray& text : t.zeilen) {
        cells.split(text);
        row(cells);
        out.tick();
        done(1);
    }
    // The closing tag is written for an empty table too, which then consists of its heading row.
    out.lit("</table>");
}

// Writes date, five times of day and weight. Headings and cells are produced by separate loops, so
// a change in column order has to be made in both and in the key list of tabelle.
void messwerte(Ausgabe& out, const Tabelle& t, const Zeilen& done)
{
    tableStart(out, "100%");
    headCell(out, "16%", QStringLiteral("Datum"));
    for (int k = 0; k < 5; ++k) {
        out.lit("\r\n");
        // value(k) gives an empty heading when fewer than five names were passed, so the column
        // count stays right.
        headCell(out, "14%", t.namen.value(k));
    }
    out.lit("\r\n");
    headCell(out, "14%", QStringLiteral("Gewicht"));
    out.lit("\r\n</tr>");
    eachRow(out, t, done, [&](const RowCells& cells) {
        out.lit("<tr>\r\n <td width=\"16%\" align=\"center\"><font face=\"Arial\">");
        out.cell(cells[t.spalten[0]]);
        out.lit("</font></td>");
        // Columns 1 to 5 are the readings and column 6 is the weight, in the order tabelle looked
        // them up.
        for (int c = 1; c < 7; ++c) {
            out.lit("\r\n <td width=\"14%\" align=\"center\"><font face=\"Arial\">");
            out.cell(cells[t.spalten[c]]);
            out.lit("</font></td>");
        }
        out.lit("\r\n</tr>");
    });
}

// Writes the medication table from parallel arrays with one entry per column; index c picks the
// heading tag, title, cell tag, text prefix and grid column together.
void medis(Ausgabe& out, const Tabelle& t, const Zeilen& done)
{
// The shared border style is a macro because neighbouring string literals are joined at compile
// time, which a variable could not do.
#define GLY_INNER                                                                                                      \
    "border-right-style: solid; border-right-width: 1; border-top-style: none; "                                       \
    "border-top-width: medium; border-bottom-style: none; border-bottom-width: medium"
    // The first and last columns switch off their outer border, so lines appear between the
    // columns but not around the table.
    static const char* const headTags[5] = {
        " <td width=\"20%\" align=\"center\" style=\"border-left-style: none; border-left-width: medium; " GLY_INNER
        "\" height=\"19\">",
        " <td width=\"20%\" align=\"center\" style=\"" GLY_INNER "\" height=\"19\">",
        " <td width=\"20%\" align=\"center\" style=\"" GLY_INNER "\" height=\"19\">",
        " <td width=\"20%\" align=\"center\" style=\"" GLY_INNER "\" height=\"19\">",
        " <td width=\"20%\" align=\"center\" style=\"border-right-style: none; border-right-width: medium; "
        "border-top-style: none; border-top-width: medium; border-bottom-style: none; "
        "border-bottom-width: medium\" height=\"19\">"};
    // Each title ends with the "</div>" that closes the div opened in the heading loop.
    static const char* const titles[5] = {"   <b><font face=\"Arial\">Medikament</font></b></div>",
                                          "  <b><font face=\"Arial\">Arzneiform</font></b></div>",
                                          "  <b><font face=\"Arial\">Dosis Morgens</font></b></div>",
                                          "  <b><font face=\"Arial\">Dosis Mittags</font></b></div>",
                                          "  <b><font face=\"Arial\">Dosis Abends</font></b></div>"};
    static const char* const rowTags[5] = {
        "\r\n <td width=\"20%\" style=\"border-left: medium none #111111; " GLY_INNER "\" height=\"20\">\r\n",
        "\r\n <td width=\"20%\" style=\"" GLY_INNER "\" height=\"20\">\r\n",
        "\r\n <td width=\"20%\" style=\"" GLY_INNER "\" height=\"20\">\r\n",
        "\r\n <td width=\"20%\" style=\"" GLY_INNER "\" height=\"20\" align=\"center\">\r\n",
        "\r\n <td width=\"20%\" style=\"border-right: medium none #111111; border-top-style: none; "
        "border-top-width: medium; border-bottom-style: none; border-bottom-width: medium\" "
        "height=\"20\" align=\"center\">\r\n"};
#undef GLY_INNER
    static const char* const plain = "  <font face=\"Arial\">";
    static const char* const centred = "  <p align=\"center\"><font face=\"Arial\">";
    // Columns 1 and 2 are centred by this prefix, columns 3 and 4 by the align attribute in their
    // cell tag, and column 0 is not centred.
    static const char* const prefixes[5] = {plain, centred, centred, plain, plain};
    out.lit("<table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" style=\"border-collapse: collapse; "
            "border-width: 0\" bordercolor=\"#111111\" width=\"100%\" align=\"left\" height=\"43\">\r\n<tr>");
    for (int c = 0; c < 5; ++c) {
        out.lit("\r\n");
        out.ascii(headTags[c]);
        out.lit("\r\n <div style=\"border-bottom-style: solid; border-bottom-width: 1; padding-bottom: 1\">\r\n");
        out.ascii(titles[c]);
        out.lit("\r\n </td>");
    }
    out.lit("\r\n</tr>");
    eachRow(out, t, done, [&](const RowCells& cells) {
        out.lit("<tr>");
        for (int c = 0; c < 5; ++c) {
            out.ascii(rowTags[c]);
            out.ascii(prefixes[c]);
            out.cell(cells[t.spalten[c]]);
            out.lit("</font></td>");
        }
        out.lit("\r\n</tr>");
    });
}

// Writes one cell per time of day with "sys / dia" on its first line and the pulse below it. The
// date cell carries the label "Puls:" on its second line, level with those pulses.
void blutdruck(Ausgabe& out, const Tabelle& t, const Zeilen& done)
{
    tableStart(out, "100%");
    headCell(out, "16%", QStringLiteral("Datum"));
    out.lit("\r\n");
    // The first time column has 16% like the date and the other four have 17%, which adds up to
    // 100%.
    headCell(out, "16%", t.namen.value(0));
    for (int k = 1; k < 5; ++k) {
        out.lit("\r\n");
        headCell(out, "17%", t.namen.value(k));
    }
    out.lit("\r\n</tr>");
    eachRow(out, t, done, [&](const RowCells& cells) {
        out.lit("<tr>\r\n <td width=\"16%\" align=\"center\"><font face=\"Arial\">");
        out.cell(cells[t.spalten[0]]);
        out.lit("<br>\r\nPuls:</font></td>");
        for (int k = 1; k <= 5; ++k) {
            // The branches differ in width and in the blank before the tag; the latter does not
            // show in a browser.
            if (k == 1)
                out.lit("\r\n <td width=\"16%\" align=\"center\"><font face=\"Arial\">");
            else if (k == 4)
                out.lit("\r\n<td width=\"17%\" align=\"center\"><font face=\"Arial\">");
            else
                out.lit("\r\n <td width=\"17%\" align=\"center\"><font face=\"Arial\">");
            // Column 0 is the date, then each time takes three columns: the first uses 1 to 3, the
            // fifth 13 to 15.
            const int base = 1 + (k - 1) * 3;
            out.cell(cells[t.spalten[base]]);
            out.lit(" / ");
            out.cell(cells[t.spalten[base + 1]]);
            out.lit("<br>\r\n");
            out.cell(cells[t.spalten[base + 2]]);
            out.lit("</font></td>");
        }
        out.lit("\r\n</tr>");
    });
}

void gewicht(Ausgabe& out, const Tabelle& t, const Zeilen& done)
{
    tableStart(out, "50%");
    headCell(out, "50%", QStringLiteral("Datum"));
    out.lit("\r\n");
    headCell(out, "50%", QStringLiteral("Gewicht in kg"));
    out.lit("\r\n</tr>");
    eachRow(out, t, done, [&](const RowCells& cells) {
        out.lit("<tr>\r\n  <td width=\"50%\" align=\"center\"><font face=\"Arial\">");
        out.cell(cells[t.spalten[0]]);
        out.lit("</font></td>\r\n <td width=\"50%\" align=\"center\"><font face=\"Arial\">");
        out.cell(cells[t.spalten[1]]);
        out.lit("</font></td>\r\n</tr>");
    });
}

// Chooses the writer for the table's kind. No column numbers means no output at all, unlike a
// table without rows, which still gets its headings.
void schreiben(Ausgabe& out, const Tabelle& t, const Zeilen& done)
{
    if (t.spalten.empty())
        return; // taken from no model
    switch (t.art) {
    case Art::Messwerte:
        messwerte(out, t, done);
        break;
    case Art::Medis:
        medis(out, t, done);
        break;
    case Art::Blutdruck:
        blutdruck(out, t, done);
        break;
    case Art::Gewicht:
        gewicht(out, t, done);
        break;
    }
}

QString alsText(const Tabelle& t)
{
    // No target is set, so every block stays in the buffer. UTF-8 can hold any decoded cell, so
    // the way back to QString loses nothing.
    Ausgabe out(true);
    schreiben(out, t, [](qsizetype) {});
    return QString::fromUtf8(out.bytes());
}

} // namespace

QString html(const QString& value)
{
    QString out;
    out.reserve(value.size());
    appendHtml(out, value);
    return out;
}

// Looks up the columns and takes the rows, so that writing later works from the Tabelle alone and
// not from the grid. A missing column throws here, before any file is opened.
Tabelle tabelle(Art art, const GridModel& g, const QStringList& names)
{
    Tabelle t;
    t.art = art;
    t.namen = names;
    switch (art) {
    case Art::Messwerte:
        // The position of a key is the index its writer uses in spalten: 0 for the date, 1 to 5
        // for the times and 6 for the weight.
        t.spalten = columnsOf<7>(g, {"messDatum", "messMorgens", "messVormittags", "messMittags", "messNachmittags",
                                     "messAbends", "messGewicht"});
        break;
    case Art::Medis:
        t.spalten = columnsOf<5>(g, {"mehrMedikament", "mehrArzneiform", "mehrMorgens", "mehrMittags", "mehrAbends"});
        break;
    case Art::Blutdruck:
        // The triples have to stay in the order sys, dia, pulse, because blutdruck computes their
        // positions.
        t.spalten = columnsOf<16>(g, {"messDatum", "messBlut_sys1", "messBlut_dia1", "messPuls_1", "messBlut_sys2",
                                      "messBlut_dia2", "messPuls_2", "messBlut_sys3", "messBlut_dia3", "messPuls_3",
                                      "messBlut_sys4", "messBlut_dia4", "messPuls_4", "messBlut_sys5", "messBlut_dia5",
                                      "messPuls_5"});
        break;
    case Art::Gewicht:
        t.spalten = columnsOf<2>(g, {"kgDatum", "kgGewicht"});
        break;
    }
    t.zeilen = storedRows(g);
    return t;
}

QString tabelleHtml(const Tabelle& t)
{
    return alsText(t);
}

QString tabelleMesswerte(const GridModel& m, const QStringList& names)
{
    return alsText(tabelle(Art::Messwerte, m, names));
}

QString tabelleMedis(const GridModel& g)
{
    // No names are passed, since this table's headings are fixed.
    return alsText(tabelle(Art::Medis, g));
}

QString tabelleBlutdruck(const GridModel& m, const QStringList& names)
{
    return alsText(tabelle(Art::Blutdruck, m, names));
}

QString tabelleGewicht(const GridModel& g)
{
    return alsText(tabelle(Art::Gewicht, g));
}

QString platzhalter(const QString& name)
{
    // The template holds a placeholder as escaped text, "&lt;B0&gt;", which a browser shows as
    // <B0>. The name itself is not escaped.
    return QStringLiteral("&lt;") + name + QStringLiteral("&gt;");
}

namespace {

// Walks the template once: text between placeholders goes to text(), a listed placeholder to
// value(index into values), the first listing of a name counting.
template <typename Text, typename Value>
void durchlaufen(const QString& vorlage, const QList<QPair<QString, QString>>& values, Text&& text, Value&& value)
{
    QHash<QString, qsizetype> byName;
    // The check keeps the first entry of a name; inserting without it would let a later one
    // replace it.
    for (qsizetype i = 0; i < values.size(); ++i)
        if (!byName.contains(values[i].first))
            byName.insert(values[i].first, i);
    static const QString open = QStringLiteral("&lt;");
    static const QString close = QStringLiteral("&gt;");
    // The pieces are views into vorlage, so the template text is not copied on its way to text().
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
        // In "&lt;&lt;B0&gt;" start is 0 and inner is 4, so the name is read from the second
        // bracket and the first goes out as ordinary text.
        const qsizetype realStart = inner > start ? inner : start;
        const auto it = byName.constFind(vorlage.mid(realStart + open.size(), end - realStart - open.size()));
        text(all.mid(from, realStart - from));
        // An unknown name is written back with its brackets, so normal text between "&lt;" and
        // "&gt;" survives.
        if (it != byName.constEnd())
            value(*it);
        else
            text(all.mid(realStart, end + close.size() - realStart));
        // The search goes on behind the placeholder and never looks into an inserted value. A note
        // containing "<B0>" is escaped to the very form of a placeholder and still stays text.
        from = end + close.size();
    }
    // The rest after the last placeholder, or the whole template when there is none.
    text(all.mid(from));
}

} // namespace

// Fills the template in memory with the walk that erstellen uses for files. The values go in
// unescaped, so they must be HTML already.
QString ausfuellen(const QString& vorlage, const QList<QPair<QString, QString>>& values)
{
    QString out;
    out.reserve(vorlage.size());
    durchlaufen(
        vorlage, values, [&](QStringView t) { out += t; }, [&](qsizetype i) { out += values[i].second; });
    return out;
}

// Gathers what erstellen needs, so that the report can be written without the record set or the
// grids.
Daten daten(const TableSources& tables, const RecordSet& records, const QStringList& zeitNamen)
{
    Daten d;
    d.patient = records.personDraft();
    d.arzt = records.hausarzt();
    d.notfall = records.notfallperson();
    // Both tables come from the one grid of readings; without it they keep no columns and are
    // written as nothing.
    if (tables.messungen) {
        d.messwerte = tabelle(Art::Messwerte, *tables.messungen, zeitNamen);
        d.blutdruck = tabelle(Art::Blutdruck, *tables.messungen, zeitNamen);
    }
    // Two things may be absent, the function itself and the grid it returns; either way the table
    // stays without columns.
    if (const GridModel* medis = tables.medikamente ? tables.medikamente() : nullptr)
        d.medis = tabelle(Art::Medis, *medis);
    if (const GridModel* gewichte = tables.gewichte ? tables.gewichte() : nullptr)
        d.gewicht = tabelle(Art::Gewicht, *gewichte);
    return d;
}

// Builds the list of placeholder names and their HTML values. This is where record texts are
// escaped, because the later steps insert them as they are.
QList<QPair<QString, QString>> werte(const Daten& d)
{
    const PersonRecord& p = d.patient;
    const DoctorRecord& a = d.arzt;
    const EmergencyContactRecord& n = d.notfall;
    const std::pair<const char*, QString> texte[] = {
        {"Patient_Anrede", p.anrede()},
        {"Patient_Vorname", p.vorname()},
        {"Patient_Nachname", p.nachname()},
        {"Patient_Strasse", p.strasse()},
        {"Patient_PLZ", p.plz()},
        {"Patient_Wohnort", p.wohnort()},
        {"Patient_Telefon", p.telefon()},
        {"Patient_Fax", p.fax()},
        {"Patient_Mobil", p.mobil()},
        {"Patient_eMail", p.email()},
        {"Patient_Geburtstag", p.geburtstag()},
        {"Patient_Seit", p.seit()},
        {"Patient_Typ", p.art()},
        {"Patient_Medikation", p.medikament()},
        {"Patient_Dosis", p.dosierung()},
        {"Arzt_Anrede", a.anrede()},
        {"Arzt_Vorname", a.vorname()},
        {"Arzt_Nachname", a.nachname()},
        {"Arzt_Facharzt", a.schwerpunkt()},
        {"Arzt_Strasse", a.strasse()},
        {"Arzt_PLZ", a.plz()},
        {"Arzt_Ort", a.ort()},
        {"Arzt_Telefon", a.telefon()},
        {"Arzt_Fax", a.fax()},
        {"Arzt_Mobil", a.mobil()},
        {"Arzt_eMail", a.email()},
        {"Arzt_Internet", a.internet()},
        {"Notfall_Anrede", n.anrede()},
        {"Notfall_Vorname", n.vorname()},
        {"Notfall_Nachname", n.nachname()},
        {"Notfall_Strasse", n.strasse()},
        {"Notfall_PLZ", n.plz()},
        {"Notfall_Ort", n.ort()},
        {"Notfall_Telefon", n.telefon()},
        {"Notfall_Arbeit", n.arbeit()},
        {"Notfall_Mobil", n.mobil()},
    };
    QList<QPair<QString, QString>> out;
    for (const auto& [name, value] : texte)
        out.append({QString::fromLatin1(name), html(value)});
    // A ticked box is 1, anything else 0, as the check box shows it.
    for (int k = 0; k < 13; ++k)
        out.append({QStringLiteral("B%1").arg(k), p.begleit(k) == 1 ? QStringLiteral("1") : QStringLiteral("0")});
    out.append({QStringLiteral("Krankheiten_Sonstige"), html(p.sonstiges())});
    return out;
}

// The stamp names the report file. Its resolution is one second, so two reports within the same
// second share a name. The day comes first, so sorting by name does not sort by time.
QString stempel(const QDateTime& when)
{
    return when.toString(QStringLiteral("ddMMyyyy_HHmmss"));
}

// Writes the report and the four table files and returns the report's path. The order matters:
// read the template, open the temporary files, write everything, flush, and only then commit. An
// exception before the commits leaves the previous files untouched.
QString erstellen(const Daten& daten, const QString& vorlagePfad, const QString& anlagenOrdner, const QDateTime& jetzt,
                  const std::function<void(int)>& progress)
{
    // Starting at -1 lets the first percentage through whatever it is; after that the callback
    // hears of a value only when it differs from the last.
    int percent = -1;
    auto report = [&](int p) {
        if (p != percent) {
            percent = p;
            if (progress)
                progress(p);
        }
    };
    const QByteArray raw = TextFile::readBytes(vorlagePfad);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding takes place on conversion to QString, so the type has to be spelled out and
    // hasError asked afterwards. A template of pure ASCII counts as UTF-8, and its umlauts from
    // the cells are then written as UTF-8.
    QString vorlage = utf8.decode(raw);
    const bool isUtf8 = !utf8.hasError();
    if (!isUtf8)
        vorlage = TextFile::decode(raw);
    report(25);
    const QString stamp = stempel(jetzt);
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(anlagenOrdner))
        throw AppError(AppError::PathNotFound, QStringLiteral("Der Ordner %1 fehlt.").arg(anlagenOrdner));
    const QDir folder(anlagenOrdner);

    // This order must match TabellenDateien and TabellenPlatzhalter, since one index selects the
    // table, its file and its placeholder.
    const Tabelle* tables[4] = {&daten.messwerte, &daten.medis, &daten.blutdruck, &daten.gewicht};
    qsizetype total = 0;
    for (const Tabelle* t : tables)
        total += t->spalten.empty() ? 0 : t->zeilen.size();
    qsizetype written = 0;
    const Zeilen rows = [&](qsizetype n) {
        written += n;
        // The template took the first 25 percent and the rows share the other 75: 4 of 8 rows give
        // 25 + 300 / 8 = 62 in whole numbers. The max keeps the divisor above zero.
        report(25 + int(written * 75 / std::max<qsizetype>(total, 1)));
    };
    const Zeilen again = [](qsizetype) {}; // a table repeated in the template is not counted twice

    // All five files go to their temporary files first; the old ones are replaced only at the end.
    std::unique_ptr<TextFile::AtomicWriter> tableFiles[4];
    QString tablePaths[4];
    for (int i = 0; i < 4; ++i) {
        tablePaths[i] = folder.filePath(QString::fromLatin1(TabellenDateien[i]));
        tableFiles[i] = std::make_unique<TextFile::AtomicWriter>(tablePaths[i]);
    }
    const QString reportPath = folder.filePath(stamp + QStringLiteral(".html"));
    TextFile::AtomicWriter reportFile(reportPath);

    // The texts come first and the tables are appended, so an index from firstTable on means a
    // table. The tables' own values stay empty because schreiben produces their content.
    QList<QPair<QString, QString>> values = werte(daten);
    const qsizetype firstTable = values.size();
    for (const char* name : TabellenPlatzhalter)
        values.append({QString::fromLatin1(name), QString()});
    Ausgabe out(isUtf8);
    out.to(&reportFile);
    bool done[4] = {};
    durchlaufen(
        vorlage, values, [&](QStringView t) { out.text(t); },
        [&](qsizetype i) {
            if (i < firstTable) {
                out.text(values[i].second);
                return;
            }
            // With 50 text values the four tables have the indexes 50 to 53, which gives k from 0
            // to 3.
            const qsizetype k = i - firstTable;
            // The first time a table is met it goes into its own file as well.
            out.to(&reportFile, done[k] ? nullptr : tableFiles[k].get());
            // A repeated table is written to the report again but reports no rows, so the progress
            // does not run past 100.
            schreiben(out, *tables[k], done[k] ? again : rows);
            done[k] = true;
            // Flushes the table to both files and leaves the report as the sole target for the
            // template text that follows.
            out.to(&reportFile);
        });
    // A table the template does not mention still gets its own file. Skipping it would commit a
    // file with nothing written to it, and its rows would be missing from the progress.
    for (int k = 0; k < 4; ++k)
        if (!done[k]) {
            out.to(tableFiles[k].get());
            schreiben(out, *tables[k], rows);
        }
    // Sends the last buffered bytes to their file; the commits below would otherwise come before
    // the end of the output.
    out.to(nullptr);
    report(100);

    // The report first: when it cannot be written, the old table files stay as they were. A
    // later failure takes the files of this run with it.
    QStringList committed;
    try {
        reportFile.commit();
        // A path is noted after its commit has succeeded, so the handler below removes files this
        // run has put in place and no others.
        committed << reportPath;
        for (int k = 0; k < 4; ++k) {
            tableFiles[k]->commit();
            committed << tablePaths[k];
        }
    } catch (...) {
        for (const QString& path : std::as_const(committed))
            QFile::remove(path);
        // The first error is passed on unchanged, as a failed remove throws nothing.
        throw;
    }
    return reportPath;
}

} // namespace Arztbericht
