#include "FloatText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// A finite, non-zero magnitude rounded to a number of significant digits:
// magnitude ~ d1.d2d3... * 10^exponent.
struct Decimal
{
    std::string digits;
    int exponent = 0;
};

Decimal ToDecimal(long double magnitude, int significant)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::scientific, significant - 1);
    Decimal decimal;
    const char *p = buffer;
    for (; p != result.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            decimal.digits.push_back(*p);
    }
    if (p != result.ptr)
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), result.ptr, decimal.exponent);
    return decimal;
}

// Decimal exponent of the first significant digit of a non-zero number text
// in the form [-]digits[.digits][e[sign]digits]; saturates instead of
// overflowing.
long long DecimalMagnitude(const std::string &number)
{
    const size_t e = number.find('e');
    const std::string mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string::npos) {
        size_t i = e + 1;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+'))
            ++i;
        for (; i < number.size(); ++i)
            exponent = std::min(exponent * 10 + (number[i] - '0'), 1000000000LL);
        if (negative)
            exponent = -exponent;
    }
    const size_t point = mantissa.find('.');
    const size_t integerEnd = point == std::string::npos ? mantissa.size() : point;
    const size_t firstDigit = mantissa.find_first_not_of("-0.");
    if (firstDigit == std::string::npos)
        return exponent;
    long long position = firstDigit < integerEnd ? static_cast<long long>(integerEnd - firstDigit - 1)
                                                 : -static_cast<long long>(firstDigit - integerEnd);
    return position + exponent;
}

QString NonFinite(long double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// The significant digits of a finite, non-zero magnitude without trailing
// zeros, and the decimal exponent of the first.
struct Digits
{
    char digits[24];
    int count = 0;
    int exponent = 0;
};

// The digits rounded to 15 significant ones.
Digits RoundedDigits(long double magnitude)
{
    const Decimal d = ToDecimal(magnitude, 15);
    Digits result;
    result.count = static_cast<int>(d.digits.size());
    while (result.count > 1 && d.digits[static_cast<std::size_t>(result.count) - 1] == '0')
        --result.count;
    std::copy_n(d.digits.data(), result.count, result.digits);
    result.exponent = d.exponent;
    return result;
}

// The shortest digits that read back as the value, when there are at most
// 15 of them. Rounding the value to 15 digits then gives the same digits:
// they lie within half a unit in the last place of the double, at most
// 2^-53 of the value for a normal double, while two 15-digit decimals lie at
// least 10^-15 of the value apart; so they are the nearest 15-digit decimal.
// A subnormal double is coarser than that and takes the rounding path.
bool ShortestDigits(double magnitude, Digits &result)
{
    if (magnitude < std::numeric_limits<double>::min())
        return false;
    char buffer[32];
    const auto written =
            std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    const char *p = buffer;
    result.count = 0;
    for (; p != written.ptr && *p != 'e'; ++p) {
        if (*p == '.')
            continue;
        if (result.count == 15)
            return false;
        result.digits[result.count++] = *p;
    }
    // "e+XX" or "e-XXX"
    int exponent = 0;
    std::from_chars(p + 2, written.ptr, exponent);
    result.exponent = p[1] == '-' ? -exponent : exponent;
    return true;
}

char *WriteZeros(char *out, int count)
{
    return std::fill_n(out, std::max(count, 0), '0');
}

// The general layout of FormatGeneral with '.' as the separator.
char *Layout(bool negative, const Digits &d, char *out)
{
    if (negative)
        *out++ = '-';
    // The exponent is decided on the rounded digits, so 9.999999999999999E14
    // already counts as 1E15.
    if (d.exponent >= 15 || d.exponent < -5) {
        *out++ = d.digits[0];
        if (d.count > 1) {
            *out++ = '.';
            out = std::copy_n(d.digits + 1, d.count - 1, out);
        }
        *out++ = 'E';
        return std::to_chars(out, out + 8, d.exponent).ptr;
    }
    if (d.exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        out = WriteZeros(out, -d.exponent - 1);
        return std::copy_n(d.digits, d.count, out);
    }
    const int integerDigits = d.exponent + 1;
    if (d.count <= integerDigits) {
        out = std::copy_n(d.digits, d.count, out);
        return WriteZeros(out, integerDigits - d.count);
    }
    out = std::copy_n(d.digits, integerDigits, out);
    *out++ = '.';
    return std::copy_n(d.digits + integerDigits, d.count - integerDigits, out);
}

char *WriteText(const QString &text, char *out)
{
    for (const QChar c : text)
        *out++ = static_cast<char>(c.unicode());
    return out;
}

// Powers of ten that long double holds exactly (5^27 < 2^64).
constexpr int kExactPowers = 28;
constexpr long double kPowersOfTen[kExactPowers] = {
        1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
        1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
static_assert(std::numeric_limits<long double>::digits >= 64,
              "the exact reading below needs a 64-bit mantissa in long double");

} // namespace

namespace FloatText {

QString FormatGeneral(long double value, QChar decimalSeparator)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    if (value == 0)
        return QStringLiteral("0");
    char buffer[GeneralMaxChars];
    const auto asDouble = static_cast<double>(value);
    char *end = nullptr;
    if (static_cast<long double>(asDouble) == value)
        end = WriteGeneral(asDouble, buffer);
    else
        end = Layout(value < 0, RoundedDigits(std::fabs(value)), buffer);
    QString text = QString::fromLatin1(buffer, end - buffer);
    if (decimalSeparator != u'.') {
        const qsizetype point = text.indexOf(u'.');
        if (point >= 0)
            text[point] = decimalSeparator;
    }
    return text;
}

char *WriteGeneral(double value, char *out)
{
    if (!std::isfinite(value))
        return WriteText(NonFinite(value), out);
    if (value == 0) {
        *out++ = '0';
        return out;
    }
    Digits digits;
    if (!ShortestDigits(std::fabs(value), digits))
        digits = RoundedDigits(std::fabs(static_cast<long double>(value)));
    return Layout(value < 0, digits, out);
}

QString FormatFixed(long double value, int decimals, QChar decimalSeparator)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    decimals = qBound(0, decimals, 18);

    // Integer digits followed by `decimals` fraction digits, before rounding.
    std::string scaled;
    bool roundUp = false;
    if (value != 0) {
        const Decimal d = ToDecimal(std::fabs(value), 18);
        const int keep = d.exponent + 1 + decimals; // digits of d that stay
        if (keep >= 0) {
            const int available = static_cast<int>(d.digits.size());
            scaled = d.digits.substr(0, std::min(keep, available));
            scaled.append(static_cast<size_t>(std::max(0, keep - available)), '0');
            roundUp = keep < available && d.digits[keep] >= '5';
        }
    }
    if (roundUp) {
        int i = static_cast<int>(scaled.size()) - 1;
        for (; i >= 0 && scaled[i] == '9'; --i)
            scaled[i] = '0';
        if (i >= 0)
            ++scaled[i];
        else
            scaled.insert(scaled.begin(), '1');
    }
    // Pad so that there is at least one integer digit.
    if (static_cast<int>(scaled.size()) < decimals + 1)
        scaled.insert(0, static_cast<size_t>(decimals + 1 - static_cast<int>(scaled.size())), '0');

    const bool isZero = scaled.find_first_not_of('0') == std::string::npos;
    QString text;
    if (value < 0 && !isZero)
        text += u'-';
    const int integerDigits = static_cast<int>(scaled.size()) - decimals;
    text += QLatin1String(scaled.data(), integerDigits);
    if (decimals > 0) {
        text += decimalSeparator;
        text += QLatin1String(scaled.data() + integerDigits, decimals);
    }
    return text;
}

