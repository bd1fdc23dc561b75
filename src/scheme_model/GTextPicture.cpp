#include "GTextPicture.h"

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
}

void TGText::UpdateBounds(double w, double h, double a, double k) {
    if (!(k > 0))
        return;
    const int32_t x = FirstPoint.X, y = FirstPoint.Y;
    const double w1 = w / k, h1 = h / k;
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
    ScalePointBy(FirstPoint, f);
    ScalePointBy(ScreenFirst, f);
}

int TGText::GetDataSize(int v) const {
    int n = TGCustomFigure::GetDataSize(v);
    if (v >= 1)
        n += 4 + TextByteLength(Text) + 8 + 16 + 52 + (v <= 18 ? 4 : 8);
    return n;
}

void TGText::LoadFromStream(TGStreamReader& s, int v) {
    TGCustomFigure::LoadFromStream(s, v);
    if (v < 1)
        return;
    Text = s.ReadText();
    FirstPoint = {s.ReadInt32(), s.ReadInt32()};
    Bounds.Left = s.ReadInt32();
    Bounds.Top = s.ReadInt32();
    Bounds.Right = s.ReadInt32();
    Bounds.Bottom = s.ReadInt32();
    ReadFontRecord(s, Font);
    Angle = v <= 18 ? double(s.ReadInt32()) : s.ReadDouble();
    TextHeight = RoundEven(Font.Size * 3.527);
}

int TGText::SaveToStream(TGStreamWriter& s, int v) {
    const qsizetype start = s.Position();
    TGCustomFigure::SaveToStream(s, v);
    if (v >= 1) {
        s.WriteText(Text);
        s.WriteInt32(FirstPoint.X), s.WriteInt32(FirstPoint.Y);
        s.WriteInt32(Bounds.Left), s.WriteInt32(Bounds.Top);
        s.WriteInt32(Bounds.Right), s.WriteInt32(Bounds.Bottom);
        s.WriteBytes(&Font, sizeof Font);
        if (v <= 18)
            s.WriteInt32(RoundEven(Angle));
        else
            s.WriteDouble(Angle);
    }
    return int(s.Position() - start);
}

void TGText::Draw(TGDrawContext&) {
    // Drawn by the scene.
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
    Bounds = {rect.Left, rect.Top, rect.Left + width, rect.Top - height};
    Visible = 1;
}

int TGPicture::GetDataSize(int v) const {
    int n = TGCustomFigure::GetDataSize(v);
    if (v >= 1)
        n += 4 + TextByteLength(PictureName) + 4 + TextByteLength(Caption) + 16;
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
    Bounds.Left = s.ReadInt32();
    Bounds.Top = s.ReadInt32();
    Bounds.Right = s.ReadInt32();
    Bounds.Bottom = s.ReadInt32();
    if (v >= 12) {
        PictureAngle = s.ReadInt32();
        Number = s.ReadInt32();
        OwnSize = s.ReadInt32();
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
        s.WriteInt32(Bounds.Left), s.WriteInt32(Bounds.Top);
        s.WriteInt32(Bounds.Right), s.WriteInt32(Bounds.Bottom);
    }
    if (v >= 12) {
        s.WriteInt32(PictureAngle);
        s.WriteInt32(Number);
        s.WriteInt32(OwnSize);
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
    const double t = -g * std::numbers::pi / 180.0, s = std::sin(t), c = std::cos(t);
    const int W2 = std::abs(RoundEven(H * s)) + std::abs(RoundEven(W * c));
    const int H2 = std::abs(RoundEven(W * s)) + std::abs(RoundEven(H * c));
    QImage out(W2, H2, QImage::Format_RGB888);
    out.fill(Qt::black);
    const int cx = W / 2, cy = H / 2, ox = (W2 - W) / 2, oy = (H2 - H) / 2;
    for (int r = 0; r < H2; ++r) {
        uchar* line = out.scanLine(r);
        for (int n = 0; n < W2; ++n) {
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

void TGPicture::Draw(TGDrawContext&) {
    // Drawn by the scene (with RotatedBitmap of the library entry).
}
