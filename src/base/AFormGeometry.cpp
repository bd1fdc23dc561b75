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

bool ReadFormGeometry(IFormGeometry& form, TAbstractSettings* settings, const QString& section,
                      int defaultStateCode) {
    try {
        TAbstractSettings& s = need(settings);
        // The normal bounds first, then the stored state on top of them.
        form.setWindowState(TWindowState::wsNormal);
        const QRect cur = form.normalBounds();
        const QRect r(s.ReadInteger(section, QStringLiteral("Left"), cur.left()),
                      s.ReadInteger(section, QStringLiteral("Top"), cur.top()),
                      s.ReadInteger(section, QStringLiteral("Width"), cur.width()),
                      s.ReadInteger(section, QStringLiteral("Height"), cur.height()));
        form.setNormalBounds(r);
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
        if (settings && state != TWindowState::wsMaximized) {
            const QRect r = form.normalBounds();
            settings->WriteInteger(section, QStringLiteral("Left"), r.left());
            settings->WriteInteger(section, QStringLiteral("Top"), r.top());
            settings->WriteInteger(section, QStringLiteral("Width"), r.width());
            settings->WriteInteger(section, QStringLiteral("Height"), r.height());
        }
        need(settings).WriteInteger(section, QStringLiteral("WindowState"), WindowStateCode(state));
        return 1;
    } catch (...) {
        return 0;
    }
}
