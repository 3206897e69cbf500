/*
 * Tests MenuText::WithoutAccelerator. A single & is dropped, && becomes a literal &, and a
 * parenthesised accelerator such as "(&T)" is removed whole, along with a space before it or
 * full-width parentheses, while a trailing ellipsis is kept.
 */
#include "MenuText.h"

#include <gtest/gtest.h>

namespace {

TEST(MenuText, CaptionReadsWithoutItsAccelerator)
{
    const struct
    {
        const char *caption;
        const char *shown;
    } cases[] = {
            {"Prin&t setup", "Print setup"},     {"&Print", "Print"},
            {"Print setup", "Print setup"},      {"Save && close", "Save & close"},
            {"Save &&&close", "Save &close"},    {"Trailing &", "Trailing "},
            {"打印设置(&T)", "打印设置"},        {"列印設定(&T)", "列印設定"},
            {"打印设置 (&T)...", "打印设置..."}, {"打印设置（&T）", "打印设置"},
            {"(&&T) stays", "(&T) stays"},
    };
    for (const auto &c : cases) {
        // Streaming the caption names the failing case.
        EXPECT_EQ(MenuText::WithoutAccelerator(QString::fromUtf8(c.caption)), QString::fromUtf8(c.shown))
                << c.caption;
    }
}

} // namespace
