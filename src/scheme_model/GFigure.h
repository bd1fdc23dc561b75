#pragma once
// The base of every figure of a scheme and the record with which every figure
// begins in the scheme file.
//
// Stored in the common record (version 22 and later): Kind, LineType, the two
// spare bytes after them, Reserved192, ImageName, ViewVisible, LayerIndex,
// ObjectNumber, Caption, ViewStyles, and (version 27 only) Comment; from
// version 28 the comment travels in a block of its own. The current pen,
// brush, OwnWidth, UseLayerWidth and UseLayerStyle are stored only through
// ViewStyles (the document applies the current view's style after a read).
// Kept in memory only: Scene-side screen positions (ScreenFirst, ScreenSecond,
// ScreenBounds), Visible, HitDistance, ZeroWidth, ZeroHeight, the saved points
// of the spatial view, Reserved208.

#include "GStream.h"
#include "GTypes.h"

#include <QString>
#include <QStringList>

class TGCollFigure;
class QPainter;

// Figure type ids: the ids of the figures' blocks in the scheme file.
constexpr int32_t idBranchLine = 1001;
constexpr int32_t idBranchPolyline = 1002;
constexpr int32_t idArc = 1003;
constexpr int32_t idText = 1004;
constexpr int32_t idPicture = 1005;
constexpr int32_t idSign = 1006;
constexpr int32_t idNodes = 1007;
constexpr int32_t idRectangle = 1008;
constexpr int32_t idElipse = 1009;
constexpr int32_t idPolygon = 1010;
constexpr int32_t idLine = 1011;
constexpr int32_t idVStolb = 1017;

// Name of a figure kind ("" for kinds without one or outside the table).
QString FigureKindName(int kind);
// Display name of a TVentLineType ("" outside 0..4).
QString LineTypeName(int lineType);
// The names the property grid and the menus show: line types by
// TVentLineType 0..4, figure kinds by the kind byte 0..8 (0 and 4 empty).
extern const QStringList LineTypeNames;
extern const QStringList FigureKindNames;
// The line type of a name of LineTypeNames (exact comparison); 0 for any
// other text.
uint8_t LineTypeFromName(const QString& name);

#pragma pack(push, 1)
struct TGPenBlock {
    int32_t Reserved = 0;
    AColor Color = clBlack;
    int32_t Width = 1;
    uint8_t Style = psSolid;
    uint8_t Unused[3] = {};
};
struct TGBrushBlock {
    int32_t Reserved = 0;
    AColor Color = clBlack;
    int32_t Reserved2 = 0;
    uint8_t Style = bsClear;
    uint8_t Unused[3] = {};
};
// One view's stored style, written byte for byte.
struct TGFigureStyleRec {
    uint8_t LineType = 0;
    uint8_t Unused[3] = {};
    TGPenBlock Pen;
    TGBrushBlock Brush;
    int32_t OwnWidth = 1;
    uint8_t UseLayerWidth = 1;
    uint8_t UseLayerStyle = 1;
    uint8_t Unused2[2] = {};
};
#pragma pack(pop)
static_assert(sizeof(TGPenBlock) == 16 && sizeof(TGBrushBlock) == 16);
static_assert(sizeof(TGFigureStyleRec) == 44, "a view style is 44 bytes");

class TGCanvas;

// What the document's drawing pass hands a figure when it draws it.
struct TGDrawContext {
    TGCanvas* Canvas = nullptr;
    double Scale = 1.0; // pixels per world unit: the document's Scale times LabelScale
    QString PictureFolder;
    int IncidentKind = 0; // the branch option: 2 device failure, 3 fire
    AColor BackgroundColor = 0xFFFFFF;
    AColor MarkColor = 0;
    bool ShowPlaPositions = false;
    bool ShowMarks = false;
    bool JunctionMode = false;
    bool ShowBranchDirections = false;
    bool Printing = false;
    int ArrowSize = 0;
    int SignSize = 0;
};

// The branch of the last fire or device-failure calculation; its incident
// picture is drawn on it.
extern int32_t IncidentBranchNumber;

class TGCustomFigure {
public:
    TGCustomFigure(TGCollFigure* doc, int layerIndex);
    virtual ~TGCustomFigure() = default;
    TGCustomFigure(const TGCustomFigure&) = delete;
    TGCustomFigure& operator=(const TGCustomFigure&) = delete;

