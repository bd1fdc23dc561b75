#pragma once
// Direct, guarded entries of the Settings module used inside the program.
// None of them throws: a failure gives the default, -1 or nullptr.

#include "AAbstractSettings.h"

#include <cstdint>

// A new ini store opened on the path, or nullptr. The caller owns it.
TAbstractSettings* Settings_CreateIniSafe(const QString& path);
// A new registry store below HKEY_CURRENT_USER with the key prefix, or nullptr.
TAbstractSettings* Settings_CreateRegistrySafe(const QString& prefix);
// The same with the prefix as a zero-terminated UTF-16 text.
TAbstractSettings* Settings_CreateRegistryPW(const char16_t* prefix);
// Close (not destroy) the store; 0, or -1 on an exception or no store.
int Settings_CloseSafe(TAbstractSettings* settings);

// Typed reads: the default on an exception or no store.
bool Settings_ReadBoolSafe(TAbstractSettings* settings, const QString& section, const QString& key,
                           bool def);
int Settings_ReadIntegerSafe(TAbstractSettings* settings, const QString& section,
                             const QString& key, int def);
// value := the stored text or the default; empty on an exception or no store.
// Returns the store's ReadString result, 0 when none.
int Settings_ReadStringSafe(QString& value, TAbstractSettings* settings, const QString& section,
                            const QString& key, const QString& def);

// Writes: 0 when written, -1 when not written, on an exception or no store.
int Settings_WriteIntegerSafe(TAbstractSettings* settings, const QString& section,
                              const QString& key, int value);
int Settings_WriteStringSafe(TAbstractSettings* settings, const QString& section,
                             const QString& key, const QString& value);
