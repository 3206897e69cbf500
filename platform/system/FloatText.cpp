#include "FloatText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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

} // namespace

namespace FloatText {

QString FormatGeneral(long double value, QChar decimalSeparator)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    if (value == 0)
        return QStringLiteral("0");

    Decimal d = ToDecimal(std::fabs(value), 15);
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    const int count = static_cast<int>(d.digits.size());

    QString text;
    if (value < 0)
        text += u'-';
    // The exponent is decided on the rounded digits, so 9.999999999999999E14
    // already counts as 1E15.
    if (d.exponent >= 15 || d.exponent < -5) {
        text += QLatin1Char(d.digits[0]);
        if (count > 1) {
            text += decimalSeparator;
            text += QLatin1String(d.digits.data() + 1, count - 1);
        }
        text += u'E';
        text += QString::number(d.exponent);
        return text;
    }
    if (d.exponent < 0) {
        text += u'0';
        text += decimalSeparator;
        text += QString(-d.exponent - 1, u'0');
        text += QLatin1String(d.digits.data(), count);
        return text;
    }
    const int integerDigits = d.exponent + 1;
    if (count <= integerDigits) {
        text += QLatin1String(d.digits.data(), count);
        text += QString(integerDigits - count, u'0');
    } else {
        text += QLatin1String(d.digits.data(), integerDigits);
        text += decimalSeparator;
        text += QLatin1String(d.digits.data() + integerDigits, count - integerDigits);
    }
    return text;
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

bool TryParse(const QString &text, QChar decimalSeparator, long double &value)
{
    std::string ascii;
    ascii.reserve(static_cast<size_t>(text.size()));
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto takeDigits = [&]() {
        const qsizetype start = i;
        while (i < n && text.at(i) >= u'0' && text.at(i) <= u'9')
            ascii.push_back(static_cast<char>(text.at(i++).unicode()));
        return i - start;
    };

    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
        if (text.at(i) == u'-')
            ascii.push_back('-');
        ++i;
    }
    qsizetype mantissaDigits = takeDigits();
    if (i < n && text.at(i) == decimalSeparator) {
        ++i;
        ascii.push_back('.');
        mantissaDigits += takeDigits();
    }
    if (mantissaDigits == 0)
        return false;
    if (i < n && (text.at(i) == u'E' || text.at(i) == u'e')) {
        ++i;
        ascii.push_back('e');
        if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
            ascii.push_back(static_cast<char>(text.at(i).unicode()));
            ++i;
        }
        if (takeDigits() == 0)
            return false;
    }
    if (i != n)
        return false;

    long double result = 0;
    const char *first = ascii.data();
    const char *last = first + ascii.size();
    // from_chars takes no '+' and reads "-.5" and "5." as we want.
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