    // Virtual operations.
    virtual void ScaleBy(double factor);
    // The farthest from the origin, along either axis, of what ScaleBy
    // divides (0 when it divides nothing): scaling keeps it within the
    // file's bounds.
    virtual int64_t ScaledReach() const;
    virtual AColor GetMainColor() const;
    virtual int GetDataSize(int version) const;
    virtual void LoadFromStream(TGStreamReader& s, int version);
    virtual void ResizeByGrip(TGPoint grab, TGPoint to, TGPoint c1, TGPoint c2, int tolerance);
    virtual int SaveToStream(TGStreamWriter& s, int version);
    virtual void ResetEndPoints(double angle1, double angle2);
    virtual bool HitTest(TGPoint p);
    virtual bool IsVisible(const TGRect& view, bool showAll, int schemeView);
    // Draws the figure with the canvas's pen and brush (set by the document).
    virtual void Draw(TGDrawContext& ctx);

    // Effective style (layer and document rules).
    AColor BrushColor() const;
    uint8_t BrushStyle() const;
    AColor PenColor() const;
    uint8_t PenStyle() const;
    int32_t PenWidth() const;
    int32_t LineWidth() const;
    uint8_t LineType1() const;

    // Own style.
    AColor LocalBrushColor() const { return BrushBlock.Color; }
    void SetLocalBrushColor(AColor c) { BrushBlock.Color = c; }
    uint8_t LocalBrushStyle() const { return BrushBlock.Style; }
    void SetLocalBrushStyle(uint8_t s) { BrushBlock.Style = s; }
    AColor LocalPenColor() const { return PenBlock.Color; }
    void SetLocalPenColor(AColor c) { PenBlock.Color = c; }
    uint8_t LocalPenStyle() const { return PenBlock.Style; }
    void SetLocalPenStyle(uint8_t s) { PenBlock.Style = s; }
    int32_t LocalPenWidth() const { return PenBlock.Width; }
    void SetLocalPenWidth(int32_t w) { PenBlock.Width = w; }

    void SaveStyleToView(int view);
    void ApplyViewStyle(int view);
    QString GetLayerName() const;
    int32_t GetDrawWidth() const;
    bool IsBranch() const { return TypeId == idBranchLine || TypeId == idBranchPolyline; }

    // Fields, in the system's order.
    TGBrushBlock BrushBlock;
    double Angle = 0.0;
    QString Comment;
    TGCollFigure* Doc = nullptr;
    int32_t OwnWidth = 1;
    TGPoint ScreenFirst, ScreenSecond;
    int32_t TypeId = 0;
    QString Caption;
    uint8_t Kind = 0;
    uint8_t LineType = cLineTypeDef;
    uint8_t Spare[2] = {};
    int32_t LayerIndex = 0;
    int32_t ObjectNumber = 0;
    TGPenBlock PenBlock;
    TGPoint FirstPoint, SecondPoint;
    TGPoint SavedFirstPoint;
    int32_t SavedFirstExtra[2] = {};
    TGPoint SavedSecondPoint;
    int32_t SavedSecondExtra[2] = {};
    int32_t StartKey = 0;
    int32_t EndKey = 0;
    uint8_t Visible = 0;
    TGRect Bounds;
    TGRect ScreenBounds;
    uint8_t UseLayerWidth = 1;
    uint8_t UseLayerStyle = 1;
    int32_t Reserved192 = 0;
    double HitDistance = 0.0;
    int32_t Reserved208 = 0;
    QString ImageName;
    uint8_t ViewVisible[5] = {1, 1, 1, 1, 1};
    TGFigureStyleRec ViewStyles[5];
    uint8_t ZeroWidth = 0;
    uint8_t ZeroHeight = 0;

protected:
    // The document's defaults (zeros without a document).
    AColor DocDefaultColor() const;
    uint8_t DocDefaultLineType() const; // 0 taken as 1
    int32_t DocDefaultWidth() const;
    int32_t DocDefaultPenWidth() const;
    // The figure's layer record, or null when the layer-0 rule applies (layer
    // 0, or an index past the table after a layer was deleted).
    const struct TGLayerRec* LayerRec() const;
    const struct TGLayerRec* LayerRecOrZero() const;
};

// Style resolvers shared by the property grid and the layer menu.
void ResolveLineTypeStyle(TGCustomFigure& f);
void ApplyLineTypeStyle(TGCustomFigure& f);
void SetFigureLineStyleFromLayer(TGCustomFigure& f, int lineType, int layer);
// The line-type table applied to a figure's own style.
void ApplyLineTypeTable(TGCustomFigure& f, int t, AColor c, int32_t w);
