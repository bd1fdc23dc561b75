/*
 * Turns numbers, dates, text and file paths into the forms the program shows and reads back. Most
 * number formatters share one path: decompose gives decimal digits, roundDigits cuts them, and a
 * render function adds sign, separators and zeros. Working on decimal digits rather than on the
 * binary value makes halves round as a reader of the printed number expects. Parsing runs the
 * other way: text is brought to a plain form with a point and only then converted. The sole
 * mutable shared state is the decimal separator override, which changes the result of most
 * conversions here.
 */
#include "AUtils.h"

#include "ACodePage.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Holds null, a point or a comma and nothing else, because Utils_SetDecimalSeparator is the only
// writer and refuses other characters.
QChar g_decimalOverride; // null: the system's

// A finite, non-zero magnitude as decimal digits: value = 0.d1d2d3... × 10^exp.
// No trailing zeros in `digits`; zero has no digits.
struct Digits {
    bool negative = false;
    QByteArray digits;
    int exp = 0;
    bool isZero() const { return digits.isEmpty(); }
};

void stripZeros(QByteArray& d) {
    while (!d.isEmpty() && d.back() == '0')
        d.chop(1);
}

// Rounded correctly to `precision` significant digits (Qt's own conversion,
// independent of the C locale).
Digits decompose(double value, int precision) {
    Digits r;
    r.negative = std::signbit(value);
    const double a = std::fabs(value);
    // Zero keeps empty digits and exp 0, but the sign bit of a negative zero has already been
    // stored.
    if (a == 0.0)
        return r;
    const QByteArray s = QByteArray::number(a, 'e', precision - 1); // d.ddde+XX
    const qsizetype e = s.indexOf('e');
    QByteArray mant = s.left(e);
    mant.replace(".", "");
    r.digits = mant;
    // Qt puts the point after the first digit and Digits puts it before, hence the extra 1: 5 is
    // 5e+00 in Qt's form and 0.5 × 10^1 here.
    r.exp = s.mid(e + 1).toInt() + 1;
    stripZeros(r.digits);
    return r;
}

// Keeps `keep` significant digits, rounding the decimal digits half away
// from zero.
void roundDigits(Digits& d, int keep) {
    if (d.isZero() || keep >= d.digits.size())
        return;
    // The value is below a tenth of the last kept place, so it can only round to zero: 0.0007 at
    // two decimals has exp -3 and keep -1.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    // With keep 0 the first digit alone decides. 0.007 at two decimals has digits 7 and exp -2;
    // the loop below is skipped, a 1 is prepended and exp becomes -1, giving 0.01.
    const bool up = d.digits[keep] >= '5';
    d.digits.truncate(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        // The carry ran off the front. 9.996 at two decimals goes from 999 to 000, then to 1000
        // with exp 2, which is 10.
        if (i < 0) {
            d.digits.prepend('1');
            d.exp += 1;
        } else {
            d.digits[i] = char(d.digits[i] + 1);
        }
    }
    stripZeros(d.digits);
}

// Digits that ran out are filled with zeros up to the point: digits 1 with exp 3 gives 100.
QString integerDigits(const Digits& d) {
    if (d.isZero() || d.exp <= 0)
        return QStringLiteral("0");
    QString out;
    for (int i = 0; i < d.exp; ++i)
        out += QLatin1Char(i < d.digits.size() ? d.digits[i] : '0');
    return out;
}

QString fractionDigits(const Digits& d, int decimals) {
    QString out;
    for (int i = 0; i < decimals; ++i) {
        // A negative index is a zero between the point and the first digit: 0.05 has digits 5 and
        // exp -1, so i = 0 gives 0 and i = 1 gives 5.
        const int idx = d.exp + i;
        out += QLatin1Char(idx >= 0 && idx < d.digits.size() ? d.digits[idx] : '0');
    }
    return out;
}

QString groupThrees(const QString& digits, QChar group) {
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Counts from the right end, so the short group comes first: 1234567 becomes 1, 234, 567.
        if (i > 0 && (n - i) % 3 == 0)
            out += group;
        out += digits[i];
    }
    return out;
}

