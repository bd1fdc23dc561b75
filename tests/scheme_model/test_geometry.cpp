/*
 * Calls the plane-geometry routines and the font record code with small hand-worked inputs and
 * compares the results with fixed values. The routines share no state: each check passes its own
 * points and reads a return value or an out parameter. Most expected values sit on a boundary or
 * on a rounding step, so a change of comparison or rounding shows up here first. The font test
 * goes through a byte stream, written first and then read back in the same field order.
 */
#include "GGeometry.h"

#include <gtest/gtest.h>

#include <numbers>

TEST(Geometry, ArcCenterPicksTheCentreLeftOfTheChord) {
    // With r = 13 the half chord is 5 and sqrt(169 - 25) = 12, giving 5,12; swapping the chord's
    // ends moves the centre to the other side.
    struct Case {
        int x1, y1, x2, y2, r;
        TGPoint expected;
    } cases[] = {
        {0, 0, 10, 0, 5, {5, 0}},    {0, 0, 10, 0, 13, {5, 12}},
        {10, 0, 0, 0, 13, {5, -12}}, {0, 0, 10, 0, 3, {77, 77}}, // too short: unchanged
        {0, 0, 0, 10, 50, {77, 77}},                             // vertical chord
    };
    for (const Case& c : cases) {
        // Starting at 77,77 lets a case prove that the out parameter was left untouched.
        TGPoint centre{77, 77};
        ArcCenter(c.x1, c.y1, c.x2, c.y2, c.r, centre);
        EXPECT_EQ(centre, c.expected) << c.x1 << "," << c.y1 << " r=" << c.r;
    }
}

TEST(Geometry, SmallRoutines) {
    EXPECT_EQ(DistanceToCircle({0, 0}, {3, 4}, 5), 0);
    EXPECT_EQ(DistanceToCircle({0, 0}, {0, 8}, 5), 3);
    // The point is about 1.41 from the centre, so the gap is about 3.59; the result is 3, not 4.
    EXPECT_EQ(DistanceToCircle({0, 0}, {1, 1}, 5), 3);
    EXPECT_DOUBLE_EQ(DirectionAngle({0, 0}, {0, -5}), -std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(DirectionAngle({3, 3}, {3, 3}), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(DirectionAngle({0, 0}, {-1, 0}), std::numbers::pi);
    EXPECT_EQ(FontHeightAtScale(1.0, 10), -35);
    EXPECT_EQ(FontHeightAtScale(2.0, 12), -85);
    TGPoint p{5, 7};
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4, and the same with negative
    // signs.
    ScalePointBy(p, 2);
    EXPECT_EQ(p, (TGPoint{2, 4}));
    p = {-5, -7};
    ScalePointBy(p, 2);
    EXPECT_EQ(p, (TGPoint{-2, -4}));
    p = {9, 9};
    ScalePointBy(p, 0); // refused
    EXPECT_EQ(p, (TGPoint{9, 9}));
    EXPECT_EQ(DistanceToLine({5, 10}, {0, 0}, {0, 10}), 1000.0);
}

TEST(Geometry, PointInQuadAndTolerantBox) {
    const TGPoint a{0, 0}, b{10, 0}, c{10, 10}, d{0, 10};
    for (TGPoint in : {TGPoint{5, 5}, TGPoint{0, 5}, TGPoint{5, 0}, TGPoint{0, 0}})
        EXPECT_TRUE(PointInQuad(in.X, in.Y, a, b, c, d)) << in.X << "," << in.Y;
    // Edges are half open: points on x = 0 or y = 0 count as inside, those on x = 10 or y = 10 do
    // not.
    for (TGPoint out :
         {TGPoint{15, 5}, TGPoint{10, 5}, TGPoint{5, 10}, TGPoint{10, 0}, TGPoint{10, 10}})
        EXPECT_FALSE(PointInQuad(out.X, out.Y, a, b, c, d)) << out.X << "," << out.Y;

    // Fields run left, top, right, bottom, with top the larger y. This box accepts x up to 10
    // outside but no y beyond it, while the one-unit-high box below accepts y one unit past either
    // edge.
    const TGRect r{0, 10, 10, 0};
    EXPECT_TRUE(PointInBoxTolerant(-10, 5, r, 1.0));
    EXPECT_TRUE(PointInBoxTolerant(20, 0, r, 1.0));
    EXPECT_FALSE(PointInBoxTolerant(5, 11, r, 1.0));
    EXPECT_FALSE(PointInBoxTolerant(21, 5, r, 1.0));
    const TGRect flat{0, 1, 10, 0};
    EXPECT_TRUE(PointInBoxTolerant(5, -1, flat, 0.5));
    EXPECT_TRUE(PointInBoxTolerant(5, 2, flat, 0.5));
    EXPECT_FALSE(PointInBoxTolerant(5, 3, flat, 0.5));
}

TEST(Geometry, FontRecordCutsTheFaceNameTo31) {
    TGFontRec f = TGFontRec::Make(QString(40, u'Ж'), 12, 255, fsBold | fsItalic);
    QByteArray bytes;
    TGStreamWriter w(bytes);
    WriteFontBlock(2001, w, f);
    // Two 32-bit values, the tag and the record length, precede the record: 8 + 52 = 60.
    ASSERT_EQ(bytes.size(), 60);
    TGStreamReader r(bytes);
    EXPECT_EQ(r.ReadInt32(), 2001);
    EXPECT_EQ(r.ReadInt32(), 52);
    TGFontRec back;
    ReadFontRecord(r, back);
    EXPECT_EQ(back.FaceName(), QString(31, u'Ж'));
    EXPECT_EQ(int32_t(back.Size), 12);
    EXPECT_EQ(AColor(back.Color), 255);
    EXPECT_EQ(int(back.Style), fsBold | fsItalic);
}
