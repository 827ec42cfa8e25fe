/*
 * Cleans what a text box receives as it is typed or pasted. RefusingValidator::validate isolates
 * the part of the input that differs from the held text and runs it through mappedPaste, filtered
 * and withDecimalComma in that order, so separators can be mapped before filtering would drop
 * them. It answers Acceptable either way, having corrected text and cursor in place. The held text
 * follows QLineEdit::textChanged, so during validation it is still the text before the edit.
 */
#include "gui/widgets/InputFilter.h"

#include "base/util/TextFile.h"

#include <QLineEdit>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

int InputFilter::refusedAt(const QString& text, qsizetype i) const
{
    const QChar c = text.at(i);
    // Pairs are tested first because canEncode looks at a single UTF-16 unit. A surrogate without
    // its partner falls through to the checks below.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return m_unencodable ? 2 : 0;
    if (m_lineBreaks && (c == QLatin1Char('\r') || c == QLatin1Char('\n')))
        return 1;
    if (m_refused.contains(c))
        return 1;
    if (m_unencodable && !TextFile::canEncode(c))
        return 1;
    return 0;
}

// With ";" refused, "a;b;c" and *pos 4 give "abc" and *pos 2: both dropped characters lie before
// the position. Text with nothing to drop is returned as it came, and *first is then left
// untouched.
QString InputFilter::filtered(const QString& text, QString* first, int* pos) const
{
    QString out;
    bool dropped = false;
    const int oldPos = pos ? *pos : 0;
    int newPos = oldPos;
    for (qsizetype i = 0; i < text.size();) {
        const int n = refusedAt(text, i);
        if (n == 0) {
            if (dropped)
                out.append(text.at(i));
            ++i;
            continue;
        }
        if (!dropped) {
            out = text.left(i);
            dropped = true;
            if (first)
                *first = text.mid(i, n);
        }
        // The minimum matters when the position lies inside a dropped surrogate pair: only the
        // unit before it is subtracted.
        if (pos && i < oldPos)
            newPos -= std::min<int>(n, oldPos - int(i));
        i += n;
    }
    if (pos)
        *pos = newPos;
    return dropped ? out : text;
}

QString InputFilter::withDecimalComma(const QString& added) const
{
    if (!m_decimalComma || !added.contains(QLatin1Char('.')) || added.contains(QLatin1Char(',')))
        return added;
    QString out = added;
    // One character replaces one, so a cursor position computed before this call stays valid.
    out.replace(QLatin1Char('.'), QLatin1Char(','));
    return out;
}

QString InputFilter::mappedPaste(const QString& text) const
{
    if (!m_mapPasted)
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool lineBreak = c == QLatin1Char('\r') || c == QLatin1Char('\n');
        if (lineBreak && m_lineBreaks) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i; // CR LF is one break
            out += QLatin1Char(' ');
        } else if (c == QLatin1Char(';') && m_refused.contains(c)) {
            out += QLatin1Char(',');
        } else if (c == QLatin1Char('\t') && m_refused.contains(c)) {
            out += QLatin1Char(' ');
        } else {
            out += c;
        }
    }
    return out;
}

QString InputFilter::hint(const QString& character)
{
    QString name = character;
    if (character == QLatin1String("\t"))
        name = QStringLiteral("Tabulator");
    else if (character == QLatin1String("\r") || character == QLatin1String("\n"))
        name = QStringLiteral("Zeilenumbruch");
    return QStringLiteral("Das Zeichen „%1“ kann hier nicht gespeichert werden.").arg(name);
}

void InputFilter::showHint(QWidget* at, const QString& character)
{
    if (!at)
        return;
    QToolTip::showText(at->mapToGlobal(QPoint(0, at->height())), hint(character), at);
}

// The validator keeps a copy and points m_filter into itself, so the caller's filter may go away.
// The pointer constructor keeps no copy: that filter must outlive the validator, and later changes
// to it apply to the next edit.
RefusingValidator::RefusingValidator(const InputFilter& filter, QObject* parent) : RefusingValidator(nullptr, parent)
{
    m_own = filter;
    m_filter = &*m_own;
}

RefusingValidator::RefusingValidator(const InputFilter* filter, QObject* parent) : QValidator(parent), m_filter(filter)
{
    if (auto* line = qobject_cast<QLineEdit*>(parent)) {
        m_held = line->text();
        connect(line, &QLineEdit::textChanged, this, [this](const QString& text) { m_held = text; });
    }
}

QValidator::State RefusingValidator::validate(QString& input, int& pos) const
{
    // The edit replaced the middle of the held text: the common start and end stay unfiltered.
    const qsizetype shorter = std::min(input.size(), m_held.size());
    qsizetype head = 0;
    while (head < shorter && input.at(head) == m_held.at(head))
        ++head;
    // The tail may not reach into the head: "aa" becoming "aaa" gives head 2, tail 0 and one added
    // "a".
    qsizetype tail = 0;
    while (tail < shorter - head && input.at(input.size() - 1 - tail) == m_held.at(m_held.size() - 1 - tail))
        ++tail;
    const QString added = input.mid(head, input.size() - head - tail);
    int at = std::clamp<int>(pos - int(head), 0, int(added.size()));
    QString arrived = added;
    if (added.size() > 1) { // more than one character at once: pasted or dropped
        arrived = m_filter->mappedPaste(added);
        // Mapping can shorten the text (CR LF becomes one blank), so the cursor is found by
        // mapping just the part before it.
        at = std::min(int(m_filter->mappedPaste(added.left(at)).size()), int(arrived.size()));
    }
    QString first;
    const QString clean = m_filter->withDecimalComma(m_filter->filtered(arrived, &first, &at));
    if (clean == added)
        return Acceptable;
    const int removed = int(added.size() - clean.size());
    // Pasting "x;y" into "ab" after the "a", with ";" refused and no mapping, gives head 1, pos 4
    // and removed 1: the text becomes "axyb" and pos 3.
    if (pos >= head + added.size())
        pos -= removed;
    else if (pos > head)
        pos = int(head) + at;
    input = input.left(head) + clean + input.right(tail);
    if (!first.isEmpty())
        emit refused(first);
    return Acceptable;
}