// Fixed-point text of the digits; a negative zero loses its sign.
QString renderFixed(const Digits& d, int decimals, QChar sep, QChar group = QChar()) {
    QString ip = integerDigits(d);
    if (!group.isNull())
        ip = groupThrees(ip, group);
    QString out = (d.negative && !d.isZero()) ? QStringLiteral("-") + ip : ip;
    if (decimals > 0)
        out += sep + fractionDigits(d, decimals);
    return out;
}

QString nonFinite(double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Needs at least one digit, so callers must keep zero away. The printed exponent is exp - 1
// because one digit stands before the point.
QString renderScientific(const Digits& d, QChar sep) {
    QString out = d.negative ? QStringLiteral("-") : QString();
    out += QLatin1Char(d.digits[0]);
    if (d.digits.size() > 1)
        out += sep + QString::fromLatin1(d.digits.mid(1));
    out += QLatin1Char('E') + QString::number(d.exp - 1);
    return out;
}

// Fixed number with `sep`: [+-] digits [sep digits] [e [+-] digits]; needs a
// digit in the mantissa. On success `normal` holds the text with a point.
bool normaliseNumber(const QString& s, QChar sep, QString& normal) {
    normal.clear();
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        normal += s[i++];
    int intDigits = 0, fracDigits = 0;
    while (i < n && s[i].unicode() >= '0' && s[i].unicode() <= '9') {
        normal += s[i++];
        ++intDigits;
    }
    if (intDigits == 0)
        normal += QLatin1Char('0');
    if (i < n && s[i] == sep) {
        ++i;
        normal += QLatin1Char('.');
        while (i < n && s[i].unicode() >= '0' && s[i].unicode() <= '9') {
            normal += s[i++];
            ++fracDigits;
        }
        if (fracDigits == 0)
            normal += QLatin1Char('0');
    }
    if (intDigits + fracDigits == 0)
        return false;
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        normal += QLatin1Char('e');
        ++i;
        if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            normal += s[i++];
        int expDigits = 0;
        while (i < n && s[i].unicode() >= '0' && s[i].unicode() <= '9') {
            normal += s[i++];
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    // Anything left over makes the text invalid, including a second separator or trailing letters.
    return i == n;
}

bool parseNumber(const QString& text, QChar sep, double& value) {
    QString normal;
    if (!normaliseNumber(text, sep, normal))
        return false;
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(normal, &ok);
    // A number too large for a double counts as a failure. `value` is written on success only.
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool parseInt(const QString& s, int& value) {
    if (s.isEmpty())
        return false;
    qsizetype i = 0;
    bool neg = false;
    if (s[0] == QLatin1Char('+') || s[0] == QLatin1Char('-')) {
        neg = s[0] == QLatin1Char('-');
        ++i;
    }
    if (i == s.size())
        return false;
    qint64 acc = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < '0' || c > '9')
            return false;
        acc = acc * 10 + (c - '0');
        // The limit is one above the int maximum so that 2147483648 survives until the sign is
        // applied and -2147483648 can be read. Stopping here also keeps acc from overflowing on
        // long input.
        if (acc > qint64(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    if (neg)
        acc = -acc;
    if (acc < std::numeric_limits<int>::min() || acc > std::numeric_limits<int>::max())
        return false;
    value = int(acc);
    return true;
}

qsizetype lastDelimiter(const QString& path) {
    return std::max({path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')),
                     path.lastIndexOf(QLatin1Char(':'))});
}

qsizetype extensionDot(const QString& path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot inside a folder name is not an extension: in C:\dir.d\file the last backslash comes
    // after the dot, so the result is -1. With neither dot nor delimiter both are -1, which also
    // gives -1.
    return dot > lastDelimiter(path) ? dot : -1;
}

} // namespace

// --- Separators ---------------------------------------------------------------

QChar Utils_DecimalSeparator() {
    if (!g_decimalOverride.isNull())
        return g_decimalOverride;
    const QString sys = QLocale::system().decimalPoint();
    if (sys == QLatin1String(",") || sys == QLatin1String("."))
        return sys.at(0);
    return QLatin1Char('.');
}

// Null returns to the system's separator. A refused character leaves the previous setting in
// force.
bool Utils_SetDecimalSeparator(QChar separator) {
    if (separator.isNull()) {
        g_decimalOverride = QChar();
        return true;
    }
    if (separator != QLatin1Char('.') && separator != QLatin1Char(','))
        return false;
    g_decimalOverride = separator;
    return true;
}

QChar Utils_ThousandSeparator() {
    const QString sys = QLocale::system().groupSeparator();
    const QChar g = sys.size() == 1 ? sys.at(0) : QChar(QLatin1Char(' '));
    // The override can coincide with the system's group separator; a blank then keeps the two
    // apart.
    return g == Utils_DecimalSeparator() ? QChar(QLatin1Char(' ')) : g;
}

// --- Parsing --------------------------------------------------------------------

QString ReplaceComma(const QString& text, QChar separator, bool skipBlanks) {
    if (separator.isNull())
        separator = Utils_DecimalSeparator();
    if (separator != QLatin1Char('.') && separator != QLatin1Char(','))
        throw EUtilsError(QStringLiteral("Ошибка в ReplaceComma(). Значение DecimalSeparator "
                                         "должно быть точка или запятая."));
    const QChar other = separator == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        if (skipBlanks && ch == QLatin1Char(' '))
            continue;
        out += ch == other ? separator : ch;
    }
    return out;
}

QString NormalizeNumberText(const QString& text) {
    return ReplaceComma(text).trimmed();
}

QString BadNumberText(const QString& field, const QString& text) {
    // Both texts go into one arg call, so a %2 inside the field name is not itself replaced.
    return QStringLiteral("Поле \"%1\": \"%2\" не является числом. Введите число.")
        .arg(field, text);
}

QString ShownNumberText(const QString& text) {
    double value = 0;
    return TryTextToFloat(text, value) ? NormalizeNumberText(text) : text;
}

// Accepts either separator and blanks between digits. Text with both fails: 1,234.5 turns into
// 1.234.5 under a point, and the second point is left over. `value` is 0 after a failure.
bool TryTextToFloat(const QString& text, double& value) {
    const QChar sep = Utils_DecimalSeparator();
    const QString s = TrimText(ReplaceComma(text, sep, true));
    value = 0;
    if (s.isEmpty())
        return false;
    return parseNumber(s, sep, value);
}

double TextToFloatDef(const QString& text, double def) {
    double v = 0;
    return TryTextToFloat(text, v) ? v : def;
}

// Blanks inside the number are not dropped here, so "1 000" fails although TryTextToFloat reads it
// as 1000.
bool TryTextToInt(const QString& text, int& value) {
    value = 0;
    return parseInt(TrimText(text), value);
}

int TextToIntDef(const QString& text, int def) {
    int v = 0;
    return TryTextToInt(text, v) ? v : def;
}

// Ignores the override and takes a point only; a comma fails. Unlike TryTextToFloat it leaves
// `value` alone on failure.
bool TryInvariantTextToFloat(const QString& text, double& value) {
    return parseNumber(TrimText(text), QLatin1Char('.'), value);
}

// Does no trimming, so a leading or trailing blank makes the text invalid.
bool TryInvariantTextToInt(const QString& text, int& value) {
    return parseInt(text, value);
}

// --- Formatting ---------------------------------------------------------------

QString FloatToStrFormat(const char* format, double value) {
    QString text = QString::asprintf(format, value);
    const QChar sep = Utils_DecimalSeparator();
    if (sep != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), sep);
    return text;
}

QString FloatToStrFixed(double value, int decimals) {
    if (!std::isfinite(value))
        return nonFinite(value);
    decimals = std::clamp(decimals, 0, 18);
    Digits d = decompose(value, 10);
    // Ten digits cannot show a longer integer part, so decimals are ignored from here up:
    // 12345678901 prints as 1.23456789E10 with a point as separator.
    if (d.exp > 10)
        return renderScientific(d, Utils_DecimalSeparator());
    // The digits were already rounded to ten places, so 1.005 is held as 1005 although its binary
    // value lies slightly below; two decimals give 1.01.
    roundDigits(d, d.exp + decimals);
    return renderFixed(d, decimals, Utils_DecimalSeparator());
}

QString FloatToStrAtLeast(double value, int decimals) {
    if (!std::isfinite(value))
        return nonFinite(value);
    decimals = std::clamp(decimals, 0, 18);
    Digits d;
    d.negative = std::signbit(value);
    if (value != 0.0) {
        // The shortest digits that read back as the same double, so nothing is rounded away later.
        const QByteArray s =
            QByteArray::number(std::fabs(value), 'e', QLocale::FloatingPointShortest);
        const qsizetype e = s.indexOf('e');
        d.digits = s.left(e).replace(".", "");
        d.exp = s.mid(e + 1).toInt() + 1;
        stripZeros(d.digits);
    }
    // Takes more places than asked when the value has them: 0.125 with decimals 2 has three digits
    // and exp 0, so three places; 5 still gets two.
    const int places = std::max(decimals, int(d.digits.size()) - d.exp);
    if (d.exp > 15 || places > 20)
        return renderScientific(d, Utils_DecimalSeparator());
    return renderFixed(d, places, Utils_DecimalSeparator());
}

QString FloatToStrPoint(double value, int decimals) {
    return ReplaceComma(FloatToStrFixed(value, decimals), QLatin1Char('.'), true);
}

QString FloatToStrGrouped(double value, int decimals) {
    if (!std::isfinite(value))
        return nonFinite(value);
    // Out-of-range counts fall back to 2 instead of being clamped, so 7 gives two decimals, not
    // five.
    if (decimals < 0 || decimals > 5)
        decimals = 2;
    Digits d = decompose(value, 15);
    roundDigits(d, d.exp + decimals);
    return renderFixed(d, decimals, Utils_DecimalSeparator(), QLatin1Char(' '));
}

QString FloatToStrThousands(double value) {
    if (!std::isfinite(value))
        return nonFinite(value);
    Digits d = decompose(value, 15);
    roundDigits(d, d.exp + 2);
    // Differs from FloatToStrGrouped in taking the group separator from the system instead of a
    // fixed blank.
    return renderFixed(d, 2, Utils_DecimalSeparator(), Utils_ThousandSeparator());
}

QString FloatToStrGeneral(double value, QChar separator) {
    if (!std::isfinite(value))
        return nonFinite(value);
    const Digits d = decompose(value, 15);
    if (d.isZero())
        return QStringLiteral("0");
    // 0.00001 has exp -4 and stays plain, while 0.000001 prints as 1E-6. At the upper end fifteen
    // integer digits stay plain and 1e15 becomes 1E15.
    if (d.exp < -4 || d.exp > 15)
        return renderScientific(d, separator);
    QString out = d.negative ? QStringLiteral("-") : QString();
    const QString digits = QString::fromLatin1(d.digits);
    if (d.exp <= 0)
        out += QLatin1Char('0') + QString(separator) + QString(-d.exp, QLatin1Char('0')) + digits;
    else if (d.exp >= digits.size())
        out += digits + QString(d.exp - digits.size(), QLatin1Char('0'));
    else
        out += digits.left(d.exp) + separator + digits.mid(d.exp);
    return out;
}

// Within the limits the text is padded on the left and never cut, so 7.5 with width 6 and decimals
// 2 gets two blanks before 7.50. Outside them the result has no padding, a fixed point and ten
// significant digits instead of fifteen.
QString FloatToStrWidth(double value, int width, int decimals) {
    // Width up to 10 (a value such as 123456.789 fills exactly ten places).
    if (width >= 0 && width <= 10 && decimals >= 0 && decimals <= 9) {
        if (!std::isfinite(value))
            return nonFinite(value).rightJustified(width, QLatin1Char(' '));
        Digits d = decompose(value, 15);
        roundDigits(d, d.exp + decimals);
        return renderFixed(d, decimals, Utils_DecimalSeparator())
            .rightJustified(width, QLatin1Char(' '));
    }
    return FloatToStrPoint(value, decimals);
}

QString IntToStrWidth(int value, int width) {
    const QString plain = QString::number(value);
    if (width >= 1 && width <= 9)
        return plain.rightJustified(width, QLatin1Char(' '));
    return plain;
}

double RoundTo2(double value) {
    if (!std::isfinite(value))
        return value;
    Digits d = decompose(value, 15);
    roundDigits(d, d.exp + 2);
    double out = 0;
    // Going through text yields the double nearest to the rounded decimal. The point is passed to
    // both calls so that the override cannot disturb the round trip.
    parseNumber(renderFixed(d, 2, QLatin1Char('.')), QLatin1Char('.'), out);
    return out;
}

// --- Text -----------------------------------------------------------------------

QString ReplaceControlChars(const QString& text) {
    QByteArray bytes = CodePage1251::encode(text);
    for (char& b : bytes)
        if (static_cast<unsigned char>(b) < 31)
            b = '#';
    return CodePage1251::decode(bytes);
}

// The sign of `length` selects the mode: "abcdef" with 4 is cut to "abcd", and "abc" with -5 gets
// two blanks in front. A positive length never pads. Sizes are counted in the encoded bytes.
QString FitText(const QString& text, int length) {
    if (length == 0)
        return {};
    QByteArray bytes = CodePage1251::encode(text);
    // Widened before the sign changes, because the smallest int has no positive counterpart in
    // int.
    const qsizetype n = length < 0 ? -qsizetype(length) : qsizetype(length);
    if (bytes.size() > n)
        bytes.truncate(n);
    else if (bytes.size() < n && length < 0)
        bytes.prepend(QByteArray(n - bytes.size(), ' '));
    return CodePage1251::decode(bytes);
}

QString TextToSingleLine(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A CR LF pair becomes one blank; either character alone also becomes one.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            out += QLatin1Char(' ');
            ++i;
        } else if (c < 31) {
            out += QLatin1Char(' ');
        } else {
            out += text[i];
        }
    }
    return out;
}

