/*
 * Stores, measures and draws two kinds of scheme figure, texts and library pictures, and places
 * captions beside a rectangle. Both figures have version-dependent records, in which size
 * calculation, reading and writing must agree field by field. Drawing also changes the figure: a
 * text takes its bounds from its measured extent, and a picture makes its bounds a square of the
 * current size before converting them to the screen. In drawing units Y grows upwards, so a top is
 * the larger value.
 */
#include "GTextPicture.h"

#include "GCanvas.h"
#include "GCollFigure.h"
#include "GGeometry.h"
#include "GSign.h"

#include <QImage>

#include <cmath>
#include <numbers>

QString SignKindName(int kind) {
    static const char* const names[7] = {"Картинка",  "ВГП",        "ВМП",   "Сланцевый заслон",
                                         "Перемычка", "Вент.дверь", "Датчик"};
    return kind >= 0 && kind < 7 ? QString::fromUtf8(names[kind]) : QString();
}

QString SignKindShortName(int kind) {
    if (kind == 0)
        return QStringLiteral("УО");
    return kind > 0 && kind < 7 ? SignKindName(kind) : QString();
}

// ------------------------------------------------------------------ TGText

TGText::TGText(TGCollFigure* doc, int layerIndex) : TGCustomFigure(doc, layerIndex) {
    TypeId = idText;
    Angle = 0;
    // SaveToStream writes this record byte for byte, so it must not start with indeterminate
    // bytes.
    std::memset(static_cast<void*>(&Font), 0, sizeof Font);
}

void TGText::SetText(const QString& text, const TGFontRec& font, TGPoint point) {
    Text = text;
    FirstPoint = point;
    Font = font;
    if (Font.NameLength > 31)
        Font.NameLength = 31;
    TextHeight = RoundEven(Font.Size * 3.527);
    Visible = 1;
    // A first estimate until the text is drawn and measured, so that a new
    // text counts as in view.
    Bounds = {point.X, point.Y, point.X + RoundEven(TextHeight * 0.6 * text.size()),
              point.Y - TextHeight};
}

void TGText::UpdateBounds(double w, double h, double a, double k) {
    if (!(k > 0))
        return;
    const int32_t x = FirstPoint.X, y = FirstPoint.Y;
    const double w1 = w / k, h1 = h / k;
    // The anchor is the text's top-left corner and stays put while the text turns, so the sign of
    // the angle decides which bounds it touches. With w 100, h 20 and k 2 the text is 50 by 10
    // units: at 90 degrees it spans x to x + 10 and y to y + 50, at -90 degrees x - 10 to x and y
    // - 50 to y. Angle and the radians in a must describe the same angle.
    if (Angle >= 0) {
        Bounds.Top = y + RoundEven(std::sin(a) * w1);
        Bounds.Left = x;
        Bounds.Right = x + RoundEven(w1 * std::cos(a)) + RoundEven(std::sin(a) * h1);
        Bounds.Bottom = y - RoundEven(h1 * std::cos(a));
    } else {
        Bounds.Top = y;
        Bounds.Left = x + RoundEven(h1 * std::sin(a));
        Bounds.Right = x + RoundEven(w1 * std::cos(a));
        Bounds.Bottom = y + RoundEven(w1 * std::sin(a)) - RoundEven(h1 * std::cos(a));
    }
}

void TGText::ScaleBy(double f) {
    if (!(f > 0))
        return;
    // Only the anchor points scale; the font keeps its size, and Bounds keep their old values
    // until UpdateBounds runs again.
    ScalePointBy(FirstPoint, f);
    ScalePointBy(ScreenFirst, f);
}

int64_t TGText::ScaledReach() const {
    return ReachOf(FirstPoint); // the screen point is no drawing coordinate
}

int TGText::GetDataSize(int v) const {
    int n = TGCustomFigure::GetDataSize(v);
    // Text length and bytes, anchor 8, bounds 16, font record 52, then the angle. Five characters
    // take 89 bytes in version 18 and 93 in version 19, on top of the base record.
    if (v >= 1)
        n += 4 + TextByteLength(Text) + 8 + 16 + 52 + (v <= 18 ? 4 : 8);
    return n;
}

void TGText::LoadFromStream(TGStreamReader& s, int v) {
    TGCustomFigure::LoadFromStream(s, v);
    if (v < 1)
        return;
    Text = s.ReadText();
    // Braces fix the order of evaluation, so X is read before Y.
    FirstPoint = {s.ReadCoord(), s.ReadCoord()};
    Bounds.Left = s.ReadCoord();
    Bounds.Top = s.ReadCoord();
    Bounds.Right = s.ReadCoord();
    Bounds.Bottom = s.ReadCoord();
    ReadFontRecord(s, Font);
    Angle = v <= 18 ? double(s.ReadInt32()) : s.ReadDouble();
    TextHeight = RoundEven(Font.Size * 3.527);
}

