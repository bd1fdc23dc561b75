// The Utils table through its client holder, and the module record.
#include "AModule.h"
#include "ASystem.h"
#include "AUtils.h"
#include "AUtils0.h"
#include "AUtilsModule.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

// Stays outside the unnamed namespace because googletest finds PrintTo by argument-dependent
// lookup, in the namespace of QString itself. The quotes make leading and trailing blanks visible
// in a failure message.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Restores the holder and the separator after every test.
class UtilsTableTest : public ::testing::TestWithParam<char> {
protected:
    // Each TEST_P body runs twice, with a point and with a comma, so an expected text holds either
    // the parameter or, where the slot ignores the setting, a fixed character.
    void SetUp() override { Utils_SetDecimalSeparator(QLatin1Char(GetParam())); }
    void TearDown() override {
        SetUtilsProcs();
        Utils_SetDecimalSeparator(QChar());
    }
    static QString text(void (*call)(AWideStr*)) {
        AWideHolder h;
        call(h.out());
        return h.text();
    }
};

INSTANTIATE_TEST_SUITE_P(Separators, UtilsTableTest, ::testing::Values('.', ','),
                         [](const auto& info) {
                             // Googletest refuses punctuation in a test name, so the characters
                             // themselves cannot serve as suffixes.
                             return std::string(info.param == '.' ? "Point" : "Comma");
                         });

TEST_P(UtilsTableTest, NumberSlotsThroughTheHolder) {
    const QChar sep = QLatin1Char(GetParam());
    // Parsing takes the comma under both settings and ignores the blanks around the number.
    AWideHolder t(QStringLiteral(" 12,5 "));
    EXPECT_DOUBLE_EQ(AUtils0_TextToFloatDef(t.get(), -1), 12.5);
    AWideHolder empty(QString{}), bad(QStringLiteral("1.2.3"));
    // Empty and malformed texts give the caller's default, here -1; the form without a default
    // gives 0.
    EXPECT_DOUBLE_EQ(AUtils0_TextToFloatDef(empty.get(), -1), -1);
    EXPECT_DOUBLE_EQ(AUtils0_TextToFloatDef(bad.get(), -1), -1);
    EXPECT_DOUBLE_EQ(AUtils0_TextToFloat(bad.get()), 0);
    AWideHolder n(QStringLiteral(" 17 ")), cyr(QStringLiteral("17 шт"));
    EXPECT_EQ(AUtils0_TextToIntDef(n.get(), -1), 17);
    // Digits followed by other text are refused as a whole, so the 17 is not salvaged.
    EXPECT_EQ(AUtils0_TextToIntDef(cyr.get(), -1), -1);
    double v = 0;
    EXPECT_TRUE(AUtils0_TryTextToFloat(t.get(), &v));
    EXPECT_DOUBLE_EQ(v, 12.5);
    EXPECT_TRUE(AUtils0_TryTextToFloat2(t.get(), &v));
    EXPECT_TRUE(AUtils0_TryTextToFloat3(t.get(), &v));
    EXPECT_FALSE(AUtils0_TryTextToFloat(bad.get(), &v));

    AWideHolder out;
    // The digit count comes before the output and the value after it. This slot writes a point
    // under both settings, while the next ones use the current separator.
    AUtils0_FloatToStrPoint(2, out.out(), 1234.5);
    EXPECT_EQ(out.text(), "1234.50");
    AUtils0_FloatToStrFixed(2, out.out(), 1234.5);
    EXPECT_EQ(out.text(), QStringLiteral("1234") + sep + "50");
    AUtils0_FloatToStrGrouped(7, out.out(), 1234.5);
    EXPECT_EQ(out.text(), QStringLiteral("1 234") + sep + "50");
    AUtils0_FloatToStr(out.out(), 0.25);
    EXPECT_EQ(out.text(), QStringLiteral("0") + sep + "25");
    // The text 3.142 has five characters, so width 10 puts five blanks before it. Width 12 in the
    // next call gives no blanks, and a point even when the separator is a comma.
    AUtils0_FloatToStrWidth(out.out(), 3.14159, 10, 3);
    EXPECT_EQ(out.text(), QStringLiteral("     3") + sep + "142");
    AUtils0_FloatToStrWidth(out.out(), 3.14159, 12, 3);
    EXPECT_EQ(out.text(), "3.142");
    AUtils0_IntToStrWidth(out.out(), 42, 0);
    EXPECT_EQ(out.text(), "42");
    AUtils0_IntToStrWidth(out.out(), 42, 5);
    EXPECT_EQ(out.text(), "   42");
    AUtils0_IntToStr(out.out(), -5);
    EXPECT_EQ(out.text(), "-5");
    EXPECT_DOUBLE_EQ(AUtils0_RoundTo2(2.345678), 2.35);
}