// Strips every code up to the blank, control characters included, but keeps non-breaking spaces,
// which QString::trimmed would remove.
QString TrimText(const QString& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= ' ')
        ++b;
    while (e > b && text[e - 1].unicode() <= ' ')
        --e;
    return text.mid(b, e - b);
}

// Works character by character, so the length never changes; ß stays, where QString::toUpper would
// write SS.
QString UpperCaseText(const QString& text) {
    QString out = text;
    for (QChar& ch : out)
        ch = ch.toUpper();
    return out;
}

QString LowerCaseAscii(const QString& text) {
    QString out = text;
    for (QChar& ch : out)
        if (ch.unicode() >= 'A' && ch.unicode() <= 'Z')
            ch = QChar(ch.unicode() + ('a' - 'A'));
    return out;
}

QString FormatStrOne(const QString& format, const QString& argument) {
    const auto bad = [&] {
        return EUtilsError(
            QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
    };
    QString out;
    bool used = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != QLatin1Char('%')) {
            out += format[i];
            continue;
        }
        if (++i >= format.size())
            throw bad();
        if (format[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            continue;
        }
        // [index:] [-] [width] [.precision] s
        qsizetype j = i;
        // Leading digits may be an index or a width, and only a colon tells which. Without one, i
        // has not moved and the same digits are read again as the width, as in %5s.
        QString num;
        while (j < format.size() && format[j].isDigit())
            num += format[j++];
        bool explicitIndex = false;
        if (j < format.size() && format[j] == QLatin1Char(':')) {
            // There is one argument, so 0 is the only valid index; an empty index also reads as 0.
            if (num.toInt() != 0)
                throw bad();
            explicitIndex = true;
            i = j + 1;
        }
        bool left = false;
        if (i < format.size() && format[i] == QLatin1Char('-')) {
            left = true;
            ++i;
        }
        QString width;
        while (i < format.size() && format[i].isDigit())
            width += format[i++];
        int precision = -1;
        if (i < format.size() && format[i] == QLatin1Char('.')) {
            QString p;
            ++i;
            while (i < format.size() && format[i].isDigit())
                p += format[i++];
            precision = p.toInt();
        }
        if (i >= format.size() || (format[i] != QLatin1Char('s') && format[i] != QLatin1Char('S')))
            throw bad();
        // %0:s may repeat the argument, but a plain %s after any earlier use asks for a second
        // one.
        if (used && !explicitIndex)
            throw bad(); // a second argument that is not there
        used = true;
        // Precision cuts before width pads: %-6.3s with abcdef gives abc and three blanks.
        QString a = precision >= 0 ? argument.left(precision) : argument;
        const int w = width.toInt();
        if (a.size() < w)
            a = left ? a.leftJustified(w, QLatin1Char(' ')) : a.rightJustified(w, QLatin1Char(' '));
        out += a;
    }
    return out;
}

