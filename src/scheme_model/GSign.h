#pragma once
// A legend sign placed on the scheme (type id 1006).
//
// Stored: LibraryIndex, Angle in whole degrees, FirstPoint, Bounds, Caption,
// Sign.Name and, from version 12, Number, OwnSize, SignKind, CaptionPlace,
// HideCaption and UseOwnSize. The laid-out Sign is rebuilt from the library
// after reading and before every drawing; a sign whose name is not in the
// library stays unbound (LibraryIndex -1) and keeps its record.

#include "GFigure.h"
#include "GSignLib.h"

class TGCanvas;

class TGUO : public TGCustomFigure {
public:
    TGUO(TGCollFigure* doc, int layerIndex);
    void ScaleBy(double factor) override;
    int64_t ScaledReach() const override;
    int GetDataSize(int version) const override;
    void LoadFromStream(TGStreamReader& s, int version) override;
    int SaveToStream(TGStreamWriter& s, int version) override;
    void ResetEndPoints(double angleV, double angleA) override;
    void Draw(TGDrawContext& ctx) override;

    // Sign := the laid-out sign moved to the anchor; Bounds the square around it.
    void SetSign(const TGCustomUO& sign, TGPoint anchor, double size);
    // Draws the laid-out sign: screen point = ((X - left) * scale, (top - Y) *
    // scale); fill is the default brush colour of its shapes.
    void DrawSign(TGCanvas& c, int32_t left, int32_t top, double scale, AColor fill);
    // The point on a branch of that number where the spatial view puts the sign.
    TGPoint GetAnchorOnBranch(int32_t branchNumber) const;

    TGCustomUO Sign;
    int32_t Number = 0;
    int32_t OwnSize = 0;
    int32_t SignKind = 0;
    int32_t CaptionPlace = 0;
    uint8_t HideCaption = 0;
    uint8_t UseOwnSize = 0;
    int32_t LibraryIndex = -1;
};
