/*
 * Tests the hexadecimal reader and the options singleton that keeps the program's settings in
 * Config.ini beside the executable. HexToInt is checked on trimming, prefixes, stray characters
 * and 32-bit wrap-around. The TOption tests point the executable path into a temporary folder,
 * then create, change and free options to see that the file is read once and written back at every
 * free. Reading covers damaged files, cut-off names and identifiers read as hex; writing covers
 * keeping foreign sections and the error raised when the file cannot be written.
 */
#include "Exception.h"
#include "ProcessPaths.h"
#include "uCommon.h"
#include "uOption.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

struct HexCase
{
    const char *text;
    int expected;
};

class HexToIntTest : public ::testing::TestWithParam<HexCase>
{
};

// Blanks and control characters at both ends are dropped, every other non-hex character counts as
// a zero digit, and only the last eight digits survive. So "-1" gives 1, "zz" gives 0, "123456789"
// gives 0x23456789 and "FFFFFFFF" wraps to -1.
TEST_P(HexToIntTest, ReadsHexadecimalWithWrapAround)
{
    EXPECT_EQ(uCommon::HexToInt(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

// "fß" gives 0xF0 and "ßf" gives 0x0F: the ß takes exactly one digit place, in front or behind.
INSTANTIATE_TEST_SUITE_P(Table, HexToIntTest,
                         ::testing::Values(HexCase{"", 0}, HexCase{"  ", 0}, HexCase{"04d8", 0x04D8},
                                           HexCase{"0x04D8", 0x04D8}, HexCase{"12345", 0x12345},
                                           HexCase{"zz", 0}, HexCase{"-1", 1}, HexCase{" ff\t", 255},
                                           HexCase{"FFFFFFFF", -1}, HexCase{"123456789", 0x23456789},
                                           HexCase{"10000", 0x10000}, HexCase{"\x01" "abc\r\n", 0xABC},
                                           // a character whose upper case is longer keeps its place
                                           HexCase{"f\xc3\x9f", 0xF0}, HexCase{"\xc3\x9f" "f", 0x0F}));

// A million f digits ahead of 0000abcd leave only 0xABCD: the leading digits are shifted out of
// the 32 bits.
TEST(HexToInt, VeryLongTextKeepsOnlyItsLastEightDigits)
{
    const QString text = QString(1 << 20, u'f') + QStringLiteral("0000abcd");
    EXPECT_EQ(uCommon::HexToInt(text), 0xABCD);
}

// ---- TOption ------------------------------------------------------------------

namespace {

// Each test gets a fresh options object reading "Config.ini" from a folder
// of its own.
class OptionTest : public ::testing::Test
{
protected:
    // Config.ini is found beside the executable, so pointing the executable into FDir gives each
    // test its own file; the assertion checks that no earlier test left an instance behind.
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        ProcessPaths::SetExecutableFileForTesting(FDir.filePath(QStringLiteral("quorvel")));
        ASSERT_FALSE(TOption::HasInstance());
    }
    void TearDown() override
    {
        // The release saves once more; a folder of its own keeps that save
        // from failing where a test made the file unwritable.
        QTemporaryDir spare;
        ProcessPaths::SetExecutableFileForTesting(spare.filePath(QStringLiteral("quorvel")));
        TOption::ReleaseInstance();
        EXPECT_FALSE(TOption::HasInstance());
        ProcessPaths::SetExecutableFileForTesting(QString());
    }

    QString ConfigPath() const { return FDir.filePath(QStringLiteral("Config.ini")); }

    void PutConfig(const QByteArray &bytes) const
    {
        QFile file(ConfigPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A missing or unreadable file gives an empty array, so comparisons against it fail instead of
    // throwing.
    QByteArray Config() const
    {
        QFile file(ConfigPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir FDir;
};

} // namespace

// Create alone writes nothing. The first Free writes the [Anemometer] section with all six values,
// VID and PID as four uppercase hex digits without a prefix.
TEST_F(OptionTest, WithoutConfigDefaultsHoldAndTheFirstFreeWritesThem)
{
    TOption *option = TOption::Create();
    EXPECT_EQ(option->CompanyName(), QString());
    EXPECT_TRUE(option->ReceZeroWind());
    EXPECT_EQ(option->FontSize(), 8);
    EXPECT_EQ(option->FontName(), QString());
    EXPECT_EQ(option->VID(), 0x1234);
    EXPECT_EQ(option->PID(), 0x5678);
    EXPECT_FALSE(QFile::exists(ConfigPath()));

    option->Free();
    EXPECT_EQ(Config(), QByteArray("[Anemometer]\nCompanyName=\nReceZeroWind=1\nFontSize=8\nFontName=\n"
                                   "VID=1234\nPID=5678\n"));
    // Freeing a reference keeps the object and its values.
    EXPECT_TRUE(TOption::HasInstance());
    EXPECT_EQ(TOption::Create(), option);
}

TEST_F(OptionTest, SavedOptionsReadBackInANewProcess)
{
    // A foreign comment and section are written in advance; the save must keep them and add
    // [Anemometer] after them.
    PutConfig("; kept\n[Config]\nlanguage=chinese\n");
    {
        // The reference saves when it goes out of scope at the closing brace, which the file check
        // after the block relies on.
        TSingletonRef<TOption> option;
        option->SetCompanyName(QString::fromUtf8("\xE9\xA3\x8E Co. = Ltd"));
        option->SetReceZeroWind(false);
        option->SetFontSize(12);
        option->SetFontName(QStringLiteral("Noto Sans"));
        option->SetVID(0x4d8);
        option->SetPID(0xabcd);
    }
    EXPECT_EQ(Config(),
              QByteArray("; kept\n[Config]\nlanguage=chinese\n[Anemometer]\nCompanyName=\xE9\xA3\x8E Co. "
                         "= Ltd\nReceZeroWind=0\nFontSize=12\nFontName=Noto Sans\nVID=04D8\n"
                         "PID=ABCD\n"));

    // A fresh instance stands for the next start of the program.
    TOption::ReleaseInstance();
    TSingletonRef<TOption> option;
    EXPECT_EQ(option->CompanyName(), QString::fromUtf8("\xE9\xA3\x8E Co. = Ltd"));
    EXPECT_FALSE(option->ReceZeroWind());
    EXPECT_EQ(option->FontSize(), 12);
    EXPECT_EQ(option->FontName(), QStringLiteral("Noto Sans"));
    EXPECT_EQ(option->VID(), 0x04D8);
    EXPECT_EQ(option->PID(), 0xABCD);
}

struct IdentifierCase
{
    const char *text;
    quint16 vid;
    quint16 pid;
};

void PrintTo(const IdentifierCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class OptionIdentifierTest : public OptionTest, public ::testing::WithParamInterface<IdentifierCase>
{
};

TEST_P(OptionIdentifierTest, IdentifiersAreReadAsHexadecimalAndZeroKeepsTheDefault)
{
    // The same text is used for both identifiers, so each row states what VID and PID both become.
    PutConfig(QByteArray("[Anemometer]\nVID=") + GetParam().text + "\nPID=" + GetParam().text + "\n");
    TSingletonRef<TOption> option;
    EXPECT_EQ(option->VID(), GetParam().vid);
    EXPECT_EQ(option->PID(), GetParam().pid);
}

// Values pass through HexToInt and are cut to 16 bits: 12345 becomes 0x2345. 10000 cuts to 0 and,
// like zz and an empty text, leaves the defaults 0x1234 and 0x5678.
INSTANTIATE_TEST_SUITE_P(Table, OptionIdentifierTest,
                         ::testing::Values(IdentifierCase{"0x04D8", 0x04D8, 0x04D8},
                                           IdentifierCase{"04d8", 0x04D8, 0x04D8},
                                           IdentifierCase{"12345", 0x2345, 0x2345},
                                           IdentifierCase{"10000", 0x1234, 0x5678},
                                           IdentifierCase{"zz", 0x1234, 0x5678},
                                           IdentifierCase{"", 0x1234, 0x5678}, IdentifierCase{"-1", 1, 1}));

struct OptionLineCase
{
    const char *line;
    int fontSize;
    bool receZeroWind;
};

void PrintTo(const OptionLineCase &c, std::ostream *os)
{
    *os << c.line;
}

class OptionValueTest : public OptionTest, public ::testing::WithParamInterface<OptionLineCase>
{
};

TEST_P(OptionValueTest, UnreadableValuesKeepTheCurrentOne)
{
    PutConfig(QByteArray("[Anemometer]\n") + GetParam().line + "\n");
    TSingletonRef<TOption> option;
    EXPECT_EQ(option->FontSize(), GetParam().fontSize);
    EXPECT_EQ(option->ReceZeroWind(), GetParam().receZeroWind);
}

// FontSize accepts hex with a 0x prefix and negatives, but abc keeps 8. ReceZeroWind becomes false
// only for 0 here; 2 and yes leave the default true.
INSTANTIATE_TEST_SUITE_P(Table, OptionValueTest,
                         ::testing::Values(OptionLineCase{"FontSize=abc", 8, true},
                                           OptionLineCase{"FontSize=0x10", 16, true},
                                           OptionLineCase{"FontSize=-3", -3, true},
                                           OptionLineCase{"ReceZeroWind=2", 8, true},
                                           OptionLineCase{"ReceZeroWind=0", 8, false},
                                           OptionLineCase{"ReceZeroWind=yes", 8, true}));

// The file holds 2050 characters; only the first 2047 come back.
TEST_F(OptionTest, CompanyNameIsCutTo2047Characters)
{
    const QByteArray name = QByteArray(2047, 'a') + "bcd";
    PutConfig("[Anemometer]\nCompanyName=" + name + "\n");
    TSingletonRef<TOption> option;
    EXPECT_EQ(option->CompanyName(), QString(2047, u'a'));
}

// Despite a NUL inside the section name, CR line ends and an invalid byte, the first section's
// values are read, and the later FontSize=99 does not replace 11.
TEST_F(OptionTest, DamagedConfigStillGivesPredictableOptions)
{
    // Behind a UTF-8 signature, so that the stray byte is no legacy code page.
    const char damaged[] = "\xEF\xBB\xBF[Anemo\0meter]\rCompanyName=A\xFF"
                           "B\rFontSize=11\r[anemometer]\rFontSize=99";
    PutConfig(QByteArray(damaged, sizeof damaged - 1));
    TSingletonRef<TOption> option;
    // The stray byte turns into one character between A and B instead of ending or dropping the
    // value.
    EXPECT_EQ(option->CompanyName(), QString::fromUtf8("A\xEF\xBF\xBD"
                                                       "B"));
    EXPECT_EQ(option->FontSize(), 11);
}

// The file is read only when the first reference is made. A second Create shares the object,
// raises Counter to 2 and ignores the hand edit, and each Free writes the held values over the
// file.
TEST_F(OptionTest, FileIsReadOnceAndWrittenAtEveryFree)
{
    PutConfig("[Anemometer]\nCompanyName=Acme\n");
    TOption *first = TOption::Create();
    PutConfig("[Anemometer]\nCompanyName=Changed by hand\n");
    TOption *second = TOption::Create();
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->Counter(), 2);
    EXPECT_EQ(second->CompanyName(), QStringLiteral("Acme"));

    first->Free();
    EXPECT_TRUE(Config().contains("CompanyName=Acme\n"));
    PutConfig("[Anemometer]\nCompanyName=Changed again\n");
    second->Free();
    EXPECT_TRUE(Config().contains("CompanyName=Acme\n"));
    EXPECT_EQ(second->Counter(), 0);
}

// Both cases, a folder in place of Config.ini and a folder that cannot exist, must fail the same
// way, with the full file path in the message.
TEST_F(OptionTest, UnwritableConfigRaisesUnableToWriteAndKeepsTheValues)
{
    // Running as root, permissions do not stop a write; a folder in the place
    // of the file, or a folder that cannot exist, does.
    ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("Config.ini")));
    const QString noFolder = QStringLiteral("/proc/quorvel-none/quorvel");
    for (const QString &executable : {FDir.filePath(QStringLiteral("quorvel")), noFolder}) {
        ProcessPaths::SetExecutableFileForTesting(executable);
        const QString expected = QStringLiteral("Unable to write to ") + TOption::ConfigFileName();
        TSingletonRef<TOption> option;
        option->SetCompanyName(QStringLiteral("Entered"));
        option->SetVID(0x04D8);
        try {
            option->Save();
            ADD_FAILURE() << "Save did not fail";
        } catch (const Exception &error) {
            EXPECT_EQ(error.Message(), expected);
        }
        EXPECT_EQ(option->CompanyName(), QStringLiteral("Entered"));
        EXPECT_EQ(option->VID(), 0x04D8);

        // Freeing the reference saves too, and the error reaches its caller.
        EXPECT_THROW(option.Release(), Exception);
        // The instance outlives the failed release, so the next Create still sees the entered
        // name.
        EXPECT_EQ(TOption::Create()->CompanyName(), QStringLiteral("Entered"));
    }
    // Back in the test folder, ConfigFileName must follow the executable path to its Config.ini.
    ProcessPaths::SetExecutableFileForTesting(FDir.filePath(QStringLiteral("quorvel")));
    EXPECT_EQ(TOption::ConfigFileName(), ConfigPath());
}
