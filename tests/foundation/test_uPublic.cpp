/*
 * Checks the number, temperature and locale helpers of uPublic and LocaleInfo against fixed
 * tables. The separator tests write uPublic::LocaleDecimalSeparator and LocaleThousandSeparator
 * directly through LocaleStateTest. That fixture copies those two globals and SystemLanguage when
 * it is constructed and writes them back in its destructor, so each case leaves the shared state
 * as it found it. Number texts are converted both ways from one table row, and values are written
 * in a general form of at most 15 significant digits. Temperatures are rounded to one decimal, and
 * the system language is cached in uPublic::SystemLanguage, where -1 makes the next check ask the
 * system locale.
 */
#include "LocaleInfo.h"
#include "uPublic.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Reads each test literal as UTF-8, so multi-byte separators and captions compare equal to the
// QString the code under test builds.
QString U(const char *text)
{
    return QString::fromUtf8(text);
}

// A two-byte UTF-8 text used as a thousands separator other than the standard comma; it only
// matches once U reads it as UTF-8.
const char *const Nbsp = "\xc2\xa0";

// Tests set the user's separators directly; this puts them back.
class LocaleStateTest
{
protected:
    // gtest builds a new fixture for each test, so each test saves and later restores its own
    // snapshot of the three globals.
    LocaleStateTest()
        : m_decimal(uPublic::LocaleDecimalSeparator), m_thousand(uPublic::LocaleThousandSeparator),
          m_language(uPublic::SystemLanguage)
    { }
    // Runs after every test, including one stopped by a failed ASSERT, so later tests start with
    // the separators and language they had before.
    ~LocaleStateTest()
    {
        uPublic::LocaleDecimalSeparator = m_decimal;
        uPublic::LocaleThousandSeparator = m_thousand;
        uPublic::SystemLanguage = m_language;
    }
    // Sets only the two separators; SystemLanguage keeps its value until a test writes it.
    static void UseSeparators(const char *decimal, const char *thousand)
    {
        uPublic::LocaleDecimalSeparator = U(decimal);
        uPublic::LocaleThousandSeparator = U(thousand);
    }

private:
    QString m_decimal;
    QString m_thousand;
    int m_language;
};

// --------------------------------------------------------- number texts

struct TextCase
{
    // The user separators installed before converting; the standard pair is '.' for decimals and
    // ',' for thousands.
    const char *decimal;
    const char *thousand;
    const char *standard; // input of ConvertNumberLocal, expected of ConvertNumberStandard
    const char *local; // expected of ConvertNumberLocal, input of ConvertNumberStandard
};

class NumberTextTest : public LocaleStateTest, public ::testing::TestWithParam<TextCase>
{
};

// One row is checked in both directions, so each conversion must exactly undo the other for these
// texts. With ',' and '.', the text 1,234.5 becomes 1.234,5: the two separators swap places rather
// than one being replaced first and then caught by the second replacement.
TEST_P(NumberTextTest, ExchangesStandardAndLocaleSeparators)
{
    const TextCase &c = GetParam();
    UseSeparators(c.decimal, c.thousand);
    EXPECT_EQ(TPublicHelper::ConvertNumberLocal(U(c.standard)), U(c.local));
    EXPECT_EQ(TPublicHelper::ConvertNumberStandard(U(c.local)), U(c.standard));
}

// The "<d>"/"<t>" row makes each separator three characters long, so 1,234.5 grows to 1<t>234<d>5
// and must shrink back exactly.
INSTANTIATE_TEST_SUITE_P(
        Separators, NumberTextTest,
        ::testing::Values(
                // the standard separators change nothing, whatever the text holds
                TextCase{".", ",", "1,234.5", "1,234.5"}, TextCase{".", ",", "[$.$] x,y", "[$.$] x,y"},
                // the exchange does not collapse the two separators into one
                TextCase{",", ".", "1,234.5", "1.234,5"}, TextCase{",", ".", "-0.25", "-0,25"},
                TextCase{",", ".", "1,234,567.125", "1.234.567,125"}, TextCase{",", Nbsp, "12.5", "12,5"},
                TextCase{",", Nbsp, "1,234.5",
                         "1\xc2\xa0"
                         "234,5"},
                TextCase{".", "'", "1,234.5", "1'234.5"},
                // separators of several characters
                TextCase{"<d>", "<t>", "1,234.5", "1<t>234<d>5"}));

