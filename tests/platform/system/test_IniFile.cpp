/*
 * Tests TIniFile, which reads and writes sectioned key=value files, and IniText, which turns a
 * file's bytes into lines and back. Each test writes raw bytes into a fresh temporary folder
 * through the fixture's Put, builds a TIniFile on that path and, after writing, compares the exact
 * bytes read back through Get. The reading tests cover lookup rules, encodings (UTF-8 with or
 * without a signature, UTF-16 with a signature, the locale's legacy code page) and the cutting of
 * long values. The writing tests check that a write changes only its own line and keeps the line
 * ends, signatures, encoding and undecodable bytes of every other line. The legacy tests choose
 * their sample file by the process's locale.
 */
#include "Exception.h"
#include "IniFile.h"
#include "IniText.h"
#include "LegacyCodePage.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class IniFileTest : public ::testing::Test
{
protected:
    // Paths resolve inside FDir, a QTemporaryDir that is deleted with the fixture, so no two tests
    // share files.
    QString PathOf(const QString &name) const { return FDir.filePath(name); }

    // WriteOnly truncates any earlier content, and the QFile is closed on return, so the bytes are
    // on disk before a TIniFile is built from the returned path.
    QString Put(const QByteArray &bytes, const QString &name = QStringLiteral("Config.ini")) const
    {
        QFile file(PathOf(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // A file that cannot be opened gives an empty array, so a missing file compares as empty
    // content.
    QByteArray Get(const QString &name = QStringLiteral("Config.ini")) const
    {
        QFile file(PathOf(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir FDir;
};

QString Q(const char *utf8)
{
    // Texts in these tests are written as UTF-8 byte escapes.
    return QString::fromUtf8(utf8);
}

QByteArray Utf16(const QString &text, QStringConverter::Encoding codec, const char *signature)
{
    QStringEncoder encoder(codec);
    // The two given signature bytes go in front of the encoded text.
    return QByteArray(signature, 2) + QByteArray(encoder(text));
}

} // namespace

// ---- reading ----------------------------------------------------------------

struct ReadCase
{
    const char *name;
    const char *file;
    const char *section;
    const char *key;
    const char *expected; // nullptr: the default comes back
};

void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class IniFileReadString : public IniFileTest, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(IniFileReadString, FindsValuesAsTheProfileFunctionsDo)
{
    // ReadString and ValueExists must agree: a key with an empty value exists and gives "", while
    // a missing key gives the default.
    const ReadCase &c = GetParam();
    const TIniFile ini(Put(QByteArray(c.file)));
    const QString value = ini.ReadString(Q(c.section), Q(c.key), QStringLiteral("<default>"));
    EXPECT_EQ(value, c.expected ? Q(c.expected) : QStringLiteral("<default>"));
    EXPECT_EQ(ini.ValueExists(Q(c.section), Q(c.key)), c.expected != nullptr);
}

// Section and key names ignore case, blanks around names and values are trimmed, one pair of
// matching quotes is dropped, and the first '=' splits key from value. The first of duplicate keys
// or sections wins, and a repeated section's keys are never seen. A header without ']' still opens
// its section. After a signature, each byte of a broken UTF-8 sequence reads as one U+FFFD, and
// the signature counts only at the start of the file.
INSTANTIATE_TEST_SUITE_P(
        Table, IniFileReadString,
        ::testing::Values(
                ReadCase{"plain", "[Anemometer]\nVID=04D8\n", "Anemometer", "VID", "04D8"},
                ReadCase{"section_and_key_ignore_case", "[ANEMOMETER]\nvid=04D8\n", "Anemometer", "VID",
                         "04D8"},
                ReadCase{"blanks_around_key_and_value", "[A]\n  key \t=  some value  \n", "A", "key",
                         "some value"},
                ReadCase{"blanks_in_header", "  [ A ]  \nkey=v\n", "A", "key", "v"},
                ReadCase{"double_quotes_dropped", "[A]\nkey=\" padded \"\n", "A", "key", " padded "},
                ReadCase{"single_quotes_dropped", "[A]\nkey='x'\n", "A", "key", "x"},
                ReadCase{"unmatched_quote_kept", "[A]\nkey=\"x\n", "A", "key", "\"x"},
                ReadCase{"value_keeps_later_equals", "[A]\nkey=a=b==c\n", "A", "key", "a=b==c"},
                ReadCase{"empty_value_exists", "[A]\nkey=\n", "A", "key", ""},
                ReadCase{"comment_line_is_no_entry", "[A]\n;key=1\n", "A", "key", nullptr},
                ReadCase{"line_without_equals_is_no_entry", "[A]\nkey\n", "A", "key", nullptr},
                ReadCase{"key_of_other_section", "[A]\nx=1\n[B]\nkey=2\n", "A", "key", nullptr},
                ReadCase{"entry_before_any_section", "key=1\n[A]\n", "A", "key", nullptr},
                ReadCase{"missing_section", "[A]\nkey=1\n", "B", "key", nullptr},
                ReadCase{"empty_file", "", "A", "key", nullptr},
                ReadCase{"first_of_duplicate_keys", "[A]\nkey=1\nKEY=2\n", "A", "key", "1"},
                ReadCase{"first_of_duplicate_sections", "[A]\nkey=1\n[a]\nkey=2\nother=3\n", "A", "key", "1"},
                ReadCase{"later_duplicate_section_ignored", "[A]\nkey=1\n[a]\nother=3\n", "A", "other",
                         nullptr},
                ReadCase{"header_without_bracket", "[A\nkey=1\n", "A", "key", "1"},
                ReadCase{"cr_only_line_ends", "[A]\rx=1\rkey=2\r[B]\rkey=3", "A", "key", "2"},
                ReadCase{"crlf_line_ends", "[A]\r\nkey=2\r\n", "A", "key", "2"},
                ReadCase{"no_final_line_end", "[A]\nkey=last", "A", "key", "last"},
                ReadCase{"invalid_utf8_after_a_signature_reads_as_replacement",
                         "\xEF\xBB\xBF[A]\nkey=a\xFF\xC3(b\n", "A", "key", "a\xEF\xBF\xBD\xEF\xBF\xBD(b"},
                ReadCase{"truncated_utf8_after_a_signature", "\xEF\xBB\xBF[A]\nkey=a\xE4\xB8", "A", "key",
                         "a\xEF\xBF\xBD\xEF\xBF\xBD"},
                ReadCase{"utf8_signature", "\xEF\xBB\xBF[A]\nkey=\xE4\xB8\xAD\xE6\x96\x87\n", "A", "key",
                         "\xE4\xB8\xAD\xE6\x96\x87"},
                ReadCase{"signature_written_twice", "\xEF\xBB\xBF\xEF\xBB\xBF[A]\nkey=1\n", "A", "key", "1"},
                ReadCase{"mark_after_an_invalid_byte_is_kept",
                         "\xEF\xBB\xBF[A]\nkey=a\xFF\xEF\xBB\xBF"
                         "b\n",
                         "A", "key",
                         "a\xEF\xBF\xBD\xEF\xBB\xBF"
                         "b"}),
        [](const ::testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

TEST_F(IniFileTest, MissingFileGivesDefaultsAndNoSections)
{
    // The folder is empty, so every read gives its default and nothing may create the file.
    const TIniFile ini(PathOf(QStringLiteral("absent.ini")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("k"), 7), 7);
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("A")));
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    EXPECT_FALSE(QFile::exists(ini.FileName()));
}

TEST_F(IniFileTest, NulBytesAreIgnored)
{
    // The length 25 keeps the NUL bytes, which sit inside the section name, the key and the value;
    // a plain C string would stop at the first.
    const TIniFile ini(Put(QByteArray("[Ane\0mometer]\nVI\0D=04\0D8\n", 25)));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Anemometer"), QStringLiteral("VID"), QString()),
              QStringLiteral("04D8"));
}

TEST_F(IniFileTest, Utf16FilesWithSignatureAreRead)
{
    const QString text = Q("[Sprache]\r\nName=Gr\xC3\xBC\xC3\x9F"
                           "e \xE4\xB8\xAD\r\n");
    // The same text in both UTF-16 byte orders, each starting with its own signature.
    for (const QByteArray &bytes : {Utf16(text, QStringConverter::Utf16LE, "\xFF\xFE"),
                                    Utf16(text, QStringConverter::Utf16BE, "\xFE\xFF")}) {
        const TIniFile ini(Put(bytes));
        EXPECT_EQ(ini.ReadString(QStringLiteral("Sprache"), QStringLiteral("Name"), QString()),
                  Q("Gr\xC3\xBC\xC3\x9F"
                    "e \xE4\xB8\xAD"));
    }
    // A damaged file of odd length still reads what it can.
    QByteArray odd = Utf16(QStringLiteral("[A]\nk=v\n"), QStringConverter::Utf16LE, "\xFF\xFE");
    // One extra byte makes the length odd, leaving half a code unit at the end.
    odd.append('\x41');
    const TIniFile ini(Put(odd));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), QString()), QStringLiteral("v"));
}

TEST_F(IniFileTest, LongValuesAreCutTo2047Characters)
{
    // The 5 MiB text serves as a value, as a section name and as a line without '=', and the
    // entries after each must still be found.
    const QByteArray longValue(5 * 1024 * 1024, 'x');
    const TIniFile ini(
            Put("[A]\nkey=" + longValue + "\nnext=1\n[" + longValue + "]\n" + longValue + "\n[B]\nk=2"));
    // Values are cut to 2047 UTF-16 code units; the rest of the line is dropped and the next line
    // is read as usual.
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("key"), QString()), QString(2047, u'x'));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("next"), QString()), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("B"), QStringLiteral("k"), QString()), QStringLiteral("2"));
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("A")),
              QStringList({QStringLiteral("key=") + QString(2047, u'x'), QStringLiteral("next=1")}));
    // The long header still counts as a section, giving A, the long one and B.
    EXPECT_EQ(ini.ReadSections().size(), 3);
}

