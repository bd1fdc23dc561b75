#pragma once
// Plain value types shared by the figures, the nodes and the scheme document:
// world points and rectangles (Y upward), colours with red in the low byte,
// the pen and brush styles of the stored records, and the rounding rule.

#include <cmath>
#include <cstdint>

using AColor = int32_t;

constexpr AColor clBlack = 0x000000;
constexpr AColor clRed = 0x0000FF;
constexpr AColor clGreen = 0x008000;
constexpr AColor clBlue = 0xFF0000;
constexpr AColor clGray = 0x808080;
constexpr AColor clYellow = 0x00FFFF;

// Pen styles as stored in the figure records.
enum TPenStyle : uint8_t {
    psSolid = 0,
    psDash = 1,
    psDot = 2,
    psDashDot = 3,
    psDashDotDot = 4,
    psClear = 5,
    psInsideFrame = 6
};

// Brush styles as stored in the figure records.
enum TBrushStyle : uint8_t {
    bsSolid = 0,
    bsClear = 1,
    bsHorizontal = 2,
    bsVertical = 3,
    bsFDiagonal = 4,
    bsBDiagonal = 5,
    bsCross = 6,
    bsDiagCross = 7
};

// Line type of a figure, one byte.
enum TVentLineType : uint8_t {
    cLineTypeDef = 0, // none of its own: take it from the layer or the document
    cLineType1 = 1,   // single
    cLineType2 = 2,   // double
    cLineType2b = 3,  // double with fill
    cLineType3 = 4    // dashed
};

struct TGPoint {
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const TGPoint&, const TGPoint&) = default;
};

// World rectangle: Top is the larger Y.
struct TGRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    friend bool operator==(const TGRect&, const TGRect&) = default;
};

// Rounds to the nearest integer, halves to the even neighbour.
inline int32_t RoundEven(double x) {
    if (!(x == x))
        return 0;
    double r = std::nearbyint(x); // default rounding mode is to-nearest-even
    if (r > 2147483647.0)
        return INT32_MAX;
    if (r < -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(r);
}

// A screen coordinate: rounded and held within ±2^30, so that offsets and
// sizes added to it by the drawing stay in 32 bits however far the view is
// zoomed.
inline int32_t ScreenCoord(double x) {
    constexpr int32_t kLimit = 1 << 30;
    const int32_t r = RoundEven(x);
    return r > kLimit ? kLimit : (r < -kLimit ? -kLimit : r);
}

// The smallest rectangle holding two points (Left <= Right, Bottom <= Top).
inline TGRect NormalRect(TGPoint a, TGPoint b) {
    TGRect r;
    r.Left = a.X < b.X ? a.X : b.X;
    r.Right = a.X < b.X ? b.X : a.X;
    r.Bottom = a.Y < b.Y ? a.Y : b.Y;
    r.Top = a.Y < b.Y ? b.Y : a.Y;
    return r;
}

// Widens r to hold b as well.
inline void GrowRect(TGRect& r, const TGRect& b) {
    r.Left = b.Left < r.Left ? b.Left : r.Left;
    r.Right = b.Right > r.Right ? b.Right : r.Right;
    r.Bottom = b.Bottom < r.Bottom ? b.Bottom : r.Bottom;
    r.Top = b.Top > r.Top ? b.Top : r.Top;
}
