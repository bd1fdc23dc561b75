// Number and text conversions under both decimal separators.
#include "AUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <ostream>

// GoogleTest finds this function by argument-dependent lookup, so it has to stand in the global
// namespace together with QString. Failure messages then show readable UTF-8 text.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Runs a test once with each user decimal separator.
class UtilsBothSeparators : public ::testing::TestWithParam<char> {
protected:
    // The separator is process-wide state. TearDown passes a null QChar to return to the default,
    // so that other tests do not inherit the comma.
    void SetUp() override { ASSERT_TRUE(Utils_SetDecimalSeparator(QLatin1Char(GetParam()))); }
    void TearDown() override { Utils_SetDecimalSeparator(QChar()); }
    QString sep() const { return QString(QLatin1Char(GetParam())); }
    // The expected text written with a point, shown with the user's separator.
    QString local(const char* withPoint) const {
        // Lets a single table of expected texts serve both runs: "1.5" stays as it is with a point
        // and becomes "1,5" with a comma.
        return QString::fromUtf8(withPoint).replace(QLatin1Char('.'), sep());
    }
};

INSTANTIATE_TEST_SUITE_P(Separators, UtilsBothSeparators, ::testing::Values('.', ','),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in parameter
                             // names, so the separator characters themselves cannot be used.
                             return std::string(info.param == '.' ? "Point" : "Comma");
                         });

// Point and comma are both read whichever one the user has, but just one of them may appear.
// Ordinary spaces are dropped, so "1 500,25" is 1500.25, while a no-break space makes the text
// invalid. "nan", "inf" and the overflowing "1e999" fail as well.
TEST_P(UtilsBothSeparators, TextToFloatReadsEitherSeparator) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {" 12,5 ", true, 12.5}, {"12.5", true, 12.5}, {"1 500,25", true, 1500.25},
        {"-0.75", true, -0.75}, {"+3", true, 3},      {".5", true, 0.5},
        {"5.", true, 5},        {"1e3", true, 1000},  {"2,5E-2", true, 0.025},
        {"", false, 0},         {"   ", false, 0},    {"1.2.3", false, 0},
        {"1,2.3", false, 0},    {"abc", false, 0},    {"12a", false, 0},
        {"1e", false, 0},       {"nan", false, 0},    {"inf", false, 0},
        {"1e999", false, 0},    {"\t7\r\n", true, 7}, {"1\u00A0000", false, 0},
        {"Шахта", false, 0},    {"5 м", false, 0},
    };
    for (const Case& c : cases) {
        double v = -1;
        EXPECT_EQ(TryTextToFloat(QString::fromUtf8(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
        // The default -9 is not among the expected values, so it cannot be confused with a number
        // that was read.
        EXPECT_DOUBLE_EQ(TextToFloatDef(QString::fromUtf8(c.text), -9), c.ok ? c.value : -9)
            << c.text;
    }
}

TEST_P(UtilsBothSeparators, ReplaceCommaRules) {
    // Both the comma and the point become the requested separator, and with true the spaces go
    // too: "1 2,3.4" turns into "12.3.4". The result need not be a valid number.
    EXPECT_EQ(ReplaceComma("1 2,3.4", QLatin1Char('.'), true), "12.3.4");
    EXPECT_EQ(ReplaceComma("1 2,3.4", QLatin1Char(','), false), "1 2,3,4");
    // A null QChar selects the user's separator.
    EXPECT_EQ(ReplaceComma("1,5 и 2.5", QChar(), true), local("1.5и2.5"));
    EXPECT_THROW(ReplaceComma("1,5", QLatin1Char(';'), true), EUtilsError);
    // This block compares just the message text. That a semicolon throws at all is asserted on the
    // line before.
    try {
        ReplaceComma("1", QLatin1Char(';'));
    } catch (const EUtilsError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Ошибка в ReplaceComma(). Значение DecimalSeparator "
                                              "должно быть точка или запятая."));
    }
}

