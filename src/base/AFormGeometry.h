#pragma once
// Saving and restoring a window's bounds and state through a settings store,
// under the section named after the form: "Left", "Top", "Width", "Height"
// (pixels, the normal bounds) and "WindowState" (0 normal, 1 minimised,
// 2 maximised). The window is reached through a small interface so that the
// base library needs no widgets (AFormGeometryWidget adapts a QWidget).

#include <QRect>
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
};

// 0 normal, 1 minimised, 2 maximised, anything else normal.
TWindowState WindowStateFromCode(int code);
int WindowStateCode(TWindowState state);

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
// stays. True, or false on an exception (no settings included).
bool ReadFormBounds(IFormGeometry& form, TAbstractSettings* settings, const QString& section,
                    bool positionOnly = false);
// Writes the four values of the normal bounds; 1, or 0 on an exception.
int WriteFormBounds(IFormGeometry& form, TAbstractSettings* settings, const QString& section);

// Bounds unless maximised (so the last normal bounds stay stored), then
// "WindowState" always; 1, or 0 on an exception (no settings included).
int SaveFormGeometry(IFormGeometry& form, TAbstractSettings* settings);
int SaveFormGeometryEx(IFormGeometry& form, TAbstractSettings* settings, const QString& section);