TEST_F(IniFileTest, CutValueCountsUtf16CodeUnits)
{
    // 2046 ASCII characters, then a character outside the BMP: the cut falls
    // inside its surrogate pair, and the lone half reads as U+FFFD.
    const TIniFile ini(Put("[A]\nk=" + QByteArray(2046, 'a') + "\xF0\x9F\x98\x80" + "\n"));
    const QString value = ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), QString());
    // 2046 'a' plus the high surrogate make 2047 code units; its low half falls past the cut.
    ASSERT_EQ(value.size(), 2047);
    EXPECT_EQ(value.back(), QChar(QChar::ReplacementCharacter));
}

struct IntegerCase
{
    const char *text;
    int expected;
};

void PrintTo(const IntegerCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class IniFileReadInteger : public IniFileTest, public ::testing::WithParamInterface<IntegerCase>
{
};

TEST_P(IniFileReadInteger, ReadsDecimalOrPrefixedHexadecimal)
{
    const TIniFile ini(Put(QByteArray("[A]\nk=") + GetParam().text + "\n"));
    // -77 is not in any text of the table, so it shows when the text was refused.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("k"), -77), GetParam().expected);
}

// Hexadecimal after 0x or 0X is taken as 32 bits, so 0xFFFFFFFF gives -1. Leading zeros don't
// count, but nine significant hex digits don't fit and give the default. Decimal text outside int,
// trailing letters, empty text, a bare prefix and a sign after the prefix also give the default.
INSTANTIATE_TEST_SUITE_P(
        Table, IniFileReadInteger,
        ::testing::Values(IntegerCase{"12", 12}, IntegerCase{"-5", -5}, IntegerCase{"+5", 5},
                          IntegerCase{"0x10", 16}, IntegerCase{"0X1f", 31}, IntegerCase{"0xFFFFFFFF", -1},
                          IntegerCase{"0x123456789", -77}, IntegerCase{"0x0000000010", 16},
                          IntegerCase{"0x00000000000000000000FFFFFFFF", -1}, IntegerCase{"0x", -77},
                          IntegerCase{"0x-1", -77}, IntegerCase{"0xg", -77}, IntegerCase{"abc", -77},
                          IntegerCase{"", -77}, IntegerCase{"12a", -77}, IntegerCase{"99999999999", -77}));

TEST_F(IniFileTest, ReadBoolIsTrueForEveryNonZeroInteger)
{
    const TIniFile ini(Put("[A]\ntwo=2\nzero=0\nyes=yes\nminus=-1\n"));
    const QString a = QStringLiteral("A");
    // ReadBool works through the integer reading: any nonzero number is true, and a text that is
    // no number gives the default back, as the two reads of "yes" show.
    EXPECT_TRUE(ini.ReadBool(a, QStringLiteral("two"), false));
    EXPECT_FALSE(ini.ReadBool(a, QStringLiteral("zero"), true));
    EXPECT_TRUE(ini.ReadBool(a, QStringLiteral("minus"), false));
    EXPECT_TRUE(ini.ReadBool(a, QStringLiteral("yes"), true));
    EXPECT_FALSE(ini.ReadBool(a, QStringLiteral("yes"), false));
}

TEST_F(IniFileTest, SectionsAndTheirEntriesComeInFileOrderEachOnce)
{
    // "[public]" repeats "[PUBLIC]" when case is ignored and so is listed once; "B=3" repeats "b"
    // and ";c=4" is a comment, leaving b and a in TfrmMain, with "a" keeping the value "x=y".
    const TIniFile ini(Put("[PUBLIC]\nMessage.A=1\n[TfrmMain]\nb=2\nB=3\na=x=y\n;c=4\n[public]\nMessage.B=5\n"
                           "[Empty]\n"));
    EXPECT_EQ(ini.ReadSections(),
              QStringList({QStringLiteral("PUBLIC"), QStringLiteral("TfrmMain"), QStringLiteral("Empty")}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("tfrmmain")),
              QStringList({QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("TfrmMain")),
              QStringList({QStringLiteral("b=2"), QStringLiteral("a=x=y")}));
    EXPECT_TRUE(ini.ReadSectionValues(QStringLiteral("Empty")).isEmpty());
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("empty")));

    // The one-pass reading gives the same as asking section by section.
    const QList<TIniFile::SectionValues> all = ini.ReadAllSectionValues();
    ASSERT_EQ(all.size(), 3);
    for (const TIniFile::SectionValues &section : all)
        EXPECT_EQ(section.values, ini.ReadSectionValues(section.name)) << section.name.toStdString();
}

