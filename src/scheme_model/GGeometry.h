#pragma once
// Free-standing geometry shared by the figures, the nodes and the document,
// and the 52-byte font record of the scheme file. No state.

#include "GStream.h"
#include "GTypes.h"

#include <QString>

// Centre of the circle of radius r through (x1, y1) and (x2, y2) that lies left
// of the direction from the first point to the second; unchanged when there is
// none (vertical chord, radius shorter than half the chord).
void ArcCenter(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r, TGPoint& centre);
// floor(|distance from centre to point - r|).
double DistanceToCircle(TGPoint centre, TGPoint point, int32_t r);
// atan2(dy, dx); +pi/2 for a vertical upward or zero-length direction.
double DirectionAngle(TGPoint p1, TGPoint p2);
// The document's picking test of a point in a figure's bounds.
bool PointInBoxTolerant(int32_t x, int32_t y, const TGRect& rect, double scale);
// Even-odd test of a point in the quadrilateral a-b-c-d.
bool PointInQuad(int32_t x, int32_t y, TGPoint a, TGPoint b, TGPoint c, TGPoint d);
// The point divided by the factor, rounded to nearest.
void ScalePointBy(TGPoint& p, double factor);
// The farthest the point (or the rectangle's corners) lies from the origin
// along either axis.
int64_t ReachOf(TGPoint p);
int64_t ReachOf(const TGRect& r);
// Distance of p from the line through a and b (1000.0 beside a vertical segment).
double DistanceToLine(TGPoint p, TGPoint a, TGPoint b);
// Negative pixel height of a font of that size at that scale: the size
// times this many pixels at scale 1.
constexpr double kFontPixelsPerSize = 3.527;
int32_t FontHeightAtScale(double scale, int32_t sizePoints);

#pragma pack(push, 1)
// The font record of the scheme file, byte for byte. Unused bytes and the
// name bytes beyond its length are kept as read.
struct TGFontRec {
    uint8_t Charset = 1;
    uint8_t Unused1[3] = {};
    AColor Color = 0;
    uint8_t NameLength = 0;
    char Name[31] = {};
    uint8_t Pitch = 0;
    uint8_t Unused2[3] = {};
    int32_t Size = 10;
    uint8_t Style = 0; // 1 bold, 2 italic, 4 underline, 8 strike-out
    uint8_t Unused3[3] = {};

    QString FaceName() const;
    // Cut to 31 characters; the bytes after the name become zero.
    void SetFaceName(const QString& name);

    static TGFontRec Make(const QString& face, int32_t size, AColor color = 0, uint8_t style = 0);
    bool operator==(const TGFontRec& o) const;
};
#pragma pack(pop)
static_assert(sizeof(TGFontRec) == 52, "the font record is 52 bytes");

constexpr uint8_t fsBold = 1;
constexpr uint8_t fsItalic = 2;
constexpr uint8_t fsUnderline = 4;
constexpr uint8_t fsStrikeOut = 8;

void ReadFontRecord(TGStreamReader& s, TGFontRec& font);
void WriteFontRecord(TGStreamWriter& s, const TGFontRec& font);
// Block id, length 52, the record.
void WriteFontBlock(int32_t id, TGStreamWriter& s, const TGFontRec& font);