class NumberConversion : public LocaleStateTest, public ::testing::Test
{
};

// A user setting without a thousands separator: the locale form has none, and
// commas of a locale text are left alone.
TEST_F(NumberConversion, AbsentThousandsSeparatorDropsCommasOnlyTowardsLocale)
{
    // With no thousands separator, ConvertNumberLocal drops every comma because the locale form
    // has no grouping. ConvertNumberStandard has no separator to look for and returns 1,234.5
    // unchanged, so here the two directions are not inverses.
    UseSeparators(".", "");
    EXPECT_TRUE(uPublic::NeedsNumberConversion());
    EXPECT_EQ(TPublicHelper::ConvertNumberLocal(U("1,234.5")), U("1234.5"));
    EXPECT_EQ(TPublicHelper::ConvertNumberStandard(U("1,234.5")), U("1,234.5"));
}

TEST_F(NumberConversion, NeedsConversionOnlyWhenSeparatorsDifferFromStandard)
{
    UseSeparators(".", ",");
    EXPECT_FALSE(uPublic::NeedsNumberConversion());
    UseSeparators(",", ".");
    EXPECT_TRUE(uPublic::NeedsNumberConversion());
    UseSeparators(".", Nbsp);
    EXPECT_TRUE(uPublic::NeedsNumberConversion());
    // An empty decimal separator also counts as different from the standard one, so conversion is
    // reported as needed rather than skipped.
    UseSeparators("", ",");
    EXPECT_TRUE(uPublic::NeedsNumberConversion());
}

struct ValueCase
{
    const char *decimal;
    const char *thousand;
    long double value;
    const char *local;
    const char *standard;
};

class NumberValueTest : public LocaleStateTest, public ::testing::TestWithParam<ValueCase>
{
};

// Each value is written in the general form tested below, with the user decimal separator on one
// side and '.' on the other; no thousands separator is ever inserted, as the 1234567,25 row shows.
TEST_P(NumberValueTest, WritesValueInGeneralFormOfEachSide)
{
    const ValueCase &c = GetParam();
    UseSeparators(c.decimal, c.thousand);
    EXPECT_EQ(TPublicHelper::ConvertNumberLocal(c.value), U(c.local));
    EXPECT_EQ(TPublicHelper::ConvertNumberStandard(c.value), U(c.standard));
}

// 0.1 + 0.2 is a double slightly above 0.3, yet at 15 significant digits it prints as 0,3 and 0.3.
// The 0.000001 and 1e20 rows fall into exponent form, which has no separator to exchange.
INSTANTIATE_TEST_SUITE_P(Separators, NumberValueTest,
                         ::testing::Values(ValueCase{".", ",", 12.5L, "12.5", "12.5"},
                                           ValueCase{",", ".", 12.5L, "12,5", "12.5"},
                                           ValueCase{",", ".", 0.000001L, "1E-6", "1E-6"},
                                           ValueCase{",", ".", 1234567.25L, "1234567,25", "1234567.25"},
                                           ValueCase{",", ".", -0.1, "-0,1", "-0.1"},
                                           ValueCase{",", Nbsp, 1e20L, "1E20", "1E20"},
                                           ValueCase{",", Nbsp, 0.1 + 0.2, "0,3", "0.3"}));

// ------------------------------------------------------ general format

struct GeneralCase
{
    long double value;
    const char *text;
};

class GeneralFormatTest : public ::testing::TestWithParam<GeneralCase>
{
};

