#pragma once
// The title block on a printed scheme: its lists of lines, its drawing in the
// bottom-right corner of the printable area, and the page decorator that
// multi-page printing calls on the last page.

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

class QPainter;
class QPaintDevice;
class TStampForm;
struct TStampDataRec;
struct TStampLists;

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

// The texts of the block by what they belong to: the record's 16 texts in
// its order, then lists X, Y, Z and Q, then the printed captions (the six
// column headings and the three stage headings).
constexpr int kStampFieldListX = 16;
constexpr int kStampFieldListY = 17;
constexpr int kStampFieldListZ = 18;
constexpr int kStampFieldListQ = 19;
constexpr int kStampFieldHeading = 20;
constexpr int kStampFieldStageCaption = 26;
constexpr int kStampFieldCount = 29;

// The smallest font, in points, a text of the block is still read by on
// paper; a text that fits its cell only smaller "does not fit".
constexpr double kStampLegiblePoints = 5.0;

// One printed line of a field: its text (a piece of one typed line, broken
// at blanks or after hyphens), the box it takes (its advance across, from
// its ascent to its descent down) and the font it is drawn in.
struct TStampText {
    int Field = 0;
    QString Text;
    QRectF Box;
    QRectF Cell;
    QFont Font;
};

// The cell of a field in device pixels, for a block whose bottom-right
// corner lies 5 mm inside (brX, brY).
QRectF StampFieldCell(int field, int32_t brX, int32_t brY, double pxPerMmX, double pxPerMmY);

// A field's lines laid out in its cell. Where the block's own placement
// keeps every line whole, inside the cell and apart, it is used; else the
// lines are wrapped at blanks and after hyphens and the font reduced until
// every line lies inside the cell. `font` is the control's font (points).
QVector<TStampText> LayoutStampField(int field, const QStringList& lines, const QFont& font,
                                     const QPaintDevice* device, int32_t brX, int32_t brY,
                                     double pxPerMmX, double pxPerMmY);

// Every text of the block, in the fonts of the editor's controls.
QVector<TStampText> LayoutTitleBlock(const TStampForm& form, const TStampDataRec& rec,
                                     const TStampLists& lists, const QPaintDevice* device,
                                     int32_t brX, int32_t brY, double pxPerMmX, double pxPerMmY);

// The size in points a field prints at on a 600 dpi printer (the smallest
// of its lines); 0 when it prints nothing.
double StampFieldPrintedPoints(int field, const QStringList& lines, const QFont& font);

// Draws the program's title block with its bottom-right corner 5 mm inside
// (brX, brY); pxPerMmX and pxPerMmY are device pixels per millimetre. The
// top-left corner is not used. A scale of 0 or less draws nothing.
void DrawTitleBlock(QPainter* painter, int32_t brX, int32_t brY, int32_t tlX, int32_t tlY,
                    double pxPerMmX, double pxPerMmY);

// The scene's page decorator: DrawTitleBlock with the printable area's
// corners and scales; the flag is not used.
void StampPageDecorator(QPainter* painter, int32_t brX, int32_t brY, int32_t tlX, int32_t tlY,
                        double pxPerMmX, double pxPerMmY, bool printed);
