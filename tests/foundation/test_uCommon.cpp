/*
 * Checks, through table-driven cases, how the uCommon text helpers pick separated fields, split
 * name=value items, look up parameters, count substrings and recognise numbers in the locale
 * format. Each parameterized suite pairs a plain struct of C strings with one test body, and U
 * turns the strings into QString as UTF-8, so the non-ASCII cases reach the helpers as single
 * characters. The number cases change the global separators in uPublic, so their fixture saves and
 * restores those separators around each case.
 */
#include "uCommon.h"
#include "uPublic.h"

#include <gtest/gtest.h>

namespace {

QString U(const char *text)
{
    return QString::fromUtf8(text);
}

// ---------------------------------------------------------------- GetItem

struct ItemCase
{
    const char *text;
    // Zero-based; a negative index or one past the last item yields defaultValue, as the cases
    // with -1 and 3 show.
    int index;
    const char *sep;
    // Governs matching of the separator only, not the letters of the returned item.
    bool ignoreCase;
    // Returned for an index out of range or an empty item, but not when sep itself is empty.
    const char *defaultValue;
    const char *expected;
};

class GetItemTest : public ::testing::TestWithParam<ItemCase>
{
};

TEST_P(GetItemTest, FindsItemOrGivesDefault)
{
    const ItemCase &c = GetParam();
    // The message names text, index and separator, since many cases share the same text.
    EXPECT_EQ(uCommon::GetItem(U(c.text), c.index, U(c.sep), c.ignoreCase, U(c.defaultValue)), U(c.expected))
            << c.text << " [" << c.index << "] sep '" << c.sep << "'";
}

// Separators are matched left to right. In a.b.c the two dots give items 0 to 2, so index 3 falls
// back to d. In a...b the first .. covers the characters at positions 1 and 2, which leaves .b as
// item 1.
INSTANTIATE_TEST_SUITE_P(
        PropertyPathsAndLines, GetItemTest,
        ::testing::Values(
                ItemCase{"a.b.c", 0, ".", false, "", "a"}, ItemCase{"a.b.c", 1, ".", false, "", "b"},
                ItemCase{"a.b.c", 2, ".", false, "", "c"}, ItemCase{"a.b.c", 3, ".", false, "d", "d"},
                ItemCase{"a.b.c", -1, ".", false, "d", "d"}, ItemCase{"", 0, ".", false, "d", "d"},
                // an empty item gives the default
                ItemCase{"a..c", 1, ".", false, "x", "x"}, ItemCase{"a.b.", 2, ".", false, "x", "x"},
                ItemCase{".b", 0, ".", false, "x", "x"},
                // without a separator the whole text is item 0 and nothing else, not even the default
                ItemCase{"abc", 0, "", false, "x", "abc"}, ItemCase{"abc", 1, "", false, "x", ""},
                // letter case of the separator
                ItemCase{"aXb", 1, "x", true, "", "b"}, ItemCase{"aXb", 1, "x", false, "", ""},
                ItemCase{"aXb", 0, "x", false, "", "aXb"},
                // only ASCII letters are folded
                ItemCase{"a\u00C4b", 1, "\u00E4", true, "d", "d"},
                // several characters: separators do not overlap
                ItemCase{"a::b::c", 2, "::", false, "", "c"}, ItemCase{"a...b", 1, "..", false, "", ".b"},
                ItemCase{"nameXYvalue", 1, "xy", true, "", "value"},
                // a separator whose start repeats inside itself is missed
                ItemCase{"aaab", 0, "aab", false, "", "aaab"}, ItemCase{"aaab", 1, "aab", false, "d", "d"},
                // reading-file line and export field with their own separators
                ItemCase{"2024-01-02,10:11:12,1.5,m/s", 2, ",", false, "", "1.5"},
                ItemCase{"MeaValue:Value", 1, ":", false, "", "Value"}));

// ------------------------------------------------- GetItemName / GetItemValue

struct NameValueCase
{
    const char *text;
    int index;
    const char *name;
    const char *value;
};

class ItemNameValueTest : public ::testing::TestWithParam<NameValueCase>
{
};

TEST_P(ItemNameValueTest, SplitsItemAtFirstValueSeparator)
{
    const NameValueCase &c = GetParam();
    // Both helpers use ; between items and = between name and value.
    EXPECT_EQ(uCommon::GetItemName(U(c.text), c.index, false, U(";"), U("=")), U(c.name));
    EXPECT_EQ(uCommon::GetItemValue(U(c.text), c.index, U(";"), U("=")), U(c.value));
}

// The split is at the first =, so x=1=2 keeps 1=2 as the value. An item without =, such as c,
// gives empty name and value, and so does index 5, which is past the end.
INSTANTIATE_TEST_SUITE_P(ParameterTexts, ItemNameValueTest,
                         ::testing::Values(NameValueCase{"a=1;b=2", 0, "a", "1"},
                                           NameValueCase{"a=1;b=2", 1, "b", "2"},
                                           NameValueCase{"a=1;c", 1, "", ""},
                                           NameValueCase{"a=1;b=2", 5, "", ""},
                                           NameValueCase{"x=1=2", 0, "x", "1=2"},
                                           NameValueCase{"=v", 0, "", "v"}, NameValueCase{"k=", 0, "k", ""}));

TEST(ItemNameValue, EmptyValueSeparatorGivesNothing)
{
    // An empty value separator gives an empty name and value even though item a=1 exists.
    EXPECT_EQ(uCommon::GetItemName(U("a=1"), 0, false, U(";"), QString()), QString());
    EXPECT_EQ(uCommon::GetItemValue(U("a=1"), 0, U(";"), QString()), QString());
}

// ----------------------------------------------------------- GetParamValue

struct ParamCase
{
    const char *params;
    const char *name;
    bool ignoreCase;
    // For ParamExists this holds yes or no instead of a value, so one struct serves both suites.
    const char *expected;
};

class GetParamValueTest : public ::testing::TestWithParam<ParamCase>
{
};

TEST_P(GetParamValueTest, FindsValueOfName)
{
    const ParamCase &c = GetParam();
    // Uses ; and = as module parameter texts do; the message names text and name for the failing
    // case.
    EXPECT_EQ(uCommon::GetParamValue(U(c.params), U(c.name), c.ignoreCase, U(";"), U("=")), U(c.expected))
            << c.params << " / " << c.name;
}

// A doubled = is unescaped, and it does not end the item, so b is still found as 2. Names must
// match whole: a is not found inside ba, and ab is found apart from a. With a repeated name the
// first value, 1, wins. An item that names a without any value gives an empty result.
INSTANTIATE_TEST_SUITE_P(
        ModuleParameters, GetParamValueTest,
        ::testing::Values(ParamCase{"ModuleTitle=Live;ImageIndex=3", "imageindex", true, "3"},
                          ParamCase{"ModuleTitle=Live;ImageIndex=3", "imageindex", false, ""},
                          ParamCase{"ModuleTitle=Live;ImageIndex=3", "moduletitle", true, "Live"},
                          // a doubled '=' is a literal '=' of the value
                          ParamCase{"a=x==y;b=2", "a", true, "x=y"}, ParamCase{"a=x==y;b=2", "b", true, "2"},
                          ParamCase{"a=x==y;b=2", "x", true, ""}, ParamCase{"a=?????;b=1", "a", true, "="},
                          // the whole text is trimmed, the value is not
                          ParamCase{"  a=1  ", "a", true, "1"}, ParamCase{"a=1\t\r\n", "a", true, "1"},
                          ParamCase{"a= 1 ;b=2", "a", true, " 1 "},
                          // names are whole names
                          ParamCase{"ba=1;a=2", "a", true, "2"}, ParamCase{"a=1;ab=2", "ab", true, "2"},
                          ParamCase{"a;b=2", "a", true, ""}, ParamCase{";a=;b=1", "a", true, ""},
                          ParamCase{"a=1;a=2", "a", true, "1"}, ParamCase{"", "a", true, ""},
                          ParamCase{"   ", "a", true, ""}));

// -------------------------------------------------------------- ParamExists

class ParamExistsTest : public ::testing::TestWithParam<ParamCase>
{
};

TEST_P(ParamExistsTest, TellsWhetherNameIsGiven)
{
    const ParamCase &c = GetParam();
    // The expected text becomes a bool by comparison with yes.
    EXPECT_EQ(uCommon::ParamExists(U(c.params), U(c.name), c.ignoreCase, U(";"), U("=")),
              QByteArray(c.expected) == "yes")
            << c.params << " / " << c.name;
}

// A name counts whether or not it carries a value, as both a and b in a=1;b show, while ab=1 does
// not give a. Unlike GetParamValue, the text is not trimmed first, so spaces around a=1 hide the
// name.
INSTANTIATE_TEST_SUITE_P(Names, ParamExistsTest,
                         ::testing::Values(ParamCase{"message;string", "Message", true, "yes"},
                                           ParamCase{"message;string", "STRING", true, "yes"},
                                           ParamCase{"message;string", "msg", true, "no"},
                                           ParamCase{"message;string", "Message", false, "no"},
                                           ParamCase{"a=1;b", "b", true, "yes"},
                                           ParamCase{"a=1;b", "a", true, "yes"},
                                           ParamCase{"ab=1", "a", true, "no"},
                                           // the untrimmed text is framed
                                           ParamCase{"  a=1  ", "a", true, "no"},
                                           ParamCase{"", "a", true, "no"},
                                           ParamCase{" \t ", "a", true, "no"}));

// -------------------------------------------------------------- SubStrCount

struct CountCase
{
    const char *text;
    const char *subStr;
    bool ignoreCase;
    // -1 marks an empty text, which is different from the 0 given for an empty substring in a
    // non-empty text.
    int expected;
};

class SubStrCountTest : public ::testing::TestWithParam<CountCase>
{
};

TEST_P(SubStrCountTest, CountsOccurrencesWithoutOverlap)
{
    const CountCase &c = GetParam();
    EXPECT_EQ(uCommon::SubStrCount(U(c.text), U(c.subStr), c.ignoreCase), c.expected)
            << c.text << " / " << c.subStr;
}

// Counting resumes after each match, so aaaa holds aa twice and aaa only once. In a;b;;c the
// adjacent separators count separately, 3 in all. With ignoreCase false, AbAB has no ab.
INSTANTIATE_TEST_SUITE_P(Separators, SubStrCountTest,
                         ::testing::Values(CountCase{"", ".", false, -1}, CountCase{"", "", false, -1},
                                           CountCase{"a.b.c", ".", false, 2},
                                           CountCase{"aaaa", "aa", false, 2},
                                           CountCase{"aaa", "aa", false, 1}, CountCase{"abc", "", false, 0},
                                           CountCase{"abc", "x", false, 0}, CountCase{"AbAB", "ab", true, 2},
                                           CountCase{"AbAB", "ab", false, 0},
                                           CountCase{"a;b;;c", ";", false, 3}));

// ----------------------------------------------------------------- IsNumber

struct NumberCase
{
    // Installed as uPublic's decimal separator for the case; the thousand separator becomes the
    // other of comma and dot.
    const char *decimal;
    const char *text;
    bool expected;
};

class IsNumberTest : public ::testing::TestWithParam<NumberCase>
{
protected:
    void SetUp() override
    {
        // The globals are saved so that the values each case installs do not leak into later
        // tests.
        m_decimal = uPublic::LocaleDecimalSeparator;
        m_thousand = uPublic::LocaleThousandSeparator;
    }
    void TearDown() override
    {
        uPublic::LocaleDecimalSeparator = m_decimal;
        uPublic::LocaleThousandSeparator = m_thousand;
    }

private:
    QString m_decimal;
    QString m_thousand;
};

TEST_P(IsNumberTest, AcceptsNumbersInLocaleFormatOnly)
{
    const NumberCase &c = GetParam();
    uPublic::LocaleDecimalSeparator = U(c.decimal);
    // A decimal comma pairs with a thousand dot, and anything else pairs with a thousand comma,
    // including the empty separator of the last case.
    uPublic::LocaleThousandSeparator = U(QByteArray(c.decimal) == "," ? "." : ",");
    EXPECT_EQ(uCommon::IsNumber(U(c.text)), c.expected)
            << "'" << c.text << "' with decimal '" << c.decimal << "'";
}

// Thousand separators are refused under either setting, as 1,000.5 shows, and so are inner spaces.
// Surrounding whitespace is trimmed, and an exponent needs digits after e. A magnitude that is too
// large, such as 1E5000 or 0.001e4936, is refused, while a very small one, such as 1E-5000 or the
// long literal ending in 1e-4900, is accepted.
INSTANTIATE_TEST_SUITE_P(
        LocaleDecimalSeparator, IsNumberTest,
        ::testing::Values(
                NumberCase{",", " 12,5 ", true}, NumberCase{".", " 12,5 ", false},
                NumberCase{",", "1,000.5", false}, NumberCase{".", "1,000.5", false},
                NumberCase{".", "12.5", true}, NumberCase{",", "12.5", false}, NumberCase{".", "-1E-6", true},
                NumberCase{".", "+3", true}, NumberCase{".", "2e+10", true}, NumberCase{".", "\t7\r\n", true},
                NumberCase{".", ".5", true}, NumberCase{".", "5.", true}, NumberCase{".", "012.50", true},
                NumberCase{".", "", false}, NumberCase{".", "  ", false}, NumberCase{".", ".", false},
                NumberCase{".", "-", false}, NumberCase{".", "1e", false}, NumberCase{".", "1 000", false},
                NumberCase{".", "0x10", false}, NumberCase{".", "abc", false},
                NumberCase{".", "12abc", false}, NumberCase{".", "NAN", false}, NumberCase{".", "INF", false},
                NumberCase{".", "1E5000", false}, NumberCase{".", "1E-5000", true},
                NumberCase{".",
                           "0.0000000000000000000000000000000000000000000000000000000000000000000000"
                           "0000000000000000000000000000000000000000000000000000000000000000000000"
                           "0000000000000000000000000000000000000000000000000000000000000000000000"
                           "0000000000000000000000000000000000000000000000000000000000000000000000"
                           "00000000000000000000000000000000000000000000000000000000000000000000001e-4900",
                           true},
                NumberCase{".", "0.001e4936", false}, NumberCase{"", "1.5", true}));

// When the user's separator is longer than one character, only its first
// character is the decimal separator.
TEST(IsNumber, LongDecimalSeparatorUsesItsFirstCharacter)
{
    // Saved and restored by hand because this plain test has no fixture; EXPECT failures do not
    // return early, so the restore still runs.
    const QString saved = uPublic::LocaleDecimalSeparator;
    uPublic::LocaleDecimalSeparator = U(",.");
    // With ,. set, the comma alone serves as the decimal mark, so 1,5 is a number, while 1,.5,
    // which spells out both characters, is not.
    EXPECT_TRUE(uCommon::IsNumber(U("1,5")));
    EXPECT_FALSE(uCommon::IsNumber(U("1,.5")));
    uPublic::LocaleDecimalSeparator = saved;
}

} // namespace