TEST_P(UtilsBothSeparators, FixedAndPointFormats) {
    struct Case {
        double value;
        int decimals;
        const char* fixed; // with a point; shown with the user's separator
    } cases[] = {
        {1234.5, 2, "1234.50"},
        {2.5, 0, "3"}, // halves of the decimal digits go away from zero
        {-2.5, 0, "-3"},
        {0.125, 2, "0.13"},
        {1.0 / 3.0, 12, "0.333333333300"}, // 10 significant digits, then zeros
        {-0.001, 2, "0.00"},               // no negative zero
        {0, 3, "0.000"},
        {9999999999.6, 0, "1E10"},           // rounds up to 11 integer digits
        {12345678901.0, 2, "1.23456789E10"}, // more than 10 integer digits
        {1e-20, 2, "0.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FloatToStrFixed(c.value, c.decimals), local(c.fixed)) << c.value;
        // The point form gives the same digits as the fixed form but ignores the user's separator,
        // so its expected text is not converted.
        EXPECT_EQ(FloatToStrPoint(c.value, c.decimals), QString::fromUtf8(c.fixed)) << c.value;
    }
}

TEST_P(UtilsBothSeparators, GroupedWidthAndGeneralFormats) {
    EXPECT_EQ(FloatToStrGrouped(1234567.891, 2), local("1 234 567.89"));
    // Asking for 7 decimals gives the same text as asking for 2, while 5 is honoured below.
    EXPECT_EQ(FloatToStrGrouped(1234567.891, 7), local("1 234 567.89")); // like 2
    // Rounding comes before grouping: -999.5 becomes -1000, which then needs a group space.
    EXPECT_EQ(FloatToStrGrouped(-999.5, 0), "-1 000");
    EXPECT_EQ(FloatToStrGrouped(12.3456, 5), local("12.34560"));
    EXPECT_EQ(FloatToStrGrouped(5, 0), "5");

    // "3.142" has 5 characters, so 5 spaces are put in front to reach the width of 10.
    EXPECT_EQ(FloatToStrWidth(3.14159, 10, 3), local("     3.142"));
    EXPECT_EQ(FloatToStrWidth(3.14159, 8, 2), local("    3.14"));
    EXPECT_EQ(FloatToStrWidth(123456.789, 3, 1), local("123456.8")); // wider than asked
    // With width 12, or with 10 decimals in the next line, the width is not applied and the point
    // is used even when the user's separator is a comma.
    EXPECT_EQ(FloatToStrWidth(3.14159, 12, 3), "3.142");             // falls back to a point
    EXPECT_EQ(FloatToStrWidth(3.14159, 5, 10), "3.1415900000");
    EXPECT_EQ(IntToStrWidth(42, 5), "   42");
    EXPECT_EQ(IntToStrWidth(-42, 9), "      -42");
    EXPECT_EQ(IntToStrWidth(42, 0), "42");
    // Width 9 still pads in the line above, but width 10 returns the bare number.
    EXPECT_EQ(IntToStrWidth(42, 10), "42");
    EXPECT_EQ(IntToStrWidth(123456, 3), "123456");

    struct Case {
        double value;
        const char* text;
    } general[] = {
        {0, "0"},
        {1.5, "1.5"},
        {-1234.5678, "-1234.5678"},
        {0.1, "0.1"},
        {1e14, "100000000000000"},
        {1e15, "1E15"},
        {1.5e-7, "1.5E-7"},
        {0.0001, "0.0001"},
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012345.6, "123456789012346"},
    };
    // At most 15 significant digits are shown, so 123456789012345.6 ends in 346. The exponent form
    // starts at 1E15 for large numbers, and 0.0001 is still written out.
    for (const Case& c : general)
        EXPECT_EQ(FloatToStrGeneral(c.value), local(c.text)) << c.value;
    EXPECT_DOUBLE_EQ(RoundTo2(2.345678), 2.35);
    // 15 significant digits first, so a value typed as 1.005 rounds as written.
    EXPECT_DOUBLE_EQ(RoundTo2(-1.005), -1.01);
}

TEST_P(UtilsBothSeparators, ThousandsFormatUsesADistinctGroupSeparator) {
    const QString t = FloatToStrThousands(1234567.5);
    // One digit, two groups of three, two group separators, the decimal separator and two decimals
    // make 1 + 6 + 2 + 1 + 2 = 12. The first group separator is therefore at index 1.
    ASSERT_EQ(t.size(), 12);
    EXPECT_NE(t[1], sep()[0]);
    EXPECT_EQ(t.right(3), local(".50"));
}

