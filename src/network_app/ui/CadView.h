#pragma once
// The view commands of the scheme window: fit the whole scheme, zoom at a
// point, scroll by keys and scroll bars, and the spatial view built from the
// nodes' real coordinates and two turning angles.
//
// A scale of zero or below is never taken: every operation that would set or
// divide by one leaves the view as it was.

#include "GTypes.h"

#include <QString>

// Step in world units for a scroll of 150 (page) or 20 pixels at the scale;
// 0 when the scale is not above 0.
int ScrollStepForScale(double scale, bool page);
// Pixels per world unit that fit an extent of the size into the picture
// with a 5% margin; a side of size 0 leaves only the other ratio. 0 when
// nothing fits (both sides 0, or a picture side of 0 or below).
double FitScaleFor(double pictureWidth, double pictureHeight, double extentWidth,
                   double extentHeight);
// round(3 / scale), at least 3; 3 for a scale not above 0.
int GripToleranceForScale(double scale);

// The document's scale; false (and nothing changed) for a value not above 0.
bool SetSchemeScale(double scale);

// Centres the scheme's extent in the view, with a new fitting scale when
// asked; false for an empty extent or a scale that cannot be found.
bool ZoomSchemeToFit(bool newScale);
void ZoomInAtPoint(int x, int y);
void ZoomOutAtPoint(int x, int y);
// direction 0 left, 1 right, 2 up, 3 down; false when nothing scrolled.
bool ScrollSchemeView(int direction, bool page);
// Scroll-bar codes 0, 1 line up/down, 2, 3 page up/down; the position the
// bar goes back to (50).
int ScrollSchemeByBar(int code, bool horizontal);

// The scale that shows an extent (world units) at the size of a sheet (mm) on
// a screen of that many pixels per inch; 1.0 for an extent of one point.
double SheetFitScale(const TGRect& sheet, const TGRect& extent, double screenDpi);
// The paper-format box: the scheme at the size of the named sheet, about the
// centre of the current view.
void FitSchemeToSheet(const QString& format);
// Where a scroll bar's thumb stands: the range covers the drawing's extent
// and the view, the page is the view's side, the value is the view's left
// (or, downwards, its top) within the range; all in world units.
struct TSchemeBarState {
    int Maximum = 0;
    int Page = 1;
    int Value = 0;
};
TSchemeBarState SchemeBarState(bool horizontal);
// Both bars from one pass over the drawing's extent.
void SchemeBarStates(TSchemeBarState& horizontal, TSchemeBarState& vertical);
// A dragged thumb: the view moves so that the bar's value becomes value.
void ScrollSchemeToBarValue(bool horizontal, int value);

// ---- the spatial view
extern double AngleX; // degrees, turn about the X axis
extern double AngleZ; // degrees, turn about the Z axis
// Projects the scheme from the nodes' real coordinates; false (the scheme
// stays in plan) when a node has no coordinates or the view is on already.
bool EnterSpatialView(double angleX, double angleZ);
// Gives the figures and nodes back the plan geometry the view replaced
// (a scheme with real coordinates asks whether to keep the turned branches
// instead, saying what each answer keeps and loses); true. Without `ask`
// the plan always comes back: for a document about to be replaced, or
// branches added to it, the answer would mean nothing or lose the drawing.
bool LeaveSpatialView(bool ask = true);
// Turns the view to AngleX, AngleZ; the angle text for the status bar.
QString RotateSpatialView();
bool SpatialViewOn();