TEST_P(GeneralFormatTest, ShowsUpTo15SignificantDigits)
{
    EXPECT_EQ(uPublic::FormatGeneral(GetParam().value), U(GetParam().text));
}

// Rounding to 15 significant digits comes before the choice of form: 999999999999999.9 rounds to
// 1E15 and is therefore written with an exponent, and 99999.99999999999 rounds to 100000. Negative
// zero prints as 0, and the exponent carries no plus sign and no leading zeros.
INSTANTIATE_TEST_SUITE_P(
        Values, GeneralFormatTest,
        ::testing::Values(GeneralCase{0, "0"}, GeneralCase{-0.0L, "0"}, GeneralCase{1, "1"},
                          GeneralCase{100, "100"}, GeneralCase{-2.5L, "-2.5"}, GeneralCase{0.1, "0.1"},
                          GeneralCase{1.0L / 3, "0.333333333333333"},
                          GeneralCase{2.0L / 3, "0.666666666666667"}, GeneralCase{12.5L, "12.5"},
                          // fixed from 0.00001 on, exponent below
                          GeneralCase{0.00001L, "0.00001"}, GeneralCase{0.000012L, "0.000012"},
                          GeneralCase{0.0000099L, "9.9E-6"}, GeneralCase{0.000001L, "1E-6"},
                          GeneralCase{-1.5e-7L, "-1.5E-7"}, GeneralCase{1e-300L, "1E-300"},
                          // fixed up to 15 digits before the point
                          GeneralCase{123456789012345.0L, "123456789012345"}, GeneralCase{1e15L, "1E15"},
                          GeneralCase{999999999999999.9L, "1E15"},
                          GeneralCase{1234567890123456.0L, "1.23456789012346E15"}, GeneralCase{1e20L, "1E20"},
                          GeneralCase{-2.5e20L, "-2.5E20"}, GeneralCase{99999.99999999999L, "100000"},
                          GeneralCase{0.1 + 0.2, "0.3"},
                          GeneralCase{std::numeric_limits<long double>::infinity(), "INF"},
                          GeneralCase{-std::numeric_limits<long double>::infinity(), "-INF"},
                          GeneralCase{std::numeric_limits<long double>::quiet_NaN(), "NAN"}));

TEST(GeneralFormat, UsesGivenDecimalSeparator)
{
    // An explicit separator replaces the point in both fixed and exponent form; the E is kept.
    EXPECT_EQ(uPublic::FormatGeneral(12.5L, u','), U("12,5"));
    EXPECT_EQ(uPublic::FormatGeneral(-1.5e-7L, u','), U("-1,5E-7"));
}

// -------------------------------------------------------- temperatures

struct TempCase
{
    double in;
    double out;
};

class FahrenheitToCelsiusTest : public ::testing::TestWithParam<TempCase>
{
};

class CelsiusToFahrenheitTest : public ::testing::TestWithParam<TempCase>
{
};

// The result is exactly the double of the one-decimal text.
TEST_P(FahrenheitToCelsiusTest, RoundsToOneDecimalHalfAwayFromZero)
{
    // Compared with EXPECT_EQ rather than a tolerance. For example, 33.5 F is 0.8333... C and must
    // give the same double as the literal 0.8. The input is streamed on failure so the failing row
    // is named.
    EXPECT_EQ(TPublicHelper::ConvertTempF2C(GetParam().in), GetParam().out) << GetParam().in;
}

TEST_P(CelsiusToFahrenheitTest, RoundsToOneDecimalHalfAwayFromZero)
{
    EXPECT_EQ(TPublicHelper::ConvertTempC2F(GetParam().in), GetParam().out) << GetParam().in;
}

