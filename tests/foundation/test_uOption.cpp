#include "ProcessPaths.h"
#include "uCommon.h"
#include "uOption.h"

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

TEST_P(HexToIntTest, ReadsHexadecimalWithWrapAround)
{
    EXPECT_EQ(uCommon::HexToInt(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, HexToIntTest,
                         ::testing::Values(HexCase{"", 0}, HexCase{"  ", 0}, HexCase{"04d8", 0x04D8},
                                           HexCase{"0x04D8", 0x04D8}, HexCase{"12345", 0x12345},
                                           HexCase{"zz", 0}, HexCase{"-1", 1}, HexCase{" ff\t", 255},
                                           HexCase{"FFFFFFFF", -1}, HexCase{"123456789", 0x23456789},
                                           HexCase{"10000", 0x10000}, HexCase{"\x01" "abc\r\n", 0xABC},
                                           // a character whose upper case is longer keeps its place
                                           HexCase{"f\xc3\x9f", 0xF0}, HexCase{"\xc3\x9f" "f", 0x0F}));

TEST(HexToInt, VeryLongTextKeepsOnlyItsLastEightDigits)
{
    const QString text = QString(1 << 20, u'f') + QStringLiteral("0000abcd");
    EXPECT_EQ(uCommon::HexToInt(text), 0xABCD);
}
