#include "AFormGeometry.h"

#include "AAbstractSettings.h"

#include <stdexcept>

namespace {
TAbstractSettings& need(TAbstractSettings* settings) {
    if (!settings)
        throw std::invalid_argument("No settings object");
    return *settings;
}
} // namespace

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

int WindowStateCode(TWindowState state) {
    return static_cast<int>(state);
}

bool LoadFormGeometry(IFormGeometry& form, TAbstractSettings* settings) {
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
        const QRect cur = form.normalBounds();
        const int left = s.ReadInteger(section, QStringLiteral("Left"), cur.left());
        const int top = s.ReadInteger(section, QStringLiteral("Top"), cur.top());
        const int width = positionOnly
                              ? cur.width()
                              : s.ReadInteger(section, QStringLiteral("Width"), cur.width());
        const int height = positionOnly
                               ? cur.height()
                               : s.ReadInteger(section, QStringLiteral("Height"), cur.height());
        form.setNormalBounds(QRect(left, top, width, height));
        return true;
    } catch (...) {
        return false;
    }
}

int WriteFormBounds(IFormGeometry& form, TAbstractSettings* settings, const QString& section) {
    try {
        TAbstractSettings& s = need(settings);
        const QRect r = form.normalBounds();
        s.WriteInteger(section, QStringLiteral("Left"), r.left());
        s.WriteInteger(section, QStringLiteral("Top"), r.top());
        s.WriteInteger(section, QStringLiteral("Width"), r.width());
        s.WriteInteger(section, QStringLiteral("Height"), r.height());
        return 1;
    } catch (...) {
        return 0;
    }
}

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

int SaveFormGeometryEx(IFormGeometry& form, TAbstractSettings* settings, const QString& section) {
    try {
        const TWindowState state = form.windowState();
        // While maximised the store keeps the last normal bounds.
        if (settings && state != TWindowState::wsMaximized &&
            !WriteFormBounds(form, settings, section))
            return 0;
        need(settings).WriteInteger(section, QStringLiteral("WindowState"), WindowStateCode(state));
        return 1;
    } catch (...) {
        return 0;
    }
}
