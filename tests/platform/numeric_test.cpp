/*
 * Checks the numeric helpers against tables of inputs: which texts count as numbers and what
 * ToLong makes of them, half-to-even rounding under every floating-point rounding mode, and
 * trimming that removes spaces only.
 */
#include "platform/numeric.h"

#include <gtest/gtest.h>

#include <cfenv>

namespace {

// One table row: the UTF-16 text, whether isNumeric accepts it, and what ToLong returns; value is
// 0 for every rejected text and for the accepted text too large for 32 bits.
struct NumericCase {
    const char16_t *text;
    bool numeric;
    int32_t value;
};

TEST(Numeric, IsNumericAndToLong)
{
    // Spaces around a number are accepted but a tab is not; -2147483647 - 1 spells the smallest
    // int32, since 2147483648 on its own is not an int literal.
    const NumericCase cases[] = {
        {u"12", true, 12},
        {u"  12  ", true, 12},
        {u"-7", true, -7},
        {u"+7", true, 7},
        {u"12.5", true, 12},   // halves go to the even neighbour
        {u"13.5", true, 14},
        {u"-2.5", true, -2},
        {u".5", true, 0},
        {u"5.", true, 5},
        {u"2147483647", true, 2147483647},
        {u"2147483648", true, 0},  // beyond a Long
        {u"-2147483648", true, -2147483647 - 1},
        {u"", false, 0},
        {u" ", false, 0},
        {u"-", false, 0},
        {u".", false, 0},
        {u"abc", false, 0},
        {u"1e3", false, 0},  // no exponent
        {u"0x10", false, 0}, // no hex
        {u"1,000", false, 0},
        {u"1.2.3", false, 0},
        {u"\t1", false, 0},  // blanks only
        {u"\u0661", false, 0}, // Arabic-Indic digit one is not an ASCII digit
    };
    for (const auto &c : cases) {
        const QString t = QString::fromUtf16(c.text);
        EXPECT_EQ(numeric::isNumeric(t), c.numeric) << t.toStdString();
        // ToLong is checked on every row, rejected texts included, so it must give 0 for them.
        EXPECT_EQ(ToLong(t), c.value) << t.toStdString();
    }
}

TEST(Numeric, RoundHalfEven)
{
    EXPECT_EQ(numeric::roundHalfEven(0.5), 0.0);
    EXPECT_EQ(numeric::roundHalfEven(1.5), 2.0);
    EXPECT_EQ(numeric::roundHalfEven(2.5), 2.0);
    // -0.0 and 0.0 compare equal under ==, so this checks the value and not the sign.
    EXPECT_EQ(numeric::roundHalfEven(-0.5), -0.0);
    EXPECT_EQ(numeric::roundHalfEven(2.6), 3.0);
    // Whatever rounding mode another library left behind, and without changing it.
    for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        // Results are taken while the mode is in force and the mode is put back before any check,
        // so a failed check cannot leave later iterations or tests in a non-default mode.
        const double got[] = {numeric::roundHalfEven(2.5), numeric::roundHalfEven(-2.5),
                              numeric::roundHalfEven(3.5), numeric::roundHalfEven(2.4),
                              numeric::roundHalfEven(-2.6)};
        // roundHalfEven must leave the caller's rounding mode as it found it.
        EXPECT_EQ(std::fegetround(), mode);
        std::fesetround(FE_TONEAREST);
        EXPECT_EQ(got[0], 2.0) << mode;
        EXPECT_EQ(got[1], -2.0) << mode;
        EXPECT_EQ(got[2], 4.0) << mode;
        EXPECT_EQ(got[3], 2.0) << mode;
        EXPECT_EQ(got[4], -3.0) << mode;
    }
}

TEST(Numeric, TrimRemovesBlanksOnly)
{
    EXPECT_EQ(numeric::trimBlanks(u"  a b  "), QStringLiteral("a b"));
    // Only spaces count as blanks: the tabs stay, and an all-space text becomes an empty QString.
    EXPECT_EQ(numeric::trimBlanks(u"\ta\t"), QStringLiteral("\ta\t"));
    EXPECT_EQ(numeric::trimBlanks(u"   "), QString());
    EXPECT_EQ(numeric::trimBlanksLeft(u"  a "), QStringLiteral("a "));
    EXPECT_EQ(numeric::trimBlanksRight(u"  a "), QStringLiteral("  a"));
}

} // namespace