bool TryParse(QStringView text, QChar decimalSeparator, long double &value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // The mantissa's digits as a whole number, while it holds them exactly.
    std::uint64_t mantissa = 0;
    int significant = 0;
    int fractionDigits = 0;
    auto takeDigits = [&](bool inFraction) {
        const qsizetype start = i;
        for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            const auto digit = static_cast<unsigned>(text[i].unicode() - u'0');
            if (mantissa != 0 || digit != 0)
                ++significant;
            if (significant <= 19)
                mantissa = mantissa * 10 + digit;
        }
        if (inFraction)
            fractionDigits = static_cast<int>(i - start);
        return i - start;
    };

    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    qsizetype mantissaDigits = takeDigits(false);
    qsizetype point = -1;
    if (i < n && text[i] == decimalSeparator) {
        point = i++;
        mantissaDigits += takeDigits(true);
    }
    if (mantissaDigits == 0)
        return false;
    qsizetype exponentStart = -1;
    long long exponent = 0;
    if (i < n && (text[i] == u'E' || text[i] == u'e')) {
        exponentStart = ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ++i;
        }
        const qsizetype start = i;
        for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i)
            exponent = std::min(exponent * 10 + (text[i].unicode() - u'0'), 1000000000LL);
        if (i == start)
            return false;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != n)
        return false;

    // Digits and a power of ten that long double holds exactly: one rounding
    // of their product or quotient is the correctly rounded value, which is
    // what from_chars gives too.
    const long long scale = exponent - fractionDigits;
    if (significant <= 19 && (mantissa == 0 || (scale > -kExactPowers && scale < kExactPowers))) {
        long double result = static_cast<long double>(mantissa);
        if (mantissa != 0) {
            if (scale >= 0)
                result *= kPowersOfTen[scale];
            else
                result /= kPowersOfTen[-scale];
        }
        value = negative ? -result : result;
        return true;
    }

    // Otherwise the text in the form from_chars reads: no '+' in front, '.'
    // for the separator, "e" for the exponent.
    std::string ascii;
    ascii.reserve(static_cast<size_t>(n));
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t c = text[k].unicode();
        if (k == point)
            ascii.push_back('.');
        else if (k == exponentStart - 1)
            ascii.push_back('e');
        else if (k > 0 || c != u'+')
            ascii.push_back(static_cast<char>(c));
    }
    long double result = 0;
    const char *first = ascii.data();
    const char *last = first + ascii.size();
    // from_chars reads "-.5" and "5." as we want.
    const auto parsed = std::from_chars(first, last, result);
    if (parsed.ec == std::errc::result_out_of_range) {
        // A value too small to hold is zero; one too large is no number.
        if (DecimalMagnitude(ascii) >= 0)
            return false;
        result = 0;
    } else if (parsed.ec != std::errc() || parsed.ptr != last) {
        return false;
    }
    value = result;
    return true;
}

} // namespace FloatText
