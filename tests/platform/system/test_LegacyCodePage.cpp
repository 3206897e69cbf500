/*
 * Checks a codec for legacy Windows code pages by table. Decode turns bytes in a named code page
 * into a QString, Encode goes the other way, and Name picks the code page from a locale. Each
 * CodePageCase row pairs a code page name with its bytes and the expected text spelled as UTF-8,
 * so one row layout serves both directions. Bytes that cannot be read must come back marked,
 * characters that cannot be written must become a question mark, and an unknown code page name
 * still passes ASCII through.
 */
#include "LegacyCodePage.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Builds the expected QString from the UTF-8 spelled in a row, so the tables can hold plain byte
// literals whatever encoding the source file itself is read in.
QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// One table row. Its name is also the gtest parameter name, so it must be unique within a suite
// and use only letters, digits and underscores.
struct CodePageCase
{
    const char *name;
    const char *codePage;
    // Built from a C string literal, so the bytes stop at the first zero byte and no row can hold
    // a zero inside.
    QByteArray bytes;
    const char *text; // UTF-8
};

// gtest calls this overload when printing a parameter, so a failing row shows its name rather than
// a dump of raw bytes.
void PrintTo(const CodePageCase &c, std::ostream *os)
{
    *os << c.name;
}

class LegacyCodePageDecode : public ::testing::TestWithParam<CodePageCase>
{
};

TEST_P(LegacyCodePageDecode, ReadsTheWindowsProgramsTextsAndMarksWhatItCannotRead)
{
    const CodePageCase &c = GetParam();
    // The invalid_lead rows check that one bad byte costs one mark and the next byte is read on
    // its own. The lead_before_line_end and truncated_at_end rows check that a lead byte with no
    // usable trail still yields a mark, and that a following newline is kept rather than swallowed
    // as a trail.
    EXPECT_EQ(LegacyCodePage::Decode(c.bytes, c.codePage), Q(c.text));
}

// In big5_trail_byte_in_ascii_range the second byte of a pair is below 0x80, yet it must be read
// as the trail and not as ASCII. In unknown_code_page_keeps_ascii each byte above 0x7F gets its
// own mark.
INSTANTIATE_TEST_SUITE_P(
        Table, LegacyCodePageDecode,
        ::testing::Values(
                CodePageCase{"gb18030_two_byte", "GB18030", "[\xD6\xD0\xCE\xC4]",
                             "[\xE4\xB8\xAD\xE6\x96\x87]"},
                CodePageCase{"gb18030_four_byte", "GB18030", "\x81\x30\x81\x30", "\xC2\x80"},
                CodePageCase{"gb18030_beyond_the_bmp", "GB18030", "\x94\x39\xFC\x36", "\xF0\x9F\x98\x80"},
                CodePageCase{"gb18030_byte_order_mark_kept", "GB18030", "x\x84\x31\x95\x33", "x\xEF\xBB\xBF"},
                CodePageCase{"gb18030_invalid_lead", "GB18030",
                             "a\xFF"
                             "b",
                             "a\xEF\xBF\xBD"
                             "b"},
                CodePageCase{"gb18030_lead_before_line_end", "GB18030", "a\xD6\nb", "a\xEF\xBF\xBD\nb"},
                CodePageCase{"gb18030_truncated_at_end", "GB18030", "a\xD6", "a\xEF\xBF\xBD"},
                CodePageCase{"big5", "BIG5", "\xB7\x73\xB2\xD3\xA9\xFA\xC5\xE9",
                             "\xE6\x96\xB0\xE7\xB4\xB0\xE6\x98\x8E\xE9\xAB\x94"},
                CodePageCase{"big5_trail_byte_in_ascii_range", "BIG5",
                             "\xA7\xBA\xCA\x5E=", "\xE5\xAE\x8B\xE4\xBD\x93="},
                CodePageCase{"big5_invalid_lead", "BIG5", "\xFF\xA4\xA4", "\xEF\xBF\xBD\xE4\xB8\xAD"},
                CodePageCase{"windows_1252", "WINDOWS-1252",
                             "25\xB0"
                             "C \x80 M\xFCller",
                             "25\xC2\xB0"
                             "C \xE2\x82\xAC M\xC3\xBCller"},
                CodePageCase{"windows_1252_undefined_byte", "WINDOWS-1252",
                             "a\x81"
                             "b",
                             "a\xEF\xBF\xBD"
                             "b"},
                CodePageCase{"empty", "GB18030", "", ""},
                CodePageCase{"unknown_code_page_keeps_ascii", "NO-SUCH-CODE-PAGE",
                             "a\xD6\xD0"
                             "b",
                             "a\xEF\xBF\xBD\xEF\xBF\xBD"
                             "b"}),
        [](const ::testing::TestParamInfo<CodePageCase> &info) { return std::string(info.param.name); });

