// The face calculation's coefficients and closed formulas with the exact
// protocol lines they write, under both decimal separators, and the inputs
// that would divide by zero.

#include "AUtils.h"
#include "OzTestSupport.h"
#include "VentOzCalcHelpers.h"
#include "VentOzCalcUtils.h"
#include "VentOzData.h"
#include "VentOzLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

// Readable failures for texts and lists of texts.
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << l.join(QStringLiteral(" | ")).toStdString();
}

namespace {

using Log = OzTestLog;

// Runs the face coefficient and formula functions and compares both the returned number and the
// exact text they add to the shared protocol. Each test calls a function, then drains the protocol
// with take() and builds the expected line with n() for numbers and f() for formula text. The
// suite runs twice, once with a comma and once with a point as the decimal separator, so texts
// that follow the separator must go through those helpers. The protocol, configuration, separator
// and message handler are global, which is why they are set before a test and the protocol,
// separator and handler are reset after it.
class CalcLines : public ::testing::TestWithParam<QChar> {
protected:
    // The protocol and configuration outlive a single test, so leftovers from an earlier one would
    // otherwise show up in the first take(). The message handler collects user messages in this
    // fixture's list, which lets a test compare them with the protocol.
    void SetUp() override {
        Utils_SetDecimalSeparator(GetParam());
        OzData().OzProtocol.clear();
        OzData().OzConfig = TOzConfig{};
        SetOzMessageProc([this](const QString& t) { messages << t; });
    }
    // The handler captures this, and the fixture is destroyed after each test, so it has to be
    // unhooked here or a later message would write into a dead object. GoogleTest also runs this
    // after a failed ASSERT.
    void TearDown() override {
        Utils_SetDecimalSeparator(QChar());
        OzData().OzProtocol.clear();
        SetOzMessageProc(nullptr);
    }
    // The protocol written since the last call, one entry a line.
    QStringList take() {
        // Protocol lines end in CR LF, so splitting leaves an empty piece after the last
        // terminator: "A\r\nB\r\n" gives A, B and "". Dropping that piece leaves two entries. An
        // empty protocol splits into one empty piece and so becomes an empty list, which is how
        // tests prove that nothing was written.
        QStringList l = OzData().OzProtocol.split(QStringLiteral("\r\n"));
        l.removeLast();
        // Clearing makes the next take() start from here. A test that does not care about some
        // lines must still call take() to discard them, or they appear in its next comparison.
        OzData().OzProtocol.clear();
        return l;
    }
    // A number as the protocol shows it: "1,50" or "1.50".
    QString n(const char* text) const {
        // Replaces every point in the text, so it is meant for a single number and not for a text
        // that also holds a clause reference. The caller fixes the number of decimals, as the
        // digits are kept as given.
        QString s = QString::fromLatin1(text);
        s.replace(QLatin1Char('.'), GetParam());
        return s;
    }
    // A formula's text as the protocol shows it: its constants ("1.94",
    // "0.14") with the separator too.
    QString f(const char* text) const {
        // The text holds Cyrillic letters, hence UTF-8 here where n() gets by with Latin-1.
        QString s = QString::fromUtf8(text);
        // A point changes only with a digit on both sides, so "0.14" is converted while "Vоч.max"
        // keeps its point. A clause number such as "[3.5]" would be converted too, so callers
        // append those outside f(). The loop bounds keep both neighbours inside the string, even
        // when it is empty.
        for (qsizetype i = 1; i + 1 < s.size(); ++i)
            if (s[i] == QLatin1Char('.') && s[i - 1].isDigit() && s[i + 1].isDigit())
                s[i] = GetParam();
        return s;
    }
    QStringList messages;
};

// The first argument decides which table is read and cited: 5 leads to table 3.2 and 0 to table
// 3.5. Both lines are compared in one list, which also fixes their order.
TEST_P(CalcLines, A3) {
    OzTableA3(5, 8);
    OzTableA3(0, 42.01);
    EXPECT_EQ(take(), (QStringList{"Коэфиициент a3 = " + n("0.14") + " [табл.3.2]",
                                   "Коэфиициент a3 = " + n("0.28") + " [табл.3.5]"}));
}

// Both coefficients come back through reference parameters, but this test compares the two
// protocol lines, diffusion coefficient first.
TEST_P(CalcLines, KtdKash) {
    double ktd, kash;
    OzKtdKash(4, true, ktd, kash, 4.5);
    EXPECT_EQ(take(), (QStringList{"Коэффициент турбулентной диффузии Ктд = " + n("0.80") + " [стр.103-104]",
                                   "Коэффициент k ащ = " + n("74.00") + " [стр.124-125]"}));
}

// The first and third calls differ in the character alone: a blank yields 0.00 with an empty rock
// name, while '1' yields 1.15 and a line that cites the character instead of the roof control. A
// zero result still writes its line here, unlike in the Kvp test.
TEST_P(CalcLines, Koz) {
    EXPECT_EQ(OzKoz(0, QChar(u' '), 0, 0), 0.0);
    OzKoz(2, QChar(u' '), 3, 4);
    OzKoz(0, QChar(u'1'), 0, 0);
    EXPECT_EQ(take(),
              (QStringList{"Коэффициент k о.з.= " + n("0.00") +
                               " [табл.7.4] (Способ управления кровлей = Обрушение, Породы "
                               "непосредственной кровли = )",
                           "Коэффициент k о.з.= " + n("1.05") +
                               " [табл.7.4] (Руков.1989) (Способ управления кровлей = Закладка, "
                               "Породы непосредственной кровли = Глин.сл.)",
                           "Коэффициент k о.з.= " + n("1.15") + " [табл.7.4] (Tabl7_5.ag = 1)"}));
}

// Four calls leave two lines: the calls that return 0 write nothing, and the 0.80 and 1.00 lines
// belong to the second and third calls.
TEST_P(CalcLines, Kvp) {
    EXPECT_EQ(OzKvp(5, true, 0, QChar(u'М')), 0.0);
    EXPECT_EQ(OzKvp(0, true, 0, QChar(u'В')), 0.8);
    EXPECT_EQ(OzKvp(4, false, 0, QChar(u'М')), 1.0);
    EXPECT_EQ(OzKvp(4, false, 1, QChar(u'М')), 0.0);
    EXPECT_EQ(take(), (QStringList{"Коэффициент k вп = " + n("0.80") + " (щитовой агрегат)",
                                   "Коэффициент k вп = " + n("1.00") + " (последовательное проветривание)"}));
}

TEST_P(CalcLines, Km) {
    OzKm(2, 3.4);
    EXPECT_EQ(take(), QStringList{"Коэффициент дренирования угольного массива Кm = " + n("0.88") +
                                  " [Рис 3.1]"});
}

// Covers the three ways to the coefficient: 1 when there is no release, the power formula for a
// moderate release, and a fixed 1.28 above 20 m3/min. A zero or negative release must not reach
// the power, because 0 to the power -0.14 is infinite and a negative base gives no real number.
TEST_P(CalcLines, Kn) {
    const QString p = QStringLiteral("Забой:");
    struct Case {
        int method, winning;
        double I, kn;
        QStringList lines;
    };
    // For a release of 10 this is about 1.405, shown as 1.41 in the protocol. The unrounded value
    // is kept because the returned number is compared within 1e-12, so a function that returned
    // the rounded figure would fail.
    const double k10 = 1.94 * std::pow(10.0, -0.14);
    // Winning 3 adds the factor 1.2 and a second line for method 0, giving 1.0*1.2 = 1.2. For
    // method 5 with a release of 25 or -2 the same winning value changes nothing and adds no line.
    const Case cases[] = {
        {0, 0, 0, 1.0, {p + " Кн = " + n("1.00") + " [7.22]"}},
        {0, 3, 0, 1.2,
         {p + " Кн = " + n("1.00") + " [7.22]",
          p + f(" Кн = Кн*1.2 = ") + n("1.20") + " [7.22] (система проведения выработки = БВР)"}},
        {5, 3, 25, 1.28, {p + " принимается Кн = " + n("1.28") + ", т.к. I=" + n("25.00") + ">20 м3/мин [стр.46]"}},
        {2, 0, 20.5, 1.28, {p + " принимается Кн = " + n("1.28") + ", т.к. I=" + n("20.50") + ">20 м3/мин [стр.121]"}},
        {5, 0, 10, k10, {p + f(" Кн = 1.94*(I^-0.14)) = 1.94*(") + n("10.00") + f("^-0.14)) = ") + n("1.41") + " [4.3]"}},
        {1, 0, 10, k10, {p + f(" Кн = 1.94*(I^-0.14) = 1.94*(") + n("10.00") + f("^-0.14) = ") + n("1.41") + " [7.22]"}},
        // Method 5 without release: 1, as the other methods take it.
        {5, 0, 0, 1.0, {p + " Кн = " + n("1.00") + " [4.3]"}},
        {5, 3, -2, 1.0, {p + " Кн = " + n("1.00") + " [4.3]"}},
    };
    // Draining the protocol inside the loop ties each set of lines to its own case. The streamed
    // method and release tell which case failed, since EXPECT lets the loop go on.
    for (const Case& c : cases) {
        EXPECT_NEAR(OzKn(c.method, c.winning, p, c.I), c.kn, 1e-12) << c.method << " " << c.I;
        EXPECT_EQ(take(), c.lines) << c.method << " " << c.I;
    }
}

// A positive argument of 20 gives 0.82, while -3 is answered with the neutral value 1.00. Both
// still write a line.
TEST_P(CalcLines, K1) {
    OzK1(20);
    OzK1(-3);
    EXPECT_EQ(take(), (QStringList{"Коэффициент k1 = " + n("0.82") + " [стр.25]",
                                   "Коэффициент k1 = " + n("1.00") + " [стр.25]"}));
}

// Going by the printed lines, the second argument is the time in days and the third the volatile
// yield. Method 5 halves its table width, 12.50*0.5 = 6.25. A yield of 120 falls back to 10 m,
// with a line that names no table.
TEST_P(CalcLines, Bzd) {
    EXPECT_EQ(OzBzd(0, 50, 8, 15), 10.0);
    EXPECT_EQ(OzBzd(5, 10, 20, 10), 6.25);
    EXPECT_EQ(OzBzd(0, 10, 120, 10), 10.0);
    // The factor "*0,5" is written with a comma under both separators, so it is plain text here
    // and must not be passed through n() or f().
    EXPECT_EQ(take(),
              (QStringList{"Ширина условного пояса газового дренировани bз.д = " + n("10.00") +
                               " м [Табл.3.4] (Выход летучих " + n("8.00") + ", Время " + n("50.00") + " сут)",
                           "Ширина условного пояса газового дренировани bз.д = " + n("12.50") +
                               "*0,5 = " + n("6.25") + " м [Табл.3.1] (Выход летучих " + n("20.00") +
                               ", Время " + n("10.00") + " сут)",
                           "Принимаем ширину условного пояса газового дренировани bз.д = " + n("10.00") + " м"}));
}

// The minimum section is interpolated linearly between the section bounds by where the seam
// thickness lies between its own bounds. Success writes one protocol line; a thickness out of
// range returns 0 and writes an explanation to the protocol and, if one is given, to the log.
TEST_P(CalcLines, SozMin) {
    Log log;
    struct Case {
        double mb, mmin, mmax, smin, smax, s;
    };
    // The second case lies halfway: 3 + (2-1)/(3-1)*(7-3) = 5. The third sits on the upper bound
    // and still counts as inside, giving 7. The first has equal bounds, where the ratio would be
    // 0/0, and takes the section 3 directly.
    for (const Case& c : {Case{1.5, 1.5, 1.5, 3.0, 3.0, 3.0}, Case{2.0, 1.0, 3.0, 3.0, 7.0, 5.0},
                          Case{3.0, 1.0, 3.0, 3.0, 7.0, 7.0}}) {
        EXPECT_NEAR(OzSozMin(1, &log, c.mb, c.mmin, c.mmax, c.smin, c.smax), c.s, 1e-12) << c.mb;
        EXPECT_EQ(take(), QStringList{"Минимальное сечение забоя для выбраного средства механизации S оч.min = " +
                                      FloatToStrFixed(c.s, 2) + " м2 (интерполяция из библиотеки комплексов)"});
    }
    // Checked before the failing calls below, so it shows that successful interpolation leaves the
    // log alone.
    EXPECT_TRUE(log.lines.isEmpty());
    // The bounds stand apart from each other whatever the separator: with a
    // decimal comma "[2,50; 4,50]", never "[2,50,4,5]".
    EXPECT_EQ(OzSozMin(7, &log, 5.0, 2.5, 4.5, 3.0, 7.0), 0.0);
    EXPECT_EQ(take(), QStringList{"Для столба 7 мощность пласта (" + n("5.00") +
                                  ") вне диапазона для заданного средства механизации  [" +
                                  n("2.50") + "; " + n("4.50") + "]" + ": \"Тип механизации\" (страница \"Технология\"), \"Вынимаемая мощность 1 сл (с "
                                  "прослоями) (mв.пр), м\" (страница \"Свита\")"});
    // The out-of-range call just above has also written to the log, so it is emptied to let the
    // next check expect exactly one entry.
    log.lines.clear();
    EXPECT_EQ(OzSozMin(7, &log, 3.5, 1.0, 3.25, 3.0, 7.0), 0.0);
    const QString out = "Для столба 7 мощность пласта (" + n("3.50") + ") вне диапазона для заданного "
                        "средства механизации  [" + n("1.00") + "; " + n("3.25") + "]" + ": \"Тип механизации\" (страница \"Технология\"), \"Вынимаемая мощность 1 сл (с "
                        "прослоями) (mв.пр), м\" (страница \"Свита\")";
    EXPECT_EQ(take(), QStringList{out});
    // The log gets the protocol's text word for word behind the prefix "Error: ", with the numbers
    // in the same separator.
    EXPECT_EQ(log.lines, QStringList{"Error: " + out});
    // Without a log only the protocol line is written.
    EXPECT_EQ(OzSozMin(7, nullptr, 0.5, 1.0, 3.0, 3.0, 7.0), 0.0);
    EXPECT_EQ(take().size(), 1);
    // A range of zero width between its bounds cannot be interpolated.
    EXPECT_EQ(OzSozMin(7, &log, 2.0, 2.5, 2.0, 3.0, 7.0), 0.0);
    // Equal bounds are accepted when the thickness matches them: 2.0 within 2.0 to 2.0 takes the
    // section 3. The call before has bounds 2.5 and 2.0, which no thickness can lie between, and
    // returns 0.
    EXPECT_EQ(OzSozMin(7, &log, 2.0, 2.0, 2.0, 3.0, 7.0), 3.0);
}

// The second argument, the mining system, picks the volume formula, and each formula has its own
// line and clause. For system 1 the volume is section times face length, 5*200 = 1000; the seam
// thickness of 2 does not enter.
TEST_P(CalcLines, FaceVolume) {
    EXPECT_NEAR(OzFaceVolume(0, 1, 0, 0, 5, 200, 10, 2), 1000, 1e-9);
    EXPECT_EQ(take(), QStringList{"Объем очистного забоя Voz = Sozmin*Loz = " + n("5.00") + "*" + n("200.00") +
                                  " = " + n("1000.00") + " м3 [7.31] для лав"});
    EXPECT_NEAR(OzFaceVolume(2, 7, 3, 20, 0, 100, 0, 2), 3 * 100 * 2, 1e-9);
    EXPECT_EQ(take(), QStringList{"Объем очистного забоя Voz = bmax * Loz * mb = " + n("3.00") + "*" +
                                  n("100.00") + "*" + n("2.00") + " = " + n("600.00") +
                                  " м3 [3] (Методика для ПШО)"});
    EXPECT_NEAR(OzFaceVolume(0, 6, 2, 30, 0, 100, 0, 2), 6 * 100 * 2, 1e-9);
    // Discards the line of the previous call; otherwise the check that system 5 writes nothing
    // would find it.
    take();
    // System 5 has no formula here: it returns 0 and stays silent, even though a section and a
    // length are given.
    EXPECT_EQ(OzFaceVolume(0, 5, 2, 30, 4, 100, 0, 2), 0.0);
    EXPECT_TRUE(take().isEmpty());
    // System 4: k m of 2 m, H щ of 50°, nc = 60/6, Ra = √(2·6/1.14).
    const double km = 1.14, ra = std::sqrt(2 * 6 / km);
    // With these inputs 12/1.14 is about 10.53 and Ra about 3.24, so v = 29*(10.53 + 6.49 + 4)/3,
    // about 203.15. The two coefficients are looked up first and write their own lines ahead of
    // the volume line.
    const double v = 2.9 * 10 * (2 * 6 / km + 2 * ra + 4) / 3;
    EXPECT_NEAR(OzFaceVolume(1, 4, 0, 0, 0, 60, 50, 2), v, 1e-9);
    EXPECT_EQ(take(), (QStringList{"Коэффициент k m = " + n("1.14") + " [стр.126-127] (Руков.1989)",
                                   "Коэффициент H щ = " + n("2.90") + " [стр.126-127] (Руков.1989)",
                                   "Объем очистного забоя Voz = hs*nc*(mb*lc/kmo+2*Ra+4)/3 = " + n("2.90") + "*" +
                                       n("10.00") + "*(" + n("2.00") + "*" + n("6.00") + "/" + n("1.14") +
                                       "+2*" + FloatToStrFixed(ra, 2) + "+4)/3 = " + FloatToStrFixed(v, 2) +
                                       " м3 [7.35] (Руков.1989) для КГП"}));
    // Chambers with -1 chutes: the ratio has no value; no infinity comes out.
    EXPECT_EQ(OzFaceVolume(0, 8, -1, 20, 0, 100, 0, 2), 600.0);
    // The remark about the zero divisor is appended to the ordinary line, so the reader of the
    // protocol sees why the ratio is missing from the result.
    EXPECT_TRUE(take().at(0).endsWith(kOzZeroDivisorRemark));
}

// Method 1 uses 0.13*2*e, method 3 uses 0.0013*2*200*e, and both share the exponential. Here the
// exponent is (0.1+0.1)*2 - 1.2 = -0.8, so e is about 0.449 and the results are about 0.117 and
// 0.234.
TEST_P(CalcLines, Kutv) {
    const double e = std::exp((25.0 / 250 + 0.1) * 2 - 0.24 * 5);
    EXPECT_NEAR(OzKutv(1, 5, 2, 250, 200, 2), 0.13 * 2 * e, 1e-12);
    EXPECT_NEAR(OzKutv(3, 5, 2, 250, 200, 2), 0.0013 * 2 * 200 * e, 1e-12);
    EXPECT_EQ(take(),
              (QStringList{"Коэффициент утечек через выработанное пространство Кутв = " +
                               FloatToStrGrouped(0.13 * 2 * e, 4) + " [4]",
                           "Коэффициент утечек через выработанное пространство Кутвг = " +
                               FloatToStrGrouped(0.0013 * 2 * 200 * e, 4) + " [6]"}));
    // With 0 in place of 250 the quotient 25/250 has no value and counts as 0. The exponent
    // becomes 0.2 - 1.2 = -1 and the result about 0.096, finite and marked by the remark.
    const double k = OzKutv(1, 5, 2, 0, 200, 2);
    EXPECT_TRUE(std::isfinite(k));
    EXPECT_NEAR(k, 0.13 * 2 * std::exp(0.1 * 2 - 0.24 * 5), 1e-12);
    EXPECT_TRUE(take().at(0).endsWith(kOzZeroDivisorRemark));
}

// Both methods compute 60*5*4*1.2 = 1440 m3/min, which is 24 m3/s. They differ in the cited clause
// and in the printed order of section and speed. Each call starts with a blank line, which take()
// returns as an empty entry.
TEST_P(CalcLines, QozMax) {
    EXPECT_NEAR(OzQozMax(5, 1.2, 5, 4), 1440, 1e-9);
    OzQozMax(0, 1.2, 5, 4);
    EXPECT_EQ(take(),
              (QStringList{"",
                           "Максимальный расход по скорости воздуха Qоч.max = 60*Sоч.min*Vоч.max*Kо.з = 60*" +
                               n("5.00") + "*" + n("4.00") + "*" + n("1.20") + " = " + n("1440.00") +
                               " м3/мин = " + n("24.00") + " м3/с [4.11]",
                           "",
                           "Максимальный расход по скорости воздуха Qоч.max = 60*Vоч.max*Sоч.min*Kо.з = 60*" +
                               n("4.00") + "*" + n("5.00") + "*" + n("1.20") + " = " + n("1440.00") +
                               " м3/мин = " + n("24.00") + " м3/с [7.19]"}));
}

// The volatile yield times 30 selects the branch: 5.5 gives 165, the inclusive top of the range
// for [3.5]; 3.3 gives 99, below 100, and takes Xo; 6 gives 180 and goes to [3.4]. The first
// argument changes from 0 to 2 across these calls, while 3 returns 0 and writes nothing.
TEST_P(CalcLines, ResidualX1) {
    const QStringList head{"Определяем величину остаточной метаноносности угля, выдаваемой за пределы "
                           "выемочного участка [3.4],[3.5]",
                           "  Выход летучих=165/30=" + n("5.50")};
    // vg 5.5 by [3.5]: (0.15·5.5·30 − 13.6)·(100 − 6 − 14)/100 = 11.15·0.8 = 8.92.
    EXPECT_NEAR(OzResidualX1(0, 0.8, 2, 20, 14, 6, 5.5, 1, 0.85), 8.92, 1e-9);
    // The same result is printed twice, with two decimals in the formula line and with three in
    // the closing line, so both forms are expected.
    EXPECT_EQ(take(), (head + QStringList{"  Объемный выход летучих веществ=" + n("5.50"),
                                         "  Объемный выход летучих веществ от 100 до 165 мл/г с.б.м. Считаем по [3.5]",
                                         f("Остаточная газоносность X1 = (0.15*vg*30-13.6)*((100-W-Az)/100) = (0.15*") +
                                             n("5.50") + f("*30-13.6)*((100-") + n("6.00") + "-" + n("14.00") +
                                             ")/100 = " + n("8.92") + " м3/т [3.5]",
                                         "Остаточная газоносность Х1=" + n("8.920") + " м3/т [3.5]"}));
    EXPECT_EQ(OzResidualX1(1, 0.8, 2.5, 20, 14, 6, 3.3, 1, 0.85), 2.5);
    EXPECT_EQ(take(), (head + QStringList{"  Объемный выход летучих веществ=" + n("3.30"),
                                         "  Объемный выход летучих веществ меньше 100 мл/г с.б.м.",
                                         "Остаточная газоносность Х1=Xo=" + n("2.500") + " м3/т"}));
    // [3.4]: 20·(1 − 0.85·e^−1)·0.8, and X1 below Xo takes Xo.
    const double x1 = 20 * (1 - 0.85 * std::exp(-1.0)) * 0.8;
    EXPECT_NEAR(OzResidualX1(2, 0.8, 2, 20, 14, 6, 6, 1, 0.85), x1, 1e-12);
    // Only the last line is compared, because the lines before it have the form already checked
    // above.
    EXPECT_EQ(take().last(), "Остаточная газоносность X1 = X*(1-k*Exp(-n))*k1 = " + n("20.00") + "*(1-" +
                                 n("0.85") + "*Exp(" + n("-1.00") + "))*" + n("0.80") + " = " +
                                 FloatToStrFixed(x1, 3) + " м3/т [3.4]");
    // The formula gives about 11.0 here, less than the Xo of 15, so 15 is returned and the last
    // line says so.
    EXPECT_EQ(OzResidualX1(0, 0.8, 15, 20, 14, 6, 6, 1, 0.85), 15.0);
    EXPECT_EQ(take().last(), "Остаточная газоносность X1 < Xo. Принимаем Х1=Xo=" + n("15.00") + " м3/т [3.4]");
    EXPECT_EQ(OzResidualX1(3, 0.8, 2, 20, 14, 6, 6, 1, 0.85), 0.0);
    EXPECT_TRUE(take().isEmpty());
}

// The time is (600/2 + 120/2)/60 = 360/60 = 6 minutes. At exactly 6 the coefficients are still
// 0.051 and 0.7, and at 6.01 they switch to 0.115 and 0.25. Basins 1 and 2 are swapped between the
// calls to show that they share values and text.
TEST_P(CalcLines, TransportTimeA2B2) {
    // Тт exactly 6 in basin 1: the tests are "> 6".
    const double tt = CalcTransportTime(2, 2, 120, 600);
    EXPECT_NEAR(tt, 6.0, 1e-12);
    EXPECT_EQ(GetA2(1, 0, 30, tt), 0.051);
    EXPECT_EQ(GetB2(2, tt), 0.7);
    EXPECT_EQ(GetA2(2, 0, 30, 6.01), 0.115);
    EXPECT_EQ(GetB2(1, 6.01), 0.25);
    EXPECT_EQ(take(),
              (QStringList{"Время транспортирования угля за пределы участка Тт = (Lst/Vstk+Loz/Vozk)/60 = (" +
                               n("600.00") + "/" + n("2.00") + "+" + n("120.00") + "/" + n("2.00") +
                               ")/60 = " + n("6.00") + " мин [3.9]",
                           "Принимаем коэффициент газоотдачи a2 = " + n("0.051") +
                               " [табл.3.3] (Донецкий бассейн, Львовско-Волынский бассейн) (Tt=" + n("6.00") + ")",
                           "Коэффициент газоотдачи b2 = " + n("0.70") +
                               " [стр.21] (Донецкий бассейн, Львовско-Волынский бассейн) (Тт=" + n("6.00") + ")",
                           "Принимаем коэффициент газоотдачи a2 = " + n("0.115") +
                               " [табл.3.3] (Донецкий бассейн, Львовско-Волынский бассейн) (Tt=" + n("6.01") + ")",
                           "Коэффициент газоотдачи b2 = " + n("0.25") +
                               " [стр.21] (Донецкий бассейн, Львовско-Волынский бассейн) (Тт=" + n("6.01") + ")"}));
    struct Case {
        int basin;
        double given, vdaf, a2;
    };
    // In basin 5 the volatile yield decides: 16 and 20 give 0.115, while 15.99 and 36 give 0.075,
    // and a given value of 0.3 is ignored. Basin 4 takes the given value when it is set and 0.115
    // when it is 0. Each call writes one line, so the indexes used below follow the order of these
    // cases.
    for (const Case& c : {Case{5, 0, 16, 0.115}, Case{5, 0, 36, 0.075}, Case{5, 0, 15.99, 0.075},
                          Case{5, 0.3, 20, 0.115}, Case{4, 0.3, 20, 0.3}, Case{4, 0, 20, 0.115},
                          Case{0, 0, 20, 0.115}})
        EXPECT_EQ(GetA2(c.basin, c.given, c.vdaf, 10), c.a2) << c.basin << " " << c.vdaf;
    const QStringList l = take();
    EXPECT_EQ(l.at(0), "Принимаем коэффициент газоотдачи a2 = " + n("0.115") +
                           " [табл.3.3] (Кузнецкий бассейн) (vg=" + n("16.00") + ")");
    EXPECT_EQ(l.at(4), "Коэффициент газоотдачи a2 = " + n("0.300") + " [табл.3.3] - задан в исходных данных");
    EXPECT_EQ(l.at(5), "Принимаем коэффициент газоотдачи a2 = " + n("0.115") + " [табл.3.3]");
    EXPECT_EQ(GetB2(5, 3), 0.25);
    EXPECT_EQ(take(), QStringList{"Коэффициент газоотдачи b2 = " + n("0.25") + " [стр.21]"});
}

// A zero face conveyor speed drops the term 120/0 and keeps 600/2/60 = 5 minutes. The line still
// prints the division by 0.00 and carries the remark.
TEST_P(CalcLines, TransportTimeWithoutConveyorSpeed) {
    const double tt = CalcTransportTime(0, 2, 120, 600);
    EXPECT_NEAR(tt, 5.0, 1e-12);
    EXPECT_EQ(take(), QStringList{"Время транспортирования угля за пределы участка Тт = (Lst/Vstk+Loz/Vozk)/60 = (" +
                                  n("600.00") + "/" + n("2.00") + "+" + n("120.00") + "/" + n("0.00") +
                                  ")/60 = " + n("5.00") + " мин [3.9]" + kOzZeroDivisorRemark});
    // A time of 0 has no logarithm, and the subtracted term counts as 0, which leaves exactly 1.
    // The line carries no remark in this case, and 0.115 appears in it rounded to 0.12.
    const double k1 = CalcK1(0, 0.25, 0.115);
    EXPECT_EQ(k1, 1.0);
    EXPECT_EQ(take(), QStringList{"Коэффициент k1 = 1-a2*Exp(b2*Ln(Тт)) = 1-" + n("0.12") + "*Exp(" + n("0.25") +
                                  "*Ln(" + n("0.00") + "))=" + n("1.00") + " [3.8]"});
}

// Basins 0 and 1 use an exponential in depth and volatile yield, basins 5 and 8 a square around a
// yield of 27. Coefficients appear with up to three decimals in their own line but with two in the
// formula line, so 0.152 becomes 0.15 there.
TEST_P(CalcLines, NCoefficients) {
    // Depth 1500 in basin 1 is taken as 1000.
    const double n1500 = 0.152 * 2 * std::exp(-0.001 * 1000 + 0.051 * 30);
    EXPECT_NEAR(CalcN(1, 1500, 30, 2), n1500, 1e-12);
    EXPECT_EQ(take(), (QStringList{"Коэффициенты: a1 = " + n("0.152") + ", b1 = " + n("0.05") + " [стр.20]",
                                   f("Коэффициент n = a1*Vоч*Exp(-0.001*h1+b1*Vg) = ") + n("0.15") + "*" + n("2.00") +
                                       f("*Exp(-0.001*") + n("1000.00") + "+" + n("0.05") + "*" + n("30.00") +
                                       " = " + FloatToStrFixed(n1500, 2) + " [3.6]"}));
    // In basin 0 the yield term is subtracted, where basin 1 adds it: the exponent is -0.5 -
    // 1.122.
    EXPECT_NEAR(CalcN(0, 500, 22, 2), 1.435 * 2 * std::exp(-0.5 - 0.051 * 22), 1e-12);
    take();
    // (27-20) squared is 49, so the bracket is 1.098 and the result 0.3294, shown as 0.33.
    const double n8 = 0.1 * 3 * (0.002 * 49 + 1);
    EXPECT_NEAR(CalcN(8, 500, 20, 3), n8, 1e-12);
    EXPECT_EQ(take(), (QStringList{"Коэффициент a1 = " + n("0.100") + " [стр.20]",
                                   f("Коэффициент n = a1*Vоч*(0.002*Sqr(27-Vg)+1) = ") + n("0.10") + "*" + n("3.00") +
                                       f("*(0.002*Sqr(27-") + n("20.00") + ")+1) = " + n("0.33") + " [3.7]"}));
    EXPECT_NEAR(CalcN(5, 500, 20, 3), 0.21 * 3 * (0.002 * 49 + 1), 1e-12);
    take();
    // The factor 1.2 equals 0.002*(27-17)^2 + 1, the same square term as above.
    EXPECT_NEAR(CalcN1(17), 0.21 * 1.2, 1e-12);
    EXPECT_EQ(take(), QStringList{"Коэффициент n1 = " + n("0.25") + " [3.1.4]"});
    EXPECT_EQ(GetK(0), 0.85);
    EXPECT_EQ(GetK(2), 0.85);
    EXPECT_EQ(GetK(8), 0.6);
    EXPECT_EQ(GetK(5), 1.0);
    EXPECT_EQ(take().at(2), "Коэффициент k = " + n("0.60") + " [стр.20]");
}

// The drained strip on both sides is taken off the face length: (200-2*10)/200 = 0.9. Results that
// fall below 0.5 or cannot be calculated are replaced by 0.5.
TEST_P(CalcLines, Kpl) {
    // bз.д 0 is taken as 10.
    EXPECT_NEAR(CalcKpl(0, 0, 1, 0, 0, 0, 0, 200), 0.9, 1e-12);
    EXPECT_EQ(take(), QStringList{"Коэффициент Кпл = (Lоч-2*bз.д)/Lоч = (" + n("200.00") + "-2*" + n("10.00") +
                                  ")/" + n("200.00") + " = " + n("0.900") + " [3.10]"});
    EXPECT_NEAR(CalcKpl(5, 0, 1, 0, 0, 0, 15, 200), 0.85, 1e-12);
    EXPECT_EQ(take(), QStringList{"Коэффициент дренирования пласта подготовительными выработками Кпл = "
                                  "(Loz-2*bzd)/Loz=(200-2*" + n("15.00") + ")/200 = " + n("0.850") + " [3.9]"});
    // The floor of 0.5 holds for method 5 too.
    EXPECT_EQ(CalcKpl(5, 0, 1, 0, 0, 0, 40, 100), 0.5);
    EXPECT_EQ(take().last(), "Принимаем коэффициент Кпл = " + n("0.500") + " [стр.22]");
    // System 2 takes a fixed 0.95 when the third argument is 2; with 1 it goes back to the strip
    // formula and gives 0.9.
    EXPECT_EQ(CalcKpl(0, 2, 2, 0, 0, 0, 10, 200), 0.95);
    EXPECT_EQ(take(), QStringList{"Коэффициент Кпл = " + n("0.950") + " [стр.25]"});
    EXPECT_NEAR(CalcKpl(0, 2, 1, 0, 0, 0, 10, 200), 0.9, 1e-12);
    take();
    // The exponential of -0.3 times 0.5/0.5 gives about 0.741, above the floor, so the formula's
    // own value is returned.
    const double k6 = 0.5 * std::exp(-0.01 * 30) / std::sqrt(0.25);
    EXPECT_NEAR(CalcKpl(0, 6, 1, 0.25, 10, 20, 10, 200), k6, 1e-12);
    EXPECT_EQ(take(), QStringList{f("Коэффициент Кпл = 0.5*Exp(-0.01*(Tost+Tpr))/Sqrt(alfa3) = 0.5*Exp(-0.01*(") +
                                  n("20.00") + "+" + n("10.00") + "))/Sqrt(" + n("0.25") + ") = " +
                                  FloatToStrFixed(k6, 3) + " [1.4]"});
    // Missing face length and alfa3: the floor, no NaN.
    EXPECT_EQ(CalcKpl(0, 0, 1, 0, 0, 0, 10, 0), 0.5);
    EXPECT_TRUE(take().at(0).endsWith(kOzZeroDivisorRemark));
    EXPECT_EQ(CalcKpl(0, 7, 1, 0, 0, 0, 10, 100), 0.5);
    EXPECT_TRUE(take().at(0).endsWith(kOzZeroDivisorRemark));
}

// Three related calculations raise transport times to the power 0.25 and weight them differently.
// They are told apart by their results and clause texts, since the inputs are nearly the same
// throughout.
TEST_P(CalcLines, KtuFamilies) {
    double ktu = 0, ktu2 = 0;
    // ASSERT rather than EXPECT: if the function reports failure, the two outputs hold nothing
    // worth comparing.
    ASSERT_TRUE(CalcKtu2002(1, 1200, 2, 2, 240, 0.1, ktu, ktu2));
    // 600 comes from 1200/2 and 2 from 240/(2*60). The first formula then gives about
    // 0.1*(0.6*4.949 + 0.4*1.189) = 0.345.
    const double tsh = 600, tl = 2;
    EXPECT_NEAR(ktu, 0.1 * (0.6 * std::pow(tsh, 0.25) + 0.4 * std::pow(tl, 0.25)), 1e-12);
    EXPECT_NEAR(ktu2, 0.1 * 0.6 * (std::pow(tsh + tl, 0.25) - std::pow(tl, 0.25)), 1e-12);
    EXPECT_EQ(take(), (QStringList{"Коэффициэнт Кту = " + FloatToStrFixed(ktu, 4) +
                                       " [3.18 Временного Руководства 2002г ]",
                                   "Коэффициэнт Кту = " + FloatToStrGrouped(ktu2, 4) +
                                       " [3.17.2 Временного Руководства 2002г ]"}));
    ASSERT_TRUE(CalcKtu2002(2, 1200, 2, 2, 240, 0.1, ktu, ktu2));
    EXPECT_NEAR(ktu, 0.1 * std::pow(tsh, 0.25), 1e-12);
    take();

    const double a = CalcKtuAnalog(2, 2, 240, 1200, 0.1);
    EXPECT_NEAR(a, 0.1 * (std::pow(tsh, 0.25) + std::pow(tl, 0.25)), 1e-12);
    const QStringList al = take();
    // The size is asserted first because indexing a shorter list would abort the run instead of
    // failing this test.
    ASSERT_EQ(al.size(), 2);
    EXPECT_TRUE(al[0].endsWith(" [3.18] (Временного Руководства 2002г) - ДОЛЖНО БЫТЬ"));
    EXPECT_TRUE(al[1].endsWith(FloatToStrFixed(a, 2) + " [3.18] (Временного Руководства 2002г)"));

    // 2010: a2 = 0.25·a3(26) = 0.1075; T = 240/120 + 100/60 + 1200/120.
    const double t = 2 + 100.0 / 60 + 10;
    EXPECT_NEAR(CalcKtu2010(2, 2, 1, 2, 1200, 100, 240, 26), 0.1075 * std::pow(t, 0.25), 1e-12);
    EXPECT_NEAR(CalcKtu2010(1, 2, 1, 2, 1200, 100, 240, 26), 0.6 * 0.1075 * std::pow(t, 0.25), 1e-12);
    EXPECT_EQ(CalcKtu2010(0, 2, 1, 2, 1200, 100, 240, 26), 0.0);
    const QStringList l = take();
    ASSERT_EQ(l.size(), 8); // a2 and T lines each time; no Кту line for scheme 0
    EXPECT_EQ(l[0], f("Коэффициент, характеризующий газоотдачу отбитого угля a2 = 0.25*a3 = 0.25*") + n("0.43") +
                        " = " + n("0.11") + " [3.12]");
    EXPECT_EQ(l[1], "T = Loz/(60*Voz) + Lptk/(60*Vptk) + Lk/(60*Vk) = " + n("240.00") + "/(60*" + n("2.00") +
                        ") + " + n("100.00") + "/(60*" + n("1.00") + ") + " + n("1200.00") + "/(60*" +
                        n("2.00") + ") = " + FloatToStrFixed(t, 2));
    EXPECT_EQ(l[2], "Ktu = a2*T^(1/4) = " + n("0.11") + "*" + FloatToStrFixed(t, 2) + "^(1/4) = " +
                        FloatToStrFixed(0.1075 * std::pow(t, 0.25), 3) + " [3.10]");
    // Index 5 is the result line of the second call, as each of the first two calls writes three
    // lines. The third call adds the last two, ending with T at index 7.
    EXPECT_TRUE(l[5].startsWith(f("Ktu = 0.6*a2*T^1/4 = 0.6*")));
    EXPECT_TRUE(l[7].startsWith("T = "));
}

// The numbers are chosen for plain roots: 0.1*16^0.25 = 0.2 and 0.1*16^0.5 = 0.4. Rest subtracts
// the part up to the fifth argument, 0.4 - 0.1*4^0.5 = 0.2.
TEST_P(CalcLines, KtuPower) {
    EXPECT_NEAR(CalcKtuPower(TOzKtuPower::Face, 0.25, 16, 0.1), 0.2, 1e-12);
    EXPECT_NEAR(CalcKtuPower(TOzKtuPower::Section, 0.5, 16, 0.1), 0.4, 1e-12);
    EXPECT_NEAR(CalcKtuPower(TOzKtuPower::Rest, 0.5, 16, 0.1, 4), 0.2, 1e-12);
    EXPECT_EQ(take(), (QStringList{"Ktu = a2*(Tт.л^b2) = " + n("0.10") + "*(" + n("16.00") + "^" + n("0.25") +
                                       ") = " + n("0.20") + " [3.27]",
                                   "Ktu' = a2*(Ttp^b2) = " + n("0.10") + "*(" + n("16.00") + "^" + n("0.50") +
                                       ") = " + n("0.40") + " [3.28]",
                                   "Ktu'' = a2*(tt^b2)-a2*(t^b2) = " + n("0.10") + "*(" + n("16.00") + "^" +
                                       n("0.50") + ")-" + n("0.10") + "*(" + n("4.00") + "^" + n("0.50") +
                                       ") = " + n("0.20") + " [3.29]"}));
    // A time of 0 is a valid base with the result 0 and no remark. A negative time has no real
    // root, so it also returns 0, but its line carries the remark.
    EXPECT_EQ(CalcKtuPower(TOzKtuPower::Face, 0.25, 0, 0.1), 0.0);
    EXPECT_EQ(CalcKtuPower(TOzKtuPower::Section, 0.25, -3, 0.1), 0.0);
    const QStringList l = take();
    EXPECT_FALSE(l[0].endsWith(kOzZeroDivisorRemark));
    EXPECT_TRUE(l[1].endsWith(kOzZeroDivisorRemark));
}

// (1 - 2/10)*Exp(-0.3/0.6) is about 0.8*0.607 = 0.485. The cut width and the gas content X are
// both divisors, and a zero in either makes the result 0.
TEST_P(CalcLines, KEdge) {
    const double k = (1 - 2.0 / 10) * std::exp(-0.3 / 0.6);
    EXPECT_NEAR(CalcKEdge(0.6, 0.3, 2, 10), k, 1e-12);
    EXPECT_EQ(take(), (QStringList{"Ширина захвата r = " + n("0.60") + " м (исх.данные)",
                                   "Коэффициент, характеризующий метаноносность пласта на кромке свежеобнаженного "
                                   "забоя K = (1-Xo/X)*Exp(-n1/r) = (1-" + n("2.00") + "/" + n("10.00") +
                                       ")*Exp(-" + n("0.30") + "/" + n("0.60") + ") = " + FloatToStrFixed(k, 2) +
                                       " [3.13]"}));
    EXPECT_EQ(CalcKEdge(0, 0.3, 2, 10), 0.0);
    EXPECT_EQ(CalcKEdge(0.6, 0.3, 2, 0), 0.0);
    const QStringList l = take();
    // Each call writes the width line first and the formula line second, so the formula lines of
    // the two calls stand at 1 and 3.
    EXPECT_TRUE(l[1].endsWith(kOzZeroDivisorRemark));
    EXPECT_TRUE(l[3].endsWith(kOzZeroDivisorRemark));
}

// The factor starts from 1 and grows with the technology. One face record is changed step by step,
// so values set earlier, such as four cycles, still apply in later steps.
TEST_P(CalcLines, Kum) {
    const QString head = "Коэффициент, учитывающи увеличение метанообильности выработки в зависимости от "
                         "применяемой технологии k у.м = ";
    TOzCoalface f;
    // A freshly initialised face matches none of the special technologies and gets the neutral
    // factor 1, without a clause in its line.
    InitOzCoalface(f);
    double k = 0;
    ASSERT_TRUE(CalcKum(f, 5, 1000, k));
    EXPECT_EQ(k, 1.0);
    EXPECT_EQ(take(), QStringList{head + n("1.00")});

    f.ID.System = 4;
    f.ID.Direction = QStringLiteral("ПР");
    f.ID.Cycles = 4;
    f.ID.Sobn = 1000;
    ASSERT_TRUE(CalcKum(f, 5, 1000, k));
    // 1000/4 = 250, so the factor is 1 + 79.2*0.25 = 20.8. Direction "ПД" changes the coefficient
    // to 188.6 and gives 48.15.
    EXPECT_NEAR(k, 1 + 79.2 * 250 / 1000, 1e-12);
    EXPECT_EQ(take(), QStringList{head + FloatToStrFixed(k, 3) + " [3.21]"});
    f.ID.Direction = QStringLiteral("ПД");
    ASSERT_TRUE(CalcKum(f, 5, 1000, k));
    EXPECT_NEAR(k, 1 + 188.6 * 250 / 1000, 1e-12);
    // A zero area would be a divisor; the factor stays at 1 and the call still reports success.
    f.ID.Sobn = 0;
    ASSERT_TRUE(CalcKum(f, 5, 1000, k));
    EXPECT_EQ(k, 1.0);
    take();

    f.ID.System = 3;
    f.ID.Winning = 3;
    f.ShieldWork1 = 40;
    f.ShieldWork2 = 4;
    ASSERT_TRUE(CalcKum(f, 5, 400, k));
    // With four cycles, 400/4 = 100 and its root is 10, so the exponential is e^-4 and the factor
    // about 1.366.
    EXPECT_NEAR(k, 1 + std::exp(-0.4 * std::sqrt(100.0)) * 8 * 100 / 40, 1e-12);
    EXPECT_EQ(take(), QStringList{head + FloatToStrFixed(k, 3) + " [3.13]"});
    f.ID.Winning = 0;
    f.ID.ShearerHours = 10;
    ASSERT_TRUE(CalcKum(f, 5, 600, k));
    EXPECT_NEAR(k, 1 + 0.01 * (10 * std::sqrt(5.0 / 40) + 1) * 0.35 * 1.0 / 5, 1e-12);
    EXPECT_EQ(take(), QStringList{head + FloatToStrFixed(k, 3) + " [3.15]"});

    // A shield face with blasting but no cycles cannot be calculated.
    f.ID.Winning = 3;
    f.ID.Cycles = 0;
    // The value -1 cannot come from a calculation, so finding it afterwards proves that a failed
    // call leaves the output untouched.
    k = -1;
    EXPECT_FALSE(CalcKum(f, 5, 400, k));
    EXPECT_EQ(k, -1);
    const QString cycles = "Ошибка в данных по щитам: Не задано \"Число циклов взрывания в сутки\" "
                           "(страница \"ЩО, ПШО\")";
    // The list has been collecting since SetUp, so a single entry also shows that the successful
    // calls above raised no message. The same text goes to the protocol.
    EXPECT_EQ(messages, QStringList{cycles});
    EXPECT_EQ(take(), QStringList{cycles});
}

// Converting 20 with 10 and 5 percent taken off gives 20*0.85 = 17, and the second call turns it
// back. At 60 and 40 nothing remains to divide by, so the result is 0. The midpoint of 5.3 and
// 12.1 is 8.7; with equal ends the second value is returned. None of these helpers writes to the
// protocol.
TEST_P(CalcLines, ConversionsGuardZeroDivisors) {
    EXPECT_NEAR(XdafToXgm(10, 5, 20), 17.0, 1e-12);
    EXPECT_NEAR(XgmToXdaf(10, 5, 17), 20.0, 1e-12);
    EXPECT_EQ(XgmToXdaf(60, 40, 17), 0.0);
    EXPECT_NEAR(OzLinearBetween(5.3, 12.1, 8, 2, 5), 8.7, 1e-12);
    EXPECT_EQ(OzLinearBetween(5.3, 12.1, 2, 2, 5), 12.1);
    EXPECT_TRUE(take().isEmpty());
}

// A formula's constants take the separator; the numbers of clause
// references, tables and documents keep their points.
TEST_P(CalcLines, FormulaTextKeepsTheClausesPoints) {
    // The cases put constants and references in similar surroundings: brackets hold a formula in
    // one and clause numbers in another, and a constant can stand just before a closing bracket
    // and a full stop. The helper f() cannot give the expected text here, because it would convert
    // the clause numbers too.
    const struct {
        const char* text;
        const char* shown; // with a comma separator
    } cases[] = {
        {"Kпв = 0.67*(1+0.5/Kут.в) = 0.67*(1+0.5/", "Kпв = 0,67*(1+0,5/Kут.в) = 0,67*(1+0,5/"},
        {" [7.58]", " [7.58]"},
        {" [3.17.2 Временного Руководства 2002г ]", " [3.17.2 Временного Руководства 2002г ]"},
        {"Qтр = 0.3*Kutper (II.2.8)", "Qтр = 0,3*Kutper (II.2.8)"},
        {" (7.69-7.71) и (7.72)", " (7.69-7.71) и (7.72)"},
        {"k1v (табл.2.1) стр.45 Инстр.2010 Рук.1989", "k1v (табл.2.1) стр.45 Инстр.2010 Рук.1989"},
        {"(Kутв < 1.3).", "(Kутв < 1,3)."},
        {"Exp((1+1.16*l2)+1.5*Exp(-(1+1.16*l2)))", "Exp((1+1,16*l2)+1,5*Exp(-(1+1,16*l2)))"},
        {"[6.13], принято Rтн = 0.10 кмюрг", "[6.13], принято Rтн = 0,10 кмюрг"},
    };
    for (const auto& c : cases) {
        // With a point as separator the text must come back unchanged, so the input serves as its
        // own expectation.
        const QString shown = QString::fromUtf8(GetParam() == QLatin1Char(',') ? c.shown : c.text);
        EXPECT_EQ(OzFormulaText(QString::fromUtf8(c.text)), shown) << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Separators, CalcLines, ::testing::Values(QChar(u','), QChar(u'.')),
                         [](const ::testing::TestParamInfo<QChar>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter's name, so the separator character itself cannot be used.
                             return info.param == QChar(u',') ? std::string("Comma") : std::string("Point");
                         });

} // namespace
