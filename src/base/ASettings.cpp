/*
 * Turns exceptions from a settings store into return values, so callers need no handlers of their
 * own. A Create function hands back a raw pointer, which then goes through the typed reads and
 * writes and finally Settings_CloseSafe. The calls go straight to the store object, not through
 * the SettingsProcs table.
 */
#include "ASettings.h"

#include "AIniSettings.h"
#include "ARegistrySettings.h"

TAbstractSettings* Settings_CreateIniSafe(const QString& path) {
    try {
        return new TIniSettings(path);
    } catch (...) {
        return nullptr;
    }
}

TAbstractSettings* Settings_CreateRegistrySafe(const QString& prefix) {
    try {
        return new TARegistrySettings(prefix);
    } catch (...) {
        return nullptr;
    }
}

// A null prefix becomes an empty one. The conversion sits inside the try, so an exception from it
// gives nullptr too.
TAbstractSettings* Settings_CreateRegistryPW(const char16_t* prefix) {
    try {
        return new TARegistrySettings(prefix ? QString::fromUtf16(prefix) : QString());
    } catch (...) {
        return nullptr;
    }
}

// The object still exists afterwards and stays the caller's to delete.
int Settings_CloseSafe(TAbstractSettings* settings) {
    if (!settings)
        return -1;
    try {
        settings->Close();
        return 0;
    } catch (...) {
        return -1;
    }
}

bool Settings_ReadBoolSafe(TAbstractSettings* settings, const QString& section, const QString& key,
                           bool def) {
    try {
        return settings ? settings->ReadBool(section, key, def) : def;
    } catch (...) {
        return def;
    }
}

int Settings_ReadIntegerSafe(TAbstractSettings* settings, const QString& section,
                             const QString& key, int def) {
    try {
        return settings ? settings->ReadInteger(section, key, def) : def;
    } catch (...) {
        return def;
    }
}

int Settings_ReadStringSafe(QString& value, TAbstractSettings* settings, const QString& section,
                            const QString& key, const QString& def) {
    // Clearing first keeps old text from surviving when there is no store. It also means that def,
    // section and key must not refer to the same QString as value, or they would be empty before
    // the read.
    value.clear();
    if (!settings)
        return 0;
    try {
        return settings->ReadString(section, key, value, def);
    } catch (...) {
        // ReadString may have filled value before it threw.
        value.clear();
        return 0;
    }
}

int Settings_WriteIntegerSafe(TAbstractSettings* settings, const QString& section,
                              const QString& key, int value) {
    try {
        return (settings && settings->WriteInteger(section, key, value)) ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

int Settings_WriteStringSafe(TAbstractSettings* settings, const QString& section,
                             const QString& key, const QString& value) {
    try {
        return (settings && settings->WriteString(section, key, value)) ? 0 : -1;
    } catch (...) {
        return -1;
    }
}