// --- Numbers ----------------------------------------------------------------------

double UtilsPower(double base, double exponent) {
    const bool whole = std::isfinite(exponent) && std::floor(exponent) == exponent;
    if (whole) {
        if (base == 0.0)
            return exponent == 0.0 ? 1.0 : 0.0; // a negative power of zero stays 0
        return std::pow(base, exponent);
    }
    // Written as a negation so that NaN also ends here. A negative base works with whole exponents
    // only: -2 to the power 3 is -8, to the power 0.5 it is 0.
    if (!(base > 0.0))
        return 0.0;
    return std::pow(base, exponent);
}

// --- Dates ------------------------------------------------------------------------

namespace {
const QDate kDayZero(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
} // namespace

double DateTimeToDays(const QDateTime& dt) {
    if (!dt.isValid())
        return 0.0;
    const double day = double(kDayZero.daysTo(dt.date()));
    const double frac = dt.time().msecsSinceStartOfDay() / kMsPerDay;
    // Before day zero the time still counts away from zero: 29 December 1899, 06:00 is -1.25, not
    // -0.75. DaysToDateTime undoes this by taking the fraction's absolute value.
    return day >= 0 ? day + frac : day - frac;
}

QDateTime DaysToDateTime(double days) {
    // Values that are not finite or lie over three million days away give day zero, which callers
    // cannot tell from a real 0.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        return QDateTime(kDayZero, QTime(0, 0));
    const double whole = std::trunc(days);
    qint64 ms = qRound64(std::fabs(days - whole) * kMsPerDay);
    QDate date = kDayZero.addDays(qint64(whole));
    // Rounding can reach a full 86400000 ms, which is no valid time of day. It moves one day
    // further from zero, so -1.9999999999 becomes day -2 at midnight.
    if (ms >= qint64(kMsPerDay)) {
        ms = 0;
        date = date.addDays(days >= 0 ? 1 : -1);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

// The year needs four digits, and impossible days such as 31.2.2024 fail. `date` is left unchanged
// on failure.
bool TryTextToDate(const QString& text, QDate& date) {
    const QDate d = QDate::fromString(TrimText(text), QStringLiteral("d.M.yyyy"));
    if (!d.isValid())
        return false;
    date = d;
    return true;
}

// --- Paths ------------------------------------------------------------------------

QString ExtractFilePath(const QString& path) {
    // Keeps the delimiter at the end. With none, -1 + 1 = 0 gives an empty text.
    return path.left(lastDelimiter(path) + 1);
}

QString ExtractFileExt(const QString& path) {
    const qsizetype dot = extensionDot(path);
    return dot < 0 ? QString() : path.mid(dot);
}

// `ext` must bring its own dot. It is appended when the path has no extension, and an empty one
// removes the old extension.
QString ChangeFileExt(const QString& path, const QString& ext) {
    const qsizetype dot = extensionDot(path);
    return (dot < 0 ? path : path.left(dot)) + ext;
}

QString ExpandFileName(const QString& path) {
    QString p = path;
    // Outside Windows Qt treats a backslash as an ordinary character, so it is replaced before the
    // path is resolved. The result keeps forward slashes.
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(QFileInfo(p).absoluteFilePath());
}

// Never switches to scientific form, unlike FloatToStrFixed: 12345678901.5 with one decimal is
// printed in full.
QString FloatToStrPicture(double value, int decimals) {
    if (!std::isfinite(value))
        return nonFinite(value);
    decimals = std::clamp(decimals, 0, 15);
    // Rounded half away from zero on the value's 15 significant decimal
    // digits, not on the binary value.
    Digits d = decompose(value, 15);
    roundDigits(d, d.exp + decimals);
    return renderFixed(d, decimals, Utils_DecimalSeparator());
}