TEST_P(UtilsTableTest, ReplaceCommaSlotTurnsABadSeparatorIntoAnEmptyText) {
    AWideHolder in(QStringLiteral("1 234,5")), out(QStringLiteral("stale"));
    AUtils0_ReplaceComma(out.out(), in.get(), u'.', true);
    EXPECT_EQ(out.text(), "1234.5");
    // Zero stands for the separator chosen in SetUp, and false keeps the blank that true removed
    // above.
    AUtils0_ReplaceComma(out.out(), in.get(), 0, false);
    EXPECT_EQ(out.text(), QStringLiteral("1 234") + QLatin1Char(GetParam()) + "5");
    // A semicolon is refused, and the output is emptied instead of keeping the previous result.
    AUtils0_ReplaceComma(out.out(), in.get(), u';', true);
    EXPECT_EQ(out.text(), QString());
}

TEST_P(UtilsTableTest, TextSlots) {
    AWideHolder out;
    AWideHolder abc(QStringLiteral("abc"));
    struct Fit {
        int length;
        const char* expected;
    } fits[] = {{-5, "  abc"}, {5, "abc"}, {2, "ab"}, {-2, "ab"}, {0, ""}};
    // A negative length pads on the left, so -5 puts two blanks before abc, while 5 adds nothing.
    // Either sign cuts a longer text to its first characters, and 0 empties it.
    for (const Fit& f : fits) {
        AUtils0_FitText(out.out(), abc.get(), f.length);
        EXPECT_EQ(out.text(), QString::fromUtf8(f.expected)) << f.length;
    }
    AWideHolder lines(QStringLiteral("a\r\nb\nc\td\x1f"));
    // A carriage return with its line feed becomes one blank, as do a lone line feed and a tab;
    // the character 0x1f is left alone.
    AUtils0_TextToSingleLine(out.out(), lines.get());
    EXPECT_EQ(out.text(), "a b c d\x1f");
    AWideHolder ctl(QStringLiteral("x\x01y"));
    AUtils0_ReplaceControlChars(out.out(), ctl.get());
    EXPECT_EQ(out.text(), "x#y");
    AWideHolder cyr(QStringLiteral("  вентилятор ВМ-6 \t"));
    AUtils0_Trim(out.out(), cyr.get());
    EXPECT_EQ(out.text(), QStringLiteral("вентилятор ВМ-6"));
    AUtils0_UpperCase(out.out(), cyr.get());
    EXPECT_EQ(out.text(), QStringLiteral("  ВЕНТИЛЯТОР ВМ-6 \t"));
    AWideHolder mixed(QStringLiteral("VENT ВМ-6"));
    Utils_LowerCase(out.out(), mixed.get()); // ASCII letters only
    EXPECT_EQ(out.text(), QStringLiteral("vent ВМ-6"));
    AWideHolder path(QStringLiteral("C:\\Data\\Пример.grh"));
    AUtils0_ExtractFilePath(out.out(), path.get());
    EXPECT_EQ(out.text(), "C:\\Data\\");
    AUtils0_ExtractFileExt(out.out(), path.get());
    EXPECT_EQ(out.text(), ".grh");
    AWideHolder fmt(QStringLiteral("Файл %s")), arg(QStringLiteral("a")),
        badFmt(QStringLiteral("%d"));
    Utils_FormatStr(out.out(), fmt.get(), arg.get());
    EXPECT_EQ(out.text(), QStringLiteral("Файл a"));
    // A format that does not fit a text argument comes back unchanged.
    Utils_FormatStr(out.out(), badFmt.get(), arg.get());
    EXPECT_EQ(out.text(), "%d");
}

