#pragma once
// The title block on a printed scheme: its lists of lines, its drawing in the
// bottom-right corner of the printable area, and the page decorator that
// multi-page printing calls on the last page.

#include <QString>

#include <cstdint>

class QPainter;

// A line appended to a title-block list; 0, or -1 when the list already
// holds 8 lines.
int AddStampItemX(const QString& line);
int AddStampItemY(const QString& line);
int AddStampItemZ(const QString& line);
int AddStampItemQ(const QString& line);
void ClearStampItemsX();
void ClearStampItemsY();
void ClearStampItemsZ();
void ClearStampItemsQ();

// Title-block geometry in millimetres from the block's bottom-right corner
// (which lies 5 mm inside the printable area): column c = 0..10 and row
// r = 0..11 of the block's grid.
constexpr int kStampColumnsMm[11] = {185, 175, 165, 155, 145, 130, 120, 50, 35, 20, 0};
constexpr int kStampRowsMm[12] = {55, 50, 45, 40, 35, 30, 25, 20, 15, 10, 5, 0};
constexpr int kStampInsetMm = 5;

// Draws the program's title block with its bottom-right corner 5 mm inside
// (brX, brY); pxPerMmX and pxPerMmY are device pixels per millimetre. The
// top-left corner is not used. A scale of 0 or less draws nothing.
void DrawTitleBlock(QPainter* painter, int32_t brX, int32_t brY, int32_t tlX, int32_t tlY,
                    double pxPerMmX, double pxPerMmY);

// The scene's page decorator: DrawTitleBlock with the printable area's
// corners and scales; the flag is not used.
void StampPageDecorator(QPainter* painter, int32_t brX, int32_t brY, int32_t tlX, int32_t tlY,
                        double pxPerMmX, double pxPerMmY, bool printed);