// 32.9 F is 0.5 C and 98.6 F is 37 C, each within binary error, and 0 F is -17.777... C, which
// gives -17.8.
INSTANTIATE_TEST_SUITE_P(Table, FahrenheitToCelsiusTest,
                         ::testing::Values(TempCase{212, 100}, TempCase{33.5, 0.8}, TempCase{32, 0},
                                           TempCase{-40, -40}, TempCase{98.6, 37}, TempCase{32.9, 0.5},
                                           TempCase{0, -17.8}, TempCase{-459.67, -273.2},
                                           // 31.91 F is -0.0499999... C in binary: no half, no minus sign
                                           TempCase{32.09, 0.1}, TempCase{31.91, 0}));

// 36.6 C is 97.88 F and gives 97.9, and -273.15 C is -459.67 F and gives -459.7.
INSTANTIATE_TEST_SUITE_P(
        Table, CelsiusToFahrenheitTest,
        ::testing::Values(TempCase{-40, -40}, TempCase{36.6, 97.9}, TempCase{100, 212}, TempCase{0, 32},
                          TempCase{-273.15, -459.7},
                          // halves go away from zero: 32.45, 31.55, 54.05, 0.05, -19.75, -40.45
                          TempCase{0.25, 32.5}, TempCase{-0.25, 31.6}, TempCase{12.25, 54.1},
                          TempCase{-17.75, 0.1}, TempCase{-28.75, -19.8}, TempCase{-40.25, -40.5},
                          // the decimal text of the extended value is -0.849999999999999999
                          TempCase{-18.25, -0.8}));

TEST(Temperature, ResultRoundingToZeroHasNoMinusSign)
{
    const double f = TPublicHelper::ConvertTempC2F(-17.8); // -0.04 F
    EXPECT_EQ(f, 0.0);
    // signbit is checked as well, because EXPECT_EQ treats -0.0 and 0.0 as equal.
    EXPECT_FALSE(std::signbit(f));
}

