// Number pictures of the "###0" and "#####0.00" kind: halves away from zero on
// the value's decimal digits, either decimal separator.

#include "AUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureNumber, HalvesAwayFromZero) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {2.675, 2, "2.68"},  {2.665, 2, "2.67"},  {-2.675, 2, "-2.68"}, {2.5, 0, "3"},      {3.5, 0, "4"},
        {-2.5, 0, "-3"},     {0.125, 2, "0.13"},  {1234, 0, "1234"},    {0, 2, "0.00"},     {-0.001, 2, "0.00"},
        {9.995, 2, "10.00"}, {99.5, 0, "100"},    {0.0004, 3, "0.000"}, {0.0005, 3, "0.001"}, {12345678.9, 1, "12345678.9"},
        {1e20, 0, "100000000000000000000"},
    };
    for (QChar sep : {QLatin1Char('.'), QLatin1Char(',')}) {
        Utils_SetDecimalSeparator(sep);
        for (const Case& c : cases) {
            QString want = QString::fromLatin1(c.text);
            want.replace(QLatin1Char('.'), sep);
            EXPECT_EQ(FloatToStrPicture(c.value, c.decimals), want) << c.value << " " << c.decimals;
        }
    }
    // The separator is shared state that outlives the test, so the comma of the last round must
    // not stay set.
    Utils_SetDecimalSeparator(QChar());
}

} // namespace
