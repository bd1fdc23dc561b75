#pragma once
// Free text and library pictures on the scheme.
//
// Text record: Text, FirstPoint, Bounds, Font (byte for byte) and Angle in
// degrees (a double; whole degrees in files below version 19). TextHeight is
// derived from the font.
// Picture record: PictureName, Caption, Bounds and, from version 12, the
// angle, number, own size, reserved word, device kind, caption place and the
// two flags. LibraryIndex is bound by name when a scheme is read; ScreenRect
// is the drawing's.

#include "GFigure.h"
#include "GGeometry.h"

#include <QRgb>

class QImage;
class QRect;
class TGCanvas;

// Names of the device kinds of pictures and signs ("" outside 0..6).
QString SignKindName(int kind);
QString SignKindShortName(int kind);

class TGText : public TGCustomFigure {
public:
    TGText(TGCollFigure* doc, int layerIndex);
    void ScaleBy(double factor) override;
    int64_t ScaledReach() const override;
    int GetDataSize(int version) const override;
    void LoadFromStream(TGStreamReader& s, int version) override;
    int SaveToStream(TGStreamWriter& s, int version) override;
    void Draw(TGDrawContext& ctx) override;

    void SetText(const QString& text, const TGFontRec& font, TGPoint point);
    // Bounds from the measured extent (pixels) at k pixels per world unit.
    void UpdateBounds(double width, double height, double angleRadians, double k);

    QString Text;
    TGFontRec Font;
    int32_t TextHeight = 0;
};

class TGPicture : public TGCustomFigure {
public:
    TGPicture(TGCollFigure* doc, int layerIndex);
    int GetDataSize(int version) const override;
    void LoadFromStream(TGStreamReader& s, int version) override;
    int SaveToStream(TGStreamWriter& s, int version) override;
    void Draw(TGDrawContext& ctx) override;

    void SetPicture(const QString& name, int index, int32_t height, int32_t width,
                    const TGRect& rect);
    // The bitmap turned by the angle (degrees) before it is stretched.
    static QImage RotatedBitmap(const QImage& source, double degrees);
    // The bitmap turned and stretched into r, its transparent colour left out.
    static void DrawRotated(TGCanvas& c, const QRect& r, double degrees, const QImage& bitmap,
                            QRgb transparent);

    QString PictureName;
    int32_t LibraryIndex = -1;
    TGRect ScreenRect;
    int32_t PictureAngle = 0;
    int32_t Number = 0;
    int32_t OwnSize = 0;
    int32_t ReservedWord = 0;
    int32_t DeviceKind = 0;
    int32_t CaptionPlace = 0;
    uint8_t HideCaption = 0;
    uint8_t UseOwnSize = 0;
};

// The caption of a picture or a sign in the document's names font beside its
// screen rectangle: place 0 right, 1 left, 2 above, 3 below.
void DrawCaption(TGCanvas& c, const TGCollFigure& doc, const QString& text, const QRect& r,
                 int place, bool sign);