TEST_F(IniFileTest, ManyKeysAndSectionsAreReadInFull)
{
    QByteArray text;
    // 2000 sections of 50 keys and one of 100000 keys check that nothing is capped by count.
    for (int section = 0; section < 2000; ++section) {
        text += "[S" + QByteArray::number(section) + "]\n";
        for (int key = 0; key < 50; ++key)
            text += "Key" + QByteArray::number(key) + "=" + QByteArray::number(section * 100 + key) + "\n";
    }
    text += "[Big]\n";
    for (int key = 0; key < 100000; ++key)
        text += "k" + QByteArray::number(key) + "=v\n";
    const TIniFile ini(Put(text));
    const QList<TIniFile::SectionValues> all = ini.ReadAllSectionValues();
    ASSERT_EQ(all.size(), 2001);
    // Section 1999, key 49 holds 1999 * 100 + 49 = 199949.
    EXPECT_EQ(all.at(1999).values.at(49), QStringLiteral("Key49=199949"));
    EXPECT_EQ(all.back().values.size(), 100000);
}

// ---- writing ----------------------------------------------------------------

TEST_F(IniFileTest, FirstWriteCreatesFileAndSection)
{
    // No file exists yet, so the first write creates it. New sections and keys are appended in
    // write order with '\n' ends, true is written as 1, and non-ASCII text as UTF-8 without a
    // signature.
    TIniFile ini(PathOf(QStringLiteral("Config.ini")));
    ini.WriteString(QStringLiteral("Anemometer"), QStringLiteral("CompanyName"), QString());
    ini.WriteBool(QStringLiteral("Anemometer"), QStringLiteral("ReceZeroWind"), true);
    ini.WriteInteger(QStringLiteral("Anemometer"), QStringLiteral("FontSize"), -8);
    ini.WriteString(QStringLiteral("Config"), QStringLiteral("language"), Q("\xE4\xB8\xAD"));
    EXPECT_EQ(Get(), QByteArray("[Anemometer]\nCompanyName=\nReceZeroWind=1\nFontSize=-8\n[Config]\n"
                                "language=\xE4\xB8\xAD\n"));
}

