// The heading store, code look-ups, protocol and rounding rules.
#include "AUtils.h"
#include "VentPvCalcBaseUtils.h"
#include "VentPvConsts.h"
#include "VentPvData.h"
#include "VentPvProtocol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Widths count characters, not bytes: the 34-character Cyrillic name keeps its first 27 and ends
// at "Ю". The cut happens on assignment and raises no error.
TEST(PvText, LongerTextIsCutToItsWidth) {
    TPvAnalogText a;
    const QString name = QStringLiteral("Конвейерный штрек 12-бис, Ю-3 (30)");
    a.Nameva = name;
    EXPECT_EQ(a.Nameva.text(), name.left(27));
    a.Nameva = QString(30, QLatin1Char('x'));
    EXPECT_EQ(a.Nameva.text().size(), 27);
    TPvID_M in;
    in.Spv = QStringLiteral("ВВВ");
    EXPECT_EQ(in.Spv.text(), QStringLiteral("ВВ"));
    in.Pvv = QString(40, QLatin1Char('Z')); // no limit
    EXPECT_EQ(in.Pvv.size(), 40);
}

// Codes double as list positions: "ОУ" gives 7, and entry 7 of PvPlacePickList is the "ОУ" line.
// Text that is not recognised gives 0, so a 0 alone does not prove a match.
TEST(PvCodes, LookUps) {
    struct Case {
        int (*fn)(const QString&);
        QString text;
        int code;
    };
    // Surrounding spaces are ignored throughout, but case is not treated alike: PvPlaceCode takes
    // "сб" and PvFanKind takes "цвм", while PvMethodCode turns "сп" into 0 and " СП " into 2.
    // PvMeansCode accepts Cyrillic and Latin look-alikes, hence the pairs for К and М. "ОВМ-6"
    // contains "ВМ" yet must give 0, so a plain substring search for "ВМ" would misfile it. Empty
    // text gives 0 except in PvByActualRelease, where it gives 1.
    const Case cases[] = {
        {PvPlaceCode, QStringLiteral(" сб "), 2},
        {PvPlaceCode, QStringLiteral("ОУ"), 7},
        {PvPlaceCode, QStringLiteral("к"), 6},
        {PvPlaceCode, QStringLiteral("XX"), 0},
        {PvPlaceCode, QString(), 0},
        {PvMethodCode, QStringLiteral("сп"), 0},
        {PvMethodCode, QStringLiteral(" СП "), 2},
        {PvMethodCode, QStringLiteral("2П"), 5},
        {PvDuctTypeCode, QStringLiteral("Ж "), 3},
        {PvDuctTypeCode, QStringLiteral("ГН"), 4},
        {PvDuctTypeCode, QStringLiteral("ст"), 0},
        {PvMeansCode, QStringLiteral("К"), 0},
        {PvMeansCode, QStringLiteral("K"), 0},
        {PvMeansCode, QStringLiteral("М"), 1},
        {PvMeansCode, QStringLiteral("M"), 1},
        {PvMeansCode, QStringLiteral("Б"), 2},
        {PvMeansCode, QStringLiteral("Г"), 3},
        {PvMeansCode, QStringLiteral("ВВ"), 4},
        {PvMeansCode, QString(), 0},
        {PvFanKind, QStringLiteral("ОВМ-6"), 0},
        {PvFanKind, QStringLiteral("цвм"), 1},
        {PvFanKind, QStringLiteral("ВМ-5"), 2},
        {PvFanKind, QString(), 0},
        {PvByActualRelease, QStringLiteral(" г "), 0},
        {PvByActualRelease, QStringLiteral("Ф"), 1},
        {PvByActualRelease, QString(), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fn(c.text), c.code) << c.text.toStdString();
}

TEST(PvCodes, ListsAndLabels) {
    EXPECT_EQ(PvMethodCodes().size(), 6);
    EXPECT_EQ(PvDuctTypeCodes().size(), 5);
    EXPECT_EQ(PvPlaceFullNames().size(), 8);
    EXPECT_EQ(PvPlaceShortNames().at(5), QStringLiteral("По углю с пр.пор.в пр.с ВП"));
    EXPECT_EQ(PvPlaceShortNames().at(4), PvPlaceFullNames().at(4));
    EXPECT_EQ(PvPlacePickList().at(7), QStringLiteral("ОУ - очистная по углю (подэтажная гидроотбойка)"));
    const QStringList& labels = PvInputRowLabels();
    // ASSERT rather than EXPECT, because the at() calls below reach index 46 and must not run on a
    // shorter list.
    ASSERT_EQ(labels.size(), 47);
    // The first letter is Latin while the rest of the label is Cyrillic, so comparing the label
    // with an all-Cyrillic spelling fails. The two parts are checked separately to pin this down.
    EXPECT_EQ(labels.at(7).at(0), QLatin1Char('C')); // Latin
    EXPECT_EQ(labels.at(7).mid(1), QStringLiteral("ечение выработки в свету и по углю, м2"));
    EXPECT_EQ(labels.at(0), QStringLiteral("Средства проведения выработки"));
    EXPECT_EQ(labels.at(46), QStringLiteral("Природная метаноносность ( X-X0 )"));
}

// A heading with something in every field, its number marking its texts.
TPvFace markedFace(int n) {
    // The result depends only on n, so tests can call this again with the same number to get the
    // expected value instead of keeping a copy.
    TPvFace f;
    // Defaults come first because they overwrite: called later, they would blank Nameva and the
    // Kwer distances and put Lp back to "0". The fixed date keeps two calls with the same n equal.
    ApplyPvInputDefaults(f, QDate(2026, 3, 4));
    f.Input.Number = n;
    f.Input.Name = QStringLiteral("Выработка %1").arg(n);
    f.Input.Lp = QString::number(100 * n);
    f.Analog.Nameva = QStringLiteral("Аналог %1").arg(n);
    f.Kwer.Kwer[0].Distance = QString::number(n);
    f.Results.Qzp1 = n;
    f.Results.Qvs = n + 0.5;
    f.Results.Kuttr = QString::number(n);
    f.Results.Qtupik = n;
    f.Results.Iptupik = QString::number(n);
    f.Results.Ipovu_v = QString::number(n);
    f.Results.C0vmp = n;
    f.Results.Qu_met = n;
    f.Results.Qu_prin = n;
    f.Results.Qzp = QString::number(n);
    f.Results.TipVmp2 = QStringLiteral("В%1").arg(n);
    f.Vent1.A = QString::number(-n);
    f.Vent2.C = QString::number(n);
    f.LengthText1 = QStringLiteral("по длине %1").arg(n);
    f.LengthText2 = QStringLiteral("через 100 м %1").arg(n);
    return f;
}

// Headings are numbered from 1, so 0 is rejected like 101 and -1. The free functions apply the
// same range to both of their heading numbers: the move has a bad target here, the copy a bad
// source.
TEST(PvFaces, AddressesOnlyOneToHundred) {
    TPvFaces faces;
    EXPECT_NO_THROW(faces[1]);
    EXPECT_NO_THROW(faces[100]);
    EXPECT_THROW(faces[0], EPvHeadingRange);
    EXPECT_THROW(faces[101], EPvHeadingRange);
    EXPECT_THROW(faces[-1], EPvHeadingRange);
    EXPECT_THROW(ClearPvFace(faces, 0), EPvHeadingRange);
    EXPECT_THROW(MovePvFace(faces, 101, 1), EPvHeadingRange);
    EXPECT_THROW(CopyPvFaceInput(faces, 1, 101), EPvHeadingRange);
}

TEST(PvFaces, ClearLeavesNeighboursAndDropsEveryResult) {
    TPvFaces faces;
    for (int n = 4; n <= 6; ++n)
        faces[n] = markedFace(n);
    // Headings on both sides are filled so that a clear that hits the wrong index or runs over
    // shows up.
    ClearPvFace(faces, 5);
    EXPECT_EQ(faces[4], markedFace(4));
    EXPECT_EQ(faces[6], markedFace(6));
    // Cleared means equal to a freshly constructed TPvFace, not to one with input defaults: the
    // texts are empty rather than "0" or "0.0".
    EXPECT_EQ(faces[5], TPvFace());
    // These fields are also checked one by one, so the test does not rest solely on what the
    // equality operator of TPvFace compares.
    EXPECT_EQ(faces[5].Results.Kuttr.text(), QString());
    EXPECT_EQ(faces[5].Results.Qtupik, 0.0);
    EXPECT_EQ(faces[5].LengthText2, QString());
}

TEST(PvFaces, MoveCarriesEveryResultWithItsHeading) {
    TPvFaces faces;
    faces[2] = markedFace(2);
    faces[3] = markedFace(3);
    // The target comes first and the source second: heading 3 receives heading 2, and its former
    // content is lost. To vacate the source, a caller has to clear it separately.
    MovePvFace(faces, 3, 2);
    EXPECT_EQ(faces[3], markedFace(2));
    EXPECT_EQ(faces[3].Results.Kuttr.text(), QStringLiteral("2"));
    EXPECT_EQ(faces[3].Vent2.C, QStringLiteral("2"));
    EXPECT_EQ(faces[2], markedFace(2)); // the source keeps its content
}

TEST(PvFaces, CopyInputKeepsResults) {
    TPvFaces faces;
    faces[1] = markedFace(1);
    faces[7] = markedFace(7);
    // Target first again: heading 7 takes the Input, Analog and Kwer groups of heading 1. Its
    // Results and length texts stay, so afterwards they sit beside inputs they were not calculated
    // from.
    CopyPvFaceInput(faces, 7, 1);
    EXPECT_EQ(faces[7].Input, markedFace(1).Input);
    EXPECT_EQ(faces[7].Analog, markedFace(1).Analog);
    EXPECT_EQ(faces[7].Kwer, markedFace(1).Kwer);
    EXPECT_EQ(faces[7].Results, markedFace(7).Results);
    EXPECT_EQ(faces[7].LengthText1, markedFace(7).LengthText1);
}

TEST(PvDefaults, NewHeadingTexts) {
    TPvFace f;
    // Number and Name are the two values set here that must survive the defaults. The Distance and
    // X0 texts are stale on purpose: their blanks below prove a reset, not just an untouched
    // field.
    f.Input.Number = 3;
    f.Input.Name = QStringLiteral("Штрек");
    f.Kwer.Kwer[2].Distance = QStringLiteral("12");
    f.Input.X0 = QStringLiteral("4.4");
    ApplyPvInputDefaults(f, QDate(2026, 12, 14));
    EXPECT_EQ(f.Input.Number, 3);
    EXPECT_EQ(f.Input.Name, QStringLiteral("Штрек"));
    struct Case {
        QString actual, expected;
    };
    // Each default is a text with its own count of decimals, from "0" to "0.00000", so numerically
    // equal zeros are not interchangeable. Lpu starts at 20.0, and X0 starts blank while X_X0
    // starts at "0.00". An expected QString() also matches an empty non-null string, since Qt
    // compares the two as equal.
    const Case cases[] = {
        {f.Input.Lp, QStringLiteral("0")},         {f.Input.S, QStringLiteral("0.0")},
        {f.Input.Kdeg, QStringLiteral("0.00")},    {f.Input.A2, QStringLiteral("0.000")},
        {f.Input.ANO2, QStringLiteral("0.00000")}, {f.Input.Lpu, QStringLiteral("20.0")},
        {f.Input.Ksb, QStringLiteral("0")},        {f.Input.Ustreg, QStringLiteral("0")},
        {f.Input.Prv, QStringLiteral("0.00")},     {f.Input.C0_Vmp, QStringLiteral("0.00")},
        {f.Input.Udpr1_2, QStringLiteral("0.000")}, {f.Input.B, QStringLiteral("0.0")},
        {f.Input.Spv, QString()},                  {f.Input.Pvv, QString()},
        {f.Input.Tiptr2_2, QString()},             {f.Input.X0, QString()},
        {f.Analog.Nameva, QString()},              {f.Analog.X_X0, QStringLiteral("0.00")},
        {f.CO.NamevC, QStringLiteral("0.0")},      {f.Kwer.Nov, QStringLiteral("0")},
        {f.Kwer.Kwer[2].Distance, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.expected.toStdString();
    EXPECT_EQ(f.Input.Ltr, 0.0);
    EXPECT_FALSE(f.Input.Vent10);
    // The date: day, month and two-digit year with the user's separator.
    const QString date = f.Analog.Datea;
    // Eight characters are two digits, separator, two digits, separator, two digits, so the month
    // sits at index 3. Day 14, month 12 and year 26 all differ, which exposes swapped parts. The
    // separators are left unchecked because they vary by user.
    EXPECT_EQ(date.size(), 8);
    EXPECT_TRUE(date.startsWith(QStringLiteral("14"))) << date.toStdString();
    EXPECT_TRUE(date.endsWith(QStringLiteral("26"))) << date.toStdString();
    EXPECT_EQ(date.mid(3, 2), QStringLiteral("12"));
    EXPECT_EQ(f.CO.Datec.text(), date);
}

TEST(PvProtocol, Levels) {
    struct Case {
        int level;
        QStringList expected;
    };
    // A line is kept when its level lies between 0 and the set level, with two limits: level 7
    // still drops L4, and level -1 still keeps L0. A line of level -1 is dropped in all rows.
    const Case cases[] = {
        {0, {QStringLiteral("L0")}},
        {1, {QStringLiteral("L0"), QStringLiteral("L1")}},
        {2, {QStringLiteral("L0"), QStringLiteral("L1"), QStringLiteral("L2")}},
        {3, {QStringLiteral("L0"), QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3")}},
        {7, {QStringLiteral("L0"), QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3")}},
        {-1, {QStringLiteral("L0")}},
    };
    for (const Case& c : cases) {
        // The protocol is shared by the whole program, so lines of the previous row would
        // otherwise be counted in this one.
        ClearPvProtocol();
        SetPvProtocolLevel(c.level);
        // The getter returns the number as it was set, even 7 or -1; the limits show only in which
        // lines are kept.
        EXPECT_EQ(GetPvProtocolLevel(), c.level);
        for (int l : {-1, 0, 1, 2, 3, 4})
            AddPvProtocolLine(l, QStringLiteral("L%1").arg(l));
        EXPECT_EQ(PvProtocolLines(), c.expected) << c.level;
    }
}

TEST(PvProtocol, TextEndsEveryLineAndKeepsBlanks) {
    ClearPvProtocol();
    EXPECT_EQ(GetPvProtocolText(), QString());
    // The level outlives a test and may have been left at another value, so it is set here before
    // lines are added.
    SetPvProtocolLevel(0);
    AddPvProtocolLine(0, QStringLiteral("a "));
    AddPvProtocolLine(0, QStringLiteral(" b"));
    // The last line gets its CR LF too, and spaces at either end of a line survive. With no lines
    // the text is empty, without a lone line end.
    EXPECT_EQ(GetPvProtocolText(), QStringLiteral("a \r\n b\r\n"));
    ClearPvProtocol();
    EXPECT_TRUE(PvProtocolLines().isEmpty());
}

TEST(PvMessages, CollectorGathersAndRestores) {
    PvShowMessage(QStringLiteral("никуда")); // no sink: dropped
    {
        TPvMessageCollector outer;
        {
            // The newest living collector takes the messages, and the outer one gets no copy. The
            // inner block matters: leaving it destroys this collector and hands delivery back to
            // the outer one, which therefore holds just "два".
            TPvMessageCollector inner;
            PvShowMessage(QStringLiteral("один"));
            EXPECT_EQ(inner.Messages(), QStringList{QStringLiteral("один")});
        }
        PvShowMessage(QStringLiteral("два"));
        EXPECT_EQ(outer.Messages(), QStringList{QStringLiteral("два")});
    }
}

TEST(PvRounding, WorkedValues) {
    struct Case {
        int digits, decimals;
        double x, expected;
    };
    // The coarser of the two limits wins. With 5 digits and 2 decimals, 1234.5678 becomes 1234.6
    // because the digits run out first, while 0.123456 becomes 0.12 because the decimals do. Ties
    // go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Negative decimals do not round to
    // tens or hundreds: -2 still yields 1235, not 1200.
    const Case cases[] = {
        {5, 2, 1234.5678, 1234.6},   {5, 2, 0.123456, 0.12},    {5, 3, 0.0123456, 0.012},
        {5, 2, 123456.789, 123460},  {5, 0, 1234.5678, 1235},   {5, 2, -1234.5678, -1234.6},
        {5, 2, 0.004, 0.0},          {5, 3, 0.004, 0.004},      {5, 2, 0.125, 0.12},
        {5, 2, 0.135, 0.14},         {5, 0, 2.5, 2.0},          {5, 0, 3.5, 4.0},
        {5, 2, 0.0, 0.0},            {6, 4, 1.080099, 1.0801},  {5, 1, 12.34, 12.3},
        {-3, -2, 1234.5678, 1235.0}, {5, 2, 1e-12, 0.0},        {5, 4, 0.00012345, 0.0001},
    };
    // The tolerance is relative above 1 and absolute below it, so large results are not failed for
    // ordinary floating-point error.
    for (const Case& c : cases)
        EXPECT_NEAR(RoundSig(c.digits, c.decimals, c.x), c.expected,
                    1e-12 * std::max(1.0, std::fabs(c.expected)))
            << c.digits << " " << c.decimals << " " << c.x;
    EXPECT_DOUBLE_EQ(RoundPv(1234.5678), 1234.6);
    EXPECT_DOUBLE_EQ(RoundPv(-1234.5678), -1234.6);
    // The results fit the first two arguments being added to 5 digits and 2 decimals: (0, 1) keeps
    // 0.004 with 3 decimals, (0, -2) rounds 39.99 to a whole 40, and (2, 1) gives 7 digits,
    // 1234.568.
    EXPECT_DOUBLE_EQ(RoundPvEx(0, 1, 0.004), 0.004);
    EXPECT_DOUBLE_EQ(RoundPvEx(0, -2, 39.99), 40.0);
    EXPECT_DOUBLE_EQ(RoundPvEx(2, 1, 1234.56789), 1234.568);
}

TEST(PvRounding, HugeAndNonFiniteValues) {
    // Above 10^16 the 10^16 multiple keeps its digits; no overflow.
    EXPECT_DOUBLE_EQ(RoundPv(1e20), 1e20);
    // Compared as a ratio, because neighbouring doubles of this size lie far more than any small
    // absolute tolerance apart.
    EXPECT_NEAR(RoundPv(1.5e300) / 1.5e300, 1.0, 1e-12);
    const double big = RoundPv(std::numeric_limits<double>::max() / 2);
    EXPECT_TRUE(std::isfinite(big));
    EXPECT_NEAR(big / (std::numeric_limits<double>::max() / 2), 1.0, 1e-12);
    // 10^400 does not fit in a double, so scaling by it directly would give infinity, and for 0.0
    // infinity times zero, which is NaN. Both values must come back unchanged.
    EXPECT_DOUBLE_EQ(RoundSig(5, 400, 2.5), 2.5);
    EXPECT_DOUBLE_EQ(RoundSig(5, 400, 0.0), 0.0);
    // NaN is unequal even to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(RoundPv(std::nan(""))));
    EXPECT_EQ(RoundPv(std::numeric_limits<double>::infinity()),
              std::numeric_limits<double>::infinity());
    EXPECT_EQ(RoundPv(-std::numeric_limits<double>::infinity()),
              -std::numeric_limits<double>::infinity());
}

TEST(PvRounding, DecimalFactor) {
    // From 1 to 9 the factor is 10^(n-1), so 5 gives 10^4. The arguments outside that range, 0, -4
    // and 10, give 10^9. Exact comparison works because a double holds these powers exactly.
    const std::pair<int, double> cases[] = {{1, 1},   {2, 10},  {5, 1e4}, {9, 1e8},
                                            {0, 1e9}, {-4, 1e9}, {10, 1e9}};
    for (auto [n, f] : cases)
        EXPECT_EQ(DecimalFactor(n), f) << n;
}

TEST(PvTables, Alfa3) {
    struct Case {
        int basin;
        double v, expected;
    };
    // Basins 0, 1 and 2 give 5.2 whatever v is here; 3, 5 and 9 depend on v. Those values rise to
    // 0.43 at 26 and then fall, so v cannot be assumed monotonic. The step at 42 includes 42
    // itself: 0.30 there, 0.28 at 42.01.
    const Case cases[] = {
        {1, 30, 5.2},    {2, 5, 5.2},     {0, 30, 5.2},    {3, 8, 0.14},    {3, 2, 0.14},
        {3, 10, 0.16},   {3, 12, 0.18},   {3, 15, 0.23},   {3, 26, 0.43},   {3, 30.5, 0.405},
        {3, 42, 0.30},   {3, 42.01, 0.28}, {9, 60, 0.28},  {5, 38.5, 0.34},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CalcAlfa3(c.basin, c.v), c.expected, 1e-12) << c.basin << " " << c.v;
}

TEST(PvTables, Beta) {
    struct Case {
        double s, m, expected;
    };
    // Ordered by sqrt(s)/m, the results rise and then stay at 1.0 once the ratio reaches 1: s = 9,
    // m = 4 gives 0.75 and 0.88, while 16 and 4 give exactly 1. An m of 0 must return 0.0 rather
    // than divide.
    const Case cases[] = {
        {9, 4, 0.88},     {16, 4, 1.0},   {100, 3.4, 1.0}, {1, 0, 0.0},    {64, 4, 1.0},
        {12.96, 4, 0.95}, {0.04, 4, 0.22}, {0.16, 4, 0.26}, {1.96, 4, 0.485}, {6.25, 5, 0.65},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CalcBeta(c.s, c.m), c.expected, 1e-9) << c.s << " " << c.m;
}

} // namespace