int TGText::SaveToStream(TGStreamWriter& s, int v) {
    const qsizetype start = s.Position();
    TGCustomFigure::SaveToStream(s, v);
    if (v >= 1) {
        s.WriteText(Text);
        s.WriteCoord(FirstPoint.X), s.WriteCoord(FirstPoint.Y);
        s.WriteCoord(Bounds.Left), s.WriteCoord(Bounds.Top);
        s.WriteCoord(Bounds.Right), s.WriteCoord(Bounds.Bottom);
        s.WriteBytes(&Font, sizeof Font);
        if (v <= 18)
            s.WriteInt32(RoundEven(Angle));
        else
            s.WriteDouble(Angle);
    }
    return int(s.Position() - start);
}

void TGText::Draw(TGDrawContext& ctx) {
    if (!ctx.Canvas || !Doc)
        return;
    TGCanvas& c = *ctx.Canvas;
    ScreenFirst = Doc->WorldPointToScreen(FirstPoint);
    const int32_t h = FontHeightAtScale(ctx.Scale, Font.Size);
    // Too small to read: nothing is drawn.
    if (h == 0 || std::abs(h) <= 5)
        return;
    TGFontRec f = Font;
    f.Charset = 204;
    // A text keeps the angle the user gave it, upside down included.
    c.SetFont(f, h, RoundEven(Angle * 10.0));
    c.TextAlign = TTextAlign::Top;
    c.BrushStyle = bsClear;
    c.TextOut(ScreenFirst.X, ScreenFirst.Y, Text);
    // Measured with the font just set, so Bounds reflect the last scale at which the text was
    // large enough to draw.
    const QSize ext = c.TextExtent(Text);
    UpdateBounds(ext.width(), ext.height(), Angle * std::numbers::pi / 180.0, ctx.Scale);
}

// --------------------------------------------------------------- TGPicture

TGPicture::TGPicture(TGCollFigure* doc, int layerIndex) : TGCustomFigure(doc, layerIndex) {
    LibraryIndex = -1;
    TypeId = idPicture;
    Kind = 2;
}

void TGPicture::SetPicture(const QString& name, int index, int32_t height, int32_t width,
                           const TGRect& rect) {
    PictureName = name;
    LibraryIndex = index;
    // Only the top-left corner of rect is used. Draw passes Bounds itself as rect, which works
    // because the new value is complete before it is assigned.
    Bounds = {rect.Left, rect.Top, rect.Left + width, rect.Top - height};
    Visible = 1;
}

int TGPicture::GetDataSize(int v) const {
    int n = TGCustomFigure::GetDataSize(v);
    if (v >= 1)
        n += 4 + TextByteLength(PictureName) + 4 + TextByteLength(Caption) + 16;
    // Six 32-bit values and two bytes: 6 * 4 + 2 = 26.
    if (v >= 12)
        n += 26;
    return n;
}

void TGPicture::LoadFromStream(TGStreamReader& s, int v) {
    TGCustomFigure::LoadFromStream(s, v);
    if (v < 1)
        return;
    PictureName = s.ReadText();
    Caption = s.ReadText();
    Bounds.Left = s.ReadCoord();
    Bounds.Top = s.ReadCoord();
    Bounds.Right = s.ReadCoord();
    Bounds.Bottom = s.ReadCoord();
    if (v >= 12) {
        PictureAngle = s.ReadInt32();
        Number = s.ReadInt32();
        OwnSize = s.ReadCoord();
        ReservedWord = s.ReadInt32();
        DeviceKind = s.ReadInt32();
        CaptionPlace = s.ReadInt32();
        HideCaption = s.ReadByte();
        UseOwnSize = s.ReadByte();
    }
}

int TGPicture::SaveToStream(TGStreamWriter& s, int v) {
    const qsizetype start = s.Position();
    TGCustomFigure::SaveToStream(s, v);
    if (v >= 1) {
        s.WriteText(PictureName);
        s.WriteText(Caption);
        s.WriteCoord(Bounds.Left), s.WriteCoord(Bounds.Top);
        s.WriteCoord(Bounds.Right), s.WriteCoord(Bounds.Bottom);
    }
    if (v >= 12) {
        s.WriteInt32(PictureAngle);
        s.WriteInt32(Number);
        s.WriteCoord(OwnSize);
        s.WriteInt32(ReservedWord);
        s.WriteInt32(DeviceKind);
        s.WriteInt32(CaptionPlace);
        s.WriteByte(HideCaption);
        s.WriteByte(UseOwnSize);
    }
    return int(s.Position() - start);
}