class LegacyCodePageEncode : public ::testing::TestWithParam<CodePageCase>
{
};

TEST_P(LegacyCodePageEncode, WritesInTheCodePageAndAQuestionMarkForWhatItCannotHold)
{
    const CodePageCase &c = GetParam();
    // Runs the same row layout the other way: text is the input and bytes the expected output.
    EXPECT_EQ(LegacyCodePage::Encode(Q(c.text), c.codePage), c.bytes);
}

// In big5_pair_beyond_the_bmp_is_one_question_mark, a surrogate pair BIG5 cannot hold must become
// a single question mark, not one per UTF-16 unit, so the result is the three bytes a?b.
INSTANTIATE_TEST_SUITE_P(
        Table, LegacyCodePageEncode,
        ::testing::Values(CodePageCase{"gb18030", "GB18030", "\xD0\xC2\xB9\xAB\xCB\xBE",
                                       "\xE6\x96\xB0\xE5\x85\xAC\xE5\x8F\xB8"},
                          CodePageCase{"gb18030_beyond_the_bmp", "GB18030", "\x94\x39\xFC\x36",
                                       "\xF0\x9F\x98\x80"},
                          CodePageCase{"big5", "BIG5", "\xB7\x73\xA4\xBD\xA5\x71",
                                       "\xE6\x96\xB0\xE5\x85\xAC\xE5\x8F\xB8"},
                          CodePageCase{"big5_pair_beyond_the_bmp_is_one_question_mark", "BIG5", "a?b",
                                       "a\xF0\x9F\x98\x80"
                                       "b"},
                          CodePageCase{"windows_1252", "WINDOWS-1252",
                                       "Gr\xFC\xDF"
                                       "e \x80",
                                       "Gr\xC3\xBC\xC3\x9F"
                                       "e \xE2\x82\xAC"},
                          CodePageCase{"windows_1252_without_chinese", "WINDOWS-1252", "?-?",
                                       "\xE4\xB8\xAD-\xE6\x96\x87"},
                          CodePageCase{"unknown_code_page_keeps_ascii", "NO-SUCH-CODE-PAGE", "a?b",
                                       "a\xC3\xA9"
                                       "b"}),
        [](const ::testing::TestParamInfo<CodePageCase> &info) { return std::string(info.param.name); });

TEST(LegacyCodePage, LoneSurrogateIsWrittenAsAQuestionMark)
{
    // A high surrogate followed by a letter, and a low surrogate at the very end, so neither forms
    // a pair; every code page must write each of them as one question mark.
    const QString text = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00);
    // The streamed code page name tags any failure with the page it came from.
    for (const char *codePage : {"GB18030", "BIG5", "WINDOWS-1252"})
        EXPECT_EQ(LegacyCodePage::Encode(text, codePage), QByteArray("a?b?")) << codePage;
}

TEST(LegacyCodePage, LongTextsConvertWhole)
{
    QByteArray bytes;
    QString text;
    // Each round is four bytes in and three characters out, repeated 100000 times, so the whole
    // 400000-byte input must decode to exactly the repeated text.
    for (int i = 0; i < 100000; ++i) {
        bytes += "\xD6\xD0"
                 "a\xFF";
        text += Q("\xE4\xB8\xAD"
                  "a\xEF\xBF\xBD");
    }
    EXPECT_EQ(LegacyCodePage::Decode(bytes, "GB18030"), text);
    // Every U+FFFD becomes the four bytes GB18030 has for it.
    EXPECT_EQ(LegacyCodePage::Encode(text, "GB18030").size(), 100000 * 7);
}

// Simplified Chinese regions, and the zh_Hans script even with a Hong Kong region, give GB18030.
// Taiwan, Hong Kong and Macao give BIG5. Every other locale in the table, Japanese and C included,
// falls back to WINDOWS-1252.
TEST(LegacyCodePage, TheLocaleChoosesTheCodePage)
{
    const struct
    {
        const char *locale;
        const char *codePage;
    } cases[] = {
            {"zh_CN", "GB18030"},      {"zh_SG", "GB18030"},      {"zh_Hans_HK", "GB18030"},
            {"zh_TW", "BIG5"},         {"zh_HK", "BIG5"},         {"zh_MO", "BIG5"},
            {"en_US", "WINDOWS-1252"}, {"de_DE", "WINDOWS-1252"}, {"ja_JP", "WINDOWS-1252"},
            {"C", "WINDOWS-1252"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LegacyCodePage::Name(QLocale(QString::fromLatin1(c.locale))), QByteArray(c.codePage))
                << c.locale;
    // Name without an argument must agree with the answer for the system locale.
    EXPECT_EQ(LegacyCodePage::Name(), LegacyCodePage::Name(QLocale::system()));
}

} // namespace
