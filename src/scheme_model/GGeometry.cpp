/*
 * Computes arc centres, distances, hit tests and scaled sizes for scheme figures, and converts the
 * fixed-size font record between its stored bytes and text. The geometry works on integer world
 * coordinates with Y growing upward and goes through double or 64-bit values where noted. A font
 * name passes through Windows-1251 on its way into and out of the record, whose stored length is
 * limited at each use and not when it is read.
 */
#include "GGeometry.h"

#include "ACodePage.h"

#include <algorithm>
#include <cstdlib>
#include <numbers>

// Subtracting the two circle equations gives x = f + g*y; putting that into the first circle gives
// A*y^2 + B*y + C = 0. For (0,0), (6,0) and r = 5: f = 3, g = 0, C = -16, D = 64, so y = 4 and the
// centre is (3,4).
void ArcCenter(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r, TGPoint& centre) {
    // A vertical chord would divide by zero below. The centre keeps its old value, so the caller
    // should set one beforehand.
    if (x1 == x2)
        return;
    // The numerator is formed in 32-bit integers as the stored formula does.
    const int32_t num = int32_t(uint32_t(x2) * uint32_t(x2) + uint32_t(y2) * uint32_t(y2) -
                                uint32_t(x1) * uint32_t(x1) - uint32_t(y1) * uint32_t(y1));
    const double f = double(num) / (2.0 * (double(x2) - double(x1)));
    const double g = (double(y1) - double(y2)) / (double(x2) - double(x1));
    const double A = g * g + 1.0;
    const double B = 2.0 * f * g - 2.0 * x1 * g - 2.0 * y1;
    const double C = f * f + double(x1) * x1 - 2.0 * f * x1 + double(y1) * y1 - double(r) * r;
    const double D = B * B - 4.0 * A * C;
    if (D < 0)
        return;
    // The two roots lie on opposite sides of the chord; choosing by the direction of X keeps the
    // centre on the left.
    const int32_t y = x1 < x2 ? RoundEven((-B + std::sqrt(D)) / (2.0 * A))
                              : RoundEven((-B - std::sqrt(D)) / (2.0 * A));
    centre.X = RoundEven(f + g * y);
    centre.Y = y;
}

double DistanceToCircle(TGPoint c, TGPoint p, int32_t r) {
    const double dx = double(c.X) - p.X, dy = double(c.Y) - p.Y;
    return std::floor(std::fabs(std::sqrt(dx * dx + dy * dy) - r));
}

double DirectionAngle(TGPoint p1, TGPoint p2) {
    // A zero-length direction yields +pi/2 here, where atan2(0, 0) would yield 0.
    if (p1.X == p2.X)
        return p2.Y >= p1.Y ? std::numbers::pi / 2 : -std::numbers::pi / 2;
    return std::atan2(double(p2.Y) - p1.Y, double(p2.X) - p1.X);
}

bool PointInBoxTolerant(int32_t x, int32_t y, const TGRect& rect, double scale) {
    int64_t w = int64_t(rect.Right) - rect.Left;
    // A side thinner than 3 units gets the world size of one pixel as tolerance, so a flat box can
    // still be hit: a scale of 0.1 gives 10 units.
    if (w < 3)
        w = scale > 0 ? RoundEven(1.0 / scale) : 0;
    int64_t h = int64_t(rect.Top) - rect.Bottom;
    if (h < 3)
        h = scale > 0 ? RoundEven(1.0 / scale) : 0;
    return rect.Left - w <= x && x <= rect.Right + w && rect.Top - h <= y && y <= rect.Bottom + h;
}

bool PointInQuad(int32_t x, int32_t y, TGPoint a, TGPoint b, TGPoint c, TGPoint d) {
    const TGPoint p[4] = {a, b, c, d};
    bool in = false;
    for (int i = 0; i < 4; ++i) {
        const TGPoint& pi = p[i];
        const TGPoint& pj = p[(i + 1) % 4];
        // Counting one end of an edge but not the other makes a shared corner count once, and it
        // skips horizontal edges, which would divide by zero.
        if ((pi.Y > y) != (pj.Y > y)) {
            const int32_t prod = int32_t(uint32_t(y - pi.Y) * uint32_t(pj.X - pi.X));
            const double t = double(prod) / double(pj.Y - pi.Y);
            if (x - pi.X < t)
                in = !in;
        }
    }
    return in;
}

