/*
 * Checks that a TCNumericLocale, while it lives, makes printf and scanf on its own thread use a
 * decimal point in a process set to a decimal comma. It also checks that a nested guard keeps the
 * point, and that other threads, the process setting and the thread after the guard ends keep the
 * comma.
 */
#include "CNumericLocale.h"
#include "CommaNumbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <thread>

namespace {

std::string Half()
{
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 0.5);
    return text;
}

TEST(CNumericLocale, OnlyTheGuardedThreadWritesAPointAndOnlyWhileTheGuardLives)
{
    const TCommaNumbers comma;
    if (!TCommaNumbers::Active())
        GTEST_SKIP() << "the C library cannot be given a decimal comma here";
    const std::string process = std::setlocale(LC_NUMERIC, nullptr);
    EXPECT_FALSE(TCNumericLocale::InEffect());
    {
        const TCNumericLocale numbers;
        EXPECT_TRUE(numbers.Held());
        EXPECT_TRUE(TCNumericLocale::InEffect());
        EXPECT_EQ(Half(), "0.5");
        double read = 0;
        EXPECT_EQ(std::sscanf("2.25", "%lf", &read), 1);
        EXPECT_EQ(read, 2.25);
        {
            const TCNumericLocale nested;
            EXPECT_EQ(Half(), "0.5");
        }
        EXPECT_EQ(Half(), "0.5");
        std::string other;
        // A fresh thread follows the process locale, so it must still write the comma.
        std::thread([&other] { other = Half(); }).join();
        EXPECT_EQ(other, "0,5");
        EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), process);
    }
    EXPECT_EQ(Half(), "0,5");
    EXPECT_FALSE(TCNumericLocale::InEffect());
}

} // namespace
