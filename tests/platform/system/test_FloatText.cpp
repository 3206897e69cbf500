/*
 * Tests FloatText's writer, which turns doubles into a general text of up to 15 significant
 * digits, and its parser of decimal text into long double. The writer is checked against a fixed
 * table, then against a printf-based reference over random bit patterns, random decimals and
 * values around the notation borders. The parser is checked against std::from_chars on random
 * well-formed texts and against a list of texts it must refuse. TCNumbers pins the C number format
 * for the thread that makes the printf comparison.
 */
#include "FloatText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale.h>
#include <random>
#include <string>

namespace {

// The C library's number formats for this thread only, whatever the
// process's LC_NUMERIC.
class TCNumbers
{
public:
    // newlocale builds a C locale and uselocale installs it for the calling thread only, keeping
    // the previous one in FOld. The destructor puts FOld back before freeing FLocale, because a
    // locale still in use by the thread must not be freed.
    TCNumbers() : FLocale(newlocale(LC_ALL_MASK, "C", nullptr)), FOld(uselocale(FLocale)) { }
    ~TCNumbers()
    {
        uselocale(FOld);
        freelocale(FLocale);
    }
    // Copies are deleted so the locale is restored and freed exactly once.
    TCNumbers(const TCNumbers &) = delete;
    TCNumbers &operator=(const TCNumbers &) = delete;

private:
    locale_t FLocale;
    locale_t FOld;
};

// The general text by another road: printf's "%.15g" (15 significant digits,
// trailing zeros dropped), with our exponent form ("E", no '+', no leading
// zeros) and fixed notation also at an exponent of -5.
std::string PrintfGeneral(double value)
{
    // Non-finite values and zero are answered before snprintf, which would write lowercase "nan"
    // and "inf", or "-0" for negative zero.
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string text(buffer);
    const std::size_t e = text.find('e');
    if (e == std::string::npos)
        return text;
    // stoi accepts the '+' and leading zeros of printf's exponent, so "1e+20" gives 20 and the
    // text "1E20", and "2.5e-07" gives "2.5E-7".
    const int exponent = std::stoi(text.substr(e + 1));
    std::string mantissa = text.substr(0, e);
    // %g already uses fixed notation from 1e-4 upward, so only exponent -5 has to be turned back:
    // "1.2e-05" keeps the digits "12" and becomes "0.000012".
    if (exponent != -5)
        return mantissa + "E" + std::to_string(exponent);
    // Only the digits are kept, dropping the sign and the point, because at exponent -5 the first
    // significant digit always sits in the fifth decimal place.
    const bool negative = mantissa[0] == '-';
    std::string digits;
    for (const char c : mantissa) {
        if (c >= '0' && c <= '9')
            digits += c;
    }
    return std::string(negative ? "-" : "") + "0.0000" + digits;
}

std::string WriteGeneral(double value)
{
    // The writer fills a caller's buffer of GeneralMaxChars and returns the count of characters
    // written, which sizes the string.
    char buffer[FloatText::GeneralMaxChars];
    return std::string(buffer, FloatText::WriteGeneral(value, buffer));
}

TEST(FloatText, DoubleIsWrittenInTheGeneralFormWithUpTo15Digits)
{
    const double max = std::numeric_limits<double>::max();
    const double min = std::numeric_limits<double>::min();
    const double denormMin = std::numeric_limits<double>::denorm_min();
    // Fixed notation covers exponents -5 to 14. 999999999999999.9 rounded to 15 digits carries
    // over to 1E15 and so changes form, and 99999.99999999999 rounds up to 100000 but stays fixed.
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
            {0.0, "0"},
            {-0.0, "0"},
            {2.35, "2.35"},
            {-1234.5, "-1234.5"},
            {0.1, "0.1"},
            {0.1 + 0.2, "0.3"}, // 0.30000000000000004: 17 digits, rounded to 15
            {1.0 / 3, "0.333333333333333"},
            {2.0 / 3, "0.666666666666667"},
            {100, "100"},
            {123456789012345.0, "123456789012345"},
            {999999999999999.0, "999999999999999"},
            {999999999999999.9, "1E15"},
            {1e15, "1E15"},
            {1234567890123456.0, "1.23456789012346E15"},
            {1e20, "1E20"},
            {-2.5e20, "-2.5E20"},
            {0.00001, "0.00001"},
            {0.000012, "0.000012"},
            {0.0000099, "9.9E-6"},
            {0.000001, "1E-6"},
            {99999.99999999999, "100000"},
            {max, "1.79769313486232E308"},
            {-max, "-1.79769313486232E308"},
            {min, "2.2250738585072E-308"},
            {denormMin, "4.94065645841247E-324"}, // shortest would say 5E-324
            {1e-310, "9.99999999999997E-311"}, // a subnormal holds fewer digits than 15
            {std::numeric_limits<double>::infinity(), "INF"},
            {-std::numeric_limits<double>::infinity(), "-INF"},
            {std::numeric_limits<double>::quiet_NaN(), "NAN"},
    };
    for (const auto &c : cases) {
        // Both the buffer writer and FormatGeneral must give the same text for each value.
        EXPECT_EQ(WriteGeneral(c.value), c.text) << c.text;
        EXPECT_EQ(FloatText::FormatGeneral(c.value).toStdString(), c.text) << c.text;
    }
    // The second argument of FormatGeneral sets the decimal separator.
    EXPECT_EQ(FloatText::FormatGeneral(-1.5e-7, u','), QStringLiteral("-1,5E-7"));
}