int64_t ReachOf(TGPoint p) {
    // Widened before abs, because the smallest 32-bit value has no positive 32-bit counterpart.
    return std::max(std::abs(int64_t(p.X)), std::abs(int64_t(p.Y)));
}

int64_t ReachOf(const TGRect& r) {
    return std::max(ReachOf(TGPoint{r.Left, r.Top}), ReachOf(TGPoint{r.Right, r.Bottom}));
}

void ScalePointBy(TGPoint& p, double factor) {
    // Written as a negation so that NaN is rejected along with zero and negative factors.
    if (!(factor > 0))
        return;
    p.X = RoundEven(p.X / factor);
    p.Y = RoundEven(p.Y / factor);
}

// A sloping or horizontal line is treated as endless, so a point far beyond b can still be close
// to it; limiting the hit to the segment is up to the caller. Only the vertical case checks the
// ends.
double DistanceToLine(TGPoint p, TGPoint a, TGPoint b) {
    if (a.X == b.X) {
        const int32_t lo = std::min(a.Y, b.Y), hi = std::max(a.Y, b.Y);
        if (p.Y > lo && p.Y < hi)
            return std::fabs(double(b.X) - p.X);
        return 1000.0;
    }
    const double k = (double(b.Y) - a.Y + 0.00001) / (double(b.X) - a.X + 0.0000001);
    const double c = b.Y - k * b.X;
    // Distance from p to the line k*x - y + c = 0.
    return std::fabs(k * p.X - p.Y + c) / std::sqrt(k * k + 1.0);
}

int32_t FontHeightAtScale(double scale, int32_t sizePoints) {
    // Held to what a screen or sheet can show: a stored size of any value
    // never makes a glyph of millions of pixels.
    constexpr double kMaxPixels = 100000.0;
    // Size 10 at scale 1 gives 35.27, returned as -35.
    return -RoundEven(std::clamp(scale * sizePoints * kFontPixelsPerSize, -kMaxPixels, kMaxPixels));
}

QString TGFontRec::FaceName() const {
    // NameLength may come straight from a file and exceed the 31 bytes of Name.
    return CodePage1251::decode(Name, std::min<int>(NameLength, 31));
}

void TGFontRec::SetFaceName(const QString& name) {
    // Windows-1251 uses one byte per character, so the cut to 31 characters also bounds the copy
    // below.
    const QByteArray b = CodePage1251::encode(name.left(31));
    // Clearing the tail matters to operator==, which would otherwise see remains of a longer name.
    std::memset(Name, 0, sizeof Name);
    std::memcpy(Name, b.constData(), size_t(b.size()));
    NameLength = uint8_t(b.size());
}

TGFontRec TGFontRec::Make(const QString& face, int32_t size, AColor color, uint8_t style) {
    TGFontRec f;
    f.SetFaceName(face);
    f.Size = size;
    f.Color = color;
    f.Style = style;
    return f;
}

// Compares all 52 bytes, unused ones included, so two records that look alike can differ if their
// spare bytes were read from different files.
bool TGFontRec::operator==(const TGFontRec& o) const {
    return std::memcmp(this, &o, sizeof(TGFontRec)) == 0;
}

void ReadFontRecord(TGStreamReader& s, TGFontRec& font) {
    s.ReadBytes(&font, sizeof font);
}

void WriteFontRecord(TGStreamWriter& s, const TGFontRec& font) {
    // The length is limited in a copy; the caller's record keeps the value it was read with.
    TGFontRec f = font;
    if (f.NameLength > 31)
        f.NameLength = 31;
    s.WriteBytes(&f, sizeof f);
}

void WriteFontBlock(int32_t id, TGStreamWriter& s, const TGFontRec& font) {
    s.WriteInt32(id);
    s.WriteInt32(int32_t(sizeof(TGFontRec)));
    WriteFontRecord(s, font);
}
