#include "base/util/Numbers.h"

#include "base/util/AppError.h"
#include "base/util/TextFile.h"

#include <QLocale>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <cstdlib>

namespace {

// Only ASCII digits count; QChar::isDigit would also accept those of other scripts.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// An empty view passes, which lets parse accept a missing fraction; a caller that needs at least
// one digit tests for emptiness separately.
bool allDigits(QStringView s)
{
    for (QChar c : s)
        if (!isAsciiDigit(c))
            return false;
    return true;
}

// Integer part with optional "." grouping: "1234" or "1.234.567" (first group 1-3 digits,
// every further group exactly 3). Returns the digits without the dots, or a null string.
QString ungroup(QStringView part)
{
    if (!part.contains(QLatin1Char('.')))
        return allDigits(part) ? part.toString() : QString();
    const auto groups = part.split(QLatin1Char('.'));
    QString out;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QStringView g = groups.at(i);
        // The strict sizes keep a dot from passing as a decimal point: "1.5" and "1234.567" are
        // refused, while "12.345" gives "12345".
        const bool sizeOk = i == 0 ? (g.size() >= 1 && g.size() <= 3) : g.size() == 3;
        if (!sizeOk || !allDigits(g))
            return QString();
        out += g;
    }
    return out;
}

// Rounds |value| half away from zero to `decimals` places, working on its 15-significant-digit
// decimal form; returns the scaled whole number as a digit string ("268" for 2.675 at 2 places).
QByteArray roundedDigits(double value, int decimals)
{
    char buf[40];
    // Fifteen significant digits hide the binary error: 2.675 is stored slightly below that value
    // but prints as 2.67500000000000e+00, so the tie is seen as one.
    const int len = std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    QByteArray digits;
    int i = 0;
    // Taking digits alone drops the decimal separator, whichever character the C locale prints.
    for (; i < len && buf[i] != 'e'; ++i)
        if (buf[i] >= '0' && buf[i] <= '9')
            digits.append(buf[i]);
    const int exponent = std::atoi(buf + i + 1);
    // For 2.675 at 2 places this is 0 + 1 + 2 = 3. It turns negative when even the first digit
    // lies beyond the rounding digit, as for 0.0004 at 2 places (-1), and the result is zero.
    const int keep = exponent + 1 + decimals; // significant digits left of the rounding point
    QByteArray n;
    if (keep < 0) {
        n.append('0');
    } else if (keep == 0) {
        // The first digit is itself the rounding digit here: at 2 places 0.005 becomes "1" and
        // 0.004 becomes "0".
        n.append(digits.at(0) >= '5' ? '1' : '0');
    } else if (keep >= digits.size()) {
        n = digits + QByteArray(keep - digits.size(), '0');
    } else {
        n = digits.left(keep);
        if (digits.at(keep) >= '5') {
            // The carry runs left through nines: 9.995 at 2 places keeps "999", which turns into
            // "000" and then gains a leading 1, "1000".
            int k = int(n.size()) - 1;
            while (k >= 0 && n.at(k) == '9')
                n[k--] = '0';
            if (k < 0)
                n.prepend('1');
            else
                n[k] = char(n.at(k) + 1);
        }
    }
    // Zero at 2 places arrives as "000". One digit has to stay, because format recognises zero by
    // the string "0".
    int first = 0;
    while (first < n.size() - 1 && n.at(first) == '0')
        ++first;
    return n.mid(first);
}

QString grouped(const QString& digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A dot goes in wherever a multiple of three digits remains: with seven digits before the
        // second and the fifth, "1.234.567".
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char('.');
        out += digits.at(i);
    }
    return out;
}