TEST_P(UtilsBothSeparators, CLibraryLocaleIsUntouched) {
    // C functions such as strtod and printf follow LC_NUMERIC. It must stay "C" when the user's
    // separator is a comma, or numbers they read and write elsewhere would change.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}

TEST(UtilsSeparator, OnlyPointOrCommaAreAccepted) {
    EXPECT_FALSE(Utils_SetDecimalSeparator(QLatin1Char(';')));
    ASSERT_TRUE(Utils_SetDecimalSeparator(QLatin1Char(',')));
    EXPECT_EQ(Utils_DecimalSeparator(), QLatin1Char(','));
    // A refused character leaves the current separator in force, as the next line confirms with
    // the comma.
    EXPECT_FALSE(Utils_SetDecimalSeparator(QLatin1Char(';')));
    EXPECT_EQ(Utils_DecimalSeparator(), QLatin1Char(','));
    Utils_SetDecimalSeparator(QChar());
    const QChar def = Utils_DecimalSeparator();
    // The default depends on the machine the test runs on, so either character is right.
    EXPECT_TRUE(def == QLatin1Char('.') || def == QLatin1Char(','));
}

TEST(UtilsIntegers, TryTextToIntTrimsButKeepsSeparatorsOut) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {" 42 ", true, 42},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 0},
        {"1 000", false, 0},
        {"1.0", false, 0},
        {"", false, 0},
        {"+", false, 0},
        {"0x10", false, 0},
    };
    for (const Case& c : cases) {
        int v = -1;
        EXPECT_EQ(TryTextToInt(QString::fromUtf8(c.text), v), c.ok) << c.text;
        EXPECT_EQ(TextToIntDef(QString::fromUtf8(c.text), -5), c.ok ? c.value : -5) << c.text;
    }
}

// A positive length only cuts, while a negative one also pads on the left: "abc" with -5 gets two
// spaces, with 5 none. The length counts characters, not UTF-8 bytes, so three letters of a
// Cyrillic word stay whole.
TEST(UtilsText, FitTextWorksInTheCyrillicCodePage) {
    struct Case {
        const char* text;
        int length;
        const char* expected;
    } cases[] = {
        {"abc", -5, "  abc"},     {"abc", 5, "abc"}, {"abc", 2, "ab"},
        {"abc", -2, "ab"},        {"abc", 0, ""},    {"Шахта", 3, "Шах"},
        {"Шахта", -7, "  Шахта"}, {"m³", 5, "m?"}, // ³ has no byte in the code page
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitText(QString::fromUtf8(c.text), c.length), QString::fromUtf8(c.expected))
            << c.text << " " << c.length;
}

TEST(UtilsText, ControlCharactersAndSingleLines) {
    // The tab, \x01 and \x1e become "#", but \x1f is kept.
    EXPECT_EQ(ReplaceControlChars(QString::fromUtf8("a\tб\x01\x1e\x1f")), "a#б##\x1f");
    EXPECT_EQ(TextToSingleLine("a\r\nb\nc\td\re\x1f"), "a b c d e\x1f");
    // A carriage return followed by a line feed counts as one break, so two such pairs give two
    // spaces, not four.
    EXPECT_EQ(TextToSingleLine("\r\n\r\n"), "  ");
    EXPECT_EQ(TrimText(" \t\x01 Ура \r\n"), QStringLiteral("Ура"));
    EXPECT_EQ(UpperCaseText(QStringLiteral("шахта Abc ёж")), QStringLiteral("ШАХТА ABC ЁЖ"));
    // Only the Latin letters change, whereas the upper-case function above also converts Cyrillic.
    EXPECT_EQ(LowerCaseAscii(QStringLiteral("ШАХТА ABC")), QStringLiteral("ШАХТА abc"));
}

