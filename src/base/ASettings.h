#pragma once
// Direct, guarded entries of the Settings module used inside the program.

#include "AAbstractSettings.h"

// A new ini store opened on the path, or nullptr. The caller owns it.
TAbstractSettings* Settings_CreateIniSafe(const QString& path);
// A new registry store below HKEY_CURRENT_USER with the key prefix, or nullptr.
TAbstractSettings* Settings_CreateRegistrySafe(const QString& prefix);
// Close (not destroy) the store; 0, or -1 on an exception or no store.
int Settings_CloseSafe(TAbstractSettings* settings);