double roundHalfEven(double v)
{
    const double f = std::floor(v);
    const double diff = v - f;
    if (diff > 0.5)
        return f + 1;
    if (diff < 0.5)
        return f;
    // A tie goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5, whose floor is -3,
    // gives -2.
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

// T must have limits that a double holds exactly, as the 16-bit and 32-bit types do; the 64-bit
// maximum would round up and weaken the range checks.
template <typename T>
T toWhole(double v)
{
    // NaN has to be caught here, since it compares false with both limits below.
    if (!std::isfinite(v))
        throw AppError(AppError::Overflow);
    // Far outside the range: no need to round first (and no precision games).
    if (v < double(std::numeric_limits<T>::min()) - 1 || v > double(std::numeric_limits<T>::max()) + 1)
        throw AppError(AppError::Overflow);
    const double r = roundHalfEven(v);
    // Checked again after rounding: as a qint16, 32767.5 passes the first test but rounds to 32768
    // and overflows, while -32768.5 rounds to -32768 and is accepted.
    if (r < double(std::numeric_limits<T>::min()) || r > double(std::numeric_limits<T>::max()))
        throw AppError(AppError::Overflow);
    return T(r);
}

// "dd.MM.yyyy" exactly, the form every stored date has, read without the expression.
bool matchStoredDate(const QString& text, QDate& date)
{
    if (text.size() != 10 || text.at(2) != QLatin1Char('.') || text.at(5) != QLatin1Char('.'))
        return false;
    int v[8];
    int k = 0;
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9}) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        v[k++] = c - u'0';
    }
    // True means only that the shape fits: "31.02.2024" leaves an invalid QDate here, so the
    // caller has to test it.
    date = QDate(v[4] * 1000 + v[5] * 100 + v[6] * 10 + v[7], v[2] * 10 + v[3], v[0] * 10 + v[1]);
    return true;
}

// The outputs count only when this returns true; a refused text may already have changed them.
bool matchDateTime(const QString& text, QDate& date, QTime& time)
{
    if (matchStoredDate(text, date)) {
        time = QTime(0, 0);
        return date.isValid();
    }
    static const QRegularExpression re(QStringLiteral(
        "^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4}|[0-9]{2})(?:\\s+([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?)?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    int year = m.capturedView(3).toInt();
    // Two-digit years cover 1930 to 2029: "29" becomes 2029 and "30" becomes 1930.
    if (m.capturedView(3).size() == 2)
        year += year < 30 ? 2000 : 1900;
    date = QDate(year, m.capturedView(2).toInt(), m.capturedView(1).toInt());
    if (!date.isValid())
        return false;
    time = QTime(0, 0);
    if (m.capturedLength(4) > 0) {
        time = QTime(m.capturedView(4).toInt(), m.capturedView(5).toInt(),
                     m.capturedLength(6) > 0 ? m.capturedView(6).toInt() : 0);
        // An impossible time such as 25:00 rejects the whole text, its valid date included.
        if (!time.isValid())
            return false;
    }
    return true;
}

} // namespace

namespace Numbers {

namespace {
// Digits with at most one decimal comma and an optional minus: the form nearly every stored
// value has. Parsed without building strings; anything else takes the general path.
bool parseSimple(QStringView text, double& value)
{
    char buffer[32];
    qsizetype n = 0;
    bool digits = false;
    bool comma = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            digits = true;
            buffer[n++] = char(c);
        } else if (c == u',' && !comma) {
            comma = true;
            buffer[n++] = '.';
        } else if (c == u'-' && i == 0) {
            buffer[n++] = '-';
        } else {
            return false;
        }
        // Tested after each write, so the index never passes the end of the buffer; a longer text
        // is left to the general path.
        if (n >= qsizetype(sizeof buffer) - 1)
            return false;
    }
    if (!digits)
        return false;
    // from_chars ignores the locale and needs no terminating zero. The end pointer must reach the
    // last character, or part of the text went unread.
    const auto [end, ec] = std::from_chars(buffer, buffer + n, value);
    return ec == std::errc() && end == buffer + n && std::isfinite(value);
}
} // namespace

std::optional<double> parse(QStringView text, bool acceptDotDecimal)
{
    double fast = 0;
    if (!text.isEmpty() && text.front() != QLatin1Char(' ') && text.back() != QLatin1Char(' ')
        && parseSimple(text, fast))
        return fast;
    // The QString overload is the general path, so this does not recurse.
    return parse(text.toString(), acceptDotDecimal);
}