QImage TGPicture::RotatedBitmap(const QImage& source, double g) {
    const QImage src = source.convertToFormat(QImage::Format_RGB888);
    const int W = src.width(), H = src.height();
    // The angle is negated because the loop maps output pixels back to source pixels; a positive g
    // turns the picture clockwise on the screen.
    const double t = -g * std::numbers::pi / 180.0, s = std::sin(t), c = std::cos(t);
    // The output box encloses the turned image: 100 by 40 at 90 degrees becomes 40 by 100.
    const int W2 = std::abs(RoundEven(H * s)) + std::abs(RoundEven(W * c));
    const int H2 = std::abs(RoundEven(W * s)) + std::abs(RoundEven(H * c));
    QImage out(W2, H2, QImage::Format_RGB888);
    // Corners without a source take the background (lower-left) colour, so
    // they vanish with it.
    out.fill(W > 0 && H > 0 ? src.pixelColor(0, H - 1) : QColor(Qt::black));
    const int cx = W / 2, cy = H / 2, ox = (W2 - W) / 2, oy = (H2 - H) / 2;
    for (int r = 0; r < H2; ++r) {
        uchar* line = out.scanLine(r);
        for (int n = 0; n < W2; ++n) {
            // Walking the output pixels leaves no gaps between them. Offsets from the centre are
            // doubled before rounding and halved after; at 90 degrees the pixel one below the
            // centre takes the source pixel one to the right of it.
            const int dx = (n - ox - cx) * 2, dy = (r - oy - cy) * 2;
            const int sx = RoundEven(c * dx - s * dy) / 2;
            const int sy = RoundEven(s * dx + c * dy) / 2;
            if (cx + sx >= 0 && cx + sx < W && cy + sy >= 0 && cy + sy < H) {
                const uchar* from = src.constScanLine(cy + sy) + 3 * (cx + sx);
                std::memcpy(line + 3 * n, from, 3);
            }
        }
    }
    return out;
}

void TGPicture::DrawRotated(TGCanvas& c, const QRect& r, double degrees, const QImage& bitmap,
                            QRgb transparent) {
    QImage t = degrees == 0 ? bitmap.convertToFormat(QImage::Format_ARGB32)
                            : RotatedBitmap(bitmap, degrees).convertToFormat(QImage::Format_ARGB32);
    // The library bitmap is transparent in its lower-left pixel's colour.
    const QRgb key = transparent | 0xFF000000u;
    // Alpha is set on both sides so that only colours are compared. This comes before StretchDraw,
    // while pixels still have their source colours.
    for (int y = 0; y < t.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(t.scanLine(y));
        for (int x = 0; x < t.width(); ++x)
            if ((line[x] | 0xFF000000u) == key)
                line[x] = 0;
    }
    // A turned bitmap is larger but goes into the same rectangle: 40 by 40 at 45 degrees becomes
    // 56 by 56, so its content appears smaller.
    c.StretchDraw(r, t);
}

void TGPicture::Draw(TGDrawContext& ctx) {
    if (!ctx.Canvas || !Doc)
        return;
    TGCanvas& c = *ctx.Canvas;
    const int32_t size = UseOwnSize && OwnSize > 0 ? OwnSize : Doc->SignSize;
    SetPicture(PictureName, LibraryIndex, size, size, Bounds);
    const TGRect sr = Doc->WorldRectToScreen(Bounds);
    ScreenRect = sr;
    // QRect's corners are inclusive, hence the -1; the caption rectangle below keeps the full
    // right and bottom edges.
    const QRect r(QPoint(sr.Left, sr.Top), QPoint(sr.Right - 1, sr.Bottom - 1));
    // A picture without a library image draws no bitmap but can still show its caption.
    if (LibraryIndex >= 0 && LibraryIndex < Doc->Pictures.Count()) {
        const TGCustomImage& img = Doc->Pictures.Images[LibraryIndex];
        DrawRotated(c, r, PictureAngle, img.Bitmap, img.TransparentColor);
    }
    if (!HideCaption && !Caption.isEmpty())
        DrawCaption(c, *Doc, Caption, QRect(QPoint(sr.Left, sr.Top), QPoint(sr.Right, sr.Bottom)),
                    CaptionPlace, false);
}

void DrawCaption(TGCanvas& c, const TGCollFigure& doc, const QString& text, const QRect& r,
                 int place, bool sign) {
    // The font, brush and alignment set here belong to the caller's canvas, so both exits restore
    // them.
    const TGCanvas::TState saved = c.SaveState();
    c.SetFont(doc.NamesFont, doc.FontHeightFor(doc.NamesFont), 0);
    if (c.FontHeight() == 0) {
        c.RestoreState(saved);
        return;
    }
    c.BrushStyle = bsClear;
    c.TextAlign = TTextAlign::Top;
    const QSize e = c.TextExtent(text);
    const int cy = (r.top() + r.bottom()) / 2 - e.height() / 2;
    const int cx = (r.left() + r.right()) / 2 - e.width() / 2;
    // A picture's gap grows with the text while a sign's is fixed and counts only on the right. A
    // text 30 by 16 placed left of edge 100 starts at 100 - 30 - 8 = 62 for a picture and at 70
    // for a sign.
    const int gap = sign ? 10 : e.height() / 2;
    switch (place) {
    case 1:
        c.TextOut(r.left() - e.width() - (sign ? 0 : gap), cy, text);
        break;
    case 2:
        c.TextOut(cx, r.top() - e.height(), text);
        break;
    case 3:
        c.TextOut(cx, r.bottom(), text);
        break;
    // Any other place value, 0 included, puts the caption on the right.
    default:
        c.TextOut(r.right() + gap, cy, text);
        break;
    }
    c.RestoreState(saved);
}