struct WriteCase
{
    const char *name;
    const char *before;
    const char *section;
    const char *key;
    const char *value;
    const char *after;
};

void PrintTo(const WriteCase &c, std::ostream *os)
{
    *os << c.name;
}

class IniFileWrite : public IniFileTest, public ::testing::WithParamInterface<WriteCase>
{
};

TEST_P(IniFileWrite, ChangesOnlyItsOwnLine)
{
    const WriteCase &c = GetParam();
    TIniFile ini(Put(QByteArray(c.before)));
    // Only the named key's line may change; every other byte of the file must come back as it was.
    ini.WriteString(Q(c.section), Q(c.key), Q(c.value));
    EXPECT_EQ(Get(), QByteArray(c.after));
}

// A replaced line takes the caller's spelling of the key and loses its old blanks, and a new key
// goes after the section's last entry, before blank lines. A last line without an end gets one
// before anything is appended. Each line keeps its own end, and undecodable bytes and signatures
// elsewhere are written back unchanged. Line breaks inside a value become spaces, each "\r\n" two
// of them. A key is matched in the first of duplicate sections.
INSTANTIATE_TEST_SUITE_P(
        Table, IniFileWrite,
        ::testing::Values(WriteCase{"replaces_value_keeps_comments_and_spelling",
                                    "; mine\n[anemometer]\n  vid = 1 \n\n[Config]\n", "Anemometer", "VID",
                                    "04D8", "; mine\n[anemometer]\nVID=04D8\n\n[Config]\n"},
                          WriteCase{"appends_key_before_blank_line", "[A]\nx=1\n\n[B]\ny=2\n", "A", "z", "3",
                                    "[A]\nx=1\nz=3\n\n[B]\ny=2\n"},
                          WriteCase{"appends_section_after_last_line_without_end", "[A]\nx=1", "B", "y", "2",
                                    "[A]\nx=1\n[B]\ny=2\n"},
                          WriteCase{"appends_key_to_last_line_without_end", "[A]\nx=1", "A", "y", "2",
                                    "[A]\nx=1\ny=2\n"},
                          WriteCase{"keeps_crlf", "[A]\r\nx=1\r\n[B]\r\n", "A", "y", "2",
                                    "[A]\r\nx=1\r\ny=2\r\n[B]\r\n"},
                          WriteCase{"keeps_cr_only", "[A]\rx=1\r", "A", "x", "2", "[A]\rx=2\r"},
                          WriteCase{"keeps_mixed_line_ends", "[A]\r\nx=1\n[B]\ry=1", "B", "y", "2",
                                    "[A]\r\nx=1\n[B]\ry=2"},
                          WriteCase{"keeps_invalid_utf8_of_other_lines", "[A]\nname=\xD6\xD0\xCE\xC4\nx=1\n",
                                    "A", "x", "2", "[A]\nname=\xD6\xD0\xCE\xC4\nx=2\n"},
                          WriteCase{"keeps_utf8_signature", "\xEF\xBB\xBF[A]\nx=1\n", "A", "x", "2",
                                    "\xEF\xBB\xBF[A]\nx=2\n"},
                          WriteCase{"keeps_a_signature_written_twice", "\xEF\xBB\xBF\xEF\xBB\xBF[A]\nx=1\n",
                                    "A", "x", "2", "\xEF\xBB\xBF\xEF\xBB\xBF[A]\nx=2\n"},
                          WriteCase{"keeps_a_mark_after_an_invalid_byte",
                                    "\xEF\xBB\xBF[A]\nn=a\xFF\xEF\xBB\xBF"
                                    "b\nx=1\n",
                                    "A", "x", "2",
                                    "\xEF\xBB\xBF[A]\nn=a\xFF\xEF\xBB\xBF"
                                    "b\nx=2\n"},
                          // Not the valid C3 A9 that the two invalid bytes would make without the mark.
                          WriteCase{"keeps_invalid_byte_mark_invalid_byte",
                                    "\xEF\xBB\xBF[A]\nn=\xC3\xEF\xBB\xBF\xA9\nx=1\n", "A", "x", "2",
                                    "\xEF\xBB\xBF[A]\nn=\xC3\xEF\xBB\xBF\xA9\nx=2\n"},
                          WriteCase{"writes_first_of_duplicates", "[A]\nx=1\nX=2\n[a]\nx=3\n", "a", "X", "9",
                                    "[A]\nX=9\nX=2\n[a]\nx=3\n"},
                          WriteCase{"line_breaks_in_value_stay_on_the_line", "[A]\n", "A", "x",
                                    "one\r\ntwo\nthree", "[A]\nx=one  two three\n"}),
        [](const ::testing::TestParamInfo<WriteCase> &info) { return std::string(info.param.name); });