std::optional<double> parse(const QString& text, bool acceptDotDecimal)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    QStringView rest(s);
    QString sign;
    if (rest.front() == QLatin1Char('-') || rest.front() == QLatin1Char('+')) {
        if (rest.front() == QLatin1Char('-'))
            sign = QStringLiteral("-");
        rest = rest.mid(1);
    }
    // Exponent part ("1,5E3"), as the classic conversion accepts it.
    QString exponent;
    const qsizetype e = rest.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e >= 0) {
        QStringView ex = rest.mid(e + 1);
        QString exSign;
        // The sign is taken off first because allDigits would refuse it; "1,5E-3" leaves "1,5" as
        // the mantissa and "e-3" as the exponent.
        if (!ex.isEmpty() && (ex.front() == QLatin1Char('-') || ex.front() == QLatin1Char('+'))) {
            exSign = ex.front();
            ex = ex.mid(1);
        }
        if (ex.isEmpty() || !allDigits(ex))
            return std::nullopt;
        exponent = QStringLiteral("e") + exSign + ex.toString();
        rest = rest.left(e);
    }
    if (rest.isEmpty())
        return std::nullopt;

    const qsizetype commas = rest.count(QLatin1Char(','));
    const qsizetype dots = rest.count(QLatin1Char('.'));
    QStringView intPart;
    QStringView fracPart;
    QString intDigits;
    if (commas > 1)
        return std::nullopt;
    // With acceptDotDecimal a single dot without a comma is the decimal point, so "1.234" is 1.234
    // here but 1234 otherwise. Two dots still mean grouping.
    if (commas == 0 && dots == 1 && acceptDotDecimal) {
        const qsizetype at = rest.indexOf(QLatin1Char('.'));
        intPart = rest.left(at);
        fracPart = rest.mid(at + 1);
        if (!allDigits(intPart))
            return std::nullopt;
        intDigits = intPart.toString();
    } else {
        const qsizetype at = rest.indexOf(QLatin1Char(','));
        intPart = at < 0 ? rest : rest.left(at);
        fracPart = at < 0 ? QStringView() : rest.mid(at + 1);
        if (!intPart.isEmpty()) { // empty before ",5"
            // A null string marks bad grouping, as distinct from the empty intDigits of ",5".
            intDigits = ungroup(intPart);
            if (intDigits.isNull())
                return std::nullopt;
        }
    }
    if (!allDigits(fracPart))
        return std::nullopt;
    if (intDigits.isEmpty() && fracPart.isEmpty())
        return std::nullopt; // "," or "-" alone

    // Both parts are filled in for the C form: "-1.234,5E2" becomes "-1234.5e2" and ",5" becomes
    // "0.5".
    const QString cText = sign + (intDigits.isEmpty() ? QStringLiteral("0") : intDigits) + QLatin1Char('.')
                          + (fracPart.isEmpty() ? QStringLiteral("0") : fracPart.toString()) + exponent;
    bool ok = false;
    const double v = QLocale::c().toDouble(cText, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double toDouble(const QString& text, bool acceptDotDecimal)
{
    const auto v = parse(text, acceptDotDecimal);
    if (!v)
        throw AppError(AppError::TypeMismatch);
    return *v;
}

std::optional<qint64> parseWhole(const QString& text)
{
    QStringView s = QStringView(text).trimmed();
    if (s.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (s.front() == QLatin1Char('-') || s.front() == QLatin1Char('+')) {
        negative = s.front() == QLatin1Char('-');
        s = s.mid(1);
    }
    // Digits alone are allowed after one sign, so "+-5", "1.000" and "1,0" are all refused.
    if (s.isEmpty() || !allDigits(s))
        return std::nullopt;
    bool ok = false;
    const qint64 v = s.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // The magnitude was read without its sign and is at most the qint64 maximum, so negating it
    // cannot overflow.
    return negative ? -v : v;
}

qint16 toInt16(double v)
{
    return toWhole<qint16>(v);
}

qint32 toInt32(double v)
{
    return toWhole<qint32>(v);
}

qint16 toInt16(const QString& text)
{
    // Two errors can come out of this: TypeMismatch for text that is no number, Overflow for a
    // number outside the range.
    return toInt16(toDouble(text));
}

qint32 toInt32(const QString& text)
{
    return toInt32(toDouble(text));
}

// The pattern is compared as a whole, not interpreted; one that is not listed here throws
// InvalidCall.
QString format(double value, const QString& pattern)
{
    int decimals = 0;
    bool leadingZero = false;   // "0" before the comma
    bool fixedDecimals = false; // "0" places after the comma
    bool comma = false;         // write the decimal comma
    bool grouping = false;
    if (pattern == QLatin1String("0.00")) {
        decimals = 2, leadingZero = true, fixedDecimals = true, comma = true;
    } else if (pattern == QLatin1String("0.0")) {
        decimals = 1, leadingZero = true, fixedDecimals = true, comma = true;
    } else if (pattern == QLatin1String("#.##")) {
        decimals = 2, comma = true;
    } else if (pattern == QLatin1String("0")) {
        decimals = 0, leadingZero = true;
    } else if (pattern == QLatin1String("#")) {
        decimals = 0;
    } else if (pattern == QLatin1String("###,##")) {
        decimals = 0, grouping = true;
    } else {
        throw AppError(AppError::InvalidCall);
    }
    if (!std::isfinite(value))
        throw AppError(AppError::Overflow);

    QString digits = QString::fromLatin1(roundedDigits(value, decimals));
    // Decided after rounding and before padding, so that -0.004 with "0.00" prints "0,00" without
    // a minus.
    const bool zero = digits == QLatin1String("0");
    // Padding guarantees a digit before the comma: 0.05 at 2 places comes as "5", becomes "005"
    // and splits into "0" and "05".
    if (digits.size() <= decimals)
        digits = QString(decimals + 1 - digits.size(), QLatin1Char('0')) + digits;
    QString intPart = digits.left(digits.size() - decimals);
    QString fracPart = digits.right(decimals);
    if (intPart == QLatin1String("0") && !leadingZero)
        intPart.clear();
    if (grouping)
        intPart = grouped(intPart);
    if (!fixedDecimals) {
        while (!fracPart.isEmpty() && fracPart.endsWith(QLatin1Char('0')))
            fracPart.chop(1);
    }
    QString out = (value < 0 && !zero) ? QStringLiteral("-") : QString();
    out += intPart;
    // The comma stays even when no decimals are left: "#.##" turns 3 into "3," and 0.5 into ",5".
    if (comma)
        out += QLatin1Char(',') + fracPart;
    return out;
}

QString numberText(qint64 n)
{
    return TextFile::numberText(n);
}

QString formatDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString formatLongDate(const QDate& date)
{
    if (!date.isValid())
        return QString();
    // The locale is fixed so that the day name is German on every system: "Montag, den
    // 05.02.2024".
    return QLocale(QLocale::German, QLocale::Germany).dayName(date.dayOfWeek()) + QStringLiteral(", den ")
           + formatDate(date);
}

QString formatTime(const QTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("hh:mm")) : QString();
}

QString formatDateTime(const QDateTime& when)
{
    if (!when.isValid())
        return QString();
    // Midnight is written as a bare date, and matchDateTime reads a bare date as midnight.
    if (when.time() == QTime(0, 0))
        return formatDate(when.date());
    return formatDate(when.date()) + QLatin1Char(' ') + when.time().toString(QStringLiteral("hh:mm:ss"));
}

std::optional<QDate> parseDate(const QString& text)
{
    QDate date;
    QTime time;
    if (!matchDateTime(text, date, time))
        return std::nullopt;
    return date;
}

QString reformatDate(const QString& cell)
{
    if (cell.isEmpty())
        return cell;
    const auto date = parseDate(cell);
    // Rewrites "5.2.24 14:30" as "05.02.2024", dropping the time; a cell that is no date comes
    // back unchanged.
    return date ? formatDate(*date) : cell;
}

} // namespace Numbers