TEST(Temperature, NonFiniteInputPassesThroughWithoutError)
{
    // isnan is used here because a NaN never compares equal, not even to itself.
    EXPECT_TRUE(std::isnan(TPublicHelper::ConvertTempF2C(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(TPublicHelper::ConvertTempC2F(std::numeric_limits<double>::infinity()),
              std::numeric_limits<double>::infinity());
}

TEST(Temperature, DoesNotDependOnUserSeparators)
{
    // This test has no LocaleStateTest fixture, so it saves and restores the separators itself. It
    // uses EXPECT and not ASSERT, so the restore below always runs.
    const QString decimal = uPublic::LocaleDecimalSeparator;
    const QString thousand = uPublic::LocaleThousandSeparator;
    uPublic::LocaleDecimalSeparator = U(",");
    uPublic::LocaleThousandSeparator = U(".");
    EXPECT_EQ(TPublicHelper::ConvertTempF2C(33.5), 0.8);
    uPublic::LocaleDecimalSeparator = decimal;
    uPublic::LocaleThousandSeparator = thousand;
}

// ------------------------------------------------------ system language

class SystemLanguage : public LocaleStateTest, public ::testing::Test
{
};

TEST_F(SystemLanguage, AnswerIsKeptForTheWholeRun)
{
    // The stored values 1, 2 and 0 are each returned as they are, without asking the system locale
    // again.
    uPublic::SystemLanguage = 1;
    EXPECT_EQ(TPublicHelper::CheckSystemLanguage(), 1);
    EXPECT_EQ(TPublicHelper::CheckSystemLanguage(), 1);
    uPublic::SystemLanguage = 2;
    EXPECT_EQ(TPublicHelper::CheckSystemLanguage(), 2);
    uPublic::SystemLanguage = 0;
    EXPECT_EQ(TPublicHelper::CheckSystemLanguage(), 0);
}

TEST_F(SystemLanguage, FirstCallAsksTheSystemLocaleAndCachesIt)
{
    uPublic::SystemLanguage = -1;
    // Computed here from LocaleInfo, apart from the code under test: 1 for the simplified Chinese
    // identifier, 2 for the traditional one and 0 for any other.
    const int expected = LocaleInfo::SystemLocaleIdentifier() == LocaleInfo::SimplifiedChineseId    ? 1
                         : LocaleInfo::SystemLocaleIdentifier() == LocaleInfo::TraditionalChineseId ? 2
                                                                                                    : 0;
    EXPECT_EQ(TPublicHelper::CheckSystemLanguage(), expected);
    EXPECT_EQ(uPublic::SystemLanguage, expected);
}

TEST_F(SystemLanguage, StartUpReadsLanguageAndSeparators)
{
    // Values set beforehand show that InitializeClass overwrites all three globals; 7 lies outside
    // the 0 to 2 range checked afterwards.
    UseSeparators("x", "y");
    uPublic::SystemLanguage = 7;
    TPublicHelper::InitializeClass();
    EXPECT_GE(uPublic::SystemLanguage, 0);
    EXPECT_LE(uPublic::SystemLanguage, 2);
    EXPECT_EQ(uPublic::LocaleDecimalSeparator, LocaleInfo::SystemDecimalSeparator());
    EXPECT_EQ(uPublic::LocaleThousandSeparator, LocaleInfo::SystemGroupSeparator());
}

// -------------------------------------------------------- locale facts

struct LocaleCase
{
    const char *name;
    int identifier;
};

class LocaleIdentifierTest : public ::testing::TestWithParam<LocaleCase>
{
};

TEST_P(LocaleIdentifierTest, TellsSimplifiedAndTraditionalChinese)
{
    EXPECT_EQ(LocaleInfo::LocaleIdentifier(QLocale(U(GetParam().name))), GetParam().identifier)
            << GetParam().name;
}

// zh_SG and zh_Hans give the same identifier as zh_CN, and zh_HK and zh_Hant the same as zh_TW.
// Every other locale, C included, gives the en_US value.
INSTANTIATE_TEST_SUITE_P(Locales, LocaleIdentifierTest,
                         ::testing::Values(LocaleCase{"zh_CN", 0x0804}, LocaleCase{"zh_TW", 0x0404},
                                           LocaleCase{"zh_Hans", 0x0804}, LocaleCase{"zh_Hant", 0x0404},
                                           LocaleCase{"zh_SG", 0x0804}, LocaleCase{"zh_HK", 0x0404},
                                           LocaleCase{"en_US", 0x0409}, LocaleCase{"de_DE", 0x0409},
                                           LocaleCase{"ja_JP", 0x0409}, LocaleCase{"C", 0x0409}));

TEST(LocaleSeparators, ComeFromTheLocalesNumberSettings)
{
    EXPECT_EQ(LocaleInfo::DecimalSeparator(QLocale(U("de_DE"))), U(","));
    EXPECT_EQ(LocaleInfo::GroupSeparator(QLocale(U("de_DE"))), U("."));
    EXPECT_EQ(LocaleInfo::DecimalSeparator(QLocale(U("en_US"))), U("."));
    EXPECT_EQ(LocaleInfo::GroupSeparator(QLocale(U("en_US"))), U(","));
    EXPECT_EQ(LocaleInfo::DecimalSeparator(QLocale::c()), U("."));
    EXPECT_EQ(LocaleInfo::GroupSeparator(QLocale::c()), U(","));
}

TEST(LocaleSeparators, TimeSeparatorIsTheSignAfterTheHours)
{
    // The expected separator is the first sign after the hours in the locale's time format; where
    // that sign is a quoted literal, as in fr_CA, ':' is expected.
    const std::pair<const char *, char16_t> cases[] = {
            {"C", u':'},     {"en_US", u':'}, {"de_DE", u':'},
            {"fi_FI", u'.'}, {"da_DK", u'.'}, {"fr_CA", u':'}, // "HH 'h' mm" has none of its own
    };
    for (const auto &[name, separator] : cases)
        EXPECT_EQ(LocaleInfo::TimeSeparator(QLocale(U(name))), QChar(separator)) << name;
}

} // namespace