TEST_F(IniFileTest, WriteKeepsNulBytesOfOtherLines)
{
    // The length 15 keeps the NUL byte, which a plain C string would end at.
    TIniFile ini(Put(QByteArray("[A]\nn=a\0b\nx=1\n", 15)));
    ini.WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2"));
    EXPECT_EQ(Get(), QByteArray("[A]\nn=a\0b\nx=2\n", 15));
}

TEST_F(IniFileTest, WriteKeepsUtf16Encoding)
{
    const QString before = QStringLiteral("[A]\r\nx=1\r\n");
    // After a key is added, the file stays UTF-16LE with its signature and CRLF ends, and the new
    // value reads back.
    TIniFile ini(Put(Utf16(before, QStringConverter::Utf16LE, "\xFF\xFE")));
    ini.WriteString(QStringLiteral("A"), QStringLiteral("y"), Q("\xC3\xBC"));
    EXPECT_EQ(Get(), Utf16(Q("[A]\r\nx=1\r\ny=\xC3\xBC\r\n"), QStringConverter::Utf16LE, "\xFF\xFE"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("y"), QString()), Q("\xC3\xBC"));
}

TEST_F(IniFileTest, Utf16FileOfOddLengthKeepsItsLastByteBehindTheNewEntry)
{
    const QByteArray odd = "\x41";
    // Whether the last line ends in CRLF or not, the stray odd byte stays at the very end, after
    // the appended line.
    for (const char *before : {"[A]\r\nx=1\r\n", "[A]\r\nx=1"}) {
        TIniFile ini(Put(Utf16(Q(before), QStringConverter::Utf16LE, "\xFF\xFE") + odd));
        ini.WriteString(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("2"));
        EXPECT_EQ(Get(),
                  Utf16(QStringLiteral("[A]\r\nx=1\r\ny=2\r\n"), QStringConverter::Utf16LE, "\xFF\xFE") + odd)
                << before;
    }
}

