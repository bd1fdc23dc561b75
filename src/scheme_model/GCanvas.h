#pragma once
// The drawing surface of the figures: a current pen, brush, font and pen mode
// over a QPainter on any paint device (a widget, a QImage, a printer), so the
// drawing code can set its style once and then draw in screen pixels.
//
// Inverted pens are computed colours: with the pen mode NotCopy the pen and
// brush colours are drawn as their 24-bit complements. Texts turn by the
// painter's transform; their reference point is the top, the bottom or the
// baseline of the text cell as the alignment says.

#include "GGeometry.h"
#include "GTypes.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPoint>
#include <QRawFont>
#include <QRect>
#include <QString>
#include <QTransform>

#include <memory>
#include <optional>

class QPainter;
class QImage;

enum class TPenMode : uint8_t { Copy, NotCopy };
enum class TTextAlign : uint8_t { Top, Bottom, Baseline };

QColor ToQColor(AColor c);
AColor FromQColor(const QColor& c);
inline AColor InvertColor(AColor c) {
    return AColor(uint32_t(c) ^ 0xFFFFFFu) & 0xFFFFFF;
}

// The installed family that stands in for a face name of the scheme file
// (Arial, Times New Roman and Courier New keep their metrics).
QString SchemeFontFamily(const QString& faceName);
// A font of the record's face and style with the given character height in
// pixels (the absolute value of a negative GDI height).
QFont MakeSchemeFont(const TGFontRec& rec, int pixelHeight);
// Escapement in tenths of a degree for a text turned by the angle (radians):
// 0 for exactly 0; past a quarter turn either way it is taken back by a half
// turn so that texts never stand upside down.
int EscapementFor(double angleRadians);

class TGCanvas {
public:
    explicit TGCanvas(QPainter* painter);
    ~TGCanvas();
    TGCanvas(const TGCanvas&) = delete;
    TGCanvas& operator=(const TGCanvas&) = delete;

    QPainter* Painter() const { return m_painter; }

    // A canvas that measures instead of drawing: every primitive grows the
    // rectangle by the screen pixels it would cover (a text its cell, a
    // line its pen's width) and nothing reaches the painter. Null draws.
    void MeasureInto(QRectF* reach) { m_reach = reach; }

    // Pen, brush and mode; applied when something is drawn.
    AColor PenColor = clBlack;
    int32_t PenWidth = 1;
    uint8_t PenStyle = psSolid;
    AColor BrushColor = 0xFFFFFF;
    uint8_t BrushStyle = bsSolid;
    TPenMode PenMode = TPenMode::Copy;
    TTextAlign TextAlign = TTextAlign::Top;

    struct TState {
        AColor PenColor;
        int32_t PenWidth;
        uint8_t PenStyle;
        AColor BrushColor;
        uint8_t BrushStyle;
        TPenMode PenMode;
        TTextAlign TextAlign;
    };
    TState SaveState() const;
    void RestoreState(const TState& s);

    // Font: the record's face and style at a pixel height, turned by an
    // escapement (tenths of a degree, counter-clockwise). A height of 0 is
    // an empty font: texts are not drawn and measure 0.
    void SetFont(const TGFontRec& rec, int32_t height, int escapement = 0);
    void SetEscapement(int escapement) { m_escapement = escapement; }
    int Escapement() const { return m_escapement; }
    int32_t FontHeight() const { return m_fontHeight; }
    AColor FontColor = clBlack;
    const QFont& Font() const { return m_font; }

    // Primitives in screen pixels.
    void MoveTo(int x, int y) { m_pos = QPoint(x, y); }
    void LineTo(int x, int y);
    void Line(QPoint a, QPoint b);
    void Polyline(const QPoint* pts, int n);
    void Polygon(const QPoint* pts, int n);
    void Rectangle(int l, int t, int r, int b);
    void Ellipse(int l, int t, int r, int b);
    // Counter-clockwise arc of the ellipse in (l, t, r, b) from the ray
    // through (x3, y3) to the ray through (x4, y4); Pie closes it to the centre.
    void Arc(int l, int t, int r, int b, int x3, int y3, int x4, int y4);
    void Pie(int l, int t, int r, int b, int x3, int y3, int x4, int y4);
    void FillRect(const QRect& r, AColor c);
    void SetPixel(int x, int y, AColor c);
    void FocusRect(const QRect& r);
    void StretchDraw(const QRect& r, const QImage& img);

    // Texts in the current font, turned by its escapement.
    void TextOut(int x, int y, const QString& s);
    QSize TextExtent(const QString& s);

private:
    void ApplyPen();
    void ApplyBrush();
    void ApplyShape() {
        ApplyPen();
        ApplyBrush();
    }
    void ArcPath(bool pie, int l, int t, int r, int b, int x3, int y3, int x4, int y4);
    // Glyphs and advances of a text in the current font; false when a
    // character needs the full text layout (a surrogate, a missing glyph).
    bool Glyphs(const QString& s, double& width);
    // True for what lies wholly outside the painter's clip, in screen
    // pixels, the current pen's width around it: a page of a plan printed
    // on many carries only what shows on it.
    bool Culled(QRectF box) const;
    // True when the canvas measures: the box, the pen's width around it,
    // has grown the reach, and nothing is to be drawn.
    bool Measured(QRectF box);

    // A font as built for one record and height, with its glyph lookups.
    struct TFontEntry {
        TGFontRec Rec;
        int32_t Height = 0;
        QFont Font;
        QRawFont Raw;
        std::optional<QFontMetrics> Metrics;
        QHash<char16_t, QPair<quint32, qreal>> Glyphs;
    };
    TFontEntry* m_entry = nullptr;
    QVector<std::shared_ptr<TFontEntry>> m_fonts; // the last few fonts used
    QVector<quint32> m_glyphs;
    QVector<QPointF> m_positions;

    QPainter* m_painter;
    QTransform m_base;
    // The painter's clip when the canvas was made, in screen pixels.
    std::optional<QRectF> m_clip;
    QRectF* m_reach = nullptr;
    QPoint m_pos;
    QFont m_font;
    TGFontRec m_fontRec;
    int32_t m_fontHeight = 0;
    int m_escapement = 0;
    // What the painter holds now, to skip needless state changes.
    bool m_penValid = false, m_brushValid = false;
    AColor m_penColor = 0;
    int32_t m_penWidth = 0;
    uint8_t m_penStyle = 0;
    AColor m_brushColor = 0;
    uint8_t m_brushStyle = 0;
    TPenMode m_penMode = TPenMode::Copy, m_brushMode = TPenMode::Copy;
};

// A framed block of text lines beside a branch's middle, given on the
// screen (the calculation data of a branch): its corner is the leader's
// length (at scale) right and down from there, or ownPosition's point.
// The scale sizes the text and the leader. Returns the box's screen
// rectangle, or r unchanged for no lines.
QRect DrawTextBox(TGCanvas& c, const QStringList& lines, bool leader, bool ownPosition, bool frame,
                  const TGFontRec& font, double scale, AColor frameColor, int32_t leaderLength,
                  QPoint middle, QPoint ownPos, const QRect& r = QRect());
// The incident picture of a branch: kind 2 "otkazvu.bmp", kind 3 "fire.bmp"
// of the folder, stretched into the square at pos of the given side.
void DrawStatusPicture(TGCanvas& c, const QString& folder, QPoint pos, int kind, int size);
