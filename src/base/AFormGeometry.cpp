/*
 * Stores a window's place, size and state in a settings section and restores them so that the
 * window fits the current screen. Loading sets the normal bounds first and applies the state
 * afterwards; saving writes the bounds, unless maximised, and then the state. When loading has to
 * move or shrink a window, the form is told both rectangles, so the original place need not be
 * lost at the next save. Failures come back as false or 0, not as exceptions.
 */
#include "AFormGeometry.h"

#include "AAbstractSettings.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {
// Turns a null pointer into an exception, which the try blocks of the callers report as an
// ordinary failure.
TAbstractSettings& need(TAbstractSettings* settings) {
    if (!settings)
        throw std::invalid_argument("No settings object");
    return *settings;
}
} // namespace

// Any other code, such as 0 or a damaged stored value, opens the window in its normal state.
TWindowState WindowStateFromCode(int code) {
    switch (code) {
    case 1:
        return TWindowState::wsMinimized;
    case 2:
        return TWindowState::wsMaximized;
    default:
        return TWindowState::wsNormal;
    }
}

// Stores the enum's own value, so the values must agree with the codes that WindowStateFromCode
// reads.
int WindowStateCode(TWindowState state) {
    return static_cast<int>(state);
}

// Shrinks first, then moves, since the reachable places depend on the final size. With an area of
// 1000 by 800 at 0,0 and a frame of 10 left, 30 top, 10 right and 10 bottom, a 400 by 300 window
// at 900,700 keeps its size and moves to 590,490.
QRect FitBoundsToArea(const QRect& bounds, const QRect& area, const QMargins& frame) {
    if (area.isEmpty() || !bounds.isValid())
        return bounds;
    // A frame wider than the area would give a negative room, so at least one pixel is kept.
    const int roomW = std::max(1, area.width() - frame.left() - frame.right());
    const int roomH = std::max(1, area.height() - frame.top() - frame.bottom());
    QRect r(bounds.topLeft(), bounds.size().boundedTo(QSize(roomW, roomH)));
    // The client area's extreme places that keep the frame inside.
    const int minLeft = area.left() + frame.left();
    const int minTop = area.top() + frame.top();
    // QRect::right() is left + width - 1, hence the + 1. The max keeps the upper limit from
    // falling below the lower one, which std::clamp does not allow.
    const int maxLeft = std::max(minLeft, area.right() + 1 - frame.right() - r.width());
    const int maxTop = std::max(minTop, area.bottom() + 1 - frame.bottom() - r.height());
    r.moveTo(std::clamp(r.left(), minLeft, maxLeft), std::clamp(r.top(), minTop, maxTop));
    return r;
}

// Decides what to save after a fitted load. If kept has left 1500 and fitted has left 590, a
// window of the same size now at 600 still counts as unmoved and kept is returned; at 700 the user
// has moved it and current is returned. Any change of size also selects current.
QRect BoundsToKeep(const QRect& current, const QRect& kept, const QRect& fitted) {
    // An invalid fitted rectangle means that loading changed nothing, so there is no earlier place
    // to preserve.
    if (!fitted.isValid())
        return current;
    // A window manager may put the window off by its frame, never by more.
    constexpr int shift = 48;
    const bool asFitted = current.size() == fitted.size() &&
                          std::abs(current.left() - fitted.left()) <= shift &&
                          std::abs(current.top() - fitted.top()) <= shift;
    return asFitted ? kept : current;
}

bool LoadFormGeometry(IFormGeometry& form, TAbstractSettings* settings) {
    // The state is read here as an argument, before ReadFormGeometry switches the form to normal,
    // so the form's present state can serve as the default.
    return LoadFormGeometryDef(form, settings, form.formName(), form.windowState());
}

bool LoadFormGeometryEx(IFormGeometry& form, TAbstractSettings* settings, const QString& section) {
    return LoadFormGeometryDef(form, settings, section, form.windowState());
}

bool LoadFormGeometryDef(IFormGeometry& form, TAbstractSettings* settings, const QString& section,
                         TWindowState defaultState) {
    return ReadFormGeometry(form, settings, section, WindowStateCode(defaultState));
}

bool ReadFormBounds(IFormGeometry& form, TAbstractSettings* settings, const QString& section,
                    bool positionOnly) {
    try {
        TAbstractSettings& s = need(settings);
        // The present bounds are the defaults, so a value missing from the section leaves that
        // side of the window as it is.
        const QRect cur = form.normalBounds();
        const int left = s.ReadInteger(section, QStringLiteral("Left"), cur.left());
        const int top = s.ReadInteger(section, QStringLiteral("Top"), cur.top());
        const int width = positionOnly
                              ? cur.width()
                              : s.ReadInteger(section, QStringLiteral("Width"), cur.width());
        const int height = positionOnly
                               ? cur.height()
                               : s.ReadInteger(section, QStringLiteral("Height"), cur.height());
        const QRect stored(left, top, width, height);
        // A place kept on a larger screen, or on a screen no longer there,
        // comes back inside the screen the window opens on.
        const QRect fitted = FitBoundsToArea(stored, form.workArea(stored), form.frameMargins());
        form.setNormalBounds(fitted);
        // Only a place the program changed is told apart from the user's
        // moves; a window read where it stood keeps every move, however small.
        if (fitted != stored)
            form.noteFitted(stored, fitted);
        else
            form.noteFitted(QRect(), QRect());
        return true;
    } catch (...) {
        return false;
    }
}

int WriteFormBounds(IFormGeometry& form, TAbstractSettings* settings, const QString& section) {
    try {
        TAbstractSettings& s = need(settings);
        const QRect r = form.boundsToKeep();
        // Without valid bounds nothing is written and earlier values stay; this counts as success,
        // so SaveFormGeometryEx goes on to store the state.
        if (!r.isValid())
            return 1;
        s.WriteInteger(section, QStringLiteral("Left"), r.left());
        s.WriteInteger(section, QStringLiteral("Top"), r.top());
        s.WriteInteger(section, QStringLiteral("Width"), r.width());
        s.WriteInteger(section, QStringLiteral("Height"), r.height());
        return 1;
    } catch (...) {
        return 0;
    }
}

// A null settings object fails before the form is touched. A failure after that point leaves the
// window in the normal state.
bool ReadFormGeometry(IFormGeometry& form, TAbstractSettings* settings, const QString& section,
                      int defaultStateCode) {
    try {
        TAbstractSettings& s = need(settings);
        // The normal bounds first, then the stored state on top of them.
        form.setWindowState(TWindowState::wsNormal);
        if (!ReadFormBounds(form, settings, section))
            return false;
        form.setWindowState(WindowStateFromCode(
            s.ReadInteger(section, QStringLiteral("WindowState"), defaultStateCode)));
        return true;
    } catch (...) {
        return false;
    }
}

int SaveFormGeometry(IFormGeometry& form, TAbstractSettings* settings) {
    return SaveFormGeometryEx(form, settings, form.formName());
}

// A minimised window has its bounds written too. If writing them fails, the state is not stored
// either.
int SaveFormGeometryEx(IFormGeometry& form, TAbstractSettings* settings, const QString& section) {
    try {
        const TWindowState state = form.windowState();
        // While maximised the store keeps the last normal bounds.
        if (settings && state != TWindowState::wsMaximized &&
            !WriteFormBounds(form, settings, section))
            return 0;
        // Null settings skip the bounds above and reach need here, whose exception becomes the
        // result 0.
        need(settings).WriteInteger(section, QStringLiteral("WindowState"), WindowStateCode(state));
        return 1;
    } catch (...) {
        return 0;
    }
}