// ---- files of the Windows program, in the locale's legacy code page ----------

// A "Config.ini" as the Windows program wrote it in one legacy code page.
struct LegacyConfig
{
    const char *codePage;
    QByteArray company; // the company name's bytes
    const char *companyText; // and what they read as (UTF-8)
    QByteArray font;
    const char *fontText;
    QByteArray damaged; // bytes the code page cannot decode
    const char *newCompany; // a company name the code page can hold (UTF-8)
    QByteArray newCompanyBytes;
};

// One sample file per code page, each with the bytes of a company name and a font name, an
// undecodable value and a new company name the code page can hold.
const LegacyConfig kLegacyConfigs[] = {
        {"GB18030", "\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87", "\xCB\xCE\xCC\xE5",
         "\xE5\xAE\x8B\xE4\xBD\x93", "x\xFF", "\xE6\x96\xB0\xE5\x85\xAC\xE5\x8F\xB8",
         "\xD0\xC2\xB9\xAB\xCB\xBE"},
        {"BIG5", "\xA4\xA4\xA4\xE5", "\xE4\xB8\xAD\xE6\x96\x87", "\xB7\x73\xB2\xD3\xA9\xFA\xC5\xE9",
         "\xE6\x96\xB0\xE7\xB4\xB0\xE6\x98\x8E\xE9\xAB\x94", "x\xFF", "\xE6\x96\xB0\xE5\x85\xAC\xE5\x8F\xB8",
         "\xB7\x73\xA4\xBD\xA5\x71"},
        {"WINDOWS-1252", "M\xFCller & S\xF6hne", "M\xC3\xBCller & S\xC3\xB6hne", "Arial \xB0",
         "Arial \xC2\xB0", "x\x81",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         "Gr\xFC\xDF"
         "e"},
};

