/*
 * Loads and saves small files that hold one record, a line per field, as a Layout describes them.
 * laden reports trouble inside the Record instead of throwing AppError, while speichern throws.
 * Both share TextFile's mark for an incomplete load: laden sets or clears it for the path, and
 * speichern calls checkSavable before it writes. Values pass through oneLine in both directions,
 * so a field cannot spill into the next line.
 */
#include "base/core/LineFile.h"

#include "base/util/AppPaths.h"
#include "base/util/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace LineFile {

namespace {

bool isBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar::LineSeparator
           || c == QChar::ParagraphSeparator;
}

// The label as messages show it: "Uhrzeit:" becomes "Uhrzeit", and a label of just ":" falls back
// to the field name.
QString caption(const Field& field)
{
    QString c = field.label.trimmed();
    if (c.endsWith(QLatin1Char(':')))
        c.chop(1);
    return c.isEmpty() ? field.name : c;
}

} // namespace

QString Layout::path() const
{
    return AppPaths::dataFile(fileName);
}

QStringList Layout::names() const
{
    QStringList out;
    for (const Field& f : fields)
        out << f.name;
    return out;
}

Record laden(const QString& path, const Layout& layout)
{
    Record record;
    // Filled up front, so values has an entry for each field of the layout even when the file is
    // missing, short or unreadable.
    const int n = layout.lines();
    for (int i = 0; i < n; ++i)
        record.values << QString();

    const QFileInfo info(path);
    if (!info.exists()) {
        // A missing file is no error: nothing can be lost by saving, so an earlier mark is
        // cleared.
        TextFile::setLoadIncomplete(path, false);
        return record;
    }
    record.exists = true;
    QStringList lines;
    try {
        lines = TextFile::splitLines(TextFile::readText(path));
    } catch (const AppError& e) {
        // Whatever the file holds is unknown: writing the empty boxes over it would lose it.
        record.error = e;
        record.readFailed = true;
        TextFile::setLoadIncomplete(path, true);
        return record;
    }
    TextFile::setLoadIncomplete(path, false);

    // An empty file holds no record and is no failure; otherwise the record must be whole.
    if (!lines.isEmpty() && lines.size() < n)
        record.error = AppError::forFile(AppError::InputPastEnd, path);
    // With five fields, a file of three lines gives linesRead 3, an InputPastEnd error and two
    // empty values at the end; lines beyond the fifth are ignored.
    record.linesRead = int(std::min<qsizetype>(lines.size(), n));
    for (int i = 0; i < record.linesRead; ++i) {
        // A lone CR inside a line cannot come back from a one-line box either.
        const QString value = oneLine(lines.at(i));
        // Tests for a missing number, not for zero: "0" yields an optional that holds 0 and
        // passes. A blank line fails.
        if (layout.fields.at(i).flag && !flagValue(value)) {
            // The first error is kept, so a short file stays reported as such. The bad flag's
            // value remains empty.
            if (!record.error)
                record.error = AppError::forFile(AppError::TypeMismatch, path);
            continue;
        }
        record.values[i] = value;
    }
    return record;
}

Record laden(const Layout& layout)
{
    return laden(layout.path(), layout);
}

QString flagText(bool on)
{
    return TextFile::numberText(on ? 1 : 0);
}

// Accepts any whole number that fits an int, blanks around it allowed; nullopt means there is
// none.
std::optional<int> flagValue(const QString& line)
{
    const QString t = line.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

namespace {
// Every line break (CR LF counted once) made a blank; with cell also TAB a blank and ";" a ",".
QString flattened(const QString& value, bool cell)
{
    const auto special = [cell](QChar c) {
        return isBreak(c) || (cell && (c == QLatin1Char('\t') || c == QLatin1Char(';')));
    };
    // Looks for the first character to replace; the usual text has none and is returned as it is.
    qsizetype i = 0;
    while (i < value.size() && !special(value.at(i)))
        ++i;
    if (i == value.size())
        return value;
    QString out = value.left(i);
    out.reserve(value.size());
    for (; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // c still holds the CR after the step, so the pair adds one blank: "a", CR LF, "b;c"
        // becomes "a b;c", or "a b,c" with cell set.
        if (c == QLatin1Char('\r') && i + 1 < value.size() && value.at(i + 1) == QLatin1Char('\n'))
            ++i; // CR LF is one break
        if (cell && c == QLatin1Char(';'))
            out += QLatin1Char(',');
        else
            out += special(c) ? QChar(QLatin1Char(' ')) : c;
    }
    return out;
}
} // namespace

QString oneLine(const QString& value)
{
    return flattened(value, false);
}

QString oneCell(const QString& value)
{
    return flattened(value, true);
}

// Returns the message for the first field that cannot be stored, or an empty string when the
// record can be saved. A list that is too short counts as having empty values, which a flag field
// refuses.
QString invalidFieldMessage(const Layout& layout, const QStringList& values)
{
    for (int i = 0; i < layout.lines(); ++i) {
        const Field& field = layout.fields.at(i);
        // Checked in the form that is stored, so a line break, which becomes a blank, is not
        // reported as a bad character.
        const QString value = oneLine(values.value(i));
        if (field.flag && !flagValue(value))
            return QStringLiteral("Das Feld „%1“ enthält keine Zahl.").arg(caption(field));
        for (qsizetype k = 0; k < value.size(); ++k) {
            const QChar c = value.at(k);
            if (!TextFile::canEncode(c)) {
                // A character outside the basic plane takes two QChars; both go into the message,
                // as half of one would not be readable.
                const bool pair = c.isHighSurrogate() && k + 1 < value.size() && value.at(k + 1).isLowSurrogate();
                return QStringLiteral("Das Feld „%1“ enthält das Zeichen „%2“, das nicht gespeichert "
                                      "werden kann. Bitte ersetzen Sie es.")
                    .arg(caption(field), value.mid(k, pair ? 2 : 1));
            }
        }
    }
    return QString();
}

// Gives exactly one entry per field: missing values become empty, surplus ones are dropped.
QStringList storedValues(const Layout& layout, const QStringList& values)
{
    QStringList out;
    out.reserve(layout.lines());
    for (int i = 0; i < layout.lines(); ++i)
        out << oneLine(values.value(i));
    return out;
}

QByteArray encodeRecord(const Layout& layout, const QStringList& values)
{
    QByteArray out;
    for (const QString& line : storedValues(layout, values)) {
        TextFile::encodeAppend(out, line);
        // The last line gets its CR LF too: "180" and "1" are stored as "180", CR LF, "1", CR LF.
        out.append("\r\n", 2);
    }
    return out;
}

void speichern(const QString& path, const Layout& layout, const QStringList& values)
{
    // Both checks come before the write, so a refused record leaves the file as it was.
    const QString problem = invalidFieldMessage(layout, values);
    if (!problem.isEmpty())
        throw AppError(AppError::InvalidCall, problem);
    TextFile::checkSavable(path);
    // Owner-only files get mode 0600 with the write itself, also one an older writer left open.
    TextFile::writeAtomic(path, encodeRecord(layout, values),
                          layout.ownerOnly ? TextFile::FileMode::OwnerOnly : TextFile::FileMode::Keep);
}

void speichern(const Layout& layout, const QStringList& values)
{
    speichern(layout.path(), layout, values);
}

} // namespace LineFile
