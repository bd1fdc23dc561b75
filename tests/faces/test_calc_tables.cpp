// The norm tables of the face calculation, point by point: every tabulated
// value at its bound and just past it. The expected values are the tables of
// the norms typed here, not taken from the code.

#include "AUtils.h"
#include "VentOzCalcUtils.h"
#include "VentOzData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Allowance for values that come out of arithmetic, such as interpolation. Plain table entries are
// mostly compared with EXPECT_EQ instead, so there the code has to return the very same double.
constexpr double kEps = 1e-9;

struct Point {
    double x, y;
};

// The value on the straight line through two tabulated points.
double between(const Point& a, const Point& b, double x) {
    // The two points need different x, or the division is by zero. With a = (26, 0.43), b = (35,
    // 0.38) and x = 30 it gives 0.43 + 4 * (-0.05) / 9, about 0.4078.
    return a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x);
}

// The calculation functions write into the protocol of the one data set behind OzData(), which
// outlives a test. Clearing it on both sides lets a test judge the protocol text as its own and
// leaves nothing for the next one.
class CalcTables : public ::testing::Test {
protected:
    void SetUp() override { OzData().OzProtocol.clear(); }
    void TearDown() override { OzData().OzProtocol.clear(); }
};

TEST_F(CalcTables, A3Interpolated) {
    const std::vector<Point> pts{{8, 0.14}, {12, 0.18}, {18, 0.28}, {26, 0.43}, {35, 0.38}, {42, 0.30}};
    EXPECT_NEAR(OzTableA3(0, 0.0), 0.14, kEps);
    EXPECT_NEAR(OzTableA3(0, 7.99), 0.14, kEps);
    // Each bound is tried twice: at the point itself, and 0.01 past it on the line to the next
    // point, which catches a piece that starts from the wrong bound. The last point has no next
    // one and is checked apart.
    for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_NEAR(OzTableA3(0, pts[i].x), pts[i].y, kEps) << pts[i].x;
        if (i + 1 < pts.size()) {
            EXPECT_NEAR(OzTableA3(0, pts[i].x + 0.01), between(pts[i], pts[i + 1], pts[i].x + 0.01), kEps)
                << pts[i].x;
        }
    }
    EXPECT_NEAR(OzTableA3(0, 42.01), 0.28, kEps); // steps down right after 42
    EXPECT_NEAR(OzTableA3(0, 30), 0.43 - 4 * 0.05 / 9, kEps);
}

TEST_F(CalcTables, A3BySegments) {
    // The cases take each segment at its start and 0.01 before its end, because the pieces do not
    // all meet. The one from 12 reaches 0.18 + 0.017 * 5.99 = 0.28183, yet 18 gives 0.28. At 42
    // the value is already 0.28, where OzTableA3 still gives 0.30.
    const struct {
        double v, a3;
    } cases[] = {{7.99, 0.14},
                 {8, 0.14},
                 {11.99, 0.14 + 0.01 * 3.99},
                 {12, 0.18},
                 {17.99, 0.18 + 0.017 * 5.99},
                 {18, 0.28},
                 {25.99, 0.28 + 0.019 * 7.99},
                 {26, 0.43},
                 {34.99, 0.43 - 0.05 * 8.99 / 9},
                 {35, 0.38},
                 {41.99, 0.38 - 0.011 * 6.99},
                 {42, 0.28},
                 {60, 0.28}};
    for (const auto& c : cases)
        EXPECT_NEAR(OzA3Linear(c.v), c.a3, kEps) << c.v;
    // The segments do meet at 35. A millionth before it the slope of 0.05 / 9 still leaves a gap
    // of about 5.6e-9, more than kEps, hence the wider tolerance.
    EXPECT_NEAR(OzA3Linear(34.999999), OzA3Linear(35), 1e-6);
    // SetUp emptied the protocol, so an empty text here means that OzA3Linear wrote nothing in any
    // of the calls above.
    EXPECT_TRUE(OzData().OzProtocol.isEmpty());
}