TEST(FloatText, DoubleTextsAreThoseOfPrintfWith15Digits)
{
    // With the C numbers set for this thread, snprintf writes '.' whatever the process's
    // LC_NUMERIC is.
    const TCNumbers c;
    // A fixed seed makes each failing value reproducible.
    std::mt19937_64 random(42);
    auto check = [](double value) {
        // hexfloat prints the exact bits of a failing value, which a 15-digit text could not show.
        ASSERT_EQ(WriteGeneral(value), PrintfGeneral(value)) << std::hexfloat << value;
    };
    for (int i = 0; i < 300000; ++i) {
        // Any bits at all: every magnitude, subnormals, non-finite values.
        const std::uint64_t bits = random();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        check(value);
        // Decimals of up to 17 digits, the kind a file holds.
        char text[40];
        // A mantissa below 10^17 and an exponent from -40 to 19, such as "12345e-7", like the
        // decimals read from files.
        std::snprintf(text, sizeof text, "%llue%d",
                      static_cast<unsigned long long>(random() % 100000000000000000ULL),
                      static_cast<int>(random() % 60) - 40);
        check(std::strtod(text, nullptr));
        // Quotients of small integers, such as -123456/7, give repeating binary fractions near
        // many magnitudes.
        check(static_cast<double>(static_cast<std::int64_t>(random() % 2000000) - 1000000) /
              static_cast<double>(1 + random() % 1000));
    }
    // Around the borders of the fixed notation and of 15 digits.
    for (const double border :
         {1e15, 1e-5, 1e14, 1e16, 1e-4, 1.0, 999999999999999.5, 0.000099999999999999995}) {
        // Starting 200 steps below each border and walking 400 steps up tests both sides of it,
        // where the notation switches or the 15-digit rounding carries.
        double value = border;
        for (int i = 0; i < 200; ++i)
            value = std::nextafter(value, 0.0);
        for (int i = 0; i < 400; ++i) {
            check(value);
            check(-value);
            value = std::nextafter(value, std::numeric_limits<double>::infinity());
        }
    }
}

TEST(FloatText, ReadingGivesWhatFromCharsGivesForLongDouble)
{
    // The exact short way and the general way agree to the last bit.
    std::mt19937_64 random(7);
    for (int i = 0; i < 300000; ++i) {
        std::string text;
        // A quarter of the texts get a sign and a fifth get up to three leading zeros.
        if (random() % 4 == 0)
            text += random() % 2 ? '-' : '+';
        const int leadingZeros = random() % 5 == 0 ? static_cast<int>(random() % 4) : 0;
        text.append(static_cast<std::size_t>(leadingZeros), '0');
        const int digits = 1 + static_cast<int>(random() % 21);
        // point ranges from 0 to digits+1, so a point can come first (".5"), fall inside, or be
        // left out when it is digits or more.
        const int point = static_cast<int>(random() % (digits + 2));
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        if (random() % 2)
            text += 'e' + std::to_string(static_cast<int>(random() % 70) - 35);
        long double parsed = -1;
        ASSERT_TRUE(FloatText::TryParse(QString::fromStdString(text), u'.', parsed)) << text;
        // from_chars does not accept a leading '+', so the sign is cut off for the reference parse
        // only.
        const std::string unsigned_ = text[0] == '+' ? text.substr(1) : text;
        long double expected = 0;
        const auto result = std::from_chars(unsigned_.data(), unsigned_.data() + unsigned_.size(), expected);
        ASSERT_EQ(result.ec, std::errc()) << text;
        // Equality alone treats -0 and +0 as the same, so the sign bits are compared too.
        ASSERT_TRUE(parsed == expected && std::signbit(parsed) == std::signbit(expected)) << text;
    }
    long double value = 1;
    // "-0" must give a negative zero, not a plain zero.
    EXPECT_TRUE(FloatText::TryParse(u"-0", u'.', value));
    EXPECT_TRUE(std::signbit(value) && value == 0);
    // With ',' as the separator "1,5" reads as 1.5; the list below refuses the same text when '.'
    // is the separator.
    EXPECT_TRUE(FloatText::TryParse(u"1,5", u',', value));
    EXPECT_EQ(value, 1.5L);
    // Refused: empty text, a sign or point without digits, an exponent without digits, a second
    // point, blanks at either end, a hexadecimal prefix and a foreign separator.
    for (const char16_t *bad :
         {u"", u"-", u".", u"e5", u"1e", u"1e+", u"1.5.", u" 1", u"1 ", u"0x10", u"1,5"})
        EXPECT_FALSE(FloatText::TryParse(bad, u'.', value)) << QString::fromUtf16(bad).toStdString();
}

} // namespace