TEST_P(UtilsTableTest, PowerDatesAndFiles) {
    EXPECT_DOUBLE_EQ(AUtils0_Power(2, 10), 1024);
    EXPECT_DOUBLE_EQ(AUtils0_Power(0, 2), 0);
    // A negative base has no real power for this fractional exponent, and the slot gives 0 where
    // pow would give NaN. Whole exponents work and follow the sign rule.
    EXPECT_DOUBLE_EQ(AUtils0_Power(-8, 1.0 / 3.0), 0);
    EXPECT_DOUBLE_EQ(AUtils0_Power(-2, 2), 4);
    EXPECT_DOUBLE_EQ(AUtils0_Power(-2, 3), -8);

    AWideHolder date(QStringLiteral("01.01.1900")), notDate(QStringLiteral("1900-01-01"));
    // Dates are day numbers with 30.12.1899 as zero, so 01.01.1900 is 2. The year-first text is
    // refused with 0.0.
    EXPECT_DOUBLE_EQ(AUtils0_TextToDate(date.get()), 2.0);
    EXPECT_DOUBLE_EQ(AUtils0_TextToDate(notDate.get()), 0.0);
    double d = -1;
    EXPECT_TRUE(AUtils0_TryTextToDate(date.get(), &d));
    EXPECT_DOUBLE_EQ(d, 2.0);
    EXPECT_GT(AUtils0_Now(), 45000.0);

    QTemporaryDir dir;
    const QString file = dir.filePath("x.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Closed before the deletion below, since Windows can refuse to delete a file that is still
    // open.
    f.close();
    AWideHolder p(file), folder(dir.path());
    EXPECT_TRUE(AUtils0_FileExists(p.get()));
    EXPECT_FALSE(AUtils0_FileExists(folder.get()));
    EXPECT_TRUE(Utils_DirectoryExists(folder.get()));
    EXPECT_EQ(Utils_DeleteFile(p.get()), 0);
    // The file is already gone, which is reported as -2 and not as a second success.
    EXPECT_EQ(Utils_DeleteFile(p.get()), -2);
    EXPECT_FALSE(AUtils0_FileExists(p.get()));
}

TEST(UtilsHolder, EmptySlotsGiveTheMissingProviderValue) {
    UtilsProcs_Type empty{};
    ASSERT_EQ(BindUtilsProcs(&empty), 0);
    AWideHolder out(QStringLiteral("stale")), t(QStringLiteral("5"));
    AUtils0_FloatToStrFixed(2, out.out(), 1.0);
    EXPECT_EQ(out.get(), nullptr);
    AUtils0_FloatToStr(out.out(), 1.0);
    EXPECT_EQ(out.text(), QString());
    // The caller's default of 7 is not used when the slot is null: integers give -2, floating
    // values 0.0 and yes-or-no calls false.
    EXPECT_EQ(AUtils0_TextToIntDef(t.get(), 7), -2);
    EXPECT_EQ(AUtils0_TextToInt(t.get()), -2);
    EXPECT_DOUBLE_EQ(AUtils0_TextToFloatDef(t.get(), 7), 0.0);
    EXPECT_FALSE(AUtils0_FileExists(t.get()));
    double v = 3;
    EXPECT_FALSE(AUtils0_TryTextToFloat(t.get(), &v));
    EXPECT_DOUBLE_EQ(v, 3);
    AUtils0_Delay(1); // nothing to call, nothing happens
    // A plain TEST has no TearDown of the fixture, so the holder is bound again here; otherwise
    // later tests would run on the empty table.
    SetUtilsProcs();
    EXPECT_EQ(AUtils0_TextToIntDef(t.get(), 7), 5);
}

TEST(UtilsHolder, BindWithoutTableKeepsTheHolder) {
    EXPECT_EQ(BindUtilsProcs(nullptr), -2);
    EXPECT_EQ(AUtils0_Procs.Power, UtilsProcs.Power);
    // The change is made in a copy because UtilsProcs itself is what SetUtilsProcs has to bring
    // back below.
    UtilsProcs_Type copy = UtilsProcs;
    copy.Power = [](double, double) { return 42.0; };
    EXPECT_EQ(BindUtilsProcs(&copy), 0);
    EXPECT_DOUBLE_EQ(AUtils0_Power(2, 2), 42.0);
    EXPECT_EQ(SetUtilsProcs(), 0);
    EXPECT_DOUBLE_EQ(AUtils0_Power(2, 2), 4.0);
}

TEST(UtilsModule, BootRegistersTheRecordAndInitRunsSystemInit) {
    const int32_t index = Utils_Boot();
    ASSERT_GE(index, 0);
    AModule02_Type rec{};
    ASSERT_TRUE(ModuleRegistry_Get(QStringLiteral("Utils"), rec));
    EXPECT_EQ(rec.Version, 0x00020600u);
    // The record carries the address of the shared table itself, so a client can bind from it
    // directly.
    EXPECT_EQ(rec.Procs, static_cast<const void*>(&UtilsProcs));
    EXPECT_EQ(ModuleRegistry_Init(QStringLiteral("Utils")), 0);
    EXPECT_EQ(Utils_Init(), 0);
    EXPECT_EQ(DoneUtils(), 0);
    // A client binds its holder from the record, as module Inits do.
    EXPECT_EQ(BindUtilsProcs(rec.Procs), 0);
    // The name in the filled record is released by the caller. The registry entry and the holder
    // outlive the test, so both are put back as well.
    AWideStr_Free(rec.Name);
    ModuleRegistry_Remove(QStringLiteral("Utils"));
    SetUtilsProcs();
}

} // namespace