TEST_F(CalcTables, KtdAndKash) {
    const double ktd3[11] = {0.9, 0.9, 0.8, 0.6, 0.6, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
    const double ktd4[11] = {0.8, 0.8, 0.8, 0.8, 0.7, 0.6, 0.4, 0.4, 0.4, 0.4, 0.4};
    const double kash4[11] = {80, 80, 80, 74, 68.7, 63.8, 59.2, 59.2, 59.2, 59.2, 59.2};
    // Column i holds from i up to, but not including, i + 1, so both ends of that range must give
    // the same entry: 4 and 4.99 both read index 3.
    for (int i = 1; i <= 11; ++i) {
        for (double mb : {double(i), i + 0.99}) {
            // -1 is in none of the tables, so the first call has to set both outputs to pass.
            double ktd = -1, kash = -1;
            OzKtdKash(3, false, ktd, kash, mb);
            EXPECT_EQ(ktd, ktd3[i - 1]) << mb;
            EXPECT_EQ(kash, 14.0) << mb;
            OzKtdKash(4, true, ktd, kash, mb);
            EXPECT_EQ(ktd, ktd4[i - 1]) << mb;
            EXPECT_EQ(kash, kash4[i - 1]) << mb;
            // With the flag off, group 4 gets the neutral factor 1.0 at every thickness tried,
            // whereas group 3 above takes its factors from the table with the flag off too.
            OzKtdKash(4, false, ktd, kash, mb);
            EXPECT_EQ(ktd, 1.0) << mb;
        }
    }
    // Thicknesses outside the table take its first and last columns.
    double ktd = 0, kash = 0;
    OzKtdKash(4, true, ktd, kash, 0.5);
    EXPECT_EQ(kash, 80.0);
    OzKtdKash(4, true, ktd, kash, 14.0);
    EXPECT_EQ(kash, 59.2);
    EXPECT_EQ(ktd, 0.4);
}

TEST_F(CalcTables, KozByRoofControlAndRock) {
    // Rows go by the third argument, columns by the fourth. Column 0 is 0 in each row, so with a
    // blank character a rock code of 0 yields 0 and not a neutral 1.
    const double table[4][6] = {{0, 1.30, 1.30, 1.25, 1.20, 1.05},
                                {0, 1.15, 1.15, 1.15, 1.15, 1.15},
                                {0, 1.10, 1.10, 1.10, 1.10, 1.10},
                                {0, 1.05, 1.05, 1.05, 1.05, 1.05}};
    for (int rc = 0; rc < 4; ++rc)
        for (int rr = 0; rr < 6; ++rr)
            EXPECT_EQ(OzKoz(0, QChar(u' '), rc, rr), table[rc][rr]) << rc << " " << rr;
    // The character '1' overrides the table: the same pair of codes gives 0 with a blank.
    EXPECT_EQ(OzKoz(0, QChar(u'1'), 0, 0), 1.15);
}

TEST_F(CalcTables, KmByGasContentAndThickness) {
    const double xs[6] = {0, 4, 8, 12, 16, 20};
    const double rows[11][6] = {
        {1.0, 0.68, 0.5, 0.39, 0.3, 0.23},      {1.0, 0.68, 0.5, 0.39, 0.3, 0.23},
        {1.0, 0.76, 0.625, 0.545, 0.49, 0.45},  {1.0, 0.825, 0.705, 0.63, 0.6, 0.575},
        {1.0, 0.875, 0.78, 0.725, 0.695, 0.675}, {1.0, 0.9, 0.83, 0.79, 0.775, 0.76},
        {1.0, 0.925, 0.88, 0.85, 0.83, 0.825},  {1.0, 0.95, 0.92, 0.825, 0.88, 0.875},
        {1.0, 0.985, 0.97, 0.95, 0.945, 0.94},  {1.0, 0.985, 0.97, 0.95, 0.945, 0.94},
        {1.0, 0.985, 0.97, 0.95, 0.945, 0.94}};
    for (int j = 1; j <= 11; ++j) {
        for (int i = 0; i < 6; ++i) {
            // Thickness picks a row and is not interpolated, so j + 0.5 must still give the
            // figures of row j. Only the first argument is interpolated, as the next check shows.
            EXPECT_NEAR(OzKm(xs[i], j + 0.5), rows[j - 1][i], kEps) << j << " " << xs[i];
            if (i < 5) {
                const Point a{xs[i], rows[j - 1][i]}, b{xs[i + 1], rows[j - 1][i + 1]};
                EXPECT_NEAR(OzKm(xs[i] + 0.01, j), between(a, b, xs[i] + 0.01), kEps) << j << " " << xs[i];
            }
        }
        // Past 20 the result drops to 0 at once instead of holding the last column, so a caller
        // can get a zero factor.
        EXPECT_EQ(OzKm(20.01, j), 0.0) << j;
    }
    // Halfway between 1.0 at 0 and 0.76 at 4 in the row for 3 m: 0.88.
    EXPECT_NEAR(OzKm(2, 3), 0.88, kEps);
    EXPECT_EQ(OzKm(20.5, 5), 0.0);
    EXPECT_NEAR(OzKm(12, 8), 0.825, kEps);
    // Outside 1..11 m: the first and last columns.
    EXPECT_NEAR(OzKm(4, 0.6), 0.68, kEps);
    EXPECT_NEAR(OzKm(4, 12.0), 0.985, kEps);
    EXPECT_NEAR(OzKm(4, 30.0), 0.985, kEps);
}

TEST_F(CalcTables, K1Steps) {
    // A bound belongs to the step it closes: 20 still gives 0.82 and 20.01 gives 0.67. Zero and
    // negative times give 1.0.
    const struct {
        double t, k1;
    } cases[] = {{0, 1.0},      {0.01, 0.82},  {20, 0.82},   {20.01, 0.67}, {40, 0.67},
                 {40.01, 0.55}, {60, 0.55},    {60.01, 0.45}, {80, 0.45},   {80.01, 0.37},
                 {100, 0.37},   {100.01, 0.30}, {120, 0.30},  {120.01, 0.25}, {140, 0.25},
                 {140.01, 0.20}, {160, 0.20},  {160.01, 0.16}, {200, 0.16},  {-5, 1.0}};
    for (const auto& c : cases)
        EXPECT_EQ(OzK1(c.t), c.k1) << c.t;
}

TEST_F(CalcTables, DrainageBelt) {
    const double table[4][6] = {{5.5, 7.5, 10, 12.5, 10, 7.5},
                                {7, 10, 12.5, 16, 12.5, 10},
                                {7.5, 10.5, 13.5, 17.5, 13.5, 10.5},
                                {8, 11, 14, 18, 14, 11}};
    // First and last values of each range. Here a bound opens its range, the reverse of K1: 50
    // already reads the second row, 49.99 still the first.
    const double tFirst[4] = {0, 50, 100, 150};
    const double tLast[4] = {49.99, 99.99, 149.99, 400};
    const double vFirst[6] = {0, 8, 12, 18, 26, 35};
    const double vLast[6] = {7.99, 11.99, 17.99, 25.99, 34.99, 99.99};
    for (int c = 0; c < 4; ++c)
        for (int v = 0; v < 6; ++v)
            for (double t : {tFirst[c], tLast[c]})
                for (double V : {vFirst[v], vLast[v]}) {
                    EXPECT_EQ(OzBzd(0, t, V, 15.0), table[c][v]) << t << " " << V;
                    // Just under 15 the table value is halved, so 5.5 becomes 2.75; 15 itself
                    // keeps the full value. Halving is exact in binary, so EXPECT_EQ holds.
                    EXPECT_EQ(OzBzd(0, t, V, 14.99), table[c][v] * 0.5) << t << " " << V;
                }
    // The last column ends below 100: the first row gives 7.5 at 99.99 but 10 at 100.
    EXPECT_EQ(OzBzd(0, 10, 100, 20), 10.0);
}

TEST_F(CalcTables, ResidualContentByBasin) {
    struct Group {
        std::vector<int> basins;
        std::vector<Point> pts; // bound and value at it
        double above;
    };
    // Straight pieces between the bounds; the values at the bounds.
    const std::vector<Group> linear{
        {{1, 2, 9},
         {{2, 12.1}, {8, 5.3}, {12, 4.1}, {18, 3.2}, {26, 2.6}, {35, 2.2}, {42, 1.9}, {50, 1.7}},
         1.7},
        {{3, 4, 8}, {{12, 7}, {18, 6}, {26, 5}, {35, 4}, {42, 3}, {50, 2}}, 2}};
    for (const Group& g : linear)
        for (int b : g.basins) {
            // Below the first bound the value stays flat at that bound's figure and is not
            // extrapolated.
            EXPECT_NEAR(OzXoByBasin(b, 0), g.pts.front().y, kEps) << b;
            for (size_t i = 0; i < g.pts.size(); ++i) {
                EXPECT_NEAR(OzXoByBasin(b, g.pts[i].x), g.pts[i].y, kEps) << b << " " << g.pts[i].x;
                const double past = g.pts[i].x + 0.01;
                // For basin 3 at 12.01 the expected value is 7 - 0.01 / 6, about 6.9983. Past the
                // last bound the constant takes over.
                const double want = i + 1 < g.pts.size() ? between(g.pts[i], g.pts[i + 1], past) : g.above;
                EXPECT_NEAR(OzXoByBasin(b, past), want, kEps) << b << " " << past;
            }
        }
    EXPECT_NEAR(OzXoByBasin(3, 5), 7.0, kEps);
    // Step values: (bound, value up to it) and the value above the last.
    const struct {
        std::vector<int> basins;
        std::vector<Point> steps;
        double above;
    } stepped[] = {{{5}, {{8, 3.5}, {12, 3.0}, {18, 2.5}, {26, 2.0}, {35, 2.5}, {42, 2.5}, {50, 2.5}}, 2.5},
                   {{6, 7}, {{2, 1.5}, {8, 1.5}, {12, 1.5}, {18, 5.5}, {26, 1.3}, {35, 1.0}, {50, 1.0}}, 1.0}};
    for (const auto& g : stepped)
        for (int b : g.basins)
            for (size_t i = 0; i < g.steps.size(); ++i) {
                // A bound takes the value of the step it closes: basin 5 gives 3.5 at 8 and 3.0 at
                // 8.01.
                EXPECT_EQ(OzXoByBasin(b, g.steps[i].x), g.steps[i].y) << b << " " << g.steps[i].x;
                const double want = i + 1 < g.steps.size() ? g.steps[i + 1].y : g.above;
                EXPECT_EQ(OzXoByBasin(b, g.steps[i].x + 0.01), want) << b << " " << g.steps[i].x;
            }
    // Basin numbers outside 1..9 do not fail but give 2.5. That is not basin 5's figure, which is
    // 2.0 at 20.
    for (int b : {0, 10, -1})
        EXPECT_EQ(OzXoByBasin(b, 20), 2.5) << b;
    // Halfway from 2 to 8, so (12.1 + 5.3) / 2 = 8.7.
    EXPECT_NEAR(OzXoByBasin(1, 5), 8.7, kEps);
}

TEST_F(CalcTables, HshByDip) {
    const Point steps[] = {{45, 3.1}, {50, 2.9}, {55, 2.7}, {60, 2.6}, {65, 2.4},
                           {70, 2.3}, {75, 2.2}, {80, 2.1}};
    EXPECT_EQ(OzHsh(0), 3.1);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(OzHsh(steps[i].x), steps[i].y) << steps[i].x;
        // 45 gives 3.1 and 45.01 already 2.9; past the last bound, 80, the value is 2.0.
        EXPECT_EQ(OzHsh(steps[i].x + 0.01), i + 1 < 8 ? steps[i + 1].y : 2.0) << steps[i].x;
    }
    EXPECT_EQ(OzHsh(85), 2.0);
}