QByteArray LegacyConfigBytes(const LegacyConfig &config)
{
    // CRLF ends throughout, and VID holds a prefixed hexadecimal value that ReadInteger must take.
    return "[Anemometer]\r\nCompanyName=" + config.company + "\r\nFontName=" + config.font +
           "\r\nDamaged=" + config.damaged + "\r\nVID=0x04D8\r\n[Config]\r\nlanguage=chinese\r\n";
}

// The file of the code page that this process's locale reads.
const LegacyConfig &LegacyConfigOfThisLocale()
{
    for (const LegacyConfig &config : kLegacyConfigs) {
        // The locale's code page picks the sample. With no match the test fails but still gets the
        // first sample, so the caller always has a reference.
        if (LegacyCodePage::Name() == config.codePage)
            return config;
    }
    ADD_FAILURE() << "no file for " << LegacyCodePage::Name().constData();
    return kLegacyConfigs[0];
}

TEST_F(IniFileTest, SettingsOfTheWindowsProgramAreReadInTheLocalesCodePage)
{
    const LegacyConfig &config = LegacyConfigOfThisLocale();
    const TIniFile ini(Put(LegacyConfigBytes(config)));
    const QString section = QStringLiteral("Anemometer");
    EXPECT_EQ(ini.ReadString(section, QStringLiteral("CompanyName"), QString()), Q(config.companyText));
    EXPECT_EQ(ini.ReadString(section, QStringLiteral("FontName"), QString()), Q(config.fontText));
    // The undecodable byte after 'x' reads as one U+FFFD.
    EXPECT_EQ(ini.ReadString(section, QStringLiteral("Damaged"), QString()), Q("x\xEF\xBF\xBD"));
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("VID"), 0), 0x04D8);
}

TEST_F(IniFileTest, ValuesOnlyReadComeBackByteForByteWhenTheOptionsAreWrittenBack)
{
    const LegacyConfig &config = LegacyConfigOfThisLocale();
    TIniFile ini(Put(LegacyConfigBytes(config)));
    const QString section = QStringLiteral("Anemometer");
    // As the options do on every release: each key written back as read.
    for (const QString &key : ini.ReadSection(section))
        ini.WriteString(section, key, ini.ReadString(section, key, QString()));
    EXPECT_EQ(Get(), LegacyConfigBytes(config));
}

TEST_F(IniFileTest, ChangedValueOfALegacyFileIsWrittenInItsCodePage)
{
    const LegacyConfig &config = LegacyConfigOfThisLocale();
    TIniFile ini(Put(LegacyConfigBytes(config)));
    const QString section = QStringLiteral("Anemometer");
    // The key is written in lowercase, so the line takes that spelling; FontSize is new and lands
    // after VID, the section's last entry.
    ini.WriteString(section, QStringLiteral("companyname"), Q(config.newCompany));
    ini.WriteString(section, QStringLiteral("FontSize"), QStringLiteral("9"));
    QByteArray expected = LegacyConfigBytes(config);
    expected.replace("CompanyName=" + config.company, "companyname=" + config.newCompanyBytes);
    expected.replace("VID=0x04D8\r\n", "VID=0x04D8\r\nFontSize=9\r\n");
    EXPECT_EQ(Get(), expected);
    EXPECT_EQ(ini.ReadString(section, QStringLiteral("CompanyName"), QString()), Q(config.newCompany));
}