TEST(UtilsText, FormatWithOneArgument) {
    EXPECT_EQ(FormatStrOne("Файл %s не найден", "a.grh"), QStringLiteral("Файл a.grh не найден"));
    EXPECT_EQ(FormatStrOne("[%5s]", "ab"), "[   ab]");
    EXPECT_EQ(FormatStrOne("[%-4s]", "ab"), "[ab  ]");
    EXPECT_EQ(FormatStrOne("%.2s 100%%", "abc"), "ab 100%");
    // The index form "%0:s" may use the single argument repeatedly. Two plain "%s" ask for two
    // arguments and throw, as do another type and a percent sign at the end.
    EXPECT_EQ(FormatStrOne("%0:s=%0:s", "x"), "x=x");
    EXPECT_THROW(FormatStrOne("%d", "x"), EUtilsError);
    EXPECT_THROW(FormatStrOne("%s %s", "x"), EUtilsError);
    EXPECT_THROW(FormatStrOne("50%", "x"), EUtilsError);
}

// Whole exponents keep the sign rule, so -2 to the power 3 is -8. Where no real result exists the
// function gives 0 instead of NaN or infinity: a negative base with a fractional exponent, or zero
// with a negative one.
TEST(UtilsPower, WholeExponentsOfNegativeBasesAreTruePowers) {
    struct Case {
        double base, exponent, expected;
    } cases[] = {
        {2, 10, 1024}, {-2, 2, 4},  {-2, 3, -8},  {-2, -2, 0.25},
        {0, 2, 0},     {0, 0, 1},   {0, -1, 0},   {-8, 1.0 / 3.0, 0},
        {0, 0.5, 0},   {4, 0.5, 2}, {-1, 0.5, 0}, {2.5, 2, 6.25},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(UtilsPower(c.base, c.exponent), c.expected) << c.base << "^" << c.exponent;
}

TEST(UtilsDates, DaysSince1899AndShortDates) {
    EXPECT_DOUBLE_EQ(DateTimeToDays(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    EXPECT_DOUBLE_EQ(DateTimeToDays(QDateTime(QDate(1900, 1, 1), QTime(18, 0))), 2.75);
    // Before day zero, 30 December 1899, the fraction still holds the time of day and is taken
    // away from the negative day: 29 December is -1 and 06:00 is 0.25, which gives -1.25, not the
    // elapsed -0.75.
    EXPECT_DOUBLE_EQ(DateTimeToDays(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    // The last value is one second before midnight, where a rounding error could move the result
    // to the next day.
    for (double d : {0.0, 2.75, -1.25, 45000.5, 45292.999988425923})
        EXPECT_NEAR(DateTimeToDays(DaysToDateTime(d)), d, 1e-8) << d;
    QDate date;
    // Surrounding spaces are trimmed, and the leading zeros of day and month are optional. The
    // order is day, month, year, and a date that is not in the calendar, such as 31 February, is
    // refused.
    ASSERT_TRUE(TryTextToDate(" 05.03.2024 ", date));
    EXPECT_EQ(date, QDate(2024, 3, 5));
    ASSERT_TRUE(TryTextToDate("5.3.2024", date));
    EXPECT_FALSE(TryTextToDate("2024-03-05", date));
    EXPECT_FALSE(TryTextToDate("31.02.2024", date));
}

// The folder keeps its final separator, or the colon of a bare drive. An extension starts at the
// last point after the last separator, so the point in "a.b/file" does not count, and changing the
// extension there appends the new one.
TEST(UtilsPaths, FolderExtensionAndExpansion) {
    struct Case {
        const char* path;
        const char* folder;
        const char* ext;
        const char* changed; // extension ".dan"
    } cases[] = {
        {"C:\\Data\\scheme.grh", "C:\\Data\\", ".grh", "C:\\Data\\scheme.dan"},
        {"/home/u/a.b/file", "/home/u/a.b/", "", "/home/u/a.b/file.dan"},
        {"file.tar.gz", "", ".gz", "file.tar.dan"},
        {"D:name", "D:", "", "D:name.dan"},
        {"", "", "", ".dan"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.path), c.folder) << c.path;
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
        EXPECT_EQ(ChangeFileExt(c.path, ".dan"), c.changed) << c.path;
    }
    // Both kinds of separator may be mixed: "..\" removes "x/" and leaves "/tmp/y". A relative
    // name is completed from the current folder.
    EXPECT_EQ(ExpandFileName("/tmp/x/..\\y"), "/tmp/y");
    EXPECT_EQ(ExpandFileName("rel"), QDir::current().absoluteFilePath("rel"));
}

} // namespace
