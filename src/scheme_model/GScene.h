#pragma once
// The scene: the one scheme document of the network-scheme module and the
// current scheme view, with the plain procedures through which the scheme
// window and the rest of the module paint, pick and change the document
// without holding it, the module-wide drawing settings, and the drawing
// procedure table (CadDraw).

#include "AWideString.h"
#include "GCollFigure.h"

#include <QFont>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class QPainter;
class TGCanvas;

class TGScene {
public:
    std::unique_ptr<TGCollFigure> Document;
    int32_t SchemeType = 0; // the scheme view 0..4 shown
};

// The scene; null until CreateScene.
extern TGScene* Scene;

// Called by multi-page printing on the last page: the printer's painter, the
// clip rectangle's bottom-right and top-left corners, device pixels per
// millimetre across and down, and whether a printed page is decorated.
using TPageDecorator = void (*)(QPainter* painter, int32_t brX, int32_t brY, int32_t tlX,
                                int32_t tlY, double pxPerMmX, double pxPerMmY, bool printed);

// Module-wide drawing settings beside the scene.
extern AColor BackColor;
extern QString PhotoFolder;
extern QString PlaFolder;
extern uint8_t DrawOption;
extern int32_t CurrentBranch;
extern int32_t ReservedValue;
extern TPageDecorator PageDecorator;
extern uint8_t RouteShown;
// The branches of the current route (filled by the route search); the scene
// only reads them.
extern QVector<int32_t> RouteBranches;

// Creates the scene and its document with the three callbacks; a second call
// keeps the first scene.
void CreateScene(std::function<void(int32_t)> onFigureDeleted,
                 std::function<void(int32_t)> onBranchChanged,
                 std::function<void(int32_t)> onNodeChanged);
// Frees the document, then the scene.
void DestroyScene();
// Puts a document read into a fresh object in the scene's place (the old one
// is freed).
void SetSceneDocument(std::unique_ptr<TGCollFigure> doc);
int CadDraw_Init();

void UpdateSceneVisibility(bool showAll);
void RefreshSceneVisibility(bool showAll);
void DrawScheme(TGCanvas* canvas, const QString& pictureFolder, AColor backColor, int resultMode,
                bool printing, bool quick, bool overview);
// Paints the scheme window's view: background, grid dots, scheme, node
// marker, selection frame and grips.
void PaintSchemeView(TGCanvas* canvas, uint8_t toolMode, AColor backColor, int width, int height,
                     int resultMode, bool showGrid, bool whiteBackground, bool showNodeMarker,
                     const QFont& font, TGPoint cornerB, TGPoint cornerA);
// The selection frame of PaintSchemeView (screen), or false when nothing is
// selected.
bool SelectionFrame(uint8_t toolMode, TGPoint cornerB, TGPoint cornerA, TGRect& frame);
// The six grips of a frame: four corners, then two middle grips on the
// longer sides (screen rectangles as left, top, right, bottom).
void FrameGrips(const TGRect& frame, TGRect grips[6]);

int32_t GetBranchNumberOfFigure(int index);
int32_t GetSelectedFigureIndex();
// 0 found, -2 not found, -1 on an exception.
int32_t SelectBranchByNumber(int32_t number);
// Figure creators of the scene's document (layer index first); null without
// a scene. AddPicture places a picture or a legend sign; AddLine draws in the
// document's default colour.
TGArc* AddArc(int layer, TGPoint start, TGPoint end, TGPoint centre);
TGElipse* AddEllipse(int layer, TGPoint a, TGPoint b);
TGPolygon* AddPolygon(int layer, TGPoint a, TGPoint b);
TGRectangle* AddRectangle(int layer, TGPoint a, TGPoint b);
TGVStolb* AddVStolb(int layer, TGPoint a, TGPoint b);
TGText* AddText(int layer, const QString& text, TGPoint at, const TGFontRec& font);
TGCustomFigure* AddPicture(int layer, const QString& name, int libraryIndex, bool isPicture,
                           const TGRect& rect, const QString& pictureFolder);
TGLine* AddLine(int layer, TGPoint a, TGPoint b);
bool GetBranchComment(int index, QString& text);
bool SetBranchComment(int index, const QString& text);
bool IsBranchFigure(int index);
bool IsFigureInCurrentView(const TGCustomFigure* figure);
void SetFigureLineType(TGCustomFigure* figure, uint8_t lineType);
void GetSchemeExtent(TGRect& rect);
int ScrollScheme(int direction, int step, bool showAll);
bool CenterSchemeOnNode(int32_t node, bool showAll);
void SaveSelectionStylesToView();
void SetSchemeViewRect(const TGRect& rect, bool showAll);
void ResizeSchemeViewport(int width, int height, bool showAll);
void ZoomSchemeInAt(TGPoint screenPoint, bool showAll);
AColor GetBackColor();
QString GetPhotoFolder();
QString GetPlaFolder();
// Each coordinate to the nearest multiple of the step (a half step goes to
// the lower multiple); results beyond +-100000 are brought one step back.
// A step of 0 or less leaves the point as it was.
void SnapToGridSafe(TGPoint& p, int32_t x, int32_t y, int32_t step);

// A mouse shift state as bits 0..6: Shift, Alt, Ctrl, Left, Right, Middle,
// Double.
struct TShiftState {
    bool Shift = false, Alt = false, Ctrl = false, Left = false, Right = false, Middle = false,
         Double = false;
    friend bool operator==(const TShiftState&, const TShiftState&) = default;
};
int ShiftStateBits(const TShiftState& s);
TShiftState MouseShiftStateBits(int bits);

// The drawing procedure table: 11 procedures in slot order, then five empty
// slots.
extern "C" {
struct TGPointC {
    int32_t X, Y;
};
typedef struct TCadDrawProcs {
    void (*SetPageDecorator)(TPageDecorator decorator);
    int32_t (*GetSchemeType)(void);
    int32_t (*GetBackColor)(void);
    uint8_t (*GetFlag)(void);
    void (*GetPhotoFolder)(AWideStr* out);
    void (*SetBackColor)(int32_t color);
    void (*SetPhotoFolder)(const AWideChar* folder);
    void (*SetFlag)(int32_t flag);
    int32_t (*GetCurrentBranch)(void);
    int32_t (*GetReservedValue)(void);
    void (*SnapToGrid)(TGPointC* p, int32_t x, int32_t y, int32_t step);
    void* Empty[5];
} TCadDrawProcs;

void CadDraw_SetPageDecorator(TPageDecorator decorator);
int32_t CadDraw_GetSchemeType(void);
int32_t CadDraw_GetBackColor(void);
uint8_t CadDraw_GetFlag(void);
void CadDraw_GetPhotoFolder(AWideStr* out);
void CadDraw_SetBackColor(int32_t color);
void CadDraw_SetPhotoFolder(const AWideChar* folder);
void CadDraw_SetFlag(int32_t flag);
int32_t CadDraw_GetCurrentBranch(void);
int32_t CadDraw_GetReservedValue(void);
void CadDraw_SnapToGrid(TGPointC* p, int32_t x, int32_t y, int32_t step);
}
static_assert(sizeof(TCadDrawProcs) == 16 * sizeof(void*), "11 slots and 5 empty ones");

// Copies the table into its holder; 0.
int CadDraw_Boot();
// The holder (filled by CadDraw_Boot and at start-up).
const TCadDrawProcs* CadDraw_Procs();