// The reader of each code page, whatever this process's locale.
TEST(IniText, LegacyFileIsReadAndWrittenInTheCodePageGiven)
{
    for (const LegacyConfig &config : kLegacyConfigs) {
        SCOPED_TRACE(config.codePage);
        const QByteArray bytes = LegacyConfigBytes(config);
        // The code page is given by name here, so every sample is tested whatever the locale.
        IniText::Text text = IniText::Parse(bytes, config.codePage);
        EXPECT_EQ(text.encoding, IniText::Encoding::Legacy);
        // Two headers and five entries make seven lines.
        ASSERT_EQ(text.lines.size(), 7);
        EXPECT_EQ(text.lines.at(1).text, Q("CompanyName=") + Q(config.companyText));
        EXPECT_EQ(text.lines.at(2).text, Q("FontName=") + Q(config.fontText));
        EXPECT_EQ(IniText::Serialize(text), bytes);
        // Changing one line's text while keeping its end must re-encode only that line, in the
        // same code page.
        text.lines[1] = {Q("CompanyName=") + Q(config.newCompany), text.lines.at(1).end};
        EXPECT_EQ(IniText::Serialize(text),
                  QByteArray(bytes).replace("CompanyName=" + config.company,
                                            "CompanyName=" + config.newCompanyBytes));
    }
    // Valid UTF-8 stays UTF-8, whatever the locale.
    EXPECT_EQ(IniText::Parse("[A]\nk=\xE4\xB8\xAD\n", "GB18030").encoding, IniText::Encoding::Utf8);
}

TEST_F(IniFileTest, WrittenValuesReadBack)
{
    TIniFile ini(PathOf(QStringLiteral("Config.ini")));
    // Blanks, '=', ';', brackets and a non-ASCII character must all survive a write and a read.
    const QString tricky = Q("  = a;b [c] \xE4\xB8\xAD ");
    ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), tricky);
    // Blanks around a value are not kept, as with the profile functions.
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), QString()), tricky.trimmed());
    // INT_MIN is written as -2147483647 - 1 because the literal 2147483648 does not fit in int.
    ini.WriteInteger(QStringLiteral("A"), QStringLiteral("n"), -2147483647 - 1);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("n"), 0), -2147483647 - 1);
}

TEST_F(IniFileTest, UnwritableFileRaisesUnableToWriteWithFullPath)
{
    // A folder named Config.ini, a path under folders that don't exist and a path under /proc that
    // can't be created must each raise Exception with "Unable to write to " and the path.
    ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("Config.ini")));
    const QString missingFolder = PathOf(QStringLiteral("no/such/folder/Config.ini"));
    for (const QString &path : {PathOf(QStringLiteral("Config.ini")), missingFolder,
                                QStringLiteral("/proc/quorvel-none/Config.ini")}) {
        TIniFile ini(path);
        try {
            ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
            // This line is reached only if WriteString returns without throwing.
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const Exception &error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Unable to write to ") + path);
        }
    }
}

TEST_F(IniFileTest, UnableToWriteNamesTheFullPathOfARelativeName)
{
    const QString previous = QDir::currentPath();
    // A relative name is given from inside the temporary folder, and the message must still hold
    // the absolute path.
    ASSERT_TRUE(QDir::setCurrent(FDir.path()));
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("Config.ini")));
    TIniFile ini(QStringLiteral("Config.ini"));
    QString message;
    try {
        ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
    } catch (const Exception &error) {
        message = error.Message();
    }
    // The old working folder is restored before the check, so a failure doesn't leave the process
    // inside the temporary folder.
    QDir::setCurrent(previous);
    EXPECT_EQ(message, QStringLiteral("Unable to write to ") +
                               QDir(FDir.path()).filePath(QStringLiteral("Config.ini")));
}