TEST_F(CalcTables, KmOfShieldFaceVolume) {
    const double km[11] = {1.14, 1.14, 1.14, 1.19, 1.25, 1.31, 1.39, 1.47, 1.56, 1.67, 1.87};
    for (int i = 1; i <= 11; ++i)
        for (double mb : {double(i), i + 0.99}) {
            // The check below looks at the start of the protocol, so the text of the previous
            // thickness has to go first.
            OzData().OzProtocol.clear();
            const double v = OzFaceVolume(0, 3, 0, 0, 0, 60, 30, mb);
            EXPECT_TRUE(OzData().OzProtocol.startsWith(QStringLiteral("Коэффициент k m = ") +
                                                       FloatToStrFixed(km[i - 1], 2) + " [стр.126-127]"))
                << mb;
            // The volume of a truncated pyramid of height 3.1 * 10 with end areas S = mb * 6 / km
            // and 4, where sqrt(S * 4) is 2 * sqrt(S). For mb = 1, S is about 5.263 and the volume
            // about 143.13.
            const double want = 3.1 * 10 * (mb * 6 / km[i - 1] + 2 * std::sqrt(mb * 6 / km[i - 1]) + 4) / 3;
            EXPECT_NEAR(v, want, 1e-9) << mb;
        }
}

} // namespace
