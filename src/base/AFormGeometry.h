#pragma once
// Saving and restoring a window's bounds and state through a settings store,
// under the section named after the form: "Left", "Top", "Width", "Height"
// (pixels, the normal bounds) and "WindowState" (0 normal, 1 minimised,
// 2 maximised). The window is reached through a small interface so that the
// base library needs no widgets (AFormGeometryWidget adapts a QWidget).

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

class TAbstractSettings;

enum class TWindowState { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

class IFormGeometry {
public:
    virtual ~IFormGeometry() = default;
    virtual QString formName() const = 0;
    // The bounds of the window in its normal state (also while maximised).
    virtual QRect normalBounds() const = 0;
    virtual void setNormalBounds(const QRect& bounds) = 0;
    virtual TWindowState windowState() const = 0;
    virtual void setWindowState(TWindowState state) = 0;

    // The work area (the screen less its panels) of the screen the window
    // opens on with these bounds; an empty rectangle when there is none to
    // keep to, and then the bounds read are taken as they stand.
    virtual QRect workArea(const QRect& bounds) const {
        (void)bounds;
        return {};
    }
    // The window manager's frame around the bounds.
    virtual QMargins frameMargins() const { return {}; }
    // Bounds were read from the store: kept is what the store holds, fitted
    // what the window got inside the work area (the same when they fit). A window that stays
    // as fitted keeps the stored bounds (see boundsToKeep), so that a small
    // screen does not take away what a large one had.
    virtual void noteFitted(const QRect& kept, const QRect& fitted) {
        (void)kept;
        (void)fitted;
    }
    // The bounds a save writes: the normal bounds, or what the store kept
    // while the window stands as it was fitted; an invalid rectangle writes
    // no bounds (a place the program chose for the screen, not the user).
    virtual QRect boundsToKeep() const { return normalBounds(); }
};

// Bounds brought inside a work area: the size cut to the area less the
// frame, then the place moved just as far as the whole window, frame
// included, needs to lie inside it. Bounds inside already stay as they are;
// an empty area changes nothing.
QRect FitBoundsToArea(const QRect& bounds, const QRect& area, const QMargins& frame = {});

// 0 normal, 1 minimised, 2 maximised, anything else normal.
TWindowState WindowStateFromCode(int code);
int WindowStateCode(TWindowState state);

// The bounds a window standing at current keeps, when the program gave it
// fitted in place of kept: kept while it stands as fitted (a window manager
// that shifted it by its frame included), else current. A window never
// fitted (fitted invalid) keeps current.
QRect BoundsToKeep(const QRect& current, const QRect& kept, const QRect& fitted);

// Section = the form's name, default state = its current state.
bool LoadFormGeometry(IFormGeometry& form, TAbstractSettings* settings);
bool LoadFormGeometryEx(IFormGeometry& form, TAbstractSettings* settings, const QString& section);
bool LoadFormGeometryDef(IFormGeometry& form, TAbstractSettings* settings, const QString& section,
                         TWindowState defaultState);
// Normal state; bounds from the keys (the current ones as defaults); then the
// stored state. True, or false on an exception (no settings included).
bool ReadFormGeometry(IFormGeometry& form, TAbstractSettings* settings, const QString& section,
                      int defaultStateCode);

// The bounds alone, for a window that keeps its place but no state: "Left",
// "Top", "Width" and "Height" of the section, the current normal bounds as
// defaults; with positionOnly just "Left" and "Top" are read and the size
// stays. The bounds are brought inside the work area of the screen the
// window opens on (FitBoundsToArea). True, or false on an exception (no
// settings included).
bool ReadFormBounds(IFormGeometry& form, TAbstractSettings* settings, const QString& section,
                    bool positionOnly = false);
// Writes the four values of the bounds to keep (IFormGeometry::boundsToKeep;
// nothing when there are none); 1, or 0 on an exception.
int WriteFormBounds(IFormGeometry& form, TAbstractSettings* settings, const QString& section);

// Bounds unless maximised (so the last normal bounds stay stored), then
// "WindowState" always; 1, or 0 on an exception (no settings included).
int SaveFormGeometry(IFormGeometry& form, TAbstractSettings* settings);
int SaveFormGeometryEx(IFormGeometry& form, TAbstractSettings* settings, const QString& section);
